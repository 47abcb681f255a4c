// The committed demo reports: they are what the builders save, and they
// load with the objects, sizes, events and scripts of the catalogue.
// Run make_demo_reports to write them again after a deliberate change.

#include "DemoReports.h"
#include "host/core/Band.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/ReportFile.h"
#include "table/TableView.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Opens without text mode, so line endings arrive untranslated and the bytes can be compared
// exactly. A file that can't be opened gives an empty array, the same as an empty file, so callers
// must check for emptiness before they compare.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies the sizes into a plain vector so that one EXPECT_EQ checks both the count and each value,
// and gtest can print the two lists on failure. The comparison of doubles is exact, with no
// tolerance, so expected sizes must be written as they are stored.
std::vector<double> Sizes(const TCellSizeList& list)
{
    std::vector<double> sizes;
    for (int i = 0; i < list.Count(); ++i)
        sizes.push_back(list.GetSize(i));
    return sizes;
}

// Builds each report afresh, saves it and compares the XML byte for byte, so even a change in
// attribute order or white space in the writer shows up here. The other tests read the committed
// files and don't call the builders, which makes this test the link between the two.
TEST(tableDemoReports, CommittedFilesAreWhatTheBuildersSave)
{
    for (const DemoReport& demo : DemoReports()) {
        SCOPED_TRACE(demo.name);
        const QByteArray committed = FileBytes(DemoReportPath(demo.name));
        // An unreadable or empty file ends the whole test, so the reports after it in the list are
        // not compared. A mere difference in content is recorded by the EXPECT below, and the loop
        // goes on.
        ASSERT_FALSE(committed.isEmpty()) << "missing " << DemoReportPath(demo.name).toStdString();
        // The temporary unique_ptr from build() lives until the end of the full expression, so the
        // report is still there while it is being saved.
        EXPECT_EQ(SaveReportToXml(*demo.build()), committed);
    }
}

// Loads a committed report in its constructor and gives typed access to its contents. The objects
// that Find returns belong to the loaded report, so keep the Loaded alive while using them. Tests
// make a new one for each report or table row, so no state carries over.
struct Loaded {
    TfrxReport report;
    explicit Loaded(const char* name) { LoadReportFromFile(report, DemoReportPath(name)); }
    // The cast gives null both for a missing object and for one of another class, and either is
    // recorded as a failure with the name. The test is not stopped and null is still returned, so
    // callers need an ASSERT before they use the pointer.
    template <class T> T* Find(const char* name)
    {
        auto* object = qobject_cast<T*>(report.FindObject(QString::fromLatin1(name)));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    // Empty parts are kept, so blank lines count and a trailing newline would add an empty last
    // entry: "a\nb\n" gives three. An empty script gives one empty string, so last() has an entry
    // to return.
    QStringList Script() const { return report.ScriptText().split(QLatin1Char('\n')); }
};

// The ASSERT leaves just this helper, not the test that called it, so the caller's remaining
// checks still run. It also guards first() against an empty page list.
void ExpectA4Portrait(TfrxReport& report)
{
    ASSERT_EQ(report.Pages().size(), 1);
    const TfrxReportPage* page = report.Pages().first();
    EXPECT_EQ(page->PaperSize(), 9);
    EXPECT_EQ(page->Orientation(), poPortrait);
    EXPECT_EQ(page->PaperWidth(), 210);
    EXPECT_EQ(page->PaperHeight(), 297);
    // The four margins share one expected value. A failure message shows the differing number but
    // not which side it came from.
    for (double margin : {page->LeftMargin(), page->RightMargin(), page->TopMargin(), page->BottomMargin()})
        EXPECT_EQ(margin, 10);
}

// The memo is reached by its position in the footer rather than by name, so the footer must hold
// exactly one object. As in the page helper, a failed ASSERT returns to the caller, which goes on.
void ExpectPageFooter(Loaded& loaded)
{
    auto* footer = loaded.Find<TfrxPageFooter>("PageFooter1");
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->Height(), 22.68);
    ASSERT_EQ(footer->Objects().size(), 1);
    auto* memo = qobject_cast<TfrxMemoView*>(footer->Objects().first());
    ASSERT_TRUE(memo);
    // Left and width add up to 642.52 + 75.59 = 718.11, the width of the tables in
    // CustomDBTextDemoReport. Change them together to keep the right-aligned page number at that
    // edge.
    EXPECT_EQ(memo->Left(), 642.52);
    EXPECT_EQ(memo->Width(), 75.59);
    EXPECT_EQ(memo->Height(), 18.90);
    EXPECT_EQ(memo->HAlign(), haRight);
    // The report is loaded, not run, so the expected text is the unevaluated expression.
    EXPECT_EQ(memo->Text(), QStringLiteral("[Page#]"));
}

