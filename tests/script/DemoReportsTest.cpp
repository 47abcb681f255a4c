// The scripts of the demo reports, run the way the table objects raise their
// events: each handler is called with the event's parameter array and must
// leave in it (and on the canvas) what its report shows.

#include "DemoScripts.h"
#include "FakeModule.h"
#include "host/script/PascalScript.h"
#include <QDate>
#include <gtest/gtest.h>
#include <map>

namespace {

// Selects which parameter array is built, not the event's exact name: the OnGetCellData handlers
// run as CellText because they take the same parameters.
enum class Event { CellText, DrawCell, DrawCellText, PageCount };

// What the table reports as its current part and copy position during the call. The values are
// copied into the fake table before the handler runs, since scripts read them through Sender.
struct SenderState {
    int part = 0;
    int tableColumn = 0;
    int tableRow = 0;
};

// One handler call and its complete expected effect. The meaning of a and b depends on the event.
struct CorpusCall {
    const char* script;
    const char* procedure;
    Event event;
    int a; // column, or part index for page events
    int b; // row, or page row/column index
    int count; // page events: the count passed in
    QString text;
    // Left empty, this gives zeros for part, column and row.
    SenderState sender;
    // Indices that are missing here are expected to come back unchanged, so a handler that alters
    // another parameter fails.
    std::map<int, QVariant> readBack; // index -> value expected after the call
    // Compared exactly; an empty list means that the handler must draw nothing.
    QStringList canvasLog;
};

// Narrows an enumerator to the byte type that alignments have in the parameter arrays. An int in
// the variant would fail the type comparison in the test.
uchar Byte(int v) { return uchar(v); }

// Takes months from 1. The year is the current one, so the result for February is 28 or 29
// depending on when the test runs.
QString DaysText(int month) { return QString::number(QDate(QDate::currentDate().year(), month, 1).daysInMonth()); }

// The rows are independent of each other, because each is run with a fresh engine. The literals
// follow the field order of CorpusCall.
std::vector<CorpusCall> Calls()
{
    using namespace demo;
    const QVariant centre = QVariant::fromValue(Byte(haCenter));
    const QVariant vcentre = QVariant::fromValue(Byte(vaCenter));
    const QVariant left = QVariant::fromValue(Byte(haLeft));
    // Positions count from 0, so table row 2 gives March and row 11 December, and page column
    // index 1 stands for February, DaysText(2). Some rows are there to show what stays unchanged:
    // header column 3 keeps "kept", and the page row count drops from 5 to 4 for part 1, page row
    // 0, but stays 5 for page row 1 and for part 0. The pair {0, 8, 8} and {0, 7, 8} shows a
    // figure at one copy position and an empty text one column to the left.
    return {
        // CustomDrawDemoReport: yellow, yellow, yellow, green
        {kCustomDrawDemoReport, "Table1OnDrawCell", Event::DrawCell, 0, 0, 0, {}, {}, {},
         {"Rectangle(0,0,100,50) brush=clYellow"}},
        {kCustomDrawDemoReport, "Table1OnDrawCell", Event::DrawCell, 1, 0, 0, {}, {}, {},
         {"Rectangle(100,0,200,50) brush=clYellow"}},
        {kCustomDrawDemoReport, "Table1OnDrawCell", Event::DrawCell, 0, 1, 0, {}, {}, {},
         {"Rectangle(0,50,100,100) brush=clYellow"}},
        {kCustomDrawDemoReport, "Table1OnDrawCell", Event::DrawCell, 1, 1, 0, {}, {}, {},
         {"Rectangle(100,50,200,100) brush=clGreen"}},
        // CustomTextDemoReport: column-row, centred
        {kCustomTextDemoReport, "frxTableView1OnGetCellText", Event::CellText, 0, 0, 0, "", {}, {{3, "0-0"}}, {}},
        {kCustomTextDemoReport, "frxTableView1OnGetCellText", Event::CellText, 1, 0, 0, "", {}, {{3, "1-0"}}, {}},
        {kCustomTextDemoReport, "frxTableView1OnGetCellText", Event::CellText, 0, 1, 0, "old", {}, {{3, "0-1"}}, {}},
        {kCustomTextDemoReport, "frxTableView1OnGetCellText", Event::CellText, 1, 1, 0, "", {}, {{3, "1-1"}}, {}},
        {kCustomTextDemoReport, "frxTableView1OnDrawCellText", Event::DrawCellText, 1, 1, 0, "1-1", {},
         {{3, "1-1"}, {4, centre}, {5, vcentre}, {6, true}}, {}},
        // CustomDBTextDemoReport: header texts, field values, centring
        {kCustomDBTextDemoReport, "HeaderTableOnGetCellText", Event::CellText, 0, 0, 0, "", {}, {{3, "Category"}}, {}},
        {kCustomDBTextDemoReport, "HeaderTableOnGetCellText", Event::CellText, 1, 0, 0, "", {}, {{3, "Species Name"}}, {}},
        {kCustomDBTextDemoReport, "HeaderTableOnGetCellText", Event::CellText, 2, 0, 0, "", {}, {{3, "Common Name"}}, {}},
        {kCustomDBTextDemoReport, "HeaderTableOnGetCellText", Event::CellText, 3, 0, 0, "kept", {}, {{3, "kept"}}, {}},
        {kCustomDBTextDemoReport, "DataTableOnGetCellData", Event::CellText, 0, 0, 0, "", {}, {{3, "Shark"}}, {}},
        {kCustomDBTextDemoReport, "DataTableOnGetCellData", Event::CellText, 1, 0, 0, "", {}, {{3, "Heterodontus francisci"}}, {}},
        {kCustomDBTextDemoReport, "DataTableOnGetCellData", Event::CellText, 2, 0, 0, "", {}, {{3, "Horn Shark"}}, {}},
        {kCustomDBTextDemoReport, "TableOnDrawCellText", Event::DrawCellText, 0, 0, 0, "x", {},
         {{4, centre}, {5, vcentre}}, {}},
        // CustomDrawDemoExReport: part, copy position and cell texts in the sender's font
        {kCustomDrawDemoExReport, "Table1OnDrawCell", Event::DrawCell, 0, 0, 0, {}, {2, 1, 3}, {},
         {"Rectangle(0,0,100,50) brush=clYellow", "TextOut(3,2,Part:2) font=Courier New 14"}},
        {kCustomDrawDemoExReport, "Table1OnDrawCell", Event::DrawCell, 0, 0, 0, {}, {-1, 0, 0}, {},
         {"Rectangle(0,0,100,50) brush=clYellow", "TextOut(3,2,Part:0) font=Courier New 14"}},
        {kCustomDrawDemoExReport, "Table1OnDrawCell", Event::DrawCell, 1, 0, 0, {}, {2, 1, 3}, {},
         {"Rectangle(100,0,200,50) brush=clYellow", "TextOut(103,2,Table:1-3) font=Courier New 14"}},
        {kCustomDrawDemoExReport, "Table1OnDrawCell", Event::DrawCell, 0, 1, 0, {}, {0, 4, 0}, {},
         {"Rectangle(0,50,100,100) brush=clYellow", "TextOut(3,52,Table:4-0) font=Courier New 14"}},
        {kCustomDrawDemoExReport, "Table1OnDrawCell", Event::DrawCell, 1, 1, 0, {}, {0, 4, 0}, {},
         {"Rectangle(100,50,200,100) brush=clGreen", "TextOut(103,52,Cell:1-1) font=Courier New 14"}},
        {kCustomDrawDemoExReport, "frxTableView1OnGetPageRowCount", Event::PageCount, 1, 0, 5, {}, {}, {{3, 4}}, {}},
        {kCustomDrawDemoExReport, "frxTableView1OnGetPageRowCount", Event::PageCount, 1, 1, 5, {}, {}, {{3, 5}}, {}},
        {kCustomDrawDemoExReport, "frxTableView1OnGetPageRowCount", Event::PageCount, 0, 0, 5, {}, {}, {{3, 5}}, {}},
        // CustomTextDemoExReport: months, income copies, daily figures
        {kCustomTextDemoExReport, "MonthNameTableOnGetCellText", Event::CellText, 0, 0, 0, "", {0, 0, 2},
         {{3, QString::fromUtf8("  Март")}}, {}},
        {kCustomTextDemoExReport, "MonthNameTableOnGetCellText", Event::CellText, 0, 0, 0, "", {0, 0, 11},
         {{3, QString::fromUtf8("  Декабрь")}}, {}},
        {kCustomTextDemoExReport, "MonthNameTableOnDrawCellText", Event::DrawCellText, 0, 0, 0, "x", {},
         {{4, left}, {5, vcentre}}, {}},
        {kCustomTextDemoExReport, "DataTableOnGetPageColumnCount", Event::PageCount, 0, 0, 1, {}, {0, 0, 0}, {{3, 5}}, {}},
        {kCustomTextDemoExReport, "DataTableOnGetPageColumnCount", Event::PageCount, 0, 11, 1, {}, {0, 0, 11}, {{3, 10}}, {}},
        {kCustomTextDemoExReport, "DataTableOnGetCellText", Event::CellText, 0, 0, 0, "", {0, 8, 8}, {{3, "90"}}, {}},
        {kCustomTextDemoExReport, "DataTableOnGetCellText", Event::CellText, 0, 0, 0, "", {0, 7, 8}, {{3, ""}}, {}},
        {kCustomTextDemoExReport, "DataTableOnDrawCellText", Event::DrawCellText, 0, 0, 0, "90", {},
         {{4, centre}, {5, vcentre}}, {}},
        {kCustomTextDemoExReport, "DayNumberTableOnGetCellText", Event::CellText, 0, 0, 0, "", {}, {{3, "1"}}, {}},
        {kCustomTextDemoExReport, "DayNumberTableOnGetCellText", Event::CellText, 30, 0, 0, "", {}, {{3, "31"}}, {}},
        {kCustomTextDemoExReport, "DataTable2OnGetCellText", Event::CellText, 0, 0, 0, "", {0, 3, 0}, {{3, "1.6"}}, {}},
        {kCustomTextDemoExReport, "DataTable2OnGetCellText", Event::CellText, 0, 0, 0, "", {0, 3, 8}, {{3, "3"}}, {}},
        {kCustomTextDemoExReport, "DataTable2OnGetCellText", Event::CellText, 0, 0, 0, "", {0, 3, 11}, {{3, "3.2"}}, {}},
        {kCustomTextDemoExReport, "DataTable2OnGetPageColumnCount", Event::PageCount, 0, 0, 1, {}, {0, 0, 0}, {{3, 31}}, {}},
        {kCustomTextDemoExReport, "DataTable2OnGetPageColumnCount", Event::PageCount, 0, 1, 1, {}, {0, 0, 1},
         {{3, DaysText(2).toInt()}}, {}},
        // CustomDBTexDemoExReport: header texts in another order, field values
        {kCustomDBTexDemoExReport, "HeaderTableOnGetCellText", Event::CellText, 1, 0, 0, "", {}, {{3, "Common Name"}}, {}},
        {kCustomDBTexDemoExReport, "HeaderTableOnGetCellText", Event::CellText, 2, 0, 0, "", {}, {{3, "Species Name"}}, {}},
        {kCustomDBTexDemoExReport, "HeaderTableOnGetCellText", Event::CellText, 0, 0, 0, "", {}, {{3, "Category"}}, {}},
        {kCustomDBTexDemoExReport, "DataTableOnGetCellData", Event::CellText, 1, 0, 0, "", {}, {{3, "Horn Shark"}}, {}},
        {kCustomDBTexDemoExReport, "DataTableOnGetCellData", Event::CellText, 0, 0, 0, "", {}, {{3, "Shark"}}, {}},
        {kCustomDBTexDemoExReport, "TableOnDrawCellText", Event::DrawCellText, 0, 0, 0, "x", {},
         {{4, centre}, {5, vcentre}}, {}},
    };
}

// Holds the objects the handlers work on; each test creates its own engines from the shared
// context.
class ScriptDemoReports : public ::testing::Test {
protected:
    ScriptDemoReports()
    {
        table.setObjectName(QStringLiteral("frxTableView1"));
        table.Font()->name = QStringLiteral("Courier New");
        table.Font()->size = 14;
        // Field values are stored under the dataset name and the field name joined by a bar. The
        // names must match what the scripts ask for: the key has Common_Name with an underscore,
        // although the heading shown is "Common Name".
        context.fields.insert(QStringLiteral("BioLife query|Category"), QStringLiteral("Shark"));
        context.fields.insert(QStringLiteral("BioLife query|Species Name"), QStringLiteral("Heterodontus francisci"));
        context.fields.insert(QStringLiteral("BioLife query|Common_Name"), QStringLiteral("Horn Shark"));
    }

