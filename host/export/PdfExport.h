#pragma once
// PDF export: every prepared page on a page of its own paper size, drawn
// through the printer canvas, so lines and fills stay vector, text stays
// searchable text and the fonts are embedded.

#include <QString>

class TOutputFile;
class TfrxPreparedReport;

// Writes pages First..Last (from 0; Last -1 for the last page) to Output as
// they are drawn; the caller commits Output.  Throws EFileWriteError as soon as
// a write fails.
void WritePdf(const TfrxPreparedReport& prepared, TOutputFile& output, const QString& title = {},
              int first = 0, int last = -1);

// Writes the pages to Path, replacing it only once the whole document is
// written.  Throws EFileWriteError naming the file when it cannot be written.
void ExportToPdf(const TfrxPreparedReport& prepared, const QString& path, const QString& title = {},
                 int first = 0, int last = -1);
