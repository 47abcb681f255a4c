#pragma once
// XLSX export (through libxlsxwriter).  The objects of a page are laid on
// the sheet's grid: every left and right edge of an object and every column
// line of a table becomes a column boundary, every top and bottom edge and
// row line a row boundary.  A table's cells become cells (merged ranges where
// a cell spans several), with its texts, alignment, wrapping, fonts, fills
// and every border segment; memos become cells (merged over their box) with
// their frame; pictures and other objects are images placed over their box.
// A text that reads back as the same number is written as that number.
//
// By default the whole report is one worksheet, its pages one below the
// other with a page break before each (what filters, sorting and sums over
// all the data want); with SheetPerPage each page is a worksheet of its own.

#include <QString>

class TfrxPreparedReport;

struct TXlsxExportSettings {
    bool sheetPerPage = false;
    bool pictures = true;
};

// Writes Path, replacing it only once the workbook is whole.  Throws
// EFileWriteError naming the file when it cannot be written.
void ExportToXlsx(const TfrxPreparedReport& prepared, const QString& path, const TXlsxExportSettings& settings = {});
