/*
 * Compares a cell model with the grid rules and returns a message for the first rule broken, or an
 * empty string. It sorts the cells into a map of grid cells and covering spans, then checks the
 * segments, the side lists of spans, the cell index and, for a full check, the hidden segments and
 * size lists. The order matters: later steps read map slots and first side segments without
 * testing them, because earlier steps have returned if one was absent.
 */
#include "cells/CellGridCheck.h"
#include "cells/CellManager.h"

#include <vector>

namespace {

QString At(int column, int row)
{
    return QStringLiteral("(%1, %2)").arg(column).arg(row);
}

QString SegmentAt(int column, int row, bool vertical)
{
    return QStringLiteral("(%1, %2, %3)")
        .arg(column)
        .arg(row)
        .arg(vertical ? QStringLiteral("вертикальный") : QStringLiteral("горизонтальный"));
}

// The grid as the check sees it: the grid cell and the merged cell covering
// each position.
class TGridMap {
public:
    // The product is taken in 64 bits, as two int counts can overflow an int. Both arrays start as
    // nulls, and m_cover takes its size from m_grid, so m_grid must stay declared before it.
    TGridMap(int columns, int rows)
        : m_columns(columns), m_rows(rows), m_grid(std::size_t(qint64(columns) * rows)),
          m_cover(m_grid.size())
    {
    }
    // Takes 64-bit values so that callers can pass the far corner of a span without overflow.
    bool Inside(qint64 column, qint64 row) const
    {
        return column >= 0 && row >= 0 && column < m_columns && row < m_rows;
    }
    // Grid and Cover do not check their arguments; a position from a cell has to pass Inside
    // first.
    TCell*& Grid(int column, int row) { return m_grid[Slot(column, row)]; }
    TCell*& Cover(int column, int row) { return m_cover[Slot(column, row)]; }
    // The merged cell that has the segment strictly inside it, if any.
    TCell* Around(const TCellBorder& border)
    {
        const int c = border.Column;
        const int r = border.Row;
        // A segment on the grid's outer edge has a cell on one side only, so nothing can surround
        // it. With 3 columns these are the vertical segments at columns 0 and 3. The test also
        // keeps the Cover lookups below within the arrays.
        if (border.Vertical ? (c <= 0 || c >= m_columns || r < 0 || r >= m_rows)
                            : (r <= 0 || r >= m_rows || c < 0 || c >= m_columns))
            return nullptr;
        // The segment is inside a span when the same span covers both its sides. For a span over
        // columns 1 and 2, the vertical segment at column 2 has it on both sides, while the one at
        // column 1 has it only on the right and is an edge. Two uncovered sides give null as well.
        TCell* here = Cover(c, r);
        TCell* before = border.Vertical ? Cover(c - 1, r) : Cover(c, r - 1);
        return here == before ? here : nullptr;
    }

private:
    // Row by row: with 4 columns, column 1 of row 2 is slot 9.
    std::size_t Slot(int column, int row) const { return std::size_t(qint64(row) * m_columns + column); }
    int m_columns;
    int m_rows;
    std::vector<TCell*> m_grid;
    std::vector<TCell*> m_cover;
};

// Checks that one side of a grid cell holds exactly the one segment expected there. The count is
// tested first, since Items(0) raises an error on an empty side.
QString SideFault(const TCellBorderList& borders, const TCell& cell, const TCellBorders& side,
                  const char* name, int column, int row, bool vertical)
{
    const QString where = QStringLiteral("у ячейки %1 %2 сторона").arg(At(cell.Column, cell.Row), QLatin1String(name));
    if (side.Count() != 1)
        return QStringLiteral("%1 держит %2 отрезков").arg(where).arg(side.Count());
    const TCellBorder* border = side.Items(0);
    // A segment of another list could have the right position and still not be the shared one.
    if (border->Collection() != &borders)
        return QStringLiteral("%1 держит отрезок не из списка таблицы").arg(where);
    if (border->Column != column || border->Row != row || border->Vertical != vertical)
        return QStringLiteral("%1 держит отрезок %2 вместо %3")
            .arg(where, SegmentAt(border->Column, border->Row, border->Vertical), SegmentAt(column, row, vertical));
    // The index must return this very object, not another segment with the same key.
    TCellBorder* found = nullptr;
    if (!borders.FindBorder(column, row, vertical, found) || found != border)
        return QStringLiteral("индекс отрезков не находит отрезок %1").arg(SegmentAt(column, row, vertical));
    return {};
}

// The side lists a merged cell must hold, from the grid cells along its edges.
QString MergedSidesFault(TGridMap& map, const TCell& cell)
{
    // Collected in side list order. A cell at (1, 1) spanning 2 columns and 3 rows needs top
    // segments at columns 1 and 2 and left segments at rows 1, 2 and 3. Items(0) relies on
    // SideFault having passed for every grid cell.
    QList<TCellBorder*> left, top, right, bottom;
    for (int c = cell.Column; c <= cell.LastColumn(); ++c) {
        top.append(map.Grid(c, cell.Row)->TopBorders.Items(0));
        bottom.append(map.Grid(c, cell.LastRow())->BottomBorders.Items(0));
    }
    for (int r = cell.Row; r <= cell.LastRow(); ++r) {
        left.append(map.Grid(cell.Column, r)->LeftBorders.Items(0));
        right.append(map.Grid(cell.LastColumn(), r)->RightBorders.Items(0));
    }
    // The lists are compared by pointer and in order, so the right segments in a different order
    // are a fault too.
    const std::pair<const char*, bool> sides[] = {
        {"левая", cell.LeftBorders.List() == left},
        {"верхняя", cell.TopBorders.List() == top},
        {"правая", cell.RightBorders.List() == right},
        {"нижняя", cell.BottomBorders.List() == bottom},
    };
    for (const auto& [name, right] : sides)
        if (!right)
            return QStringLiteral("у объединённой ячейки %1 %2 сторона не из внешних отрезков её клеток")
                .arg(At(cell.Column, cell.Row), QLatin1String(name));
    return {};
}

} // namespace

