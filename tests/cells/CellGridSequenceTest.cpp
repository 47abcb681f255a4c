// Long random sequences of grid operations.  After every step the model
// must pass the invariant check and agree with a plain model of what each
// operation means: which grid cell (by a tag it carries) sits at each
// position, which rectangles are merged (and whether each merged cell is the
// same object), which segment (by a style it carries, copied with it) lies at
// each position, and the column and row sizes.

#include "CellModelSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sstream>
#include <vector>

namespace {

// Random operations run on a real manager and on a plain model made of vectors and maps, and the
// two are compared after each accepted step. TSequence draws an operation; Do applies it to both
// sides, or checks that an invalid call throws and leaves the stored bytes unchanged; Compare
// checks sizes, cells, merges and segments. A mark of 0 in the plain model means the step made the
// item. Compare then numbers it on both sides, so it has to run before the next step.
struct TArea {
    int left, top, right, bottom;
    int tag; // 0: a cell made by the step
    bool Single() const { return left == right && top == bottom; }
    // Edges are inclusive: columns 0 to 1 and 1 to 2 overlap, while 0 to 1 and 2 to 3 merely
    // touch.
    bool Overlaps(const TArea& other) const
    {
        return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
    }
    // An equal area counts as held, so merging the same rectangle again doesn't make it grow.
    bool Holds(const TArea& other) const
    {
        return left <= other.left && other.right <= right && top <= other.top && other.bottom <= bottom;
    }
    bool Covers(int column, int row) const { return left <= column && column <= right && top <= row && row <= bottom; }
};

// A vertical segment is the left edge of the cell at its position, a horizontal one the top edge.
// The far edges take the next column or row, so a grid of 2 columns and 3 rows has 9 vertical and
// 8 horizontal segments.
struct TKey {
    int column, row;
    bool vertical;
    auto operator<=>(const TKey&) const = default;
};

// What the grid should be.  Column operations only; row operations run on
// the transposed model.
struct TPlainGrid {
    int columns = 0;
    int rows = 0;
    std::vector<std::vector<int>> tags; // [column][row]; 0: a cell made by the step
    std::vector<TArea> merges;
    std::map<TKey, int> styles; // 0: a segment made by the step
    std::vector<double> widths, heights;

    // Applying this twice gives the starting model back. Keys swap column and row and flip their
    // orientation: the vertical line (2, 1) becomes the horizontal line (1, 2).
    void Transpose()
    {
        std::vector<std::vector<int>> turned(std::size_t(rows), std::vector<int>(std::size_t(columns), 0));
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                turned[r][c] = tags[c][r];
        tags = std::move(turned);
        for (TArea& area : merges)
            area = {area.top, area.left, area.bottom, area.right, area.tag};
        std::map<TKey, int> turnedStyles;
        for (const auto& [key, style] : styles)
            turnedStyles[{key.row, key.column, !key.vertical}] = style;
        styles = std::move(turnedStyles);
        std::swap(columns, rows);
        std::swap(widths, heights);
    }

    // emplace leaves existing keys alone, so a line shared with the previous column keeps its
    // style and only new lines get 0.
    void AddMissingSegments(int column)
    {
        for (int r = 0; r < rows; ++r)
            for (const TKey key : {TKey{column, r, true}, TKey{column, r, false}, TKey{column + 1, r, true},
                                   TKey{column, r + 1, false}})
                styles.emplace(key, 0);
    }

    void SetColumns(int count)
    {
        if (count < columns) {
            std::vector<TArea> kept;
            for (TArea area : merges) {
                if (area.left >= count)
                    continue;
                // An area cut by the new edge becomes a new merged cell, hence tag 0. With count
                // 2, an area over columns 1 to 3 shrinks to column 1; if it is also one row high,
                // a single cell is left and the merge goes.
                if (area.right >= count) {
                    area = {area.left, area.top, count - 1, area.bottom, 0};
                    if (area.Single())
                        continue;
                }
                kept.push_back(area);
            }
            merges = kept;
            std::erase_if(styles, [count](const auto& entry) {
                const TKey& key = entry.first;
                return count == 0 || (key.vertical ? key.column > count : key.column >= count);
            });
        }
        tags.resize(std::size_t(count), std::vector<int>(std::size_t(rows), 0));
        // The loop starts at the old column count, so columns may only be updated after it.
        for (int c = columns; c < count; ++c)
            AddMissingSegments(c);
        widths.resize(std::size_t(count), 0);
        columns = count;
    }

