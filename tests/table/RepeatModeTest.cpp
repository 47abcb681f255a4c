// Repeat mode and page splitting: capturing value sets, the heights the
// engine asks for, splitting into parts, and drawing each stored part with
// exactly its share of the copies, also when parts are drawn on their own.

#include "TableTestSupport.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Filer.h"
#include "host/core/ReportFile.h"
#include "table/TableDrawStates.h"
#include "table/TableViewError.h"
#include "host/base/Rounding.h"
#include <numeric>

namespace {

// Where one copy of the grid landed: its value set index, its page column and page row, and its
// top left corner in canvas pixels, as the cell drawing event reported them.
struct DrawnCopy {
    int tableIndex, column, row, left, top;
};

// Print plays the engine's part and yields the stored parts; Draw draws one of them and returns
// the copies seen by the DrawCell handler. Tests compare those copies with the counts and heights
// the table reported.
class tableRepeat : public TableFixture {
protected:
    tableRepeat()
    {
        table->SetBounds(0, 0, 100, 50); // one copy: 100 x 50
        table->Columns().SetSize(0, 100);
        table->SetStretchMode(smMaxHeight);
        table->RepeatMode()->SetEnabled(true);
        // Every copy's first cell tells where the copy went.
        On(QStringLiteral("DrawCell"), [this](QVariantList& p) {
            // The event comes once per cell, so only cell 0,0 is recorded; a table of two rows
            // still gives one entry per copy.
            if (p[2].toInt() != 0 || p[3].toInt() != 0)
                return;
            // The sender is asked rather than the fixture's table, because the parts being drawn
            // are separate objects loaded from XML, each with its own current copy.
            auto* drawn = qobject_cast<TfrxCustomTableView*>(p[0].value<QObject*>());
            copies.push_back({drawn->TableIndex(), drawn->CurrentTableColumn(), drawn->CurrentTableRow(),
                              p[4].toInt(), p[5].toInt()});
        });
        table->SetOnDrawCell(QStringLiteral("DrawCell"));
        // The record number, captured per copy.
        On(QStringLiteral("GetData"), [this](QVariantList& p) { p[3] = QString::number(records ? records->RecNo() : -1); });
        table->SetOnGetCellData(QStringLiteral("GetData"));
    }

    // The fixture owns the records and the report is only handed a pointer. A second call destroys
    // the earlier set, so a test that calls this repeatedly takes the old set out of the report
    // first.
    void UseRecords(int count)
    {
        records = std::make_unique<TRecords>(count);
        report->AddDataSet(records.get());
        table->SetDataSetName(QStringLiteral("Records"));
    }

    // What the engine does with the table: prepare, fetch, ask for the
    // height and, while it does not fit into Space, split and store parts.
    std::vector<std::unique_ptr<TfrxComponent>> Print(double space)
    {
        // Space has to hold at least one page row. A part that keeps nothing gives all of Space
        // back, needed would then stay the same and the loop would not end.
        engine.running = true;
        table->PrepareForPrint();
        table->FetchData();
        double needed = table->CalcHeight();
        std::vector<std::unique_ptr<TfrxComponent>> parts;
        while (needed > space) {
            table->SetHeight(space);
            // SplitPart returns the height the part leaves unused, so only the used height comes
            // off. Four page rows of 50 in a space of 120: needed is 200, the part keeps 100 and
            // gives back 20, and 100 remains for the last piece.
            const double free = table->SplitPart();
            // The round trip through XML freezes the table as it stands, height and part number
            // included, before the next split changes them.
            parts.emplace_back(LoadComponentFromXml(SaveComponentToXml(*table), nullptr));
            needed -= space - free;
        }
        // The last piece of a split table is a part of its own.
        table->SetHeight(needed);
        // An unsplit table must not go through SplitPart, or it would count as part 0 instead of
        // keeping -1.
        if (!parts.empty())
            table->SplitPart();
        parts.emplace_back(LoadComponentFromXml(SaveComponentToXml(*table), nullptr));
        engine.running = false;
        table->SetHeight(table->OriginalHeight()); // as the engine leaves the design object
        return parts;
    }

