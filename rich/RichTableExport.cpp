// The formatted table described to the exports that keep tables as tables:
// each drawn copy as a grid of its cells (merged ones with their spans) and
// the segments its drawing draws, with their own line styles.

#include "host/base/Rounding.h"
#include "rich/RichTableView.h"

#include <QSet>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// The widths between the pixel lines of a size list drawn from Origin at
// scale 1: line k at Round(S(k)) + Origin, as the drawing places them.
std::vector<double> LineGaps(const TCellSizeList& sizes, int origin)
{
    std::vector<double> gaps;
    gaps.reserve(size_t(sizes.Count()));
    double sum = 0;
    int line = origin;
    for (int i = 0; i < sizes.Count(); ++i) {
        sum += sizes.GetSize(i);
        const int next = Round(sum) + origin;
        gaps.push_back(std::max(0, next - line));
        line = std::max(line, next);
    }
    return gaps;
}

TGridLine SegmentLine(const TRichTableViewBorder& border)
{
    TGridLine line;
    line.color = border.Color();
    line.doubled = border.Double();
    line.width = border.Double() ? 3 * border.Width() : border.Width();
    line.style = border.Style() == psInsideFrame ? psSolid : border.Style();
    line.mode = border.Mode();
    return line;
}

bool Drawn(const TRichTableViewBorder& border)
{
    return border.Visible() && !border.Hidden && border.Width() > 0 && border.Style() != psClear;
}

TGridFont GridFont(const TFont& font)
{
    return {font.Name(), font.EffectiveSize(), font.Style(), font.Color()};
}

// Below starts where Above ends, over the same columns: two copies of the
// table one right under the other.
bool DirectlyBelow(const TExportGrid& above, const TExportGrid& below)
{
    return above.left == below.left && above.columnWidths == below.columnWidths &&
           above.top + above.Height() == below.top;
}

// The columns where a filled cell of the grid's first row has no top line
// (a merged run going on).
std::vector<int> CoveredTopColumns(const TExportGrid& grid)
{
    std::vector<int> covered;
    for (const TGridCell& cell : grid.cells) {
        if (cell.row != 0 || cell.fill == clNone)
            continue;
        for (int c = cell.column; c < cell.column + cell.columnSpan; ++c) {
            const bool topDrawn =
                std::any_of(grid.segments.begin(), grid.segments.end(),
                            [c](const TGridSegment& s) { return !s.vertical && s.row == 0 && s.column == c; });
            if (!topDrawn)
                covered.push_back(c);
        }
    }
    return covered;
}

// A copy is drawn over the copies before it: where a filled cell of its first
// row has no top line, its fill covers the bottom line of the copy drawn
// right above it.  The exported grids leave that line out too, so a merged
// run shows as one block as it does on the page.
void DropCoveredCopyEdges(std::vector<TExportGrid>& grids)
{
    // The grids before the one looked at, by where their bottom line starts:
    // only those can lie right above it.
    std::map<std::pair<double, double>, std::vector<size_t>> endingAt;
    for (size_t j = 0; j < grids.size(); ++j) {
        const TExportGrid& below = grids[j];
        const std::vector<int> covered = CoveredTopColumns(below);
        const auto above = endingAt.find({below.left, below.top});
        if (!covered.empty() && above != endingAt.end())
            for (size_t i : above->second) {
                TExportGrid& grid = grids[i];
                if (!DirectlyBelow(grid, below))
                    continue;
                const int bottomRow = int(grid.rowHeights.size());
                std::erase_if(grid.segments, [&](const TGridSegment& s) {
                    return !s.vertical && s.row == bottomRow &&
                           std::find(covered.begin(), covered.end(), s.column) != covered.end();
                });
            }
        endingAt[{below.left, below.top + below.Height()}].push_back(j);
    }
}

} // namespace