    void InsertColumns(int index, int count, double width)
    {
        for (TArea& area : merges) {
            // An area is widened only if the new columns fall strictly inside it. For columns 1 to
            // 2, inserting two at 2 gives 1 to 4, while inserting them at 1 moves the area to 3 to
            // 4. The merged cell stays the same object, so the tag is kept.
            if (area.left < index && index <= area.right) {
                area.right += count;
            } else if (area.left >= index) {
                area.left += count;
                area.right += count;
            }
        }
        tags.insert(tags.begin() + index, std::size_t(count), std::vector<int>(std::size_t(rows), 0));
        std::map<TKey, int> moved;
        for (const auto& [key, style] : styles)
            moved[{key.column >= index ? key.column + count : key.column, key.row, key.vertical}] = style;
        for (int line = index; line < index + count; ++line) {
            for (int r = 0; r < rows; ++r)
                moved[{line, r, true}] = index > 0 ? moved.at({index + count, r, true}) : 0;
            // There is one more horizontal line than there are rows, but none at all when there
            // are no rows.
            for (int r = 0; r <= rows && rows > 0; ++r)
                moved[{line, r, false}] = 0;
        }
        styles = std::move(moved);
        widths.insert(widths.begin() + index, std::size_t(count), width);
        columns += count;
    }

    bool LineInside(int line, int row) const
    {
        for (const TArea& area : merges)
            if (area.left < line && line <= area.right && area.top <= row && row <= area.bottom)
                return true;
        return false;
    }

    void DeleteColumn(int index)
    {
        std::map<TKey, int> kept;
        // Deleting the last column leaves no segments. Otherwise both vertical lines of the
        // deleted column are skipped in this loop, and one of them is put back per row below.
        if (columns > 1) {
            for (const auto& [key, style] : styles) {
                if (key.vertical ? (key.column == index || key.column == index + 1) : key.column == index)
                    continue;
                kept[{key.column > index ? key.column - 1 : key.column, key.row, key.vertical}] = style;
            }
            // The line after the deleted one stays (before it at the far
            // edge), unless it lies inside a merged cell and the other does not.
            for (int r = 0; r < rows; ++r) {
                bool leading = index == columns - 1;
                const bool keptInside = LineInside(leading ? index : index + 1, r);
                const bool otherInside = LineInside(leading ? index + 1 : index, r);
                if (keptInside && !otherInside)
                    leading = !leading;
                kept[{index, r, true}] = styles.at({leading ? index : index + 1, r, true});
            }
        }
        styles = std::move(kept);
        std::vector<TArea> areas;
        for (TArea area : merges) {
            if (area.left == index && area.right == index)
                continue;
            // The left edge needs no change because the next column slides into its place. Unlike
            // a cut in SetColumns, shrinking here keeps the tag: the merged cell remains the same
            // object.
            if (area.left <= index && index <= area.right) {
                --area.right;
                if (area.Single())
                    continue;
            } else if (area.left > index) {
                --area.left;
                --area.right;
            }
            areas.push_back(area);
        }
        merges = areas;
        tags.erase(tags.begin() + index);
        widths.erase(widths.begin() + index);
        --columns;
    }

    // Only the top left corner counts. An area that starts inside the rectangle is removed even if
    // it reaches beyond it, and one that starts outside stays.
    void UnmergeInside(const TArea& rect)
    {
        std::erase_if(merges, [&](const TArea& area) { return rect.Covers(area.left, area.top); });
    }

    // Returns whether a merged cell results. A single position merges nothing, but still removes
    // an area that starts there.
    bool Merge(TArea rect)
    {
        if (rect.Single()) {
            UnmergeInside(rect);
            return false;
        }
        // Growing can reach an area already passed in the loop, so passes repeat until nothing
        // changes. From (0, 0)-(1, 1), an area at (1, 0)-(2, 0) widens the rectangle to column 2,
        // where it may meet one at (2, 1)-(2, 2) and grow to row 2.
        for (bool grown = true; grown;) {
            grown = false;
            for (const TArea& area : merges)
                if (rect.Overlaps(area) && !rect.Holds(area)) {
                    rect = {std::min(rect.left, area.left), std::min(rect.top, area.top),
                            std::max(rect.right, area.right), std::max(rect.bottom, area.bottom), 0};
                    grown = true;
                }
        }
        // After growing, each area it touches lies wholly inside, so testing the corner is enough
        // to remove them all.
        UnmergeInside(rect);
        rect.tag = 0;
        merges.push_back(rect);
        return true;
    }
};

// One random run: a real model and the plain one, driven side by side.
class TSequence {
public:
    explicit TSequence(unsigned seed) : m_random(seed), m_model(std::make_unique<TTaggedManager>()) {}