    // Scale 1 and offset 0 make table units equal canvas pixels, so positions can be compared
    // directly. Drawing also records the part's copy counts in the state shared by report and
    // table name, so the order of Draw calls affects where later parts start.
    std::vector<DrawnCopy> Draw(TfrxComponent& part)
    {
        copies.clear();
        TImageCanvas canvas(2000, 2000);
        static_cast<TfrxTableView&>(part).DrawView(&canvas, 1, 1, 0, 0);
        return copies;
    }

    // Null until UseRecords is called; the GetData handler then writes -1 as the record number.
    std::unique_ptr<TRecords> records;
    std::vector<DrawnCopy> copies;
};

TEST_F(tableRepeat, WithoutRepeatModeOneSetIsCapturedAndTheRowsGiveTheHeight)
{
    table->RepeatMode()->SetEnabled(false);
    table->SetRowCount(2);
    table->SetRowHeight(1, 40);
    struct Case { TfrxStretchMode mode; double height; };
    // 65 is row 0 at 25 plus row 1 at 40. Without stretching the table keeps its own 50, even
    // though its rows are taller.
    for (const Case& c : {Case{smActualHeight, 65}, Case{smMaxHeight, 65}, Case{smDontStretch, 50}}) {
        table->SetStretchMode(c.mode);
        auto parts = Print(1000);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(table->CellValues().Count(), 1);
        EXPECT_EQ(table->CurrentPart(), -1);
        EXPECT_EQ(table->OriginalHeight(), 50);
        EXPECT_EQ(Draw(*parts[0]).size(), 1u);
        table->SetHeight(50);
    }
}

// The limit is checked before anything is captured, so the huge count fails with an error and
// leaves no value sets behind.
TEST_F(tableRepeat, RecordCountWithoutADataSetIsBounded)
{
    table->RepeatMode()->SetRecordCount(2147483647);
    try {
        Print(1000);
        // Reached only if Print did not throw; without it a missing error would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const ETableViewError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Слишком много копий таблицы: 2147483647, допустимо не больше 1000000"));
    }
    EXPECT_EQ(table->CellValues().Count(), 0);
}

TEST_F(tableRepeat, RecordCountCopiesWithoutADataSetFillWholePageRows)
{
    table->RepeatMode()->SetRecordCount(10);
    table->RepeatMode()->SetTableColumnCount(2);
    table->RepeatMode()->SetVerticalOffset(10);
    table->RepeatMode()->SetHorizontalOffset(5);
    auto parts = Print(1000);
    EXPECT_EQ(table->CellValues().Count(), 10);
    EXPECT_EQ(table->PartRowCount(), 5);
    // The gap lies between page rows only, so five rows have four gaps: 290, not 300.
    EXPECT_EQ(table->CalcHeight(), 5 * 50 + 4 * 10);
    ASSERT_EQ(parts.size(), 1u);
    const auto drawn = Draw(*parts[0]);
    ASSERT_EQ(drawn.size(), 10u);
    // Down the first page column, then the second one.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Copy 7, for example, is in page column 1, page row 2, at left 105 and top 120.
        EXPECT_EQ(drawn[i].tableIndex, i);
        EXPECT_EQ(drawn[i].column, i / 5);
        EXPECT_EQ(drawn[i].row, i % 5);
        EXPECT_EQ(drawn[i].left, (i / 5) * 105);
        EXPECT_EQ(drawn[i].top, (i % 5) * 60);
    }
    // No data set: running out of value sets does not stop a part.
    auto* part = static_cast<TfrxTableView*>(parts[0].get());
    // The row count is changed on the stored part, not on the design table. Two columns of six
    // give 12 places, and all are drawn although only 10 value sets exist.
    part->RepeatMode()->SetTableRowCount(6);
    EXPECT_EQ(Draw(*part).size(), 12u);
}