// The optional list is appended to, not emptied, and may have received cells even when a later
// step reports a fault.
QString CellGridFault(const TCellManager& manager, TCellGridCheck check, QList<TCell*>* spanningWithoutMerged)
{
    const int columns = manager.ColumnCount();
    const int rows = manager.RowCount();
    const TCellList& cells = manager.Cells();
    const TCellBorderList& borders = manager.Borders();
    if (columns < 0 || rows < 0)
        return QStringLiteral("отрицательное число столбцов или строк");
    const qint64 positions = qint64(columns) * rows;
    // Tested before the map is built, so the map never gets more slots than there are cells,
    // whatever the column and row counts say.
    if (positions > cells.Count())
        return QStringLiteral("ячеек меньше, чем клеток сетки (%1 из %2)").arg(cells.Count()).arg(positions);

    // Cells by kind: one grid cell per position, merged cells inside the grid.
    TGridMap map(columns, rows);
    std::vector<TCell*> merged;
    for (int i = 0; i < cells.Count(); ++i) {
        TCell* cell = cells.Items(i);
        const QString where = At(cell->Column, cell->Row);
        if (cell->NumberOfColumns < 1 || cell->NumberOfRows < 1)
            return QStringLiteral("у ячейки %1 нет клеток").arg(where);
        // A spanning cell is handled as a merged one even without the flag; such cells are
        // reported through the optional list further down.
        const bool spanning = cell->NumberOfColumns > 1 || cell->NumberOfRows > 1;
        if (!cell->Merged && !spanning) {
            if (!map.Inside(cell->Column, cell->Row))
                return QStringLiteral("ячейка %1 вне сетки").arg(where);
            // A reference to the slot, so a second grid cell at the same position finds it taken.
            TCell*& slot = map.Grid(cell->Column, cell->Row);
            if (slot)
                return QStringLiteral("две ячейки сетки в %1").arg(where);
            slot = cell;
            continue;
        }
        if (!spanning)
            return QStringLiteral("объединённая ячейка %1 занимает одну клетку").arg(where);
        if (cell->Hidden)
            return QStringLiteral("объединённая ячейка %1 скрыта").arg(where);
        // Tests the anchor and the far corner. In a 4-column grid a cell at column 2 spanning 3
        // columns ends at column 4, which is outside.
        if (!map.Inside(cell->Column, cell->Row)
            || !map.Inside(qint64(cell->Column) + cell->NumberOfColumns - 1, qint64(cell->Row) + cell->NumberOfRows - 1))
            return QStringLiteral("объединённая ячейка %1 выходит за сетку").arg(where);
        merged.push_back(cell);
    }
    // The count test above does not ensure this: 3 grid cells and 1 merged cell also make 4 cells
    // for a 2 x 2 grid.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (!map.Grid(c, r))
                return QStringLiteral("нет ячейки сетки в %1").arg(At(c, r));

    for (TCell* cell : merged)
        for (int c = cell->Column; c <= cell->LastColumn(); ++c)
            for (int r = cell->Row; r <= cell->LastRow(); ++r) {
                // An occupied slot means overlap and ends the check, so all spans together mark
                // each position at most once and the work stays linear.
                TCell*& cover = map.Cover(c, r);
                if (cover)
                    return QStringLiteral("объединённые ячейки %1 и %2 перекрываются")
                        .arg(At(cover->Column, cover->Row), At(cell->Column, cell->Row));
                cover = cell;
            }

    // Grid cells: hidden exactly under merged cells, segments in place and shared.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const TCell* cell = map.Grid(c, r);
            if (cell->Hidden != (map.Cover(c, r) != nullptr))
                return QStringLiteral("ячейка сетки %1 %2").arg(At(c, r),
                    cell->Hidden ? QStringLiteral("скрыта, но не под объединённой ячейкой")
                                 : QStringLiteral("видна под объединённой ячейкой"));
            // The right side lies on column line c + 1 and the bottom side on row line r + 1. All
            // four results are computed before the loop looks at the first.
            for (const QString& fault : {
                     SideFault(borders, *cell, cell->LeftBorders, "левая", c, r, true),
                     SideFault(borders, *cell, cell->TopBorders, "верхняя", c, r, false),
                     SideFault(borders, *cell, cell->RightBorders, "правая", c + 1, r, true),
                     SideFault(borders, *cell, cell->BottomBorders, "нижняя", c, r + 1, false)})
                if (!fault.isEmpty())
                    return fault;
            // The left and upper neighbours were visited earlier in this loop, so their sides are
            // known to hold one segment.
            if (c > 0 && map.Grid(c - 1, r)->RightBorders.Items(0) != cell->LeftBorders.Items(0))
                return QStringLiteral("ячейки %1 и %2 не делят отрезок между ними").arg(At(c - 1, r), At(c, r));
            if (r > 0 && map.Grid(c, r - 1)->BottomBorders.Items(0) != cell->TopBorders.Items(0))
                return QStringLiteral("ячейки %1 и %2 не делят отрезок между ними").arg(At(c, r - 1), At(c, r));
        }
    // Every grid position's segments are distinct and found; equal counts
    // leave no room for others.
    const qint64 segments = positions == 0 ? 0 : qint64(columns + 1) * rows + qint64(columns) * (rows + 1);
    // A grid of 3 columns and 2 rows needs 4 * 2 vertical and 3 * 3 horizontal segments, 17 in
    // all. A grid without positions needs none, although the formula would give 3 for 3 columns
    // and no rows.
    if (borders.Count() != segments)
        return QStringLiteral("в списке %1 отрезков вместо %2").arg(borders.Count()).arg(segments);
    // With as many entries as segments, no key is left over from a segment that moved or went.
    if (borders.IndexedCount() != segments)
        return QStringLiteral("в индексе отрезков %1 позиций вместо %2").arg(borders.IndexedCount()).arg(segments);

    // Waits until the grid cells' sides have been checked, as the expected lists are built from
    // them.
    for (TCell* cell : merged) {
        const QString fault = MergedSidesFault(map, *cell);
        if (!fault.isEmpty())
            return fault;
        if (!cell->Merged && spanningWithoutMerged)
            spanningWithoutMerged->append(cell);
    }

    // The cell index: each position lists its grid cell and the merged cell
    // anchored there, newest (highest collection index) first.
    if (cells.IndexedCount() != cells.Count())
        return QStringLiteral("в индексе ячеек %1 записей вместо %2").arg(cells.IndexedCount()).arg(cells.Count());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            TCell* grid = map.Grid(c, r);
            TCell* cover = map.Cover(c, r);
            // A span is expected only at its anchor, not at the other positions it covers. With
            // the grid cell at collection index 3 and the merged cell at 12, the list must be
            // merged, then grid. The order counts because FindCell returns the first match.
            QList<TCell*> expected{grid};
            if (cover && cover->Column == c && cover->Row == r)
                expected.insert(cover->Index() > grid->Index() ? 0 : 1, cover);
            if (cells.CellsAt(c, r) != expected)
                return QStringLiteral("индекс ячеек неверен в %1").arg(At(c, r));
        }

    // A structure check leaves the segments' Hidden flags and the size lists unexamined.
    if (check == TCellGridCheck::Structure)
        return {};
    for (int i = 0; i < borders.Count(); ++i) {
        const TCellBorder* border = borders.Items(i);
        const TCell* around = map.Around(*border);
        if (around && !around->Merged)
            continue; // a stored spanning cell may show its inner lines
        // Both directions are faults: a hidden segment outside every span and a visible one inside
        // a merged cell.
        if (border->Hidden != (around != nullptr))
            return QStringLiteral("отрезок %1 %2").arg(SegmentAt(border->Column, border->Row, border->Vertical),
                border->Hidden ? QStringLiteral("скрыт вне объединённой ячейки")
                               : QStringLiteral("виден внутри объединённой ячейки"));
    }
    if (manager.Columns().Count() != columns)
        return QStringLiteral("ширин столбцов %1 вместо %2").arg(manager.Columns().Count()).arg(columns);
    if (manager.Rows().Count() != rows)
        return QStringLiteral("высот строк %1 вместо %2").arg(manager.Rows().Count()).arg(rows);
    return {};
}