    // Starts from a grid with merged areas stored without the Merged flag.
    void StartFromStoredSpanningCells()
    {
        Do("start", [](TCellManager& m) { m.SetColumnCount(5); m.SetRowCount(5); },
           [](TPlainGrid& g) { g.SetColumns(5); g.Transpose(); g.SetColumns(5); g.Transpose(); });
        // The three areas span both directions, columns only and rows only.
        for (const TArea& area : {TArea{0, 0, 1, 1, 0}, TArea{3, 1, 4, 1, 0}, TArea{2, 3, 2, 4, 0}})
            Do("merge", [&](TCellManager& m) { m.MergeCells(area.left, area.top, area.right, area.bottom); },
               [&](TPlainGrid& g) { g.Merge(area); });
        for (int i = 0; i < m_model->Cells().Count(); ++i)
            if (TCell* cell = m_model->Cells().Items(i); cell->Merged) {
                // Without the flag, inner lines may be shown, so they are made visible as well.
                // Storing and loading then checks that this form survives the stream.
                cell->Merged = false;
                for (int c = cell->Column; c <= cell->LastColumn(); ++c)
                    for (int r = cell->Row; r <= cell->LastRow(); ++r)
                        for (TCellBorder* border : {Segment(*m_model, c, r, true), Segment(*m_model, c, r, false)})
                            border->Hidden = false;
            }
        m_model = Loaded(*m_model, Stored(*m_model));
        ASSERT_TRUE(Consistent(*m_model));
    }

