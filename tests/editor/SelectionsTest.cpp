// The selection lists: Select's three uses on selected and unselected items,
// the anchor, the flags and the thickness of selected segments, the bounding
// rectangle, and letting go of items the cell manager frees.

#include "editor/Selections.h"
#include "rich/RichTableViewCellManager.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<TRichTableViewCellManager> Grid(int columns, int rows)
{
    auto manager = std::make_unique<TRichTableViewCellManager>();
    manager->SetColumnCount(columns);
    manager->SetRowCount(rows);
    return manager;
}

// The cast yields null when the manager's object is not a TRichTableViewCell, so callers must pass
// a column and row inside the grid they built.
TRichTableViewCell* CellOf(const TRichTableViewCellManager& manager, int column, int row)
{
    return qobject_cast<TRichTableViewCell*>(manager.GetCell(column, row, cfVisible));
}

// The cell exposes Selected as a field and the border as a method; this overload pair hides the
// difference, so the typed tests can read either flag with one call.
bool FlagOf(const TRichTableViewCell& cell) { return cell.Selected; }
bool FlagOf(const TRichTableViewBorder& border) { return border.Selected(); }

// Both lists behave alike; each case runs on cells and on segments.
template <typename List>
struct TListKind;
template <>
struct TListKind<TSelectedCells> {
    using Item = TRichTableViewCell;
    // The index i is a column in row 0, so a test using indexes 0 to 2 needs a grid of at least 3
    // columns.
    static Item* At(const TRichTableViewCellManager& m, int i) { return CellOf(m, i, 0); }
};
template <>
struct TListKind<TSelectedBorders> {
    using Item = TRichTableViewBorder;
    static Item* At(const TRichTableViewCellManager& m, int i) { return m.FindBorder(i, 0, true); }
};

template <typename List>
class SelectionListTest : public testing::Test {};
using ListTypes = testing::Types<TSelectedCells, TSelectedBorders>;
TYPED_TEST_SUITE(SelectionListTest, ListTypes);

TYPED_TEST(SelectionListTest, SelectAddsTogglesAndRemovesKeepingFlagAndListTogether)
{
    // The expected result follows value || (toggle && !selectedBefore): toggling a selected item
    // gives false || (true && false), so it ends unselected, while a true value selects whatever
    // the other two say.
    struct Case {
        const char* name;
        bool selectedBefore;
        bool value;
        bool toggle;
        bool selectedAfter;
    };
    const Case cases[] = {
        {"select an unselected item", false, true, false, true},
        {"select a selected item", true, true, false, true},
        {"toggle an unselected item", false, false, true, true},
        {"toggle a selected item", true, false, true, false},
        {"deselect a selected item", true, false, false, false},
        {"deselect an unselected item", false, false, false, false},
        {"value wins over toggle", true, true, true, true},
    };
    using Kind = TListKind<TypeParam>;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Grid and list are rebuilt for each case so that no flag carries over. The list is
        // declared after the grid and is therefore destroyed first, while the items it refers to
        // still exist.
        auto grid = Grid(3, 1);
        TypeParam list;
        auto* other = Kind::At(*grid, 0);
        auto* item = Kind::At(*grid, 1);
        // Selected first, this item holds the anchor position, which shows that changes to the
        // second item neither move it nor clear its flag. It also accounts for the 1 in the
        // expected count.
        list.Select(other, true, false);
        if (c.selectedBefore)
            list.Select(item, true, false);
        list.Select(item, c.value, c.toggle);
        EXPECT_EQ(FlagOf(*item), c.selectedAfter);
        EXPECT_EQ(list.Contains(item), c.selectedAfter);
        EXPECT_EQ(list.Count(), c.selectedAfter ? 2 : 1) << "never twice in the list";
        EXPECT_EQ(list.First(), other) << "the anchor stays";
        EXPECT_TRUE(FlagOf(*other));
    }
}

TYPED_TEST(SelectionListTest, TogglingTheAnchorOffMakesTheNextOneTheAnchorAndOnAgainPutsItLast)
{
    using Kind = TListKind<TypeParam>;
    auto grid = Grid(3, 1);
    TypeParam list;
    auto* a = Kind::At(*grid, 0);
    auto* b = Kind::At(*grid, 1);
    auto* c = Kind::At(*grid, 2);
    for (auto* item : {a, b, c})
        list.Select(item, true, false);
    // With value false and toggle true the call flips the current state: a, b, c becomes b, c
    // here, and the second identical call appends a, giving b, c, a.
    list.Select(a, false, true);
    EXPECT_EQ(list.First(), b);
    list.Select(a, false, true);
    // A fatal check, because Items throws for an index outside 0 to Count() - 1 and the three
    // reads below need all three entries.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0), b);
    EXPECT_EQ(list.Items(1), c);
    EXPECT_EQ(list.Items(2), a);

    // The enumerator and the plain list give the same order.
    std::vector<typename Kind::Item*> walked;
    auto enumerator = list.GetEnumerator();
    // The enumerator starts before the first item, so MoveNext has to succeed before Current is
    // read.
    while (enumerator->MoveNext())
        walked.push_back(enumerator->Current());
    EXPECT_EQ(walked, (std::vector<typename Kind::Item*>{b, c, a}));
    EXPECT_EQ(list.List(), (QList<typename Kind::Item*>{b, c, a}));
    EXPECT_THROW(list.Items(3), EListError);
    EXPECT_THROW(list.Items(-1), EListError);
}

