/*
 * Builds the report definitions and the record database that the printing benchmark works with;
 * nothing is printed here. WriteReport picks a builder by variant name, and the builder assembles
 * a page, its bands and their tables or memos before the result is saved to a file. Cell text
 * comes from script handlers in the table variants and from bound fields or literal text in the
 * memo variants. WriteRecords works independently of that path, but its SQL spells out the table
 * and column names, so a change to kTable or kFields must be made there too. Failures found here
 * are thrown as Exception.
 */
#include "PrintWorkload.h"
#include "host/base/Errors.h"
#include "host/core/Band.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "table/TableView.h"
#include <sqlite3.h>
#include <memory>

namespace PrintWorkload {

namespace {

// Each name is used twice: Script declares a procedure under it and AddRowTable assigns it to a
// table's event. Both uses must stay identical, since text is the only link between them.
const QString kHeaderHandler = QStringLiteral("HeaderTableOnGetCellData");
const QString kDataHandler = QStringLiteral("DataTableOnGetCellData");

// Generates the two cell handlers as Pascal script, each a case over the column index, so that one
// procedure serves a whole row. For column 1 the header branch reads 1: ACellText := 'Name'; and
// the data branch reads 1: ACellText := <Records."Name">; which names the data set and field.
// ACellRow is ignored because both tables have a single row.
QString Script()
{
    QString captions, fields;
    for (int c = 0; c < 3; ++c) {
        captions += QStringLiteral("    %1: ACellText := '%2';\n").arg(c).arg(QLatin1String(kCaptions[c]));
        fields += QStringLiteral("    %1: ACellText := <%2.\"%3\">;\n")
                      .arg(c)
                      .arg(QLatin1String(kTable), QLatin1String(kFields[c]));
    }
    const QString signature =
        QStringLiteral("(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);\n");
    return QStringLiteral("procedure ") + kHeaderHandler + signature + QStringLiteral("begin\n  case ACellColumn of\n") +
           captions + QStringLiteral("  end\nend;\n") + QStringLiteral("procedure ") + kDataHandler + signature +
           QStringLiteral("begin\n  case ACellColumn of\n") + fields +
           QStringLiteral("  end\nend;\nbegin\nend.\n");
}

void SetListFont(TFont& font, bool bold)
{
    font.SetName(QLatin1String(kFontName));
    font.SetSize(kFontPoints);
    font.SetStyle(bold ? TFontStyles(fsBold) : TFontStyles());
}

// The columns are 50 + 70 + 70 = 190 mm, which is exactly the A4 width of 210 mm less two 10 mm
// margins. Widening a column would push the row past the printable width.
double ListWidth()
{
    return kColumnWidths[0] + kColumnWidths[1] + kColumnWidths[2];
}

TfrxReportPage* AddPage(TfrxReport& report)
{
    auto* page = new TfrxReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    page->SetDefaults();  // A4 portrait, 10 mm margins
    return page;
}

// The tops passed in (0, 40 and 100) leave the bands of a page clear of each other: a header ends
// at about 22.7, before the data band at 40. A new or taller band has to keep that spacing.
template <class Band> Band* AddBand(TfrxReportPage& page, const QString& name, double top, double height)
{
    auto* band = new Band(&page);
    band->SetName(name);
    band->SetBounds(0, top, page.PrintableWidth(), height);
    return band;
}

// One row of three columns whose cells come from Handler.
TfrxTableView* AddRowTable(TfrxBand& band, const QString& name, const QString& handler, bool bold)
{
    auto* table = new TfrxTableView(&band);
    table->SetName(name);
    table->SetBounds(0, 0, ListWidth(), kRowHeight);
    table->SetColumnCount(3);
    for (int c = 0; c < 3; ++c)
        table->Columns().SetSize(c, kColumnWidths[c]);
    table->Rows().SetSize(0, kRowHeight);
    table->SetWordWrap(false);
    table->SetVAlign(vaCenter);
    table->SetOnGetCellData(handler);
    table->SetParentFont(false);
    SetListFont(*table->Font(), bold);
    return table;
}

// A framed memo per column.
void AddMemoRow(TfrxBand& band, const QString& prefix, bool header)
{
    double left = 0;
    for (int c = 0; c < 3; ++c) {
        auto* memo = new TfrxMemoView(&band);
        memo->SetName(prefix + QLatin1String(kFields[c]));
        memo->SetBounds(left, 0, kColumnWidths[c], kRowHeight);
        memo->SetWordWrap(false);
        memo->SetVAlign(vaCenter);
        memo->SetParentFont(false);
        SetListFont(*memo->Font(), header);
        // All four sides are framed, and each memo starts where the previous one ends, so
        // neighbours draw their common edge at the same position and the row looks like one grid.
        memo->Frame()->SetTyp(TfrxFrameTypes(ftLeft | ftRight | ftTop | ftBottom));
        if (header) {
            memo->SetText(QLatin1String(kCaptions[c]));
        } else {
            memo->SetDataSetName(QLatin1String(kTable));
            memo->SetDataField(QLatin1String(kFields[c]));
        }
        left += kColumnWidths[c];
    }
}

// Both table variants share the script, the header and the one-row data table; they differ in what
// steps through the records. Without repeat the data band is bound to the data set, with repeat
// the table is.
std::unique_ptr<TfrxReport> TableReport(bool repeat)
{
    auto report = std::make_unique<TfrxReport>();
    report->SetName(repeat ? QStringLiteral("RepeatListReport") : QStringLiteral("TableListReport"));
    report->SetScriptText(Script());
    TfrxReportPage* page = AddPage(*report);
    auto* header = AddBand<TfrxPageHeader>(*page, QStringLiteral("PageHeader1"), 0, kRowHeight);
    AddRowTable(*header, QStringLiteral("HeaderTable"), kHeaderHandler, true);
    auto* data = AddBand<TfrxMasterData>(*page, QStringLiteral("MasterData1"), 40, kRowHeight);
    TfrxTableView* table = AddRowTable(*data, QStringLiteral("DataTable"), kDataHandler, false);
    if (!repeat) {
        data->SetDataSetName(QLatin1String(kTable));
        return report;
    }
    // One band printed once; its table prints a copy per record, down the
    // page, and is split over as many pages as that takes.
    data->SetRowCount(1);
    data->SetStretched(true);
    data->SetAllowSplit(true);
    // The data set is set on the table and not on the band, which has a fixed row count of 1.
    // Binding the band as well would make it a second source of repetition.
    table->SetDataSetName(QLatin1String(kTable));
    table->RepeatMode()->SetEnabled(true);
    table->RepeatMode()->SetTableColumnCount(1);
    return report;
}

std::unique_ptr<TfrxReport> MemoReport()
{
    auto report = std::make_unique<TfrxReport>();
    report->SetName(QStringLiteral("MemoListReport"));
    TfrxReportPage* page = AddPage(*report);
    auto* header = AddBand<TfrxPageHeader>(*page, QStringLiteral("PageHeader1"), 0, kRowHeight);
    AddMemoRow(*header, QStringLiteral("Caption"), true);
    auto* data = AddBand<TfrxMasterData>(*page, QStringLiteral("MasterData1"), 40, kRowHeight);
    data->SetDataSetName(QLatin1String(kTable));
    AddMemoRow(*data, QStringLiteral("Field"), false);
    return report;
}

// Builds the list without tables, frames, header or script. The loop runs to 4 although there are
// three fields: indexes 0 to 2 are bound to kFields, and index 3 must take the other branch
// because kFields has no such element.
std::unique_ptr<TfrxReport> MemosReport()
{
    auto report = std::make_unique<TfrxReport>();
    report->SetName(QStringLiteral("MemosListReport"));
    TfrxReportPage* page = AddPage(*report);
    auto* data = AddBand<TfrxMasterData>(*page, QStringLiteral("MasterData1"), 40, kListRowHeight);
    data->SetDataSetName(QLatin1String(kTable));
    double left = 0;
    for (int c = 0; c < 4; ++c) {
        auto* memo = new TfrxMemoView(data);
        const double width = kListWidths[c];
        memo->SetBounds(left, 0, width, kListRowHeight);
        memo->SetParentFont(false);
        SetListFont(*memo->Font(), false);
        if (c < 3) {
            memo->SetName(QStringLiteral("Field") + QLatin1String(kFields[c]));
            memo->SetDataSetName(QLatin1String(kTable));
            memo->SetDataField(QLatin1String(kFields[c]));
        } else {
            memo->SetName(QStringLiteral("LineNumber"));
            memo->SetHAlign(haRight);
            memo->SetText(QStringLiteral("[Line#]"));
        }
        left += width;
    }
    auto* footer = AddBand<TfrxPageFooter>(*page, QStringLiteral("PageFooter1"), 100, kFooterHeight);
    auto* number = new TfrxMemoView(footer);
    number->SetName(QStringLiteral("PageNumber"));
    // The 100-unit box ends at the right edge of the printable area, so the right-aligned page
    // number lines up with the line numbers above it.
    number->SetBounds(page->PrintableWidth() - 100, 0, 100, kFooterHeight);
    number->SetParentFont(false);
    SetListFont(*number->Font(), false);
    number->SetHAlign(haRight);
    number->SetText(QStringLiteral("Page [Page#]"));
    return report;
}

// Owns one database connection for a scope, so it is closed when an exception leaves WriteRecords.
// Copying is deleted because two owners would close the same connection.
class SqliteHandle {
public:
    explicit SqliteHandle(const QString& path)
    {
        // SQLite expects the file name in UTF-8. sqlite3_open also creates a missing file, so
        // WriteRecords can start from nothing.
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            Fail(QStringLiteral("cannot open %1").arg(path));
    }
    ~SqliteHandle() { sqlite3_close(m_db); }
    SqliteHandle(const SqliteHandle&) = delete;
    SqliteHandle& operator=(const SqliteHandle&) = delete;