    void Run(int steps)
    {
        // An ASSERT leaves only the function it stands in, so the loop has to ask for fatal
        // failures itself. This also skips the run when the setup failed.
        for (m_step = 0; m_step < steps && !testing::Test::HasFatalFailure(); ++m_step)
            RandomStep();
    }

private:
    // Both ends are inclusive, and low must not exceed high. The standard doesn't fix how the
    // distribution uses the generator, so a seed may give another sequence with a different
    // standard library.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    void RandomStep()
    {
        const int columns = m_plain.columns;
        const int rows = m_plain.rows;
        // The draw works as a percentage: 16 for setting counts, 24 each for inserting and
        // deleting, 22 for merging, 10 for unmerging and 2 each for copying and for storing.
        const int kind = Pick(0, 99);
        std::ostringstream what;
        if (kind < 8) {
            // Only kind 0 can draw -1, which keeps refused calls rare.
            const int count = Pick(kind < 1 ? -1 : 0, 7);
            what << "SetColumnCount(" << count << ")";
            Do(what.str(), [=](TCellManager& m) { m.SetColumnCount(count); },
               [=](TPlainGrid& g) { g.SetColumns(count); }, count >= 0);
        } else if (kind < 16) {
            const int count = Pick(0, 7);
            what << "SetRowCount(" << count << ")";
            Do(what.str(), [=](TCellManager& m) { m.SetRowCount(count); },
               [=](TPlainGrid& g) { g.Transpose(); g.SetColumns(count); g.Transpose(); });
        } else if (kind < 40) {
            const bool onColumns = kind < 28;
            const int along = onColumns ? columns : rows;
            const int index = Pick(-1, along);
            // From 9 columns or rows on, nothing more is inserted, so inserting can't take the
            // grid past 11. The index range includes one bad value at either end.
            const int count = along >= 9 ? 0 : Pick(-1, 3);
            // The size is a whole number, so the conversion to int for rows loses nothing and the
            // heights still compare equal.
            const double size = Pick(1, 500);
            what << (onColumns ? "InsertColumns(" : "InsertRows(") << index << ", " << count << ", " << size << ")";
            const bool valid = index >= 0 && index < along && count >= 0;
            Do(what.str(),
               [=](TCellManager& m) {
                   if (onColumns)
                       m.InsertColumns(index, count, size);
                   else
                       m.InsertRows(index, count, int(size));
               },
               [=](TPlainGrid& g) {
                   if (!onColumns)
                       g.Transpose();
                   g.InsertColumns(index, count, size);
                   if (!onColumns)
                       g.Transpose();
               },
               valid);
        } else if (kind < 64) {
            const bool onColumns = kind < 52;
            const int along = onColumns ? columns : rows;
            const int index = Pick(-1, along);
            const int count = Pick(0, 3);
            what << (onColumns ? "DeleteColumns(" : "DeleteRows(") << index << ", " << count << ")";
            // A count of 0 is refused here, while inserting 0 is a valid call that changes
            // nothing.
            const bool valid = count >= 1 && index >= 0 && index + count <= along;
            Do(what.str(),
               [=](TCellManager& m) {
                   if (onColumns)
                       m.DeleteColumns(index, count);
                   else
                       m.DeleteRows(index, count);
               },
               [=](TPlainGrid& g) {
                   if (!onColumns)
                       g.Transpose();
                   // The index stays the same because the next column slides into it after each
                   // deletion.
                   for (int i = 0; i < count; ++i)
                       g.DeleteColumn(index);
                   if (!onColumns)
                       g.Transpose();
               },
               valid);
        } else if (kind < 86) {
            // Braces evaluate their elements from left to right, so the order of the random draws
            // is fixed.
            TArea rect{Pick(-1, columns), Pick(-1, rows), 0, 0, 0};
            // The range runs from an empty rectangle to four columns wide, and at most one column
            // past the edge.
            rect.right = Pick(rect.left - 1, std::min(columns, rect.left + 3));
            rect.bottom = Pick(rect.top - 1, std::min(rows, rect.top + 3));
            what << "MergeCells(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
            const bool empty = rect.left > rect.right || rect.top > rect.bottom;
            const bool inside = rect.left >= 0 && rect.top >= 0 && rect.right < columns && rect.bottom < rows;
            const TCell* merged = nullptr;
            bool expectMerged = false;
            // An empty rectangle is valid even outside the grid and merges nothing. If the call is
            // refused, merged stays null and expectMerged false, so the comparison below still
            // holds.
            Do(what.str(), [&](TCellManager& m) { merged = m.MergeCells(rect.left, rect.top, rect.right, rect.bottom); },
               [&](TPlainGrid& g) { expectMerged = !empty && g.Merge(rect); }, empty || inside);
            EXPECT_EQ(merged != nullptr, expectMerged) << "step " << m_step << " " << what.str();
        } else if (kind < 92) {
            // Positions outside the grid are valid here and change nothing.
            const int column = Pick(-1, columns);
            const int row = Pick(-1, rows);
            what << "UnmergeCell(" << column << ", " << row << ")";
            Do(what.str(), [=](TCellManager& m) { m.UnmergeCell(column, row); },
               [=](TPlainGrid& g) { g.UnmergeInside({column, row, column, row, 0}); });
        } else if (kind < 96) {
            // The corners are drawn independently, so they may be reversed. Such a rectangle
            // covers no position and must leave the grid alone.
            const TArea rect{Pick(-1, columns), Pick(-1, rows), Pick(-1, columns), Pick(-1, rows), 0};
            what << "UnmergeCells(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
            Do(what.str(), [=](TCellManager& m) { m.UnmergeCells(rect.left, rect.top, rect.right, rect.bottom); },
               [=](TPlainGrid& g) { g.UnmergeInside(rect); });
        } else if (kind < 98) {
            auto copy = std::make_unique<TTaggedManager>();
            copy->CopyFrom(*m_model);
            // The copy replaces the model, so later steps also test that it can be worked on.
            m_model = std::move(copy);
            Compare("CopyFrom");
        } else {
            const QByteArray stored = Stored(*m_model);
            m_model = Loaded(*m_model, stored);
            // Storing the loaded model again has to give the same bytes.
            EXPECT_EQ(Stored(*m_model), stored) << "step " << m_step;
            Compare("stored and loaded");
        }
    }

    // Runs a step on both models; a call the plain model calls invalid must
    // be refused and change nothing.
    void Do(const std::string& what, const std::function<void(TCellManager&)>& real,
            const std::function<void(TPlainGrid&)>& plain, bool valid = true)
    {
        if (!valid) {
            const QByteArray before = Stored(*m_model);
            EXPECT_THROW(real(*m_model), Exception) << "step " << m_step << " " << what;
            EXPECT_EQ(Stored(*m_model), before) << "step " << m_step << " " << what;
            return;
        }
        try {
            real(*m_model);
        } catch (const Exception& error) {
            FAIL() << "seed step " << m_step << " " << what << ": " << error.Message().toStdString();
        }
        // The plain model moves on only after the real call has succeeded.
        plain(m_plain);
        Compare(what);
    }