TEST(tableDemoReports, CustomDrawDemoReport)
{
    Loaded loaded("CustomDrawDemoReport");
    EXPECT_EQ(loaded.report.Name(), QStringLiteral("CustomDrawDemoReport"));
    EXPECT_EQ(loaded.report.ScriptLanguage(), QStringLiteral("PascalScript"));
    ExpectA4Portrait(loaded.report);
    auto* title = loaded.Find<TfrxReportTitle>("ReportTitle1");
    auto* table = loaded.Find<TfrxTableView>("frxTableView1");
    // Find has already reported which object is missing; this stops the test before a null pointer
    // is used.
    ASSERT_TRUE(title && table);
    EXPECT_EQ(title->Height(), 188.98);
    EXPECT_EQ(table->Parent(), title);
    EXPECT_EQ(table->Left(), 147.40);
    EXPECT_EQ(table->Top(), 22.68);
    // The table's own size is checked apart from its cell sizes and is not their sum: the two
    // columns make 267.08 against a width of 400.63, and the two rows 85.66 against a height of
    // 128.50.
    EXPECT_EQ(table->Width(), 400.63);
    EXPECT_EQ(table->Height(), 128.50);
    EXPECT_EQ(Sizes(table->Columns()), (std::vector<double>{133.54, 133.54}));
    EXPECT_EQ(Sizes(table->Rows()), (std::vector<double>{42.83, 42.83}));
    EXPECT_EQ(table->Font()->Name(), QStringLiteral("Arial"));
    EXPECT_EQ(table->Font()->Height(), 0);
    EXPECT_EQ(table->OnDrawCell(), QStringLiteral("Table1OnDrawCell"));
    EXPECT_TRUE(table->OnGetCellText().isEmpty());
    EXPECT_EQ(table->Options(), TTableViewOptions());
    const QStringList script = loaded.Script();
    // Guards the indexes below: with 11 lines the last valid one is 10, where "end." must stand.
    ASSERT_EQ(script.size(), 11);
    EXPECT_EQ(script[0], QStringLiteral("procedure Table1OnDrawCell(Sender: TfrxTableView; ACanvas: TCanvas;ACellColumn,"));
    EXPECT_EQ(script[7], QStringLiteral("  ACanvas.Rectangle(ACellLeft, ACellTop, ACellRight, ACellBottom);"));
    EXPECT_EQ(script[10], QStringLiteral("end."));
    ExpectPageFooter(loaded);
}

TEST(tableDemoReports, CustomTextDemoReport)
{
    Loaded loaded("CustomTextDemoReport");
    ExpectA4Portrait(loaded.report);
    auto* title = loaded.Find<TfrxReportTitle>("ReportTitle1");
    auto* table = loaded.Find<TfrxTableView>("frxTableView1");
    ASSERT_TRUE(title && table);
    EXPECT_EQ(title->Height(), 162.52);
    EXPECT_EQ(table->Left(), 102.05);
    EXPECT_EQ(table->Top(), 18.90);
    EXPECT_EQ(table->Width(), 400.63);
    EXPECT_EQ(table->Height(), 128.50);
    EXPECT_EQ(table->ColumnCount(), 2);
    EXPECT_EQ(table->RowCount(), 2);
    EXPECT_EQ(Sizes(table->Rows()), (std::vector<double>{42.83, 42.83}));
    EXPECT_EQ(table->Font()->Size(), 10);
    EXPECT_EQ(table->OnGetCellText(), QStringLiteral("frxTableView1OnGetCellText"));
    EXPECT_EQ(table->OnDrawCellText(), QStringLiteral("frxTableView1OnDrawCellText"));
    const QStringList script = loaded.Script();
    // Must stay an ASSERT, since the lines below index into the script.
    ASSERT_EQ(script.size(), 12);
    EXPECT_EQ(script[2], QStringLiteral("  ACellText := IntToStr(ACellColumn) + '-' + IntToStr(ACellRow);"));
    EXPECT_EQ(script[5], QStringLiteral("  var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);"));
    // Asks the report directly because Find would record a failure for the null that is wanted
    // here.
    EXPECT_EQ(loaded.report.FindObject(QStringLiteral("PageFooter1")), nullptr);
}