TEST_F(tableRepeat, ADataSetGivesOneCopyPerRecordOverAllParts)
{
    struct Case { int records, recordCount, expected; };
    // A record count of 0 sets no limit; otherwise the smaller of the limit and the number of
    // records decides.
    for (const Case& c : {Case{7, 0, 7}, Case{7, 3, 3}, Case{2, 5, 2}}) {
        SCOPED_TRACE(testing::Message() << c.records << " " << c.recordCount);
        UseRecords(c.records);
        table->RepeatMode()->SetTableColumnCount(2);
        table->RepeatMode()->SetRecordCount(c.recordCount);
        auto parts = Print(120); // two page rows of copies per part
        ASSERT_EQ(table->CellValues().Count(), c.expected);
        // Joining the indices of all parts shows that no record is lost, repeated or moved at a
        // page break. With 7 records the parts draw copies 0 to 3 and 4 to 6, and the eighth place
        // stays empty.
        std::vector<int> indices;
        for (auto& part : parts)
            for (const DrawnCopy& copy : Draw(*part))
                indices.push_back(copy.tableIndex);
        std::vector<int> expected(c.expected);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(indices, expected);
        QString text;
        // Record numbers start at 0, so the last set holds the expected count less one.
        table->GetCellText(c.expected - 1, 0, 0, text);
        EXPECT_EQ(text, QString::number(c.expected - 1)) << "each set holds its record";
        // Has to come before the next round, where UseRecords replaces and destroys this set.
        report->RemoveDataSet(records.get());
    }
}

TEST_F(tableRepeat, SplittingKeepsWholePageRowsAndGivesBackTheRest)
{
    table->RepeatMode()->SetVerticalOffset(10);
    table->PrepareForPrint();
    struct Case { double height, free; };
    // The step is 50 plus 10, and only whole steps count, yet the gap after the last copy is given
    // back. Height 175 holds two steps, uses 110 and frees 65, although a third copy would end at
    // 170. Height 59 holds none, although one copy would fit.
    for (const Case& c : {Case{59, 59}, Case{30, 30}, Case{60, 10}, Case{175, 65}, Case{180, 10}}) {
        SCOPED_TRACE(c.height);
        table->SetHeight(c.height);
        EXPECT_DOUBLE_EQ(table->SplitPart(), c.free);
    }
    // Numbering starts at -1 and each of the five splits adds one, including those that kept no
    // page row.
    EXPECT_EQ(table->CurrentPart(), 4);
}

TEST_F(tableRepeat, ASplitPartDrawsThePageRowsItKeptInBothDirections)
{
    // Copies 50 high, 10 apart: a step of 60.  The part keeps and draws the
    // whole steps of its height, also when the rest of a step would hold
    // part of a copy (175, 119.5).
    table->RepeatMode()->SetVerticalOffset(10);
    table->RepeatMode()->SetRecordCount(40);
    table->RepeatMode()->SetTableColumnCount(2);
    struct Case { double height; int rows; };
    const Case cases[] = {{59, 0}, {60, 1}, {119.5, 1}, {175, 2}, {180, 3}};
    for (TTableRepeatDirection direction : {rdVertical, rdHorizontal}) {
        table->RepeatMode()->SetDirection(direction);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(direction) << " " << c.height);
            // The height at PrepareForPrint is the height of one copy. The previous case left the
            // part's height here, so it is put back first.
            table->SetHeight(50);
            table->PrepareForPrint();
            table->FetchData();
            table->SetHeight(c.height);
            EXPECT_DOUBLE_EQ(table->SplitPart(), c.height - table->PartsHeight(c.rows));
            const auto drawn = Draw(*table);
            // Two copies across for each page row kept; a height of 59 keeps none and draws
            // nothing.
            EXPECT_EQ(drawn.size(), std::size_t(2 * c.rows));
            for (const DrawnCopy& copy : drawn)
                EXPECT_LE(copy.top + 50, c.height) << "copy " << copy.tableIndex;
        }
    }
}