TYPED_TEST(SelectionListTest, ClearLeavesTheFlagsToTheCaller)
{
    using Kind = TListKind<TypeParam>;
    auto grid = Grid(2, 1);
    TypeParam list;
    auto* item = Kind::At(*grid, 0);
    list.Select(item, true, false);
    // Clear empties the list but leaves Selected set on the items, so a caller that wants them
    // unselected must reset the flags itself.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_TRUE(FlagOf(*item));
    // Deselecting an item the list does not hold only clears its flag.
    list.Select(Kind::At(*grid, 1), true, false);
    // At this point the item's flag is still set though the list holds only the other item; the
    // count must stay 1, so the call may not remove an entry that is not its own.
    list.Select(item, false, false);
    EXPECT_FALSE(FlagOf(*item));
    EXPECT_EQ(list.Count(), 1);
}

TEST(SelectedBorders, ASelectedSegmentIsTwoPixelsThickWhateverItsStyle)
{
    auto grid = Grid(1, 1);
    TRichTableViewBorder* border = grid->FindBorder(0, 0, true);
    border->SetWidth(2);
    border->SetDouble(true);
    ASSERT_EQ(border->Thickness, 6);
    TSelectedBorders list;
    list.Select(border, true, false);
    EXPECT_EQ(border->Thickness, 2);
    list.Select(border, false, false);
    // The thickness returns to 6 without setting width or double again, so selecting must leave
    // those two settings intact.
    EXPECT_EQ(border->Thickness, 6);
}

TEST(SelectedCells, GetBoundsCoversTheSpansOfAllSelectedCells)
{
    struct Case {
        const char* name;
        bool merged; // a merged cell at 2,1 over 3 x 2
        std::vector<std::pair<int, int>> cells; // column, row
        // Left, top, right and bottom, all inclusive: columns 2 to 4 and rows 1 to 2 make 3 x 2
        // cells. The empty result has right and bottom at -1, which gives -1 - 0 + 1 = 0 columns
        // and rows.
        TGridRect bounds;
    };
    const Case cases[] = {
        {"no cell", false, {}, {0, 0, -1, -1}},
        {"one merged cell at 2,1 of 3 x 2", true, {{2, 1}}, {2, 1, 4, 2}},
        {"two single cells, the later one above", false, {{0, 3}, {2, 1}}, {0, 1, 2, 3}},
        {"the merged cell and one left of it below", true, {{2, 1}, {0, 4}}, {0, 1, 4, 4}},
        {"a single cell beside the merged cell's rows", true, {{5, 2}}, {5, 2, 5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = Grid(6, 5);
        // Merging comes before the selection so that CellOf looks up the cell at 2,1 once it
        // already has its span.
        if (c.merged)
            grid->MergeCells(2, 1, 4, 2);
        TSelectedCells list;
        for (const auto& [column, row] : c.cells)
            list.Select(CellOf(*grid, column, row), true, false);
        EXPECT_EQ(list.GetBounds(), c.bounds);
    }
}

TEST(SelectedCells, ItemsTheManagerFreesLeaveTheList)
{
    auto grid = Grid(3, 2);
    TSelectedCells cells;
    TSelectedBorders borders;
    cells.Select(CellOf(*grid, 2, 0), true, false);
    cells.Select(CellOf(*grid, 0, 1), true, false);
    cells.Select(CellOf(*grid, 2, 1), true, false);
    borders.Select(grid->FindBorder(3, 0, true), true, false);
    borders.Select(grid->FindBorder(0, 0, true), true, false);
    // Dropping column 2 removes the first and last selected cells, so the anchor passes to the
    // middle one at 0,1. Border index 3 goes as well, while index 0 stays.
    grid->SetColumnCount(2);
    ASSERT_EQ(cells.Count(), 1);
    EXPECT_EQ(cells.First(), CellOf(*grid, 0, 1));
    EXPECT_EQ(cells.GetBounds(), (TGridRect{0, 1, 0, 1}));
    ASSERT_EQ(borders.Count(), 1);
    EXPECT_EQ(borders.First(), grid->FindBorder(0, 0, true));
}

} // namespace