// A header table in the title band sits above a data table in the master data band, and the two
// must line up. Both therefore have the same column sizes, and 242.09 + 476.02 = 718.11 fills the
// width of each.
TEST(tableDemoReports, CustomDBTextDemoReport)
{
    Loaded loaded("CustomDBTextDemoReport");
    ExpectA4Portrait(loaded.report);
    auto* title = loaded.Find<TfrxReportTitle>("ReportTitle1");
    auto* data = loaded.Find<TfrxMasterData>("MasterData1");
    auto* header = loaded.Find<TfrxTableView>("HeaderTable");
    auto* table = loaded.Find<TfrxTableView>("DataTable");
    ASSERT_TRUE(title && data && header && table);
    EXPECT_EQ(title->Height(), 37.80);
    EXPECT_EQ(data->Height(), 37.80);
    EXPECT_EQ(data->DataSetName(), QStringLiteral("Biolife query"));
    EXPECT_EQ(header->Parent(), title);
    // Top and height fill the title band exactly: 7.56 + 30.24 = 37.80, so the header table ends
    // where the band does.
    EXPECT_EQ(header->Top(), 7.56);
    EXPECT_EQ(header->Width(), 718.11);
    EXPECT_EQ(header->Height(), 30.24);
    EXPECT_EQ(header->StretchMode(), smDontStretch);
    EXPECT_EQ(header->Color(), clMoneyGreen);
    // Compares pointers, so the saved reference must have been resolved to the very DataTable
    // object of this report, although that table lies in another band.
    EXPECT_EQ(header->ColumnSample(), table);
    EXPECT_EQ(Sizes(header->Columns()), (std::vector<double>{242.09, 476.02}));
    EXPECT_EQ(Sizes(header->Rows()), (std::vector<double>{30.24}));
    EXPECT_EQ(header->OnGetCellText(), QStringLiteral("HeaderTableOnGetCellText"));
    EXPECT_EQ(header->OnDrawCellText(), QStringLiteral("TableOnDrawCellText"));
    EXPECT_EQ(table->Parent(), data);
    EXPECT_EQ(table->Width(), 718.11);
    EXPECT_EQ(table->Height(), 37.80);
    EXPECT_EQ(table->StretchMode(), smActualHeight);
    EXPECT_EQ(Sizes(table->Columns()), (std::vector<double>{242.09, 476.02}));
    EXPECT_EQ(Sizes(table->Rows()), (std::vector<double>{37.80}));
    EXPECT_EQ(table->OnGetCellText(), QStringLiteral("DataTableOnGetCellText"));
    EXPECT_EQ(table->OnGetCellData(), QStringLiteral("DataTableOnGetCellData"));
    EXPECT_EQ(table->OnDrawCellText(), QStringLiteral("TableOnDrawCellText"));
    const QStringList script = loaded.Script();
    ASSERT_EQ(script.size(), 23);
    // The comparison is case-sensitive, and the script writes BioLife where DataSetName above has
    // Biolife. Each spelling is expected as stored.
    EXPECT_EQ(script[11], QStringLiteral("    0: ACellText := <BioLife query.\"Category\">;"));
    // The table's OnGetCellText names this procedure, yet the script must not declare it. The
    // event name and the absent procedure are both part of the expected report.
    EXPECT_FALSE(loaded.report.ScriptText().contains(QStringLiteral("procedure DataTableOnGetCellText")));
    ExpectPageFooter(loaded);
}

// The repeat-mode reports, object by object as the catalogue gives them.

QString Events(const TfrxTableView& table)
{
    // Joins the non-empty handlers as name=value pairs in the order of the list below, whatever
    // order they were set in, so expected strings must follow that order: OnGetCellText comes
    // before OnDrawCellText. A handler set unexpectedly fails the comparison too. A name that is
    // no property yields an empty string and is skipped, so the names must match exactly.
    QStringList events;
    for (const char* name : {"OnDrawCell", "OnDrawTable", "OnGetCellText", "OnGetCellData", "OnGetPageLayout",
                             "OnGetPageColumnCount", "OnGetPageRowCount", "OnDrawCellText"})
        if (const QString value = table.property(name).toString(); !value.isEmpty())
            events.append(QStringLiteral("%1=%2").arg(QLatin1String(name), value));
    return events.join(QLatin1Char(' '));
}