TEST_F(tableRepeat, PageRowCountHandlersMoveTheStartOfLaterParts)
{
    table->SetName(QStringLiteral("Counted"));
    table->RepeatMode()->SetRecordCount(20);
    table->RepeatMode()->SetTableColumnCount(2);
    // The parameters are the part number, the page column and the row count, which the handler may
    // change. Only page column 0 of part 1 loses a row.
    On(QStringLiteral("Rows"), [](QVariantList& p) {
        if (p[1].toInt() == 1 && p[2].toInt() == 0)
            p[3] = p[3].toInt() - 1;
    });
    for (bool handler : {false, true}) {
        SCOPED_TRACE(handler);
        table->SetOnGetPageRowCount(handler ? QStringLiteral("Rows") : QString());
        auto parts = Print(100);
        ASSERT_GE(parts.size(), 3u);
        EXPECT_EQ(Draw(*parts[0]).size(), 4u);
        EXPECT_EQ(Draw(*parts[1]).size(), handler ? 3u : 4u);
        // Parts 0 and 1 were drawn first, so their counts are known: 4 plus 3 puts the start at
        // copy 7, against 4 plus 4 without the handler.
        EXPECT_EQ(Draw(*parts[2]).front().tableIndex, handler ? 7 : 8);
        // Drawing a part again re-sums the counts before it.
        EXPECT_EQ(Draw(*parts[2]).front().tableIndex, handler ? 7 : 8);
    }
}

// Each part knows its copies from the moment it is split off, the page row
// counts its page event gives included; drawn first, a later part starts
// at its own first copy.
TEST_F(tableRepeat, APartDrawnBeforeTheOnesAheadOfItStartsAtItsOwnFirstCopy)
{
    On(QStringLiteral("Rows"), [](QVariantList& p) {
        if (p[1].toInt() == 1)
            p[3] = 1;
    });
    for (bool handler : {false, true}) {
        SCOPED_TRACE(handler);
        table->SetName(handler ? QStringLiteral("OutOfOrderCounted") : QStringLiteral("OutOfOrder"));
        table->SetOnGetPageRowCount(handler ? QStringLiteral("Rows") : QString());
        table->RepeatMode()->SetRecordCount(8);
        table->RepeatMode()->SetTableColumnCount(1);
        auto parts = Print(100); // two copies a part, one in part 1 with the handler
        ASSERT_EQ(parts.size(), 4u);
        const int firsts[] = {0, 2, handler ? 3 : 4, handler ? 5 : 6};
        for (int part : {3, 1, 2, 0, 3}) {
            SCOPED_TRACE(part);
            const auto drawn = Draw(*parts[std::size_t(part)]);
            ASSERT_FALSE(drawn.empty());
            EXPECT_EQ(drawn.front().tableIndex, firsts[part]);
            EXPECT_EQ(int(drawn.size()), part == 1 && handler ? 1 : 2);
            const auto* stored = static_cast<const TfrxCustomTableView*>(parts[std::size_t(part)].get());
            EXPECT_TRUE(stored->HasCopyRange());
            EXPECT_EQ(stored->FirstCopy(), firsts[part]);
            EXPECT_EQ(stored->CopyCount(), int(drawn.size()));
        }
    }
}