    void Run(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(QString::fromUtf8(sql));
    }
    sqlite3* Get() const { return m_db; }
    // Appends the connection's latest SQLite message to the given text. Being noreturn, it lets
    // callers go on without a branch for the failed case.
    [[noreturn]] void Fail(const QString& what) const
    {
        throw Exception(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace

QStringList Variants()
{
    return {QStringLiteral("table"), QStringLiteral("memo"), QStringLiteral("repeat"), QStringLiteral("memos")};
}

// Every name other than "memos" maps to "grid", an unknown one included; only WriteReport rejects
// unknown names.
QString RawLayoutOf(const QString& variant)
{
    return variant == QLatin1String("memos") ? QStringLiteral("list") : QStringLiteral("grid");
}

// An unknown variant throws before the save, so no file is written for it.
void WriteReport(const QString& variant, const QString& path)
{
    std::unique_ptr<TfrxReport> report;
    if (variant == QLatin1String("table"))
        report = TableReport(false);
    else if (variant == QLatin1String("repeat"))
        report = TableReport(true);
    else if (variant == QLatin1String("memo"))
        report = MemoReport();
    else if (variant == QLatin1String("memos"))
        report = MemosReport();
    else
        throw Exception(QStringLiteral("unknown variant \"%1\"").arg(variant));
    SaveReportToFile(*report, path);
}

// Replaces the Records table and fills it with ids 1 to count. The text depends only on the id, so
// equal counts give equal records. A count of zero or less leaves an empty table.
void WriteRecords(int count, const QString& path)
{
    SqliteHandle db(path);
    db.Run("DROP TABLE IF EXISTS Records");
    db.Run("CREATE TABLE Records (Id INTEGER, Name TEXT, City TEXT)");
    // One transaction covers all inserts, since SQLite would otherwise commit each row by itself.
    // If an insert fails, closing the connection rolls the rows back, but the new empty table
    // stays because it was created before BEGIN.
    db.Run("BEGIN");
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db.Get(), "INSERT INTO Records VALUES (?, ?, ?)", -1, &insert, nullptr) != SQLITE_OK)
        db.Fail(QStringLiteral("INSERT"));
    for (int i = 1; i <= count; ++i) {
        const QByteArray name = QStringLiteral("Record number %1").arg(i).toUtf8();
        // Spreads the cities over 101 values in a mixed order: ids 1, 2 and 3 give City 37, City
        // 74 and City 10, and id 102 gives City 37 again.
        const QByteArray city = QStringLiteral("City %1").arg(i * 37 % 101).toUtf8();
        sqlite3_bind_int(insert, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the bytes. Bindings outlive a reset, while name and
        // city are destroyed at the end of each pass.
        sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, city.constData(), int(city.size()), SQLITE_TRANSIENT);
        const int step = sqlite3_step(insert);
        // The statement must be reset before it can be bound again, so the result of the step is
        // kept first and checked afterwards.
        sqlite3_reset(insert);
        if (step != SQLITE_DONE) {
            // Fail throws past the normal finalize, and sqlite3_close refuses a connection that
            // still has an open statement.
            sqlite3_finalize(insert);
            db.Fail(QStringLiteral("INSERT"));
        }
    }
    sqlite3_finalize(insert);
    db.Run("COMMIT");
}

} // namespace PrintWorkload
