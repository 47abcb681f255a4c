/*
 * Answers what covers a grid position and which line runs along a cell's side, from two indexes
 * built once in the constructor: a row-by-row array of cell indexes and a hash of segments. The
 * side look-ups all go through FirstAlong, over spans cut by ColumnSpan and RowSpan. Both indexes
 * refer into the grid handed in, so that grid must outlive the map and stay unchanged.
 */
#include "host/export/GridMap.h"
#include <algorithm>

TGridMap::TGridMap(const TExportGrid& grid)
    : m_grid(grid), m_columns(int(grid.columnWidths.size())), m_rows(int(grid.rowHeights.size())),
      m_cover(size_t(m_columns) * size_t(m_rows), -1)
{
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        const TGridCell& cell = grid.cells[i];
        // A start inside the grid plus the cut spans keeps every index below within m_cover.
        if (cell.column < 0 || cell.row < 0 || cell.column >= m_columns || cell.row >= m_rows)
            continue;
        for (int r = cell.row; r < cell.row + RowSpan(cell); ++r)
            for (int c = cell.column; c < cell.column + ColumnSpan(cell); ++c) {
                int& slot = m_cover[size_t(r) * size_t(m_columns) + size_t(c)];
                // Where cells overlap, the one earlier in the list keeps the position.
                if (slot < 0)
                    slot = int(i);
            }
    }
    for (const TGridSegment& segment : grid.segments)
        m_segments[Key(segment.column, segment.row, segment.vertical)] = &segment.line;
}

const TGridCell* TGridMap::CellAt(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return nullptr;
    const int index = m_cover[size_t(row) * size_t(m_columns) + size_t(column)];
    return index < 0 ? nullptr : &m_grid.cells[size_t(index)];
}

bool TGridMap::StartsCell(int column, int row) const
{
    const TGridCell* cell = CellAt(column, row);
    return cell && cell->column == column && cell->row == row;
}

const TGridLine* TGridMap::Segment(int column, int row, bool vertical) const
{
    const auto found = m_segments.find(Key(column, row, vertical));
    return found == m_segments.end() ? nullptr : found->second;
}

const TGridLine* TGridMap::FirstAlong(int column, int row, bool vertical, int count) const
{
    for (int i = 0; i < count; ++i)
        if (const TGridLine* line = vertical ? Segment(column, row + i, true) : Segment(column + i, row, false))
            return line;
    return nullptr;
}

const TGridLine* TGridMap::LeftSide(const TGridCell& cell) const
{
    return FirstAlong(cell.column, cell.row, true, RowSpan(cell));
}

const TGridLine* TGridMap::RightSide(const TGridCell& cell) const
{
    // The right side is the vertical line at the column after the cell: column 2 with span 3 reads
    // column 5.
    return FirstAlong(cell.column + ColumnSpan(cell), cell.row, true, RowSpan(cell));
}

const TGridLine* TGridMap::TopSide(const TGridCell& cell) const
{
    return FirstAlong(cell.column, cell.row, false, ColumnSpan(cell));
}

const TGridLine* TGridMap::BottomSide(const TGridCell& cell) const
{
    return FirstAlong(cell.column, cell.row + RowSpan(cell), false, ColumnSpan(cell));
}

int TGridMap::ColumnSpan(const TGridCell& cell) const
{
    // With 10 columns, a span of 5 at column 8 becomes 2, and a span of 0 becomes 1.
    return std::clamp(cell.columnSpan, 1, std::max(1, m_columns - cell.column));
}

int TGridMap::RowSpan(const TGridCell& cell) const
{
    return std::clamp(cell.rowSpan, 1, std::max(1, m_rows - cell.row));
}