// A split that holds no page row is not stored, even where the layout
// gives its part copies: the part split after it starts at the same copy.
TEST_F(tableRepeat, APartSplitAfterOneHoldingNoRowStartsAtTheSameCopy)
{
    table->SetName(QStringLiteral("AfterEmpty"));
    table->RepeatMode()->SetRecordCount(8);
    table->RepeatMode()->SetTableColumnCount(1);
    table->RepeatMode()->SetTableRowCount(2);
    engine.running = true;
    table->PrepareForPrint();
    table->FetchData();
    table->CalcHeight();
    table->SetHeight(30); // less than one copy
    table->SplitPart();
    EXPECT_EQ(table->PageRowsHeld(), 0);
    table->SetHeight(100);
    table->SplitPart();
    EXPECT_EQ(table->FirstCopy(), 0);
    EXPECT_EQ(table->CopyCount(), 2);
    table->SetHeight(100);
    table->SplitPart();
    EXPECT_EQ(table->FirstCopy(), 2);
    const std::unique_ptr<TfrxComponent> part(LoadComponentFromXml(SaveComponentToXml(*table), nullptr));
    engine.running = false;
    const auto drawn = Draw(*part);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn.front().tableIndex, 2);
}

TEST_F(tableRepeat, DrawStatesAreKeyedByReportAndExactName)
{
    // The states outlive a single table, so other tests may have left some; only the difference is
    // checked.
    const int before = DrawStates().Count();
    TfrxReport other;
    const int here = ReportIdentity(report.get());
    const int there = ReportIdentity(&other);
    EXPECT_NE(here, there);
    EXPECT_EQ(ReportIdentity(report.get()), here);
    EXPECT_EQ(ReportIdentity(nullptr), 0);
    TTableViewDrawState& shared = DrawStates().GetState(here, QStringLiteral("KeyTest"));
    EXPECT_EQ(&DrawStates().GetState(here, QStringLiteral("KeyTest")), &shared);
    EXPECT_NE(&DrawStates().GetState(there, QStringLiteral("KeyTest")), &shared);
    // The lookup is case sensitive and creates nothing, which is why the count below grows by the
    // two GetState keys alone.
    EXPECT_EQ(DrawStates().FindState(here, QStringLiteral("keytest")), nullptr);
    EXPECT_EQ(DrawStates().Count(), before + 2);

    // Two tables of one name in one report share their counts.
    auto* twin = new TfrxTableView(band);
    twin->SetName(table->Name());
    table->PrepareForPrint();
    twin->PrepareForPrint();
    EXPECT_EQ(&table->DrawState(), &twin->DrawState());
}

TEST_F(tableRepeat, HorizontalLayoutAsksForTheCopiesOfEveryPageRow)
{
    table->RepeatMode()->SetDirection(rdHorizontal);
    table->RepeatMode()->SetTableRowCount(3);
    table->RepeatMode()->SetHorizontalOffset(4);
    table->Columns().SetSize(0, 300); // the step across is Width + gap, not the columns
    // The handler gets the page row and returns one column more than its number, so the rows hold
    // 1, 2 and 3 copies, six in all.
    On(QStringLiteral("Columns"), [](QVariantList& p) { p[3] = p[2].toInt() + 1; });
    table->SetOnGetPageColumnCount(QStringLiteral("Columns"));
    auto parts = Print(1000);
    const auto drawn = Draw(*parts[0]);
    ASSERT_EQ(drawn.size(), 6u);
    const int rows[] = {0, 1, 1, 2, 2, 2};
    const int columns[] = {0, 0, 1, 0, 1, 2};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].row, rows[i]);
        EXPECT_EQ(drawn[i].column, columns[i]);
        EXPECT_EQ(drawn[i].left, columns[i] * 104);
        EXPECT_EQ(drawn[i].top, rows[i] * 50);
    }
    // One call for each page row, with the parameters as they were passed in, before the handler
    // changed the count.
    const auto calls = script.CallsOf(QStringLiteral("Columns"));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].params.size(), 4);
    EXPECT_EQ(calls[0].params[1].toInt(), 0) << "an unsplit table reports part 0";
    EXPECT_EQ(calls[0].params[3].toInt(), 2) << "TableColumnCount 0: 718.11 / 300 copies across the page";
}