// Filled by position, so the field order matters: {true, 2, 0, rdVertical, 30, 10, 10} means
// enabled, 2 columns, 0 rows, vertical, offsets of 30 across and 10 down, and 10 records.
struct RepeatSpec {
    bool enabled;
    int columns, rows;
    TTableRepeatDirection direction;
    double horizontalOffset, verticalOffset;
    int recordCount;
};

// One expected table, filled by position. The report is part of the key because names such as
// Table1 and Table3 occur in more than one report. An empty dataSet, sample or events string means
// that the table must have none.
struct TableSpec {
    const char* report;
    const char* name;
    const char* band;
    double left, top, width, height;
    TfrxStretchMode stretch;
    TColor color;
    RepeatSpec repeat;
    std::vector<double> columns, rows;
    const char* dataSet;
    const char* sample;
    const char* events;
};

// Resizing keeps the first three widths and appends 28 more columns of 28. The sum is 28 + 27 + 29
// + 28 * 28 = 868, the width given for DayNumberTable.
std::vector<double> DayColumns()
{
    std::vector<double> days{28, 27, 29};
    days.resize(31, 28);
    return days;
}

TEST(tableDemoReports, RepeatModeTablesAreAsTheCatalogueGivesThem)
{
    // Used for tables that don't repeat. The other repeat values are still compared, so a disabled
    // table must also hold zeros and the vertical direction.
    constexpr RepeatSpec off{false, 0, 0, rdVertical, 0, 0, 0};
    // These strings are shared by pairs of tables with the same handlers, and are written in the
    // order that Events produces.
    const char* monthEvents = "OnGetCellText=MonthNameTableOnGetCellText OnDrawCellText=MonthNameTableOnDrawCellText";
    const char* headerEvents = "OnGetCellText=HeaderTableOnGetCellText OnDrawCellText=TableOnDrawCellText";
    const char* dataEvents = "OnGetCellData=DataTableOnGetCellData OnDrawCellText=TableOnDrawCellText";
    // Sizes are literal values, not computed from one another: the first table's columns add up to
    // 294.81 but its width is 294.80, and DataTable is 42 wide with a column of 200. Don't replace
    // one by a sum of the others.
    const TableSpec tables[] = {
        {"CustomDrawDemoExReport", "frxTableView1", "ReportTitle1", 26.46, 18.90, 294.80, 128.50, smMaxHeight, clWhite,
         {true, 2, 0, rdVertical, 30, 10, 10}, {98.27, 196.54}, {42.83, 85.67}, "", "",
         "OnDrawCell=Table1OnDrawCell OnGetPageRowCount=frxTableView1OnGetPageRowCount"},
        {"CustomTextDemoExReport", "MonthNameTable", "ReportTitle1", 0, 40, 108, 24, smMaxHeight,
         clGradientInactiveCaption, {true, 1, 0, rdVertical, 0, 0, 12}, {108}, {24}, "", "", monthEvents},
        {"CustomTextDemoExReport", "DataTable", "ReportTitle1", 108, 39.90, 42, 24, smMaxHeight, clInfoBk,
         {true, 0, 12, rdHorizontal, 0, 0, 0}, {200}, {50}, "", "",
         "OnGetCellText=DataTableOnGetCellText OnGetPageColumnCount=DataTableOnGetPageColumnCount "
         "OnDrawCellText=DataTableOnDrawCellText"},
        {"CustomTextDemoExReport", "Table3", "MasterData1", 0, 64, 108, 24, smDontStretch, clMenuBar, off, {108},
         {24}, "", "", ""},
        {"CustomTextDemoExReport", "DayNumberTable", "MasterData1", 108, 64, 868, 24, smDontStretch, clMenuBar, off,
         DayColumns(), {24}, "", "",
         "OnGetCellText=DayNumberTableOnGetCellText OnDrawCellText=DataTableOnDrawCellText"},
        {"CustomTextDemoExReport", "Table1", "MasterData1", 0, 88, 108, 24, smMaxHeight, clGradientInactiveCaption,
         {true, 1, 0, rdVertical, 0, 0, 12}, {108}, {24}, "", "", monthEvents},
        {"CustomTextDemoExReport", "DataTable2", "MasterData1", 108, 88, 28, 24, smMaxHeight, clInfoBk,
         {true, 31, 12, rdHorizontal, 0, 0, 0}, {200}, {50}, "", "",
         "OnGetCellText=DataTable2OnGetCellText OnGetPageColumnCount=DataTable2OnGetPageColumnCount "
         "OnDrawCellText=DataTableOnDrawCellText"},
        {"CustomDBTexDemoExReport", "Table1", "ReportTitle1", 0, 52, 272, 44, smActualHeight, clInfoBk,
         {true, 3, 1, rdHorizontal, 10, 0, 3}, {272}, {44}, "", "", headerEvents},
        {"CustomDBTexDemoExReport", "Table2", "ReportTitle1", 0, 96, 272, 40, smMaxHeight, clCream,
         {true, 3, 0, rdVertical, 10, 0, 0}, {272}, {40}, "Biolife query", "Table1", dataEvents},
        {"CustomDBTexDemoExReport", "Table3", "Header1", 0, 48, 279, 44, smActualHeight, clInfoBk,
         {true, 3, 1, rdHorizontal, 0, 0, 3}, {279}, {44}, "", "", headerEvents},
        {"CustomDBTexDemoExReport", "Table4", "MasterData1", 0, 0, 279, 40, smMaxHeight, clCream,
         {true, 3, 0, rdHorizontal, 0, 10, 0}, {272}, {40}, "Biolife query", "Table1", dataEvents},
    };
    for (const TableSpec& spec : tables) {
        SCOPED_TRACE(testing::Message() << spec.report << " " << spec.name);
        Loaded loaded(spec.report);
        auto* table = loaded.Find<TfrxTableView>(spec.name);
        // A missing table ends the test here, so the rows after it are not checked.
        ASSERT_TRUE(table);
        EXPECT_EQ(table->Parent()->Name(), QLatin1String(spec.band));
        EXPECT_EQ(table->Left(), spec.left);
        EXPECT_EQ(table->Top(), spec.top);
        EXPECT_EQ(table->Width(), spec.width);
        EXPECT_EQ(table->Height(), spec.height);
        EXPECT_EQ(table->StretchMode(), spec.stretch);
        EXPECT_EQ(table->Color(), spec.color);
        const TTableRepeatMode* repeat = table->RepeatMode();
        EXPECT_EQ(repeat->Enabled(), spec.repeat.enabled);
        EXPECT_EQ(repeat->TableColumnCount(), spec.repeat.columns);
        EXPECT_EQ(repeat->TableRowCount(), spec.repeat.rows);
        EXPECT_EQ(repeat->Direction(), spec.repeat.direction);
        EXPECT_EQ(repeat->HorizontalOffset(), spec.repeat.horizontalOffset);
        EXPECT_EQ(repeat->VerticalOffset(), spec.repeat.verticalOffset);
        EXPECT_EQ(repeat->RecordCount(), spec.repeat.recordCount);
        EXPECT_EQ(Sizes(table->Columns()), spec.columns);
        EXPECT_EQ(Sizes(table->Rows()), spec.rows);
        EXPECT_EQ(table->DataSetName(), QLatin1String(spec.dataSet));
        // A table without a column sample is treated as having an empty name, which matches the
        // empty string in its row.
        EXPECT_EQ(table->ColumnSample() ? table->ColumnSample()->Name() : QString(), QLatin1String(spec.sample));
        EXPECT_EQ(Events(*table), QLatin1String(spec.events));
        EXPECT_EQ(table->Font()->Name(), QStringLiteral("Arial"));
        // The string_view makes this a comparison of characters; two plain pointers would compare
        // addresses. In these rows the name occurs just once, in CustomDrawDemoExReport, so it is
        // enough to pick out the table whose font height is 0.
        if (spec.name == std::string_view("frxTableView1"))
            EXPECT_EQ(table->Font()->Height(), 0);
        else
            EXPECT_EQ(table->Font()->Size(), 10);
    }
}