    void Compare(const std::string& what)
    {
        SCOPED_TRACE(testing::Message() << "step " << m_step << " " << what);
        // The invariants and counts come first because the loops below look up each position
        // without checking it.
        ASSERT_TRUE(Consistent(*m_model));
        ASSERT_EQ(m_model->ColumnCount(), m_plain.columns);
        ASSERT_EQ(m_model->RowCount(), m_plain.rows);
        for (int c = 0; c < m_plain.columns; ++c)
            ASSERT_EQ(m_model->Columns().GetSize(c), m_plain.widths[c]) << "width " << c;
        for (int r = 0; r < m_plain.rows; ++r)
            ASSERT_EQ(m_model->Rows().GetSize(r), m_plain.heights[r]) << "height " << r;
        for (int c = 0; c < m_plain.columns; ++c)
            for (int r = 0; r < m_plain.rows; ++r)
                ASSERT_TRUE(SameTag(Tagged(m_model->GetCell(c, r, cfNotMerged)), m_plain.tags[c][r]))
                    << "grid cell " << c << "," << r;
        int merged = 0;
        // Cells are counted by flag or by span, because those loaded from the stored form may lack
        // Merged.
        for (int i = 0; i < m_model->Cells().Count(); ++i)
            if (const TCell* cell = m_model->Cells().Items(i);
                cell->Merged || cell->NumberOfColumns > 1 || cell->NumberOfRows > 1)
                ++merged;
        ASSERT_EQ(merged, int(m_plain.merges.size()));
        for (TArea& area : m_plain.merges) {
            // The merged cell lies over the hidden grid cells and is the visible one at its
            // corner. Together with the equal count, finding each area shows that there are no
            // extra merges.
            TCell* cell = m_model->GetCell(area.left, area.top, cfVisible);
            ASSERT_EQ(cell->LastColumn(), area.right) << "merged cell at " << area.left << "," << area.top;
            ASSERT_EQ(cell->LastRow(), area.bottom) << "merged cell at " << area.left << "," << area.top;
            ASSERT_TRUE(SameTag(Tagged(cell), area.tag)) << "merged cell at " << area.left << "," << area.top;
        }
        // The count catches segments the real model lacks; the loop catches those at a wrong
        // position or with a wrong style.
        ASSERT_EQ(m_model->Borders().Count(), int(m_plain.styles.size()));
        for (int i = 0; i < m_model->Borders().Count(); ++i) {
            TTaggedBorder* border = Tagged(m_model->Borders().Items(i));
            const auto found = m_plain.styles.find({border->Column, border->Row, border->Vertical});
            ASSERT_NE(found, m_plain.styles.end()) << SegmentText(*border).toStdString();
            ASSERT_TRUE(SameStyle(border, found->second)) << SegmentText(*border).toStdString();
        }
    }

    // Items made by the step carry 0 on both sides and are numbered now.
    template <typename Item>
    bool SameMark(Item* item, int& expected, int (Item::*get)() const, void (Item::*set)(int))
    {
        if ((item->*get)() != expected)
            return false;
        // expected is a reference into the plain model, so both sides get the same number.
        // Counting starts at 1, which keeps 0 for items made by a step, and cells and segments
        // share the counter.
        if (expected == 0)
            (item->*set)(expected = ++m_lastTag);
        return true;
    }
    bool SameTag(TTaggedCell* cell, int& expected)
    {
        return SameMark(cell, expected, &TTaggedCell::Tag, &TTaggedCell::SetTag);
    }
    bool SameStyle(TTaggedBorder* border, int& expected)
    {
        return SameMark(border, expected, &TTaggedBorder::Style, &TTaggedBorder::SetStyle);
    }

    std::mt19937 m_random;
    std::unique_ptr<TTaggedManager> m_model;
    TPlainGrid m_plain;
    int m_step = 0;
    int m_lastTag = 0;
};

TEST(cellsGridSequence, RandomOperationsKeepTheGridRight)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 20240607u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TSequence sequence(seed);
        sequence.Run(4000);
        // The first failing seed ends the test, so its trace isn't buried under later ones.
        if (HasFatalFailure())
            return;
    }
}

TEST(cellsGridSequence, RandomOperationsFromStoredSpanningCells)
{
    for (unsigned seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TSequence sequence(seed);
        // Marks given during this setup carry over into the random steps, which start from a 5 by
        // 5 grid instead of an empty one.
        sequence.StartFromStoredSpanningCells();
        sequence.Run(3000);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