TEST_F(tableRepeat, PageLayoutHandlersChangeDirectionAndCounts)
{
    table->RepeatMode()->SetRecordCount(4);
    On(QStringLiteral("Layout"), [](QVariantList& p) {
        EXPECT_EQ(p.size(), 5);
        // The direction arrives as a byte, while the handler may write back a plain integer.
        EXPECT_EQ(p[2].typeId(), QMetaType::UChar);
        p[2] = int(rdHorizontal);
        p[3] = 2;
        p[4] = 2;
    });
    table->SetOnGetPageLayout(QStringLiteral("Layout"));
    auto parts = Print(1000);
    const auto drawn = Draw(*parts[0]);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[1].row, 0);
    EXPECT_EQ(drawn[1].column, 1) << "across first";
}

TEST_F(tableRepeat, CopiesAcrossThePageFollowTheEngineOrThePageAndNeverDropToNone)
{
    table->RepeatMode()->SetRecordCount(7);
    // Without a data set a part draws whole page rows: across x rows copies.
    struct Case { double columnWidth; bool engineSet; int rows, drawn; };
    // 718.11 / 200 gives 3 whole copies across, so 7 copies need 3 page rows and 9 places are
    // drawn. At 800 the quotient drops to 0, and at 0 there is nothing to divide by; both fall
    // back to one across.
    const Case cases[] = {
        {200, true, 3, 9},   // 718.11 / 200 -> 3 across
        {200, false, 3, 9},  // no engine: the report's page
        {800, true, 7, 7},   // wider than the page: one across
        {0, true, 7, 7},     // no width at all: one across
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columnWidth << " " << c.engineSet);
        report->SetEngine(c.engineSet ? &engine : nullptr);
        table->Columns().SetSize(0, c.columnWidth);
        auto parts = Print(1000);
        EXPECT_EQ(table->PartRowCount(), c.rows);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(Draw(*parts[0]).size(), size_t(c.drawn));
    }
    report->SetEngine(&engine);
}

TEST_F(tableRepeat, ATableNeverPreparedDrawsItsGridOnce)
{
    // As in the designer's workspace or any drawing outside a preparation:
    // no copy height yet, so no copies to lay out.
    table->RepeatMode()->SetRecordCount(5);
    table->RepeatMode()->SetTableColumnCount(20);
    table->RepeatMode()->SetTableRowCount(30);
    for (TTableRepeatDirection direction : {rdVertical, rdHorizontal}) {
        SCOPED_TRACE(int(direction));
        table->RepeatMode()->SetDirection(direction);
        const auto drawn = Draw(*table);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].left, 0);
        EXPECT_EQ(drawn[0].top, 0);
    }
}

TEST_F(tableRepeat, APartDrawsABoundedNumberOfCopies)
{
    table->SetOnDrawCell(QString());
    table->SetOnGetCellData(QString());
    struct Case { int columns, rows, tableColumns, tableRows, drawn; };
    const Case cases[] = {
        {100, 100, 30, 10, 100},  // 10^4 cells a copy: 100 copies
        {1, 1, 200, 100, TfrxCustomTableView::kMaxPartCopies},
        {10, 10, 3, 4, 12},       // within the bound: all of the layout
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        table->SetColumnCount(c.columns);
        table->SetRowCount(c.rows);
        table->RepeatMode()->SetRecordCount(1);
        table->RepeatMode()->SetTableColumnCount(c.tableColumns);
        table->RepeatMode()->SetTableRowCount(c.tableRows);
        auto parts = Print(1e6);
        ASSERT_EQ(parts.size(), 1u);
        auto& part = static_cast<TfrxTableView&>(*parts[0]);
        Draw(part);
        EXPECT_EQ(part.TableIndex(), c.drawn);
        table->SetHeight(50);
    }
}

