// The cell manager: growing and shrinking the grid, insertion, deletion,
// merging and unmerging, with the segments each creates, keeps and shares;
// the refused calls; models that come from elsewhere.

#include "CellModelSupport.h"
#include "tests/core_stream/StreamBytes.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the call and turns its outcome into text: the message of an Exception, or "(no error)" when
// nothing is thrown, so that a call which wrongly succeeds shows up as a readable mismatch. An
// exception of another type is not caught here and fails the running test. toStdString gives
// UTF-8, which the Russian literals compared with it must match.
std::string MessageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Exception& error) {
        return error.Message().toStdString();
    }
    return "(no error)";
}

// Columns and rows sized 10, 11, ... so that a misplaced entry shows.
void NumberSizes(TCellManager& manager)
{
    for (int i = 0; i < manager.Columns().Count(); ++i)
        manager.Columns().SetSize(i, 10 + i);
    // Rows start at 100 so that a row size which lands in the column list, or the reverse, is told
    // apart at once.
    for (int i = 0; i < manager.Rows().Count(); ++i)
        manager.Rows().SetSize(i, 100 + i);
}

// Copies the list in index order into a vector, so that one expectation checks both the number of
// entries and the value of each.
std::vector<double> Sizes(const TCellSizeList& sizes)
{
    std::vector<double> values;
    for (int i = 0; i < sizes.Count(); ++i)
        values.push_back(sizes.GetSize(i));
    return values;
}

// Pins the order in which segments enter the border list. The other tests rely on it when they
// name segments by number or look only at those added after the first twelve.
TEST(cellsManager, SegmentsAreCreatedInTheOrderTheCellsNeedThem)
{
    const auto grid = std::make_unique<TTaggedManager>();
    grid->SetColumnCount(2);
    EXPECT_EQ(grid->Cells().Count(), 0) << "no rows, no cells";
    EXPECT_EQ(grid->Borders().Count(), 0);
    grid->SetRowCount(2);
    // A vertical segment is written (line, row, v) and a horizontal one (column, line, h). Each
    // cell adds left, top, right and bottom in that order, leaving out what a neighbour already
    // made: cell (0,0) adds four, cell (1,0) only its top, right and bottom, cell (1,1) only right
    // and bottom. That gives 4 + 3 + 3 + 2 = 12.
    EXPECT_EQ(SegmentOrder(*grid), "(0,0,v) (0,0,h) (1,0,v) (0,1,h) (1,0,h) (2,0,v) (1,1,h) (0,1,v) (1,1,v) "
                                   "(0,2,h) (2,1,v) (1,2,h)");
    EXPECT_TRUE(Consistent(*grid));
    // Rows first: cells row by row, so the same segments in another order.
    const auto rowsFirst = std::make_unique<TTaggedManager>();
    // With the rows already there, each new column is filled from top to bottom, so the segments
    // of cell (0,1) come before those of cell (1,0).
    rowsFirst->SetRowCount(2);
    rowsFirst->SetColumnCount(2);
    EXPECT_EQ(SegmentOrder(*rowsFirst), "(0,0,v) (0,0,h) (1,0,v) (0,1,h) (0,1,v) (1,1,v) (0,2,h) (1,0,h) "
                                        "(2,0,v) (1,1,h) (2,1,v) (1,2,h)");
    EXPECT_TRUE(Consistent(*rowsFirst));
}

TEST(cellsManager, GrowingAndShrinkingKeepTheSegmentsOnTheEdgeLine)
{
    const auto grid = MakeGrid(1, 1);
    // Pointers are compared here rather than positions: neighbours must share one segment object,
    // so the old right edge has to become the left side of the new column instead of being made
    // again.
    TCellBorder* firstRight = grid->GetCell(0, 0, cfAny)->RightBorders.Items(0);
    grid->SetColumnCount(3);
    EXPECT_EQ(grid->GetCell(1, 0, cfAny)->LeftBorders.Items(0), firstRight);
    EXPECT_EQ(Segment(*grid, 1, 0, true), firstRight);
    EXPECT_EQ(grid->Columns().Count(), 3);

    const auto wide = MakeGrid(3, 2);
    TCellBorder* line2Row0 = Segment(*wide, 2, 0, true);
    TCellBorder* line2Row1 = Segment(*wide, 2, 1, true);
    wide->SetColumnCount(2);
    EXPECT_EQ(wide->Borders().Count(), 17 - 5) << "line 3 (two) and the column-2 segments (three) go";
    EXPECT_EQ(wide->GetCell(1, 0, cfAny)->RightBorders.Items(0), line2Row0);
    EXPECT_EQ(wide->GetCell(1, 1, cfAny)->RightBorders.Items(0), line2Row1);
    EXPECT_EQ(Segment(*wide, 3, 0, true), nullptr);
    EXPECT_TRUE(Consistent(*wide));

    // Without columns no cell is left to use a segment, so the border list must become empty too,
    // although the rows were not removed.
    wide->SetColumnCount(0);
    EXPECT_EQ(wide->Cells().Count(), 0);
    EXPECT_EQ(wide->Borders().Count(), 0);
    EXPECT_TRUE(Consistent(*wide));
}