void TfrxRichTableView::RecordTableAt(int left, int top, int, int)
{
    TExportGrid grid;
    grid.left = left;
    grid.top = top;
    grid.columnWidths = LineGaps(Columns(), left);
    grid.rowHeights = LineGaps(Rows(), top);
    const bool content = m_recording->request.content;
    const TCellList& cells = Model().Cells();
    QSet<const TCellBorder*> listed;
    TFont cellFont;
    for (int i = 0; i < cells.Count(); ++i) {
        auto& cell = static_cast<TRichTableViewCell&>(*cells.Items(i));
        if (cell.Hidden)
            continue;
        TGridCell out;
        out.column = cell.Column;
        out.row = cell.Row;
        out.columnSpan = cell.NumberOfColumns;
        out.rowSpan = cell.NumberOfRows;
        if (content) {
            // The text, and the events, as the drawing of the cell has them.
            out.text = cell.Text;
            CellDisplayText(&Model(), &cell, out.text);
            // A run at the top of a part shows what the drawing shows there.
            if (CurrentTableRow() == 0 && DrawsMergedRuns() && JoinsCopies(cell))
                out.text = RunValue(cell);
            out.hAlign = cell.HAlign;
            out.vAlign = cell.VAlign;
            out.wordWrap = cell.WordWrap;
            out.font = GridFont(cell.ApplyFont(&cellFont) ? cellFont : m_drawingFont);
            // A clear brush is filled like a solid one; hatches have no
            // cell fill in the exported formats.
            if ((cell.Style == bsSolid || cell.Style == bsClear) && cell.Color != clNone)
                out.fill = cell.Color;
            const TTextMargins& margins = *cell.TextMargins();
            out.marginLeft = margins.Left;
            out.marginTop = margins.Top;
            out.marginRight = margins.Right;
            out.marginBottom = margins.Bottom;
            if (!OnDrawCell().isEmpty())
                m_recording->pictureCells.emplace_back(m_recording->grids.size(), grid.cells.size());
        }
        grid.cells.push_back(std::move(out));
        // The segments the drawing draws: each cell's left and top ones, the
        // right and bottom ones of the cells on the grid's edge.
        const auto add = [&](const TCellBorders& side) {
            for (TCellBorder* item : side.List()) {
                const auto& border = static_cast<const TRichTableViewBorder&>(*item);
                if (Drawn(border) && !listed.contains(&border)) {
                    listed.insert(&border);
                    grid.segments.push_back({border.Column, border.Row, border.Vertical, SegmentLine(border)});
                }
            }
        };
        add(cell.LeftBorders);
        add(cell.TopBorders);
        if (cell.IsLastColumn())
            add(cell.RightBorders);
        if (cell.IsLastRow())
            add(cell.BottomBorders);
    }
    m_recording->grids.push_back(std::move(grid));
    m_recordedCopies.push_back(TableIndex());
}

void TfrxRichTableView::JoinRunCopies(std::vector<TExportGrid>& grids) const
{
    // A cell of Copy that goes on with a merged run ending at the stack's
    // bottom row line (Offset) lengthens the run's cell instead.
    const auto joinRun = [this](TExportGrid& stack, const TGridCell& cell, int copy, int offset) {
        TCell* found = nullptr;
        if (!Model().Cells().FindCell(cell.column, cell.row, found, cfVisible))
            return false;
        const auto& modelCell = static_cast<const TRichTableViewCell&>(*found);
        if (!JoinsCopies(modelCell) || !ContinuesRun(copy, modelCell))
            return false;
        const auto head = std::find_if(stack.cells.begin(), stack.cells.end(), [&](const TGridCell& c) {
            return c.column == cell.column && c.row + c.rowSpan == offset;
        });
        if (head == stack.cells.end())
            return false;
        head->rowSpan += cell.rowSpan;
        return true;
    };
    std::vector<TExportGrid> joined;
    for (size_t k = 0; k < grids.size(); ++k) {
        TExportGrid& grid = grids[k];
        TExportGrid* stack = joined.empty() ? nullptr : &joined.back();
        if (!stack || !DirectlyBelow(*stack, grid)) {
            joined.push_back(std::move(grid));
            continue;
        }
        const int offset = int(stack->rowHeights.size());
        stack->rowHeights.insert(stack->rowHeights.end(), grid.rowHeights.begin(), grid.rowHeights.end());
        const int copy = k < m_recordedCopies.size() ? m_recordedCopies[k] : -1;
        for (TGridCell& cell : grid.cells) {
            if (joinRun(*stack, cell, copy, offset))
                continue;
            cell.row += offset;
            stack->cells.push_back(std::move(cell));
        }
        for (TGridSegment& segment : grid.segments) {
            segment.row += offset;
            // This copy is drawn over the one above: its top line replaces
            // the line there.
            if (!segment.vertical && segment.row == offset)
                std::erase_if(stack->segments, [&](const TGridSegment& s) {
                    return !s.vertical && s.row == offset && s.column == segment.column;
                });
            stack->segments.push_back(segment);
        }
    }
    grids = std::move(joined);
}

std::vector<TExportGrid> TfrxRichTableView::ExportGrids(const TGridRequest& request)
{
    // The frame is painted over a single copy, never over repeated ones.
    m_recordedCopies.clear();
    std::vector<TExportGrid> grids =
        RecordExportGrids(*this, m_recording, request, IsDesigning() || !RepeatMode()->Enabled());
    DropCoveredCopyEdges(grids);
    if (DrawsMergedRuns())
        JoinRunCopies(grids);
    return grids;
}