TEST_F(tableRepeat, AStoredPartNumberMustBeOneATableCanHave)
{
    struct Case { int part; bool accepted; };
    const Case cases[] = {{-1, true}, {TfrxCustomTableView::kMaxParts - 1, true},
                          {-2, false}, {TfrxCustomTableView::kMaxParts, false}, {2147483647, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        QByteArray bytes;
        TWriter writer(bytes);
        writer.WritePropName(QStringLiteral("CurrentPart"));
        writer.WriteInteger(c.part);
        writer.WritePropName(QString());
        TfrxTableView read;
        if (c.accepted) {
            ReadDefinedProperties(read, bytes);
            EXPECT_EQ(read.CurrentPart(), c.part);
        } else {
            EXPECT_THROW(ReadDefinedProperties(read, bytes), EReadError);
        }
    }
}

// The numbers all differ, so two settings copied into each other's place would show. Assigning
// from an unrelated class has to throw.
TEST(tableRepeatSettings, AssignCopiesAllSeven)
{
    TTableRepeatMode source;
    source.SetTableColumnCount(2);
    source.SetTableRowCount(3);
    source.SetDirection(rdHorizontal);
    source.SetEnabled(true);
    source.SetHorizontalOffset(30);
    source.SetVerticalOffset(10);
    source.SetRecordCount(12);
    TTableRepeatMode target;
    target.Assign(&source);
    EXPECT_EQ(target.TableColumnCount(), 2);
    EXPECT_EQ(target.TableRowCount(), 3);
    EXPECT_EQ(target.Direction(), rdHorizontal);
    EXPECT_TRUE(target.Enabled());
    EXPECT_EQ(target.HorizontalOffset(), 30);
    EXPECT_EQ(target.VerticalOffset(), 10);
    EXPECT_EQ(target.RecordCount(), 12);
    TBorderParams unrelated;
    EXPECT_THROW(target.Assign(&unrelated), EConvertError);
}

} // namespace


namespace {

// Copies are placed from their unrounded positions: a fractional step (6 mm
// is 22.68 units) that rounded up at every copy used to push the copies a
// part counted past its bottom (45 copies 23 apart in 1024 units).
TEST_F(tableRepeat, CopiesOfAFractionalStepStayInsideThePartThatCountedThem)
{
    struct Case { double height, verticalOffset, partHeight; };
    // 1024.25 / 22.68 holds 45 page rows. The last one starts at 44 * 22.68 = 997.92, drawn at
    // 998, and ends at 1020.6, inside the part.
    const Case cases[] = {{22.68, 0, 1024.25}, {45.7, 0, 560}, {20.4, 2.3, 700}};
    for (TTableRepeatDirection direction : {rdVertical, rdHorizontal})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(direction) << " " << c.height);
            table->RepeatMode()->SetDirection(direction);
            table->RepeatMode()->SetTableColumnCount(2);
            table->RepeatMode()->SetVerticalOffset(c.verticalOffset);
            // Far more copies than a part can hold, so the part is full and its bottom edge is
            // really put to the test.
            table->RepeatMode()->SetRecordCount(1000);
            table->Rows().SetSize(0, c.height);
            // Set before PrepareForPrint to make this the height of a copy; the later SetHeight
            // gives the height of the part.
            table->SetHeight(c.height);
            table->PrepareForPrint();
            table->FetchData();
            table->SetHeight(c.partHeight);
            table->SplitPart();
            const int rows = table->PageRowsHeld();
            const double step = c.height + c.verticalOffset;
            const auto drawn = Draw(*table);
            ASSERT_EQ(drawn.size(), std::size_t(2 * rows));
            for (const DrawnCopy& copy : drawn) {
                const int row = copy.row;  // the page row, in both directions
                // Rounding comes after multiplying, so the error stays within half a pixel instead
                // of growing with each row.
                EXPECT_EQ(copy.top, Round(row * step)) << "copy " << copy.tableIndex;
                EXPECT_LE(Round(row * step + c.height), Round(c.partHeight)) << "copy " << copy.tableIndex;
            }
        }
}

} // namespace
