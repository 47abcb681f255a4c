// Cells and the cell list: look-ups by position and their filters, the
// index with several cells at one position, spans and side lists, copying
// and the stored form.

#include "CellModelSupport.h"
#include "tests/core_stream/StreamBytes.h"

#include <gtest/gtest.h>

namespace {

// Two columns, two rows, the bottom row one merged cell: the first
// formatted table of the demo reports.
struct cellsBottomRowMerged : testing::Test {
    // The three members are initialised in this order and each needs the one before it. The grid
    // owns everything: merged and cells only refer into it. MakeGrid creates cells 0 to 3 row by
    // row, (0,0), (1,0), (0,1), (1,1), and the merge of the corners (0,1) to (1,1) adds the merged
    // cell as number 4.
    std::unique_ptr<TTaggedManager> grid = MakeGrid(2, 2);
    TCell* merged = grid->MergeCells(0, 1, 1, 1);
    TCellList& cells = grid->Cells();

    TCell* Find(int column, int row, TCellFindMode filter)
    {
        // The result of FindCell decides, not the pointer it fills, so a failed search gives null
        // whatever the call left in the variable.
        TCell* cell = nullptr;
        return cells.FindCell(column, row, cell, filter) ? cell : nullptr;
    }
};

// At (0,1) two cells share one position: the merged cell, which is visible, and the hidden grid
// cell under it. The filter picks between them, and with cfAny the merged cell, added later, comes
// first.
TEST_F(cellsBottomRowMerged, FiltersTellTheMergedCellFromTheGridCellsUnderIt)
{
    ASSERT_NE(merged, nullptr);
    TCell* anchor = cells.Items(2);
    TCell* covered = cells.Items(3);
    struct Case {
        int column, row;
        TCellFindMode filter;
        TCell* expected;
    };
    // The merged cell is found by FindCell at its anchor only, so (1,1) has no visible cell even
    // though the span covers it. A position outside the grid, such as (2,0) or (-1,0), gives no
    // cell and no error.
    const Case cases[] = {
        {0, 1, cfVisible, merged}, {0, 1, cfAny, merged},        {0, 1, cfNotMerged, anchor},
        {0, 1, cfHidden, anchor},  {1, 1, cfVisible, nullptr},   {1, 1, cfAny, covered},
        {1, 1, cfHidden, covered}, {1, 1, cfNotMerged, covered}, {1, 0, cfVisible, cells.Items(1)},
        {1, 0, cfHidden, nullptr}, {2, 0, cfAny, nullptr},       {-1, 0, cfAny, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " filter " << c.filter);
        EXPECT_EQ(Find(c.column, c.row, c.filter), c.expected);
    }
    TCell* covering = nullptr;
    // This search goes by span, so (1,1) leads to the merged cell anchored at (0,1). When nothing
    // covers the position, the output is reset to null and does not keep the last cell found.
    EXPECT_TRUE(cells.FindCoveringCell(1, 1, covering));
    EXPECT_EQ(covering, merged);
    EXPECT_TRUE(cells.FindCoveringCell(1, 0, covering));
    EXPECT_EQ(covering, cells.Items(1));
    EXPECT_FALSE(cells.FindCoveringCell(2, 1, covering));
    EXPECT_EQ(covering, nullptr);
}

TEST_F(cellsBottomRowMerged, MatchesTheStoredLayoutOfTheDemoTable)
{
    // The order shows how the grid grows, as neighbours share the line between them. Cell 0 brings
    // four segments, 0 to 3. Cell 1 takes segment 2 as its left side and adds 4 to 6, cell 2 takes
    // 3 as its top and adds 7 to 9, and cell 3 takes 8 and 6 and adds 10 and 11: 4 + 3 + 3 + 2 =
    // 12. Stored cells name segments by these positions, so another creation order would change
    // the stored bytes.
    EXPECT_EQ(SegmentOrder(*grid), "(0,0,v) (0,0,h) (1,0,v) (0,1,h) (1,0,h) (2,0,v) (1,1,h) (0,1,v) (1,1,v)* "
                                   "(0,2,h) (2,1,v) (1,2,h)");
    // The merged cell has two segments on its top and bottom, one for each column it covers.
    // Segment 8, the line between the two covered cells, is on none of its sides and is the one
    // marked hidden above.
    const char* expected[] = {
        "0,0 L(0) T(1) R(2) B(3)",
        "1,0 L(2) T(4) R(5) B(6)",
        "0,1 hidden L(7) T(3) R(8) B(9)",
        "1,1 hidden L(8) T(6) R(10) B(11)",
        "0,1 2x1 merged L(7) T(3 6) R(10) B(9 11)",
    };
    // The count must hold before the loop, which indexes both the list and the five expected
    // texts.
    ASSERT_EQ(cells.Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CellText(*cells.Items(i)), expected[i]) << "cell " << i;
    EXPECT_TRUE(Consistent(*grid));
}

// The last column is the anchor plus the span less one, 0 + 2 - 1 = 1, so the merged cell touches
// both the left and the right edge. A test on the anchor column alone would miss the right one.
TEST_F(cellsBottomRowMerged, EdgeTestsSeeTheSpan)
{
    EXPECT_TRUE(merged->IsLastColumn()) << "the span reaches the right edge";
    EXPECT_TRUE(merged->IsLastRow());
    EXPECT_TRUE(merged->IsFirstColumn());
    EXPECT_FALSE(merged->IsFirstRow());
    EXPECT_FALSE(cells.Items(0)->IsLastColumn());
    EXPECT_TRUE(cells.Items(1)->IsLastColumn());
    EXPECT_TRUE(merged->Contains(1, 1));
    EXPECT_FALSE(merged->Contains(2, 1));
    EXPECT_FALSE(merged->Contains(0, 0));
    EXPECT_EQ(merged->LastColumn(), 1);
    EXPECT_EQ(merged->LastRow(), 1);
}

TEST_F(cellsBottomRowMerged, GetBordersCollectsTheChosenSidesInSideOrder)
{
    struct Case {
        TCellSides sides;
        const char* segments;
    };
    // The result runs left, top, right, bottom, whatever order the sides are named in: {sdRight,
    // sdTop} lists the two top segments before the right one.
    const Case cases[] = {
        {{sdAll}, "(0,1,v) (0,1,h) (1,1,h) (2,1,v) (0,2,h) (1,2,h)"},
        {{sdRight, sdTop}, "(0,1,h) (1,1,h) (2,1,v)"},
        {{sdBottom}, "(0,2,h) (1,2,h)"},
        {{}, ""},
    };
    // The list starts with a segment that is on no side of the merged cell, so a GetBorders that
    // appended to what it is given would fail in the first case. The last case shows that an empty
    // choice still clears the list.
    QList<TCellBorder*> list{cells.Items(0)->LeftBorders.Items(0)};
    for (const Case& c : cases) {
        merged->GetBorders(list, c.sides);
        QStringList texts;
        for (const TCellBorder* border : list)
            texts.append(SegmentText(*border));
        EXPECT_EQ(texts.join(QLatin1Char(' ')).toStdString(), c.segments);
    }
    // A segment on two chosen sides is listed once: the cells (0, 0) and
    // (1, 0) of a one-row table share their middle line.
    TCell* left = cells.Items(0);
    // The left side holds (0,0,v), and the right side now holds (1,0,v) and (0,0,v): three
    // entries, but two different segments.
    left->RightBorders.Add(left->LeftBorders.Items(0));
    left->GetBorders(list, {sdLeft, sdRight});
    EXPECT_EQ(list.size(), 2);
}

TEST_F(cellsBottomRowMerged, ResizeSpanActsOnMergedCellsOnlyAndFloorsAtOne)
{
    TCell* grid00 = cells.Items(0);
    // A plain grid cell ignores the request altogether, so its 1x1 span stays.
    grid00->ResizeSpan(3, 3);
    EXPECT_EQ(grid00->NumberOfColumns, 1);
    EXPECT_EQ(grid00->NumberOfRows, 1);

    // The merged cell was 2x1, and neither -5 nor 0 may take a span below one column or one row.
    merged->ResizeSpan(-5, 0);
    EXPECT_EQ(merged->NumberOfColumns, 1);
    EXPECT_EQ(merged->NumberOfRows, 1);
    // With one column left, the right side moves in from segment 10 to segment 8, and the top and
    // bottom lose the segments of column 1.
    EXPECT_EQ(CellText(*merged), "0,1 merged L(7) T(3) R(8) B(9)") << "the sides are collected again";
    // Segment 8 is now an outer side of the cell but keeps the flag the merge gave it. Code that
    // shrinks a span has to show such lines itself.
    EXPECT_TRUE(Segment(*grid, 1, 1, true)->Hidden) << "shrinking leaves inner flags to the caller";
}

TEST(cellsCellList, CellsAtOnePositionAreFoundNewestFirst)
{
    TCellList list;
    TCell* first = list.AddCell(3, 4, 1, 1);
    TCell* second = list.AddCell(3, 4, 2, 1);
    TCell* other = list.AddCell(0, 0, 1, 1);
    TCell* third = list.AddCell(3, 4, 1, 1);
    // The cell added last leads, so a merged cell, created after the grid cells it covers, is met
    // before them. The cell at (0,0) counts in the index but is not part of this chain.
    EXPECT_EQ(list.CellsAt(3, 4), (QList<TCell*>{third, second, first}));
    EXPECT_EQ(list.IndexedCount(), 4);

    second->Hidden = true;
    third->Hidden = true;
    TCell* found = nullptr;
    // The search passes over the hidden third and second cells and goes on to the oldest, so a
    // rejected first match does not end it.
    ASSERT_TRUE(list.FindCell(3, 4, found, cfVisible));
    EXPECT_EQ(found, first);
    ASSERT_TRUE(list.FindCell(3, 4, found, cfHidden));
    EXPECT_EQ(found, third);

    // The deletions take the head of the chain first and then its tail, and the cell between them
    // must stay reachable both times.
    list.DeleteCell(third);
    EXPECT_EQ(list.CellsAt(3, 4), (QList<TCell*>{second, first}));
    list.DeleteCell(first);
    EXPECT_EQ(list.CellsAt(3, 4), (QList<TCell*>{second}));
    EXPECT_EQ(list.CellsAt(0, 0), (QList<TCell*>{other}));
    EXPECT_EQ(list.IndexedCount(), 2);

    // A rebuild lists equal positions by falling collection index.
    TCell* newest = list.AddCell(0, 0, 1, 1);
    // The list now runs newest, second, other, so newest has index 0 and other index 2. The
    // rebuild goes by these indices, not by the order of adding, and puts other first.
    newest->SetIndex(0);
    list.RebuildIndex();
    EXPECT_EQ(list.CellsAt(0, 0), (QList<TCell*>{other, newest}));
}

TEST(cellsCellList, AMovedCellIsFoundWhereItIsOnlyAfterARebuild)
{
    TCellList list;
    TCell* cell = list.AddCell(1, 1, 1, 1);
    // Assigning Column does not touch the index. Until the rebuild the cell is found neither at
    // its old position, which no longer matches, nor at its new one, which was never entered.
    cell->Column = 5;
    TCell* found = nullptr;
    EXPECT_FALSE(list.FindCell(1, 1, found, cfAny));
    EXPECT_FALSE(list.FindCell(5, 1, found, cfAny));
    list.RebuildIndex();
    EXPECT_TRUE(list.FindCell(5, 1, found, cfAny));
    EXPECT_EQ(found, cell);
    // Deleting after the rebuild must remove the entry under the new position, leaving no entry
    // behind for a freed cell.
    list.DeleteCell(cell);
    EXPECT_EQ(list.IndexedCount(), 0);
}

TEST(cellsCellList, DeletingTheFirstCellKeepsEveryOtherFindable)
{
    const auto grid = MakeGrid(3, 3);
    TCellList& cells = grid->Cells();
    // The deletion moves every later cell down by one collection index, so an index that refers to
    // cells by number has to follow. Looking up each of the eight remaining cells by its own
    // position checks that.
    cells.DeleteCell(cells.Items(0));
    ASSERT_EQ(cells.Count(), 8);
    for (int i = 0; i < cells.Count(); ++i) {
        TCell* cell = cells.Items(i);
        TCell* found = nullptr;
        ASSERT_TRUE(cells.FindCell(cell->Column, cell->Row, found, cfAny));
        EXPECT_EQ(found, cell);
        EXPECT_EQ(cell->Index(), i);
    }
    TCell* found = nullptr;
    EXPECT_FALSE(cells.FindCell(0, 0, found, cfAny));
}

TEST(cellsCellList, GetCellNamesThePositionItDidNotFind)
{
    const auto grid = MakeGrid(2, 2);
    EXPECT_EQ(grid->GetCell(1, 1, cfVisible)->Column, 1);
    // The first position lies outside the grid. The second exists but holds no hidden cell, so the
    // filter alone makes it fail, and both raise the same error.
    for (const auto& [column, row, filter] : {std::tuple{5, -1, cfAny}, std::tuple{1, 1, cfHidden}}) {
        try {
            grid->GetCell(column, row, filter);
            // Reached only when GetCell returns, which would otherwise let the test pass without
            // having compared a message.
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Неверные индексы ячейки (%1, %2)").arg(column).arg(row));
        }
    }
}

TEST(cellsCellList, CopiesRebindToTheTargetsOwnSegments)
{
    const auto source = MakeGrid(3, 2);
    // The merge covers the corners (1,0) to (2,1) and comes as cell 6, after the six grid cells.
    // The tag and the style set next are properties of the derived classes, so a copy limited to
    // the base classes would lose them.
    source->MergeCells(1, 0, 2, 1);
    Tagged(source->GetCell(0, 1, cfAny))->SetTag(7);
    Tagged(Segment(*source, 1, 1, false))->SetStyle(4);

    TTaggedManager copy;
    copy.CopyFrom(*source);
    ASSERT_TRUE(Consistent(copy));
    EXPECT_EQ(Stored(copy), Stored(*source));
    EXPECT_EQ(Tagged(copy.GetCell(0, 1, cfAny))->Tag(), 7);
    EXPECT_EQ(Tagged(Segment(copy, 1, 1, false))->Style(), 4);
    for (int i = 0; i < copy.Cells().Count(); ++i) {
        QList<TCellBorder*> borders;
        // Equal stored bytes cannot prove this, because a side is stored as segment positions,
        // which are the same in both managers. A side still pointing into the source would dangle
        // once the source is gone.
        copy.Cells().Items(i)->GetBorders(borders, {sdAll});
        for (const TCellBorder* border : borders)
            EXPECT_EQ(border->Collection(), &copy.Borders());
    }
    TCell* found = nullptr;
    ASSERT_TRUE(copy.Cells().FindCell(1, 0, found, cfVisible));
    EXPECT_TRUE(found->Merged) << "the copied index finds the merged cell first";
    ASSERT_TRUE(copy.Cells().FindCoveringCell(2, 1, found));
    EXPECT_EQ(found, copy.Cells().Items(6));
}

// ---------------------------------------------------------------- stored form

TEST(cellsStoredForm, AOneCellGridIsFourSegmentsAndOneCell)
{
    const auto grid = MakeGrid<TCellManager>(1, 1);
    // An item is a 1, its properties one after another, and a 0 that ends them.
    const auto item = [](std::initializer_list<QByteArray> properties) {
        QByteArray bytes = Bytes({1});
        for (const QByteArray& property : properties)
            bytes += property;
        return bytes + Bytes({0});
    };
    // An integer is a type byte 2 and the value in a single byte, enough for the small numbers
    // used here. A flag is one byte with no value after it, and a side is a list of segment
    // positions between 1 and 0.
    const auto integer = [](const char* name, int value) { return Name(name) + Bytes({2, value}); };
    const auto flag = [](const char* name, bool value) { return Name(name) + Bytes({value ? 9 : 8}); };
    const auto side = [](const char* name, int position) { return Name(name) + Bytes({1, 2, position, 0}); };
    // Vertical is written for horizontal segments too, as false, whereas Hidden is left out when
    // it is not set.
    const auto segment = [&](int column, int row, bool vertical) {
        return item({integer("Column", column), integer("Row", row), flag("Vertical", vertical)});
    };
    // The cell has no span properties because 1x1 is the default. Of the two zeros at the very
    // end, the first closes the cell collection and the second the property list.
    const QByteArray expected = Name("Borders") + Bytes({14}) + segment(0, 0, true) + segment(0, 0, false)
        + segment(1, 0, true) + segment(0, 1, false) + Bytes({0}) + Name("Cells") + Bytes({14})
        + item({integer("Column", 0), integer("Row", 0), side("LeftBorders", 0), side("TopBorders", 1),
                side("RightBorders", 2), side("BottomBorders", 3)})
        + Bytes({0}) + Bytes({0});
    EXPECT_EQ(Stored(*grid), expected);
    TCellManager empty;
    EXPECT_TRUE(Stored(empty).isEmpty()) << "no segments and no cells: neither property";
}

TEST_F(cellsBottomRowMerged, StoresSpansAndFlagsOnlyWhereTheyAreSet)
{
    const QByteArray stored = Stored(*grid);
    // Only the merged cell is two columns wide, and it is one row high, so its row count is left
    // out along with the spans of the 1x1 cells.
    EXPECT_EQ(stored.count("NumberOfColumns"), 1);
    EXPECT_EQ(stored.count("NumberOfRows"), 0);
    EXPECT_EQ(stored.count("Merged"), 1);
    EXPECT_EQ(stored.count("Hidden"), 3) << "two hidden cells and the line between them";
    EXPECT_EQ(stored.count("Tag"), 0) << "default published values are left out";

    // A tag other than 0 is stored, which shows that the derived class's property makes the trip
    // as well.
    Tagged(cells.Items(1))->SetTag(12);
    const auto loaded = Loaded(*grid, Stored(*grid));
    EXPECT_EQ(Stored(*loaded), Stored(*grid));
    EXPECT_EQ(Tagged(loaded->Cells().Items(1))->Tag(), 12);
    EXPECT_TRUE(Consistent(*loaded));
    TCell* found = nullptr;
    // The index must be usable straight after loading: the visible cell at the anchor is the
    // merged one, number 4, and not the hidden grid cell 2.
    ASSERT_TRUE(loaded->Cells().FindCell(0, 1, found, cfVisible));
    EXPECT_EQ(found, loaded->Cells().Items(4));
}

TEST(cellsStoredForm, ASideNamingAnUnknownSegmentAbortsTheLoad)
{
    const auto grid = MakeGrid(1, 1);
    QByteArray stored = Stored(*grid);
    const QByteArray bottom = Name("BottomBorders") + Bytes({1, 2, 3, 0});
    // The replacement below only tests something if this pattern occurs, and occurs once. A
    // one-cell grid has segments 0 to 3, so 4 is the first position that names none.
    ASSERT_EQ(stored.count(bottom), 1);
    stored.replace(bottom, Name("BottomBorders") + Bytes({1, 2, 4, 0}));
    EXPECT_THROW(Loaded(*grid, stored), EListError);
}

// Reading "Borders" frees the segments the grid's cells were built with; a
// stream that stops there (or whose segments break off) must not leave the
// cells naming freed segments.
TEST(cellsStoredForm, SegmentsReadWithoutCellsLeaveNoSideNamingAFreedSegment)
{
    const auto grid = MakeGrid(2, 2);
    const QByteArray stored = Stored(*grid);
    const qsizetype cellsAt = stored.indexOf(Name("Cells"));
    ASSERT_GT(cellsAt, 0);
    // The zero closes the property list right after the segments, which makes this a complete
    // stream that simply has no cells.
    const QByteArray bordersOnly = stored.first(cellsAt) + Bytes({0});
    // Cutting 30 bytes earlier ends the data inside the segment collection, so reading fails
    // partway through it.
    const QByteArray brokenOff = stored.first(cellsAt - 30);
    for (const QByteArray& input : {bordersOnly, brokenOff}) {
        auto loaded = MakeGrid(2, 2);
        TCellModelHolder holder(*loaded);
        // The first input loads without an error and the second raises one. The checks that follow
        // are the same for both, so the error is swallowed here.
        try {
            ReadDefinedProperties(holder, input);
        } catch (const EReadError&) {
        }
        for (int i = 0; i < loaded->Cells().Count(); ++i) {
            QList<TCellBorder*> borders;
            loaded->Cells().Items(i)->GetBorders(borders, {sdAll});
            EXPECT_TRUE(borders.isEmpty()) << "cell " << i;
        }
        // Writing goes through the side lists of every cell, so a side that still named a freed
        // segment would be read here.
        EXPECT_NO_THROW(Stored(*loaded));
        EXPECT_THROW(loaded->InsertColumns(0, 1, 5), Exception) << "and the grid operations refuse the model";
    }
}

// A stored table whose spanning cell lacks "Merged" and whose inner line
// lacks "Hidden", as some demo reports hold it.
struct cellsSpanningCellWithoutMerged : cellsBottomRowMerged {
    QByteArray stored;
    // Runs after the base fixture's members are initialised, so the merge is already done. Only
    // the two flags are cleared: the cell keeps its two columns, and the grid cells under it stay
    // hidden. The bytes are taken last so that they hold this state.
    void SetUp() override
    {
        merged->Merged = false;
        Segment(*grid, 1, 1, true)->Hidden = false;
        stored = Stored(*grid);
    }
};

TEST_F(cellsSpanningCellWithoutMerged, LoadsAndWritesBackByteForByte)
{
    ASSERT_EQ(stored.count("Merged"), 0);
    const auto loaded = Loaded(*grid, stored);
    EXPECT_EQ(Stored(*loaded), stored);
    TCell* spanning = loaded->Cells().Items(4);
    EXPECT_FALSE(spanning->Merged);
    TCell* found = nullptr;
    // The cell at the anchor is found first by being newer and visible, not by its Merged flag, so
    // the look-up works as it does for a properly marked cell.
    ASSERT_TRUE(loaded->Cells().FindCell(0, 1, found, cfVisible));
    EXPECT_EQ(found, spanning);
    // With Merged unset the filter no longer rejects the spanning cell, so it hides the grid cell
    // that the same call would give for a marked one.
    ASSERT_TRUE(loaded->Cells().FindCell(0, 1, found, cfNotMerged));
    EXPECT_EQ(found, spanning) << "both cells at the anchor count as grid cells for the filter";
    ASSERT_TRUE(loaded->Cells().FindCoveringCell(1, 1, found));
    EXPECT_EQ(found, spanning);
    EXPECT_TRUE(Consistent(*loaded));

    // Setting the counts the grid already has must not set the missing flags, or loading a table
    // and writing it back would alter its bytes.
    loaded->SetColumnCount(2);
    loaded->SetRowCount(2);
    EXPECT_EQ(Stored(*loaded), stored) << "count setters that change nothing leave the cell as stored";
}

TEST_F(cellsSpanningCellWithoutMerged, TheFirstGridChangeTreatsItAsTheMergedCellItIs)
{
    struct Case {
        const char* name;
        std::function<void(TCellManager&)> change;
        std::function<void(TCellManager&)> expect;
    };
    // Each change pairs with what a properly merged 2x1 cell at (0,1) would do, so every case
    // depends on the missing Merged and Hidden flags being supplied before the change itself.
    const Case cases[] = {
        {"insert a row above", [](TCellManager& m) { m.InsertRows(0, 1, 20); },
         [](TCellManager& m) {
             // The new row above moves the anchor from (0,1) to (0,2), and the inner line from
             // (1,1) to (1,2), where it is now hidden.
             TCell* cell = m.GetCell(0, 2, cfVisible);
             EXPECT_TRUE(cell->Merged);
             EXPECT_EQ(cell->NumberOfColumns, 2);
             EXPECT_TRUE(Segment(m, 1, 2, true)->Hidden);
         }},
        {"insert a column inside it", [](TCellManager& m) { m.InsertColumns(1, 1, 20); },
         [](TCellManager& m) { EXPECT_EQ(m.GetCell(0, 1, cfVisible)->NumberOfColumns, 3); }},
        {"unmerge it", [](TCellManager& m) { m.UnmergeCell(0, 1); },
         [](TCellManager& m) {
             // The spanning cell goes, which leaves the four grid cells, and those it covered show
             // again.
             EXPECT_EQ(m.Cells().Count(), 4);
             EXPECT_FALSE(m.GetCell(1, 1, cfAny)->Hidden);
         }},
        {"delete its second column", [](TCellManager& m) { m.DeleteColumns(1, 1); },
         [](TCellManager& m) {
             // One column and two rows remain. A span of 1x1 needs no cell of its own, so two grid
             // cells are left and the anchor's is visible again.
             EXPECT_EQ(m.Cells().Count(), 2);
             EXPECT_FALSE(m.GetCell(0, 1, cfAny)->Hidden);
         }},
        {"merge over it", [](TCellManager& m) { EXPECT_NE(m.MergeCells(0, 0, 0, 1), nullptr); },
         [](TCellManager& m) {
             // The request covers column 0 only, rows 0 and 1, but cuts through the spanning cell.
             // The area grows to take it in whole, giving 2x2.
             TCell* cell = m.GetCell(0, 0, cfVisible);
             EXPECT_EQ(cell->NumberOfColumns, 2) << "widened over the spanning cell";
             EXPECT_EQ(cell->NumberOfRows, 2);
         }},
        {"shrink to one column", [](TCellManager& m) { m.SetColumnCount(1); },
         [](TCellManager& m) {
             EXPECT_EQ(m.Cells().Count(), 2);
             EXPECT_FALSE(m.GetCell(0, 1, cfAny)->Hidden);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh load, so that it really meets the first change and not a
        // model an earlier case has already put in order.
        const auto loaded = Loaded(*grid, stored);
        c.change(*loaded);
        c.expect(*loaded);
        EXPECT_TRUE(Consistent(*loaded));
        for (int i = 0; i < loaded->Cells().Count(); ++i) {
            const TCell* cell = loaded->Cells().Items(i);
            // After any change a span larger than one cell goes together with Merged, which the
            // later operations can then rely on.
            EXPECT_TRUE(cell->Merged || (cell->NumberOfColumns == 1 && cell->NumberOfRows == 1));
        }
    }
}

} // namespace
