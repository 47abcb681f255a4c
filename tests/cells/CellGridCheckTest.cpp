// The invariant check finds each way a model can be broken, and tells the
// structural faults (which the grid operations refuse) from the flags that
// only drawing reads.

#include "CellModelSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Each row damages a fresh 4 by 4 grid, whose first two columns and rows are merged, in one way.
// The grid has to pass before the damage and fail the Full check after it, while the Structure
// check has to fail just for the rows marked structural. The second test covers a form that is
// accepted but reported: a cell that spans several positions without its Merged flag.
TEST(cellsGridCheck, FindsEveryKindOfBrokenModel)
{
    struct Case {
        const char* name;
        std::function<void(TTaggedManager&)> breakIt;
        bool structural;
    };
    const Case cases[] = {
        {"a grid cell missing", [](TTaggedManager& m) { m.Cells().DeleteCell(m.GetCell(2, 2, cfAny)); }, true},
        {"a second grid cell", [](TTaggedManager& m) { m.Cells().AddCell(2, 2, 1, 1); }, true},
        {"a cell outside the grid", [](TTaggedManager& m) { m.GetCell(3, 0, cfAny)->Column = 4; m.Cells().RebuildIndex(); }, true},
        {"a hidden cell outside merges", [](TTaggedManager& m) { m.GetCell(3, 3, cfAny)->Hidden = true; }, true},
        {"a visible cell under a merge", [](TTaggedManager& m) { m.GetCell(1, 1, cfHidden)->Hidden = false; }, true},
        {"a side without its segment", [](TTaggedManager& m) { m.GetCell(2, 0, cfAny)->TopBorders.Clear(); }, true},
        {"a side with a foreign segment",
         [](TTaggedManager& m) {
             // The side still holds one segment, but it is the top of cell (3, 0), so a check that
             // only counted segments would miss it.
             TCellBorders& side = m.GetCell(2, 0, cfAny)->TopBorders;
             side.Clear();
             side.Add(Segment(m, 3, 0, false));
         }, true},
        {"neighbours not sharing",
         [](TTaggedManager& m) {
             // The copy ends up where cells (2, 3) and (3, 3) share a line, but only (3, 3) uses
             // it, so the two no longer hold the same object.
             TCellBorder* copy = m.Borders().AddBorder(9, 9, true);
             copy->Column = 3;
             copy->Row = 3;
             TCellBorders& side = m.GetCell(3, 3, cfAny)->LeftBorders;
             side.Clear();
             side.Add(copy);
         }, true},
        {"an unused segment", [](TTaggedManager& m) { m.Borders().AddBorder(7, 7, false); }, true},
        {"a segment the index misses", [](TTaggedManager& m) { Segment(m, 4, 0, true)->Column = 5; }, true},
        {"overlapping merged cells",
         [](TTaggedManager& m) {
             // The new area covers columns and rows 1 to 2 and meets the existing one at (1, 1).
             TCell* cell = m.Cells().AddCell(1, 1, 2, 2);
             cell->Merged = true;
             cell->UpdateMergeBorders(true);
         }, true},
        {"a merged cell of one cell", [](TTaggedManager& m) { m.Cells().AddCell(3, 3, 1, 1)->Merged = true; }, true},
        {"a merged cell beyond the grid", [](TTaggedManager& m) { m.GetCell(0, 0, cfVisible)->NumberOfRows = 9; }, true},
        {"a merged cell's side not its edge",
         [](TTaggedManager& m) { m.GetCell(0, 0, cfVisible)->RightBorders.Add(Segment(m, 0, 0, true)); }, true},
        {"a hidden merged cell", [](TTaggedManager& m) { m.GetCell(0, 0, cfVisible)->Hidden = true; }, true},
        {"a cell the index has at its old place",
         [](TTaggedManager& m) {
             // After the swap both positions still have a cell, but the index isn't rebuilt and
             // finds each one at its former row.
             TCell* first = m.GetCell(3, 2, cfAny);
             TCell* second = m.GetCell(3, 3, cfAny);
             std::swap(first->Row, second->Row);
         }, true},
        {"an inner segment shown", [](TTaggedManager& m) { Segment(m, 1, 0, true)->Hidden = false; }, false},
        {"an outer segment hidden", [](TTaggedManager& m) { Segment(m, 2, 0, true)->Hidden = true; }, false},
        {"a column size missing", [](TTaggedManager& m) { m.Columns().DeleteLast(1); }, false},
        {"a row size too many", [](TTaggedManager& m) { m.Rows().AddSize(5); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto grid = MakeGrid(4, 4);
        grid->MergeCells(0, 0, 1, 1);
        ASSERT_TRUE(Consistent(*grid));
        c.breakIt(*grid);
        EXPECT_FALSE(Consistent(*grid, TCellGridCheck::Full));
        // Comparing with the flag works both ways: a drawing fault that Structure rejects fails
        // the test just as a structural one it lets through.
        EXPECT_EQ(!Consistent(*grid, TCellGridCheck::Structure), c.structural);
    }
}

TEST(cellsGridCheck, ASpanningCellWithoutMergedCountsAsMergedAndIsReported)
{
    const auto grid = MakeGrid(3, 2);
    TCell* spanning = grid->MergeCells(1, 0, 2, 1);
    spanning->Merged = false;
    // This is the line between columns 1 and 2, inside the merged area.
    Segment(*grid, 2, 0, true)->Hidden = false; // inner lines may be shown
    QList<TCell*> reported;
    EXPECT_EQ(CellGridFault(*grid, TCellGridCheck::Full, &reported), QString());
    EXPECT_EQ(reported, (QList<TCell*>{spanning}));
    // Even without the flag the cell counts as the merged one, which must be visible, so hiding it
    // is a structural fault.
    spanning->Hidden = true;
    EXPECT_FALSE(Consistent(*grid, TCellGridCheck::Structure));
}

} // namespace