// Goes through three lists of expected values, for pages, bands and captions. Each row loads its
// report again, and a failed ASSERT in one list also skips the lists after it.
TEST(tableDemoReports, RepeatModeReportsHaveTheirPagesBandsCaptionsAndScripts)
{
    struct PageSpec {
        const char* report;
        TPrinterOrientation orientation;
        double left, right, top, bottom;
        // Has the type that QStringList::size() returns, so the comparison needs no conversion.
        qsizetype scriptLines;
        bool footer;
    };
    const PageSpec pages[] = {
        {"CustomDrawDemoExReport", poPortrait, 10, 10, 10, 10, 23, true},
        {"CustomTextDemoExReport", poLandscape, 10, 10, 6.61, 1.32, 40, false},
        {"CustomDBTexDemoExReport", poLandscape, 10, 10, 6.61, 10, 23, false},
    };
    for (const PageSpec& spec : pages) {
        SCOPED_TRACE(spec.report);
        Loaded loaded(spec.report);
        ASSERT_EQ(loaded.report.Pages().size(), 1);
        const TfrxReportPage* page = loaded.report.Pages().first();
        EXPECT_EQ(page->PaperSize(), 9);
        EXPECT_EQ(page->Orientation(), spec.orientation);
        // The width follows the orientation: a landscape page must hold the long side, 297, as its
        // width.
        EXPECT_EQ(page->PaperWidth(), spec.orientation == poLandscape ? 297 : 210);
        EXPECT_EQ(page->LeftMargin(), spec.left);
        EXPECT_EQ(page->RightMargin(), spec.right);
        EXPECT_EQ(page->TopMargin(), spec.top);
        EXPECT_EQ(page->BottomMargin(), spec.bottom);
        EXPECT_EQ(loaded.Script().size(), spec.scriptLines);
        EXPECT_EQ(loaded.Script().last(), QStringLiteral("end."));
        if (spec.footer)
            ExpectPageFooter(loaded);
        else
            EXPECT_EQ(loaded.report.FindObject(QStringLiteral("PageFooter1")), nullptr);
    }

    // rowCount is compared just for data bands; in the title and header rows the 0 is a filler.
    struct BandSpec {
        const char* report;
        const char* name;
        const char* className;
        double height;
        bool stretched, allowSplit;
        int rowCount;
    };
    const BandSpec bands[] = {
        {"CustomDrawDemoExReport", "ReportTitle1", "TfrxReportTitle", 188.98, true, false, 0},
        {"CustomTextDemoExReport", "ReportTitle1", "TfrxReportTitle", 64.40, true, false, 0},
        {"CustomTextDemoExReport", "MasterData1", "TfrxMasterData", 132, true, false, 1},
        {"CustomDBTexDemoExReport", "ReportTitle1", "TfrxReportTitle", 148, true, false, 0},
        {"CustomDBTexDemoExReport", "Header1", "TfrxHeader", 104, false, false, 0},
        {"CustomDBTexDemoExReport", "MasterData1", "TfrxMasterData", 40, true, true, 1},
    };
    for (const BandSpec& spec : bands) {
        SCOPED_TRACE(testing::Message() << spec.report << " " << spec.name);
        Loaded loaded(spec.report);
        // Looking up the base class lets one loop handle titles, headers and data bands. The class
        // name is compared next, because the cast would accept any kind of band.
        auto* band = loaded.Find<TfrxBand>(spec.name);
        ASSERT_TRUE(band);
        EXPECT_STREQ(band->metaObject()->className(), spec.className);
        EXPECT_EQ(band->Height(), spec.height);
        EXPECT_EQ(band->Stretched(), spec.stretched);
        EXPECT_EQ(band->AllowSplit(), spec.allowSplit);
        if (auto* data = qobject_cast<TfrxDataBand*>(band)) {
            EXPECT_EQ(data->RowCount(), spec.rowCount);
            // In these reports the band has no data set of its own; in CustomDBTexDemoExReport the
            // tables name it instead. CustomDBTextDemoReport differs, with the data set on its
            // MasterData1.
            EXPECT_TRUE(data->DataSetName().isEmpty());
        }
    }

    // Holds what differs between the captions. The left edge, font, frame and alignment are the
    // same for all of them and are checked directly in the loop.
    struct CaptionSpec {
        const char* report;
        const char* name;
        const char* band;
        double top, width, height;
        const char* text;
        TColor color;
        TfrxStretchMode stretch;
    };
    const CaptionSpec captions[] = {
        {"CustomTextDemoExReport", "Memo1", "ReportTitle1", 4, 976, 36, "Выручка по месяцам", 10218495, smDontStretch},
        {"CustomTextDemoExReport", "Memo2", "MasterData1", 24, 976, 40, "Выручка по дням", 10218495, smActualHeight},
        {"CustomDBTexDemoExReport", "Memo1", "ReportTitle1", 8, 836, 36, "Отчет формируемый по столбцам", 13296895,
         smDontStretch},
        {"CustomDBTexDemoExReport", "Memo2", "Header1", 12, 837, 36, "Отчет формируемый по строкам", 13296895,
         smDontStretch},
    };
    for (const CaptionSpec& spec : captions) {
        SCOPED_TRACE(testing::Message() << spec.report << " " << spec.name);
        Loaded loaded(spec.report);
        auto* memo = loaded.Find<TfrxMemoView>(spec.name);
        ASSERT_TRUE(memo);
        EXPECT_EQ(memo->Parent()->Name(), QLatin1String(spec.band));
        EXPECT_EQ(memo->Left(), 0);
        EXPECT_EQ(memo->Top(), spec.top);
        EXPECT_EQ(memo->Width(), spec.width);
        EXPECT_EQ(memo->Height(), spec.height);
        // The captions are Cyrillic, so the bytes must be decoded as UTF-8; a Latin-1 conversion,
        // as used for the object names, would garble them.
        EXPECT_EQ(memo->Text(), QString::fromUtf8(spec.text));
        EXPECT_EQ(memo->Color(), spec.color);
        EXPECT_EQ(memo->StretchMode(), spec.stretch);
        EXPECT_EQ(memo->Font()->Name(), QStringLiteral("Times New Roman"));
        EXPECT_EQ(memo->Font()->Size(), 18);
        // Equality, not a test for single bits: all four sides must be set and nothing else.
        EXPECT_EQ(memo->Frame()->Typ(), ftLeft | ftRight | ftTop | ftBottom);
        EXPECT_EQ(memo->HAlign(), haCenter);
        EXPECT_EQ(memo->VAlign(), vaCenter);
    }
}

