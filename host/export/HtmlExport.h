#pragma once
// HTML export: one document, each prepared page a box of its paper size
// with a page break after it, every object where it is on the page.  A
// table is an HTML table (column widths, row heights, merged cells as
// colspan and rowspan, every border segment with its colour, width and
// style, fills, fonts and alignment); memos are text boxes with their frame;
// pictures and other objects are embedded PNG images.

#include <QString>

class TOutputFile;
class TfrxPreparedReport;

struct THtmlExportSettings {
    QString title;            // the document's title
    bool pageBreaks = true;   // a page break after every page when printed
    bool pictures = true;     // embed pictures and drawn objects
};

// Writes the document to Output page by page (the caller commits); throws
// EFileWriteError as soon as a write fails.
void WriteHtml(const TfrxPreparedReport& prepared, TOutputFile& output, const THtmlExportSettings& settings = {});
// Writes Path, replacing it only once the document is whole.
void ExportToHtml(const TfrxPreparedReport& prepared, const QString& path, const THtmlExportSettings& settings = {});