// Shrinking through SetColumnCount replaces a merged cell that is cut by the new edge, so its tag
// is lost. DeleteColumns differs: there the merged cell keeps its tag while its span shrinks.
TEST(cellsManager, ShrinkingAcrossAMergedTopRowKeepsTheRestAsAFreshMergedCell)
{
    // The number of columns left, and how many merged cells remain over them. The merge covers
    // columns 0 to 2 of row 0, so one column leaves a single cell and no merge, while two columns
    // leave a merge two wide.
    struct Case {
        int columns;
        int mergedCells;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}}) {
        SCOPED_TRACE(c.columns);
        const auto grid = MakeGrid(4, 2);
        // Tag 5 marks the grid cell under the merge and 9 the merged cell itself, so the tag read
        // later tells which object is visible at (0,0).
        Tagged(grid->GetCell(0, 0, cfAny))->SetTag(5);
        Tagged(grid->MergeCells(0, 0, 2, 0))->SetTag(9);
        grid->SetColumnCount(c.columns);
        ASSERT_TRUE(Consistent(*grid));
        // Two rows of grid cells plus the merged cell, which is an extra entry in the list: 2 * 2
        // + 1 = 5 for two columns, 2 * 1 + 0 = 2 for one.
        EXPECT_EQ(grid->Cells().Count(), 2 * c.columns + c.mergedCells);
        TCell* topLeft = grid->GetCell(0, 0, cfVisible);
        if (c.mergedCells == 0) {
            EXPECT_EQ(Tagged(topLeft)->Tag(), 5) << "the grid cell shows what it held before the merge";
        } else {
            EXPECT_TRUE(topLeft->Merged);
            EXPECT_EQ(topLeft->NumberOfColumns, 2);
            EXPECT_EQ(Tagged(topLeft)->Tag(), 0) << "a fresh cell";
        }
    }
}

TEST(cellsManager, MergingAndUnmergingTwoCells)
{
    const auto grid = MakeGrid(2, 2);
    const QByteArray before = Stored(*grid);
    TCell* merged = grid->MergeCells(0, 0, 1, 0);
    ASSERT_NE(merged, nullptr);
    // The numbers are positions in the border list. The top side collects segments 1 and 4, the
    // bottom 3 and 6. Segment 2, the line between the two cells, belongs to no side of the merged
    // cell and is hidden instead.
    EXPECT_EQ(CellText(*merged), "0,0 2x1 merged L(0) T(1 4) R(5) B(3 6)");
    // Two cells now sit at (0,0), the grid cell and the merged cell over it, so the filter decides
    // which one is returned. Merging hides the grid cells and does not remove them, which is what
    // lets unmerging bring them back.
    EXPECT_TRUE(grid->GetCell(0, 0, cfNotMerged)->Hidden);
    EXPECT_TRUE(grid->GetCell(1, 0, cfAny)->Hidden);
    EXPECT_TRUE(Segment(*grid, 1, 0, true)->Hidden);
    // The four grid cells keep indices 0 to 3. Appending the merged cell leaves them in place, so
    // removing it again can restore the stored form byte for byte.
    EXPECT_EQ(merged->Index(), 4) << "appended";
    EXPECT_TRUE(Consistent(*grid));

    grid->UnmergeCell(0, 0);
    EXPECT_EQ(Stored(*grid), before);
    EXPECT_TRUE(Consistent(*grid));
}

// A rectangle of one cell creates nothing and returns null. It has an effect only at the anchor of
// a merged cell, which it dissolves: the list goes from 9 + 1 back to 9 cells.
TEST(cellsManager, MergingOneCellOnlyDissolvesMergesAnchoredThere)
{
    const auto grid = MakeGrid(3, 3);
    grid->MergeCells(0, 0, 1, 1);
    const QByteArray merged = Stored(*grid);
    EXPECT_EQ(grid->MergeCells(1, 1, 1, 1), nullptr) << "inside the merged cell, not its anchor";
    EXPECT_EQ(Stored(*grid), merged);
    EXPECT_EQ(grid->MergeCells(0, 0, 0, 0), nullptr);
    EXPECT_EQ(grid->Cells().Count(), 9);
    EXPECT_TRUE(Consistent(*grid));
    // Here the right column lies before the left one. This is taken as nothing to do and not as a
    // bad index, so null comes back and no exception is thrown.
    EXPECT_EQ(grid->MergeCells(2, 2, 1, 2), nullptr) << "an empty rectangle merges nothing";
    EXPECT_EQ(grid->MergeCells(0, 0, -1, -1), nullptr);
    EXPECT_EQ(grid->Cells().Count(), 9);
}

