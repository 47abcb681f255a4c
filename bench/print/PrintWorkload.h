#pragma once
// The printing workload: a list over a data set of generated records, one
// row per record, a header row on every page.  Three columns of 50, 70 and
// 70 mm, 6 mm rows, Liberation Sans 10 pt, the header bold, a 1 px grid, in
// four variants of the same list:
//  - "table":  a page-header table and a master-data table whose cells come
//              from OnGetCellData;
//  - "memo":   the same with a framed memo per cell;
//  - "repeat": the page-header table and one table in repeat mode printing a
//              copy of its row per record, split over the pages;
//  - "memos":  a data band of four unframed memos per record (three fields
//              and the record's line number) and a page number in the footer.
// The first three draw the same pages; the raw QPdfWriter program draws them
// as "grid", the fourth as "list".

#include <QString>
#include <QStringList>

namespace PrintWorkload {

// Millimetres in report units (96 per inch).
constexpr double Mm(double mm) { return mm * 96.0 / 25.4; }

inline const double kColumnWidths[] = {Mm(50), Mm(70), Mm(70)};
constexpr double kRowHeight = Mm(6);
constexpr double kMargin = Mm(10);
constexpr double kPaperWidth = Mm(210);
constexpr double kPaperHeight = Mm(297);
inline const char* const kFontName = "Liberation Sans";
constexpr int kFontPoints = 10;
// The list band of the "memos" variant (three fields and the line number,
// filling the printable width) and its page footer.
inline const double kListWidths[] = {Mm(40), Mm(60), Mm(60), Mm(30)};
constexpr double kListRowHeight = 20;
constexpr double kFooterHeight = 22.68;

// The table of the generated database and its fields, with their captions.
inline const char* const kTable = "Records";
inline const char* const kFields[] = {"Id", "Name", "City"};
inline const char* const kCaptions[] = {"Id", "Name", "City"};

QStringList Variants();
// The raw program's layout that draws the same pages as Variant.
QString RawLayoutOf(const QString& variant);

// Writes the report file of Variant; throws Exception when it cannot.
void WriteReport(const QString& variant, const QString& path);
// Writes a SQLite database with the table "Records" (Id, Name, City) of
// Count records; throws Exception when it cannot.
void WriteRecords(int count, const QString& path);

} // namespace PrintWorkload
