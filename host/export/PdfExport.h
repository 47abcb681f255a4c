#pragma once
// PDF export: every prepared page on a page of its own paper size, drawn
// through the printer canvas, so lines and fills stay vector, text stays
// searchable text and the fonts are embedded.

#include <QString>

class TfrxPreparedReport;

// Writes the pages to Path (replacing it only once the whole document is
// written).  Throws EExportWriteError naming the file when it cannot be written.
void ExportToPdf(const TfrxPreparedReport& prepared, const QString& path,
                 const QString& title = {});