TEST(cellsManager, UnmergingAGridCellLeavesIt)
{
    const auto grid = MakeGrid(2, 2);
    const QByteArray before = Stored(*grid);
    grid->UnmergeCell(1, 1);
    // The rectangle reaches past the 2 x 2 grid and is accepted, whereas MergeCells throws for a
    // corner outside the grid.
    grid->UnmergeCells(0, 0, 5, 5);
    EXPECT_EQ(Stored(*grid), before);
}

// The anchor decides, not the overlap. The first merged cell covers (1,1), which is inside the
// rectangle, but is anchored at (0,0) and stays. The second is anchored at (2,2) and goes although
// it reaches out to (3,3). That leaves 16 grid cells and one merged cell.
TEST(cellsManager, UnmergeCellsLeavesMergedCellsAnchoredOutside)
{
    const auto grid = MakeGrid(4, 4);
    grid->MergeCells(0, 0, 1, 1);
    grid->MergeCells(2, 2, 3, 3);
    grid->UnmergeCells(1, 1, 2, 2);
    EXPECT_TRUE(grid->GetCell(0, 0, cfVisible)->Merged);
    EXPECT_FALSE(grid->GetCell(2, 2, cfVisible)->Merged);
    EXPECT_EQ(grid->Cells().Count(), 17);
    EXPECT_TRUE(Consistent(*grid));
}

// ---------------------------------------------------------------- insertion

TEST(cellsInsert, AtTheFirstColumnTheNewColumnGetsNewLeadingSegments)
{
    const auto grid = MakeGrid(2, 2);
    TCellBorder* oldLeft0 = Segment(*grid, 0, 0, true);
    TCellBorder* oldLeft1 = Segment(*grid, 0, 1, true);
    grid->InsertColumns(0, 1, 30);
    ASSERT_TRUE(Consistent(*grid));
    EXPECT_EQ(grid->GetCell(0, 0, cfAny)->RightBorders.Items(0), oldLeft0);
    EXPECT_EQ(grid->GetCell(0, 1, cfAny)->RightBorders.Items(0), oldLeft1);
    EXPECT_EQ(grid->GetCell(1, 0, cfAny)->LeftBorders.Items(0), oldLeft0);
    // Skips the 12 segments of the original grid and shows only the added ones: two on the new
    // leading line and three along the new column. The right side of the new cells adds none, as
    // the old edge serves there.
    EXPECT_EQ(SegmentOrder(*grid, 12), "(0,0,v) (0,0,h) (0,1,h) (0,1,v) (0,2,h)");
    EXPECT_EQ(Sizes(grid->Columns()), (std::vector<double>{30, 0, 0}));
}

TEST(cellsInsert, InsideTheGridTheNewLeadingSegmentsCopyTheLineInsertedAt)
{
    const auto grid = MakeGrid(2, 2);
    // Different styles in the two rows show that each new segment copies the one in its own row.
    Tagged(Segment(*grid, 1, 0, true))->SetStyle(3);
    Tagged(Segment(*grid, 1, 1, true))->SetStyle(4);
    TCellBorder* old0 = Segment(*grid, 1, 0, true);
    grid->InsertColumns(1, 1, 30);
    ASSERT_TRUE(Consistent(*grid));
    EXPECT_EQ(Segment(*grid, 2, 0, true), old0) << "the old line is the new column's trailing edge";
    EXPECT_EQ(Tagged(Segment(*grid, 1, 0, true))->Style(), 3);
    EXPECT_EQ(Tagged(Segment(*grid, 1, 1, true))->Style(), 4);
    EXPECT_EQ(SegmentOrder(*grid, 12), "(1,0,v) (1,0,h) (1,1,h) (1,1,v) (1,2,h)");
    EXPECT_EQ(Tagged(Segment(*grid, 1, 0, false))->Style(), 0) << "segments along the new column are new";

    // Two at once are what two single insertions make.
    const auto once = MakeGrid(3, 2);
    const auto twice = MakeGrid(3, 2);
    for (TCellManager* m : {once.get(), twice.get()})
        Tagged(Segment(*m, 1, 1, true))->SetStyle(8);
    once->InsertColumns(1, 2, 30);
    twice->InsertColumns(1, 1, 30);
    twice->InsertColumns(1, 1, 30);
    // Comparing the stored forms also covers the order of cells and segments, so inserting a block
    // must add them in the same order as repeated single insertions.
    EXPECT_EQ(Stored(*once), Stored(*twice));
    EXPECT_EQ(Tagged(Segment(*once, 2, 1, true))->Style(), 8);
}