    // Builds the array the event would pass. The pointers in it refer to fixture members, so what
    // a handler does to the canvas or the font stays visible after the call.
    QVariantList Params(const CorpusCall& call)
    {
        switch (call.event) {
        case Event::CellText: return CellTextParams(&table, call.a, call.b, call.text);
        case Event::DrawCell:
            // Cells are 100 wide and 50 high, so column 1, row 0 becomes the rectangle 100, 0,
            // 200, 50, as the expected logs show.
            return DrawCellParams(&table, &canvas, call.a, call.b, call.a * 100, call.b * 50, call.a * 100 + 100,
                                  call.b * 50 + 50);
        case Event::DrawCellText:
            // Starts from left, top and wrapped, so a handler that centres the text has to change
            // elements 4 and 5 and leave element 6 true.
            return DrawCellTextParams(&table, call.a, call.b, call.text, haLeft, vaTop, true, &font);
        case Event::PageCount: return PageCountParams(&table, call.a, call.b, call.count);
        }
        // Not reached for the four enumerators; it gives the function a value on the path after
        // the switch.
        return {};
    }

    // Declared before the other members and built before any test body creates an engine, so those
    // engines find the module in the list.
    FakeModuleRegistration registration;
    FakeContext context;
    FakeTable table;
    RecordingCanvas canvas;
    FakeFont font;
};

// Each row goes through the same sequence: compile, run the main block, set the sender's state,
// call the handler, then compare the whole parameter array and the drawing log.
TEST_F(ScriptDemoReports, EveryHandlerGivesWhatItsReportShows)
{
    for (const CorpusCall& call : Calls()) {
        SCOPED_TRACE(call.procedure);
        // Packs both indices into one number for the failure message: a 1, b 1 shows as 1001, and
        // a 30, b 0 as 30000.
        SCOPED_TRACE(call.a * 1000 + call.b);
        // A new engine for each row keeps script variables from carrying over to the next call.
        auto script = CreatePascalScript(context);
        script->Compile(QString::fromUtf8(call.script));
        // The main block runs before the handler, so whatever it sets up is in place when the
        // handler is called.
        script->RunMain();
        table.currentPart = call.sender.part;
        table.currentTableColumn = call.sender.tableColumn;
        table.currentTableRow = call.sender.tableRow;
        // The canvas is shared by all rows; without this the log would still hold the drawing of
        // earlier ones.
        canvas.log.clear();
        QVariantList params = Params(call);
        // Kept from before the call, as the reference for elements that must not change. Writing
        // to params detaches it from this copy.
        const QVariantList before = params;
        ASSERT_TRUE(script->HasProcedure(QString::fromLatin1(call.procedure)));
        script->Call(QString::fromLatin1(call.procedure), params);
        // Must hold before the loop, which uses indices of params to read from before.
        ASSERT_EQ(params.size(), before.size());
        for (qsizetype i = 0; i < params.size(); ++i) {
            const auto expected = call.readBack.find(int(i));
            // For a cell text call with readBack {3, "0-1"}, element 3 is compared with that text
            // and elements 0 to 2 with their values from before the call.
            const QVariant& want = expected == call.readBack.end() ? before[i] : expected->second;
            // Checked apart from the value because variants holding different number types can
            // compare equal, for example a byte 1 and an int 1.
            EXPECT_EQ(params[i].metaType(), want.metaType()) << "element " << i;
            EXPECT_EQ(params[i], want) << "element " << i << ": " << params[i].toString().toStdString();
        }
        EXPECT_EQ(canvas.log, call.canvasLog) << canvas.log.join(u'\n').toStdString();
    }
}

// Checks name lookup without calling a handler. The upper-case name must be found, so case is
// ignored; the name with one extra letter must not, so the whole name counts. Month and Income
// must not be listed as procedures.
TEST_F(ScriptDemoReports, EveryScriptParsesAndNamesItsHandlers)
{
    using namespace demo;
    const struct {
        const char* script;
        QStringList present;
        QStringList absent;
    } reports[] = {
        {kCustomDrawDemoReport, {"Table1OnDrawCell"}, {"table1ondrawcellx"}},
        {kCustomTextDemoReport, {"frxTableView1OnGetCellText", "FRXTABLEVIEW1ONDRAWCELLTEXT"}, {}},
        {kCustomDBTextDemoReport, {"HeaderTableOnGetCellText", "DataTableOnGetCellData", "TableOnDrawCellText"},
         {"DataTableOnGetCellText"}},
        {kCustomDrawDemoExReport, {"Table1OnDrawCell", "frxTableView1OnGetPageRowCount"}, {}},
        {kCustomTextDemoExReport,
         {"MonthNameTableOnGetCellText", "MonthNameTableOnDrawCellText", "DataTableOnGetPageColumnCount",
          "DataTableOnGetCellText", "DataTableOnDrawCellText", "DayNumberTableOnGetCellText",
          "DataTable2OnGetCellText", "DataTable2OnGetPageColumnCount"},
         {"Month", "Income"}},
        {kCustomDBTexDemoExReport, {"HeaderTableOnGetCellText", "TableOnDrawCellText", "DataTableOnGetCellData"}, {}},
        {kEmptyScript, {}, {"Main"}},
    };
    for (const auto& report : reports) {
        auto script = CreatePascalScript(context);
        EXPECT_NO_THROW(script->Compile(QString::fromUtf8(report.script)));
        // Even the empty script must have a main block that runs without error.
        EXPECT_NO_THROW(script->RunMain());
        for (const QString& name : report.present)
            EXPECT_TRUE(script->HasProcedure(name)) << name.toStdString();
        for (const QString& name : report.absent)
            EXPECT_FALSE(script->HasProcedure(name)) << name.toStdString();
    }
}

// Follows object identity through two handlers: the canvas must keep its own font object, and a
// Font parameter the script leaves alone must return the same pointer.
TEST_F(ScriptDemoReports, FontParameterAndCanvasFontKeepTheirObjects)
{
    auto script = CreatePascalScript(context);
    script->Compile(QString::fromUtf8(demo::kCustomDrawDemoExReport));
    QVariantList params = DrawCellParams(&table, &canvas, 0, 0, 0, 0, 10, 10);
    // Taken before the call, so that a replaced font object would be noticed afterwards.
    FakeFont* canvasFont = canvas.Font();
    script->Call(QStringLiteral("Table1OnDrawCell"), params);
    // The canvas copied the sender's font into its own object.
    EXPECT_EQ(canvas.Font(), canvasFont);
    // These are the values the fixture gave the table's font, now present in the canvas's separate
    // object.
    EXPECT_EQ(canvasFont->name, QStringLiteral("Courier New"));
    EXPECT_EQ(canvasFont->size, 14);

    // Replaces the first program in the same engine. This is allowed here because no call is in
    // progress.
    script->Compile(QString::fromUtf8(demo::kCustomTextDemoReport));
    // Starts with values other than those in the table of calls: right, bottom and no wrapping.
    // Centring must still win, while word wrap has to stay false.
    QVariantList drawText = DrawCellTextParams(&table, 0, 0, QStringLiteral("a"), haRight, vaBottom, false, &font);
    script->Call(QStringLiteral("frxTableView1OnDrawCellText"), drawText);
    EXPECT_EQ(drawText[7].value<QObject*>(), &font);
    EXPECT_EQ(drawText[6], QVariant(false));
    // Went in as haRight, so the centred value was written by the handler.
    EXPECT_EQ(drawText[4].value<uchar>(), uchar(haCenter));
}

} // namespace