// Checks chosen lines in full, including leading spaces. They are found by position, so adding or
// removing a script line above one of them means updating its index here, as well as the line
// count in the page list.
TEST(tableDemoReports, RepeatModeScriptsCarryTheirKeyLines)
{
    // The index counts from zero.
    struct Line { const char* report; int index; const char* text; };
    const Line lines[] = {
        {"CustomDrawDemoExReport", 8, "  ACanvas.Font := Sender.Font;"},
        {"CustomDrawDemoExReport", 13, "    ACanvas.TextOut(ACellLeft+3, ACellTop+2, 'Table:'+IntToStr(Sender.CurrentTableColumn)+'-'+IntToStr(Sender.CurrentTableRow))"},
        {"CustomDrawDemoExReport", 19, "  if (PartNumber = 1) and (PageColumnIndex = 0) then PageRowCount := PageRowCount - 1;"},
        {"CustomTextDemoExReport", 1, "  Month: array of String = ['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь',"},
        {"CustomTextDemoExReport", 3, "  Income: array of Integer = [5,4,7,3,6,2,3,4,9,6,2,10];"},
        {"CustomTextDemoExReport", 21, "procedure DataTableOnDrawCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; ACellText: String; var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);"},
        {"CustomTextDemoExReport", 32, "  ACellText := FormatFloat('0.#', Income[Sender.CurrentTableRow]*10/ DaysInMonth(YearOf(Date), Sender.CurrentTableRow+1))"},
        {"CustomDBTexDemoExReport", 3, "    1: ACellText := 'Common Name';"},
        {"CustomDBTexDemoExReport", 8, "procedure TableOnDrawCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; ACellText: String; var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);"},
        {"CustomDBTexDemoExReport", 18, "    0: ACellText := <BioLife query.\"Category\">;"},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(testing::Message() << line.report << " line " << line.index + 1);
        Loaded loaded(line.report);
        const QStringList script = loaded.Script();
        // Stops a script that has become too short from being read past its end.
        ASSERT_LT(line.index, script.size());
        EXPECT_EQ(script[line.index], QString::fromUtf8(line.text));
    }
}

} // namespace