TEST(cellsInsert, RowsMirrorColumns)
{
    const auto grid = MakeGrid(2, 2);
    Tagged(Segment(*grid, 0, 1, false))->SetStyle(6);
    NumberSizes(*grid);
    grid->InsertRows(1, 2, 25);
    ASSERT_TRUE(Consistent(*grid));
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(Sizes(grid->Rows()), (std::vector<double>{100, 25, 25, 101}));
    EXPECT_EQ(Tagged(Segment(*grid, 0, 1, false))->Style(), 6);
    EXPECT_EQ(Tagged(Segment(*grid, 0, 2, false))->Style(), 6);
    EXPECT_EQ(Tagged(Segment(*grid, 0, 3, false))->Style(), 6);
}

// Where an insertion meets merged cells: the merged cell (columns 1-2,
// rows 1-2 of a 4 x 4 grid) after inserting two columns or rows at Index.
TEST(cellsInsert, MergedCellsGrowOverMoveWithOrStayBeforeTheNewLines)
{
    // Where to insert, then the expected anchor and span. With the merge over 1 to 2, an index up
    // to 1 moves it by two, index 2 falls inside and widens it from 2 to 4, and index 3 lies
    // behind it and changes nothing.
    struct Case {
        bool columns;
        int index;
        int column, row, numberOfColumns, numberOfRows;
    };
    const Case cases[] = {
        {true, 0, 3, 1, 2, 2},  {true, 1, 3, 1, 2, 2}, {true, 2, 1, 1, 4, 2},
        {true, 3, 1, 1, 2, 2},  {false, 1, 1, 3, 2, 2}, {false, 2, 1, 1, 2, 4},
        {false, 3, 1, 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.columns ? "columns at " : "rows at ") << c.index);
        const auto grid = MakeGrid(4, 4);
        Tagged(grid->MergeCells(1, 1, 2, 2))->SetTag(42);
        if (c.columns)
            grid->InsertColumns(c.index, 2, 30);
        else
            grid->InsertRows(c.index, 2, 30);
        ASSERT_TRUE(Consistent(*grid));
        TCell* merged = grid->GetCell(c.column, c.row, cfVisible);
        EXPECT_TRUE(merged->Merged);
        // The tag proves that the content of the merged cell came along, not just a merge of the
        // right shape.
        EXPECT_EQ(Tagged(merged)->Tag(), 42);
        EXPECT_EQ(merged->NumberOfColumns, c.numberOfColumns);
        EXPECT_EQ(merged->NumberOfRows, c.numberOfRows);
    }
}

TEST(cellsInsert, AColumnAfterAMergedCellTakesItsEdgeStyleAndTheMergedCellKeepsItsEdge)
{
    const auto grid = MakeGrid(3, 3);
    TCell* merged = grid->MergeCells(0, 0, 1, 1);
    for (int r = 0; r < 2; ++r)
        Tagged(Segment(*grid, 2, r, true))->SetStyle(5);
    grid->InsertColumns(2, 1, 30);
    ASSERT_TRUE(Consistent(*grid));
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(merged->RightBorders.Items(r), Segment(*grid, 2, r, true));
        EXPECT_EQ(Tagged(Segment(*grid, 2, r, true))->Style(), 5);
        EXPECT_EQ(Tagged(Segment(*grid, 3, r, true))->Style(), 5);
    }
}

// An insertion at the anchor column must move the merge in all its rows. Cell (1,1) of the new
// column would be hidden if the merge still covered it in the lower rows.
TEST(cellsInsert, AMergedCellAnchoredAtTheIndexOverSeveralRowsMoves)
{
    const auto grid = MakeGrid(3, 3);
    grid->MergeCells(1, 0, 1, 2);
    grid->InsertColumns(1, 1, 30);
    ASSERT_TRUE(Consistent(*grid));
    TCell* merged = grid->GetCell(2, 0, cfVisible);
    EXPECT_TRUE(merged->Merged);
    EXPECT_EQ(merged->NumberOfRows, 3);
    EXPECT_FALSE(grid->GetCell(1, 1, cfAny)->Hidden);
}

// ---------------------------------------------------------------- deletion

TEST(cellsDelete, AMiddleColumnLeavesTheSegmentsOfATwoColumnGrid)
{
    const auto grid = MakeGrid(3, 2);
    NumberSizes(*grid);
    ASSERT_EQ(grid->Borders().Count(), 17);
    TCellBorder* line2Row0 = Segment(*grid, 2, 0, true);
    TCellBorder* line2Row1 = Segment(*grid, 2, 1, true);
    grid->DeleteColumns(1, 1);
    ASSERT_TRUE(Consistent(*grid));
    EXPECT_EQ(grid->Borders().Count(), 12);
    EXPECT_EQ(Segment(*grid, 1, 0, true), line2Row0);
    EXPECT_EQ(Segment(*grid, 1, 1, true), line2Row1);
    EXPECT_EQ(Sizes(grid->Columns()), (std::vector<double>{10, 12}));
}

TEST(cellsDelete, AtTheEdgesTheLineOnTheRemainingSideStays)
{
    const auto grid = MakeGrid(3, 1);
    TCellBorder* line1 = Segment(*grid, 1, 0, true);
    TCellBorder* line2 = Segment(*grid, 2, 0, true);
    grid->DeleteColumns(0, 1);
    EXPECT_EQ(Segment(*grid, 0, 0, true), line1);
    // This deletes the last column, where the trailing line is the table edge and goes. The
    // leading line, shared with the column that remains, stays and becomes the new edge, the
    // reverse of a deletion inside the grid.
    grid->DeleteColumns(1, 1);
    EXPECT_EQ(Segment(*grid, 1, 0, true), line2);
    ASSERT_TRUE(Consistent(*grid));
    grid->DeleteColumns(0, 1);
    EXPECT_EQ(grid->Borders().Count(), 0);
    EXPECT_EQ(grid->Cells().Count(), 0);
    EXPECT_TRUE(Consistent(*grid));
}

// A merged cell over columns 1-3 of row 0 of a 6 x 3 grid after deleting
// Count columns from Index; a zero span means it was dissolved.
TEST(cellsDelete, MergedCellsLoseTheDeletedPartOfTheirSpan)
{
    // The deleted block, then the expected anchor and span of the merge. Deleting 0 and 1 leaves
    // old columns 2 and 3, so the anchor is 0 and the span 2. Deleting 2 and 3 leaves only column
    // 1, and in a single row one cell is no merge, so it is dissolved. The column is not checked
    // for a zero span.
    struct Case {
        int index, count;
        int column, numberOfColumns;
    };
    const Case cases[] = {
        {1, 1, 1, 2}, {2, 1, 1, 2}, {3, 1, 1, 2}, {0, 1, 0, 3}, {4, 1, 1, 3}, {5, 1, 1, 3},
        {1, 2, 1, 0}, {1, 3, 0, 0}, {0, 2, 0, 2}, {0, 3, 0, 0}, {2, 3, 1, 0}, {3, 2, 1, 2},
        {0, 5, 0, 0}, {2, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delete " << c.count << " from " << c.index);
        const auto grid = MakeGrid(6, 3);
        Tagged(grid->MergeCells(1, 0, 3, 0))->SetTag(8);
        grid->DeleteColumns(c.index, c.count);
        ASSERT_TRUE(Consistent(*grid));
        int mergedCells = 0;
        for (int i = 0; i < grid->Cells().Count(); ++i)
            if (TCell* cell = grid->Cells().Items(i); cell->Merged) {
                ++mergedCells;
                EXPECT_EQ(cell->Column, c.column);
                EXPECT_EQ(cell->NumberOfColumns, c.numberOfColumns);
                EXPECT_EQ(Tagged(cell)->Tag(), 8);
            }
        EXPECT_EQ(mergedCells, c.numberOfColumns > 0 ? 1 : 0);

        // The same as one column at a time.
        const auto single = MakeGrid(6, 3);
        Tagged(single->MergeCells(1, 0, 3, 0))->SetTag(8);
        // The index stays the same on each pass because the next column slides into the place of
        // the deleted one: deleting 2 twice removes the old columns 2 and 3.
        for (int i = 0; i < c.count; ++i)
            single->DeleteColumns(c.index, 1);
        EXPECT_EQ(Stored(*single), Stored(*grid));
    }
}

// An exception to keeping the trailing line: here that line runs inside the merged cell and is
// hidden. Keeping it would lose the style of the visible edge, so the segments on the leading line
// survive. The two starts cover a merge at the table edge and one inside the grid.
TEST(cellsDelete, AMergedCellWhoseFirstColumnGoesKeepsItsVisibleEdge)
{
    for (int first : {0, 1}) {
        SCOPED_TRACE(first);
        const auto grid = MakeGrid(4, 2);
        grid->MergeCells(first, 0, first + 2, 1);
        TCellBorder* edge0 = Segment(*grid, first, 0, true);
        TCellBorder* edge1 = Segment(*grid, first, 1, true);
        Tagged(edge0)->SetStyle(7);
        grid->DeleteColumns(first, 1);
        ASSERT_TRUE(Consistent(*grid));
        TCell* merged = grid->GetCell(first, 0, cfVisible);
        EXPECT_EQ(merged->LeftBorders.List(), (QList<TCellBorder*>{edge0, edge1}));
        EXPECT_FALSE(edge0->Hidden);
        EXPECT_EQ(Tagged(Segment(*grid, first, 0, true))->Style(), 7);
    }
}

TEST(cellsDelete, AMergedCellWhoseLastColumnGoesAtTheEdgeKeepsTheTableEdge)
{
    const auto grid = MakeGrid(3, 2);
    grid->MergeCells(1, 0, 2, 1);
    TCellBorder* edge = Segment(*grid, 3, 0, true);
    grid->MergeCells(0, 0, 0, 1); // and a neighbour on its left
    grid->DeleteColumns(2, 1);
    ASSERT_TRUE(Consistent(*grid));
    EXPECT_EQ(Segment(*grid, 2, 0, true), edge);
    EXPECT_EQ(grid->Cells().Count(), 4 + 2) << "both merged cells stay, one column wide";
}

// The merge itself loses nothing, but the line on its side is removed with the block and the line
// behind the block takes its place. Its side list must then hold the surviving segments, or it
// would point at deleted ones.
TEST(cellsDelete, AMergedCellBesideTheDeletedBlockGetsTheSegmentsThatStay)
{
    for (bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "columns" : "rows");
        const auto grid = MakeGrid(5, 5);
        TCell* merged = columns ? grid->MergeCells(0, 1, 1, 3) : grid->MergeCells(1, 0, 3, 1);
        if (columns)
            grid->DeleteColumns(2, 2);
        else
            grid->DeleteRows(2, 2);
        ASSERT_TRUE(Consistent(*grid));
        const TCellBorders& side = columns ? merged->RightBorders : merged->BottomBorders;
        ASSERT_EQ(side.Count(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(side.Items(i), columns ? Segment(*grid, 2, 1 + i, true) : Segment(*grid, 1 + i, 2, false));
    }
}

TEST(cellsDelete, AMergedCellRightOfTheDeletedColumnOnlyMoves)
{
    const auto grid = MakeGrid(4, 2);
    grid->MergeCells(2, 0, 3, 0);
    grid->DeleteColumns(1, 1);
    ASSERT_TRUE(Consistent(*grid));
    TCell* merged = grid->GetCell(1, 0, cfVisible);
    EXPECT_TRUE(merged->Merged);
    EXPECT_EQ(merged->NumberOfColumns, 2);
}

// ---------------------------------------------------------------- merging

// MergeCells over a rectangle that merged cells (columns 1-2, rows 1-2 and
// column 4, rows 3-4 of a 6 x 6 grid) overlap: the rectangle takes them in.
TEST(cellsMerge, ARectangleOverlappingMergedCellsIsWidenedOverThem)
{
    // The rectangle asked for, then the merge expected. Columns 2 to 3 and rows 2 to 3 touch the
    // first merge at (2,2), so the result starts at (1,1) and is 3 x 3. Columns 2 to 4 of row 2
    // pass above the second merge, which starts in row 3, and take in only the first.
    struct Case {
        int left, top, right, bottom;
        int column, row, numberOfColumns, numberOfRows;
    };
    const Case cases[] = {
        {2, 2, 3, 3, 1, 1, 3, 3}, {0, 0, 1, 1, 0, 0, 3, 3}, {2, 0, 2, 1, 1, 0, 2, 3},
        {3, 2, 4, 3, 3, 2, 2, 3}, {1, 1, 2, 2, 1, 1, 2, 2}, {0, 3, 5, 3, 0, 3, 6, 2},
        {0, 2, 5, 3, 0, 1, 6, 4}, {2, 2, 4, 2, 1, 1, 4, 2},
        {3, 0, 3, 5, 3, 0, 1, 6}, {4, 4, 4, 5, 4, 3, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " - " << c.right << "," << c.bottom);
        const auto grid = MakeGrid(6, 6);
        grid->MergeCells(1, 1, 2, 2);
        grid->MergeCells(4, 3, 4, 4);
        TCell* merged = grid->MergeCells(c.left, c.top, c.right, c.bottom);
        ASSERT_TRUE(Consistent(*grid));
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(merged->Column, c.column);
        EXPECT_EQ(merged->Row, c.row);
        EXPECT_EQ(merged->NumberOfColumns, c.numberOfColumns);
        EXPECT_EQ(merged->NumberOfRows, c.numberOfRows);
    }
}

// ---------------------------------------------------------------- refusals

TEST(cellsManager, RefusedCallsNameTheFaultAndChangeNothing)
{
    struct Case {
        std::function<void(TCellManager&)> call;
        const char* message;
    };
    // An insertion index equal to the count is refused, so growing at the end is left to
    // SetColumnCount and SetRowCount. A deletion needs a count of at least one and must end inside
    // the grid: 2 + 2 is more than 3. MergeCells names the corner that is outside the grid.
    const Case cases[] = {
        {[](TCellManager& m) { m.InsertColumns(3, 1, 10); }, "Неверный индекс столбца для вставки"},
        {[](TCellManager& m) { m.InsertColumns(-1, 1, 10); }, "Неверный индекс столбца для вставки"},
        {[](TCellManager& m) { m.InsertColumns(0, -2, 10); }, "Неверное количество столбцов для вставки"},
        {[](TCellManager& m) { m.InsertRows(3, 1, 10); }, "Неверный индекс строки для вставки"},
        {[](TCellManager& m) { m.InsertRows(0, -1, 10); }, "Неверное количество строк для вставки"},
        {[](TCellManager& m) { m.DeleteColumns(0, 0); }, "Неверное количество столбцов для удаления"},
        {[](TCellManager& m) { m.DeleteColumns(2, 2); }, "Неверное количество столбцов для удаления"},
        {[](TCellManager& m) { m.DeleteColumns(-1, 1); }, "Неверное количество столбцов для удаления"},
        {[](TCellManager& m) { m.DeleteRows(0, 4); }, "Неверное количество строк для удаления"},
        {[](TCellManager& m) { m.DeleteRows(1, 0); }, "Неверное количество строк для удаления"},
        {[](TCellManager& m) { m.MergeCells(1, 1, 3, 2); }, "Неверные индексы ячейки (3, 2)"},
        {[](TCellManager& m) { m.MergeCells(-1, 0, 1, 1); }, "Неверные индексы ячейки (-1, 0)"},
        {[](TCellManager& m) { m.SetColumnCount(-1); }, "Значение должно быть положительным"},
        {[](TCellManager& m) { m.GetCell(0, 3, cfAny); }, "Неверные индексы ячейки (0, 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto grid = MakeGrid(3, 3);
        grid->MergeCells(0, 0, 1, 1);
        NumberSizes(*grid);
        const QByteArray before = Stored(*grid);
        EXPECT_EQ(MessageOf([&] { c.call(*grid); }), c.message);
        // The checks have to come before the first change. The size lists are compared as well as
        // the stored form, since a late refusal could leave them out of step with the cells.
        EXPECT_EQ(Stored(*grid), before);
        EXPECT_EQ(grid->ColumnCount(), 3);
        EXPECT_EQ(grid->RowCount(), 3);
        EXPECT_EQ(Sizes(grid->Columns()), (std::vector<double>{10, 11, 12}));
        EXPECT_EQ(Sizes(grid->Rows()), (std::vector<double>{100, 101, 102}));
        grid->DeleteColumns(2, 1); // and the model still works
        EXPECT_TRUE(Consistent(*grid));
    }
}

TEST(cellsManager, ABrokenModelFromElsewhereIsRefusedBeforeAnyChange)
{
    const auto source = MakeGrid(2, 2);
    QByteArray stored = Stored(*source);
    // The right side of cell (0, 0) names a segment that is not its own.
    const QByteArray right = Name("RightBorders") + Bytes({1, 2, 2, 0});
    // Guards the replacement below: if the pattern were not found, indexOf would return -1 and the
    // test would not break the model as intended.
    ASSERT_TRUE(stored.contains(right));
    // The replacement has the same length, so the rest of the stream stays readable and only this
    // reference is wrong.
    stored.replace(stored.indexOf(right), right.size(), Name("RightBorders") + Bytes({1, 2, 5, 0}));
    // Loading does not reject the broken model. It is the changing calls below that find the
    // damage.
    const auto loaded = Loaded(*source, stored);
    EXPECT_FALSE(Consistent(*loaded, TCellGridCheck::Structure));

    const std::function<void(TCellManager&)> changes[] = {
        [](TCellManager& m) { m.SetColumnCount(3); }, [](TCellManager& m) { m.InsertRows(0, 1, 5); },
        [](TCellManager& m) { m.DeleteColumns(0, 1); }, [](TCellManager& m) { m.MergeCells(0, 0, 1, 1); },
        [](TCellManager& m) { m.UnmergeCells(0, 0, 1, 1); },
    };
    for (const auto& change : changes) {
        // A result of 0 from rfind with position 0 means that the message starts with this text.
        // What follows the prefix is left open.
        EXPECT_EQ(MessageOf([&] { change(*loaded); }).rfind("Структура ячеек таблицы нарушена: ", 0), 0u);
        EXPECT_EQ(Stored(*loaded), stored);
    }
}

TEST(cellsManager, AStepTakenFromOutsideMakesTheNextOperationCheckTheModel)
{
    const auto grid = MakeGrid(2, 1);
    // Removes one cell without the rest of a column deletion, so the manager still counts two
    // columns but holds a single cell. Only the three segments that cell did not share disappear
    // with it.
    grid->RemoveCell(grid->GetCell(1, 0, cfAny), true);
    EXPECT_EQ(SegmentOrder(*grid), "(0,0,v) (0,0,h) (1,0,v) (0,1,h)") << "the shared line stays";
    EXPECT_EQ(MessageOf([&] { grid->SetColumnCount(3); }),
              "Структура ячеек таблицы нарушена: ячеек меньше, чем клеток сетки (1 из 2)");
    EXPECT_EQ(grid->ColumnCount(), 2);
    // Putting the missing cell back makes the model whole again, and the operation just refused
    // now succeeds.
    grid->CreateCell(1, 0);
    grid->SetColumnCount(3);
    EXPECT_TRUE(Consistent(*grid));
}

TEST(cellsManager, ResizingMergedCellsAsAStepCollectsTheirSidesOrDissolvesThem)
{
    const auto grid = MakeGrid(3, 1);
    TCell* merged = grid->MergeCells(0, 0, 1, 0);
    grid->ResizeMergedCells(0, 0, 1, 0);
    // The third argument is a change of width: 2 + 1 = 3 columns. The same merged object is kept
    // and its sides collected anew, with segment 8 as the right side in place of 5, which is now
    // an inner line and hidden.
    EXPECT_EQ(CellText(*merged), "0,0 3x1 merged L(0) T(1 4 7) R(8) B(3 6 9)");
    EXPECT_TRUE(Segment(*grid, 2, 0, true)->Hidden);
    // Column 2 is covered by the merge without being its anchor, and the merge is still found. 3 -
    // 2 = 1 column in one row is no merge, so the three grid cells remain.
    grid->ResizeMergedCells(2, 0, -2, 0);
    EXPECT_EQ(grid->Cells().Count(), 3) << "left one cell wide: dissolved";
    EXPECT_FALSE(grid->GetCell(0, 0, cfAny)->Hidden);
}

// ---------------------------------------------------------------- item classes

TEST(cellsManager, EveryCellAndSegmentIsOfTheManagersClasses)
{
    const auto grid = MakeGrid(3, 3);
    grid->MergeCells(0, 0, 1, 1);
    grid->InsertColumns(1, 1, 5);
    grid->InsertRows(2, 1, 5);
    const auto copy = std::make_unique<TTaggedManager>();
    copy->CopyFrom(*grid);
    const auto loaded = Loaded(*grid, Stored(*grid));
    for (const TTaggedManager* m : {grid.get(), copy.get(), loaded.get()}) {
        for (int i = 0; i < m->Cells().Count(); ++i)
            EXPECT_NE(qobject_cast<TTaggedCell*>(m->Cells().Items(i)), nullptr);
        for (int i = 0; i < m->Borders().Count(); ++i)
            EXPECT_NE(qobject_cast<TTaggedBorder*>(m->Borders().Items(i)), nullptr);
    }
}

TEST(cellsManager, AnItemClassOfAnotherKindIsRefused)
{
    // Its factory for cells makes segments, a valid item class but the wrong kind.
    struct TWrongManager : TCellManager {
        TCollection::ItemFactory CellClass() const override { return TCollection::FactoryOf<TCellBorder>(); }
    };
    TWrongManager wrong;
    // Succeeds because without rows no cell is needed. The factory's product is first refused when
    // the row is added, and nothing may be left in the cell list.
    wrong.SetColumnCount(1);
    EXPECT_NE(MessageOf([&] { wrong.SetRowCount(1); }).find("which is no TCell"), std::string::npos);
    EXPECT_EQ(wrong.Cells().Count(), 0);
}

TEST(cellsManager, SharedSizeListsFollowTheGrid)
{
    // Declared outside the inner block so that they still exist when the manager is destroyed. A
    // manager that took them for its own would delete objects on the stack.
    TCellSizeList columns;
    TCellSizeList rows;
    {
        TCellManager manager(&columns, &rows);
        EXPECT_FALSE(manager.OwnsColumns());
        EXPECT_FALSE(manager.OwnsRows());
        manager.SetColumnCount(2);
        manager.SetRowCount(3);
        manager.InsertColumns(1, 1, 7.5);
        manager.DeleteRows(0, 1);
        EXPECT_TRUE(Consistent(manager));
    }
    // Two columns of size 0 with one of 7.5 inserted between them. The rows go from 3 to 2 by the
    // deletion.
    EXPECT_EQ(Sizes(columns), (std::vector<double>{0, 7.5, 0}));
    EXPECT_EQ(rows.Count(), 2) << "the lists outlive the manager";
    TCellManager own;
    EXPECT_TRUE(own.OwnsColumns());
    EXPECT_TRUE(own.OwnsRows());
}

} // namespace
