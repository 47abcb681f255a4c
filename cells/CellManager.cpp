/*
 * Keeps a table's cells, the line segments around them and its column and row sizes in step while
 * the grid is resized, inserted into, cut, merged or unmerged. The editing operations open a
 * TGridChange, run VerifiedModel and AdoptSpanningCells, and then work on a grid they can rely on.
 * TGridAxis lets one body serve columns and rows. m_trusted remembers that the model was checked;
 * edits from outside a bracket clear it, so the next operation checks again. A merged cell is an
 * extra cell lying over grid cells marked Hidden, and dissolving it shows them again.
 */
#include "cells/CellManager.h"
#include "cells/CellGridCheck.h"
#include "host/base/Errors.h"
#include "host/core/ComponentStream.h"
#include "host/core/Filer.h"

#include <algorithm>
#include <climits>
#include <exception>

namespace {

// Thrown by SetCount for a negative count; zero passes there and empties the grid.
const QString kCountNotPositive = QStringLiteral("Значение должно быть положительным");

// A factory that makes the class a manager's class function names at the
// moment the item is made, and refuses items of any other kind.
template <typename Item>
TCollection::ItemFactory ClassOf(const TCellManager* manager,
                                 TCollection::ItemFactory (TCellManager::*itemClass)() const)
{
    // The class function is asked at each making and not once when the list is built, so the
    // captured manager has to outlive the list. A null item is handed on as it is.
    return [manager, itemClass](TCollection* collection) -> TCollectionItem* {
        TCollectionItem* item = (manager->*itemClass)()(collection);
        if (item && !qobject_cast<Item*>(item)) {
            // The name is copied into a QString first, because the metaobject is reached through
            // the item that the next line frees.
            const QString made = QLatin1String(item->metaObject()->className());
            delete item;
            throw Exception(QStringLiteral("A cell manager's item class made a %1, which is no %2")
                                .arg(made, QLatin1String(Item::staticMetaObject.className())));
        }
        return item;
    };
}

// Replaces whatever the side held by one segment. It suits grid cells, whose sides have one
// segment each; a merged cell's sides are renewed by UpdateMergeBorders instead.
void SetSide(TCellBorders& side, TCellBorder* border)
{
    side.Clear();
    side.Add(border);
}

// Moves the later sizes down one place and drops the last: deleting index 0 of 10, 20, 30 gives
// 20, 30, 30 and then 20, 30. An index beyond the list is ignored, so a size list shorter than the
// grid does no harm.
void DeleteSizeAt(TCellSizeList& sizes, int index)
{
    if (index < 0 || index >= sizes.Count())
        return;
    for (int i = index; i + 1 < sizes.Count(); ++i)
        sizes.SetSize(i, sizes.GetSize(i + 1));
    sizes.DeleteLast(1);
}

// Frees Items (of one collection) from the last collection position down,
// so that the collection finds each at its known position.
template <typename Item> void DeleteItems(QList<Item*> items)
{
    // The order is worked out once, before the first delete; falling order keeps the indexes still
    // to come unchanged. Items must hold no null and no item twice, since each entry is read and
    // then freed.
    std::sort(items.begin(), items.end(), [](const Item* a, const Item* b) { return a->Index() > b->Index(); });
    for (Item* item : items)
        delete item;
}

// Goes by the span and not by Merged, so that MergeCells also recognises cells which VerifiedModel
// has reported but AdoptSpanningCells has not marked yet.
bool SpansSeveral(const TCell& cell)
{
    return cell.NumberOfColumns > 1 || cell.NumberOfRows > 1;
}

// A block of grid positions with all four edges inclusive: left 1, right 2 means columns 1 and 2.
// MergeCells grows one until no merged cell is cut by its edge.
struct TRect {
    int left, top, right, bottom;
    bool Overlaps(const TCell& cell) const
    {
        return cell.Column <= right && left <= cell.LastColumn() && cell.Row <= bottom && top <= cell.LastRow();
    }
    bool Holds(const TCell& cell) const
    {
        return left <= cell.Column && cell.LastColumn() <= right && top <= cell.Row && cell.LastRow() <= bottom;
    }
    // Grows to the smallest rectangle around both, which may newly overlap other cells; the caller
    // therefore has to test again.
    void Take(const TCell& cell)
    {
        left = std::min(left, cell.Column);
        top = std::min(top, cell.Row);
        right = std::max(right, cell.LastColumn());
        bottom = std::max(bottom, cell.LastRow());
    }
};

} // namespace

// The segment list of a manager: tells the manager of changes made to it
// from outside.
class TCellManager::TBorderList final : public TCellBorderList {
public:
    explicit TBorderList(TCellManager& manager)
        : TCellBorderList(ClassOf<TCellBorder>(&manager, &TCellManager::BorderClass)), m_manager(manager)
    {
    }

protected:
    void Update() override
    {
        // Has no effect inside a TGridChange, where the manager's own edits also arrive here.
        m_manager.ModelChangedOutside();
        // Inside a bracket the sides may be half rewired, so cleaning them is left to the end of
        // the outermost bracket.
        if (m_manager.m_changing == 0)
            m_manager.DropFreedSegments();
    }
    // Remembers the address, so that sides still naming this segment can be found later by
    // comparing pointers, without touching the freed object.
    void BorderFreed(TCellBorder* border) override
    {
        m_manager.ModelChangedOutside();
        m_manager.m_freedBorders.insert(border);
    }

private:
    TCellManager& m_manager;
};

// Brackets a grid operation or a single step.  Changes to the lists inside
// it are the manager's own; a step called from outside, or an operation
// left by an exception, leaves a model to be checked again.
class TGridChange {
public:
    // An Operation checks the model first and leaves it consistent. A Step is one primitive edit,
    // which may leave cells and segments that do not form a full grid.
    enum Kind { Operation, Step };
    // The number of exceptions in flight is noted at entry, so a bracket opened while another
    // exception is already unwinding does not count itself as failed.
    explicit TGridChange(TCellManager& manager, Kind kind = Operation)
        : m_manager(manager), m_kind(kind), m_exceptions(std::uncaught_exceptions())
    {
        // Brackets nest: InsertLines holds the count at 1 while each CreateCell raises it to 2 and
        // back, which is how a step knows whether it was called from outside.
        ++m_manager.m_changing;
    }
    ~TGridChange()
    {
        --m_manager.m_changing;
        const bool failed = std::uncaught_exceptions() > m_exceptions;
        // The counter is already lowered here, so zero means that no operation encloses this step.
        // A step inside an operation leaves the trust alone.
        if (failed || (m_kind == Step && m_manager.m_changing == 0))
            m_manager.m_trusted = false;
        // An inner bracket keeps the freed addresses for the outermost one to deal with.
        if (m_manager.m_changing > 0)
            return;
        // A finished operation leaves no side naming a freed segment; a step
        // or an operation cut short may.
        if (failed || m_kind == Step)
            m_manager.DropFreedSegments();
        // Stale addresses must not stay: a segment allocated later at the same address would be
        // taken for a freed one and dropped from its sides.
        m_manager.m_freedBorders.clear();
    }
    // A copy would lower the manager's counter a second time.
    TGridChange(const TGridChange&) = delete;
    TGridChange& operator=(const TGridChange&) = delete;

private:
    TCellManager& m_manager;
    Kind m_kind;
    int m_exceptions;
};

// One direction of the grid, so that the column and the row operations are
// one piece of code.  "Along" is the position on the axis (a column number
// for the column axis), "across" the position on the other axis; a "line"
// is a grid line crossing the axis (a vertical line for the column axis).
struct TGridAxis {
    // True for the column axis. It also serves as the Vertical flag of the segments on this axis's
    // lines, since the lines crossing the column axis are vertical.
    bool columns;
    // The messages of refused insertions and deletions.
    const char* insertIndexFault;
    const char* insertCountFault;
    const char* deleteCountFault;

    // Gives the counter itself, so that SetCount, InsertLines and DeleteLine can write the new
    // count through it.
    int& Count(TCellManager& manager) const { return columns ? manager.m_columnCount : manager.m_rowCount; }
    int Count(const TCellManager& manager) const { return columns ? manager.ColumnCount() : manager.RowCount(); }
    int CrossCount(const TCellManager& manager) const { return columns ? manager.RowCount() : manager.ColumnCount(); }
    TCellSizeList& Sizes(TCellManager& manager) const { return columns ? manager.Columns() : manager.Rows(); }

    int First(const TCell& cell) const { return columns ? cell.Column : cell.Row; }
    // Inclusive: a cell starting at 1 and spanning 3 ends at 3.
    int Last(const TCell& cell) const { return columns ? cell.LastColumn() : cell.LastRow(); }
    int CrossFirst(const TCell& cell) const { return columns ? cell.Row : cell.Column; }
    int CrossLast(const TCell& cell) const { return columns ? cell.LastRow() : cell.LastColumn(); }
    // Column and Row turn an (along, across) pair back into grid coordinates: on the row axis,
    // along 3 and across 5 is column 5, row 3.
    int Column(int along, int across) const { return columns ? along : across; }
    int Row(int along, int across) const { return columns ? across : along; }

    // The segment of line Line at Across.
    TCellBorder* LineSegment(const TCellBorderList& borders, int line, int across) const
    {
        // Null when the position has no such segment.
        TCellBorder* border = nullptr;
        borders.FindBorder(Column(line, across), Row(line, across), columns, border);
        return border;
    }
    // The segment lying along Along on the crossing line CrossLine.
    TCellBorder* AlongSegment(const TCellBorderList& borders, int along, int crossLine) const
    {
        TCellBorder* border = nullptr;
        // A crossing line runs the other way, hence !columns: on the column axis this finds the
        // horizontal segment of column Along on horizontal line CrossLine.
        borders.FindBorder(Column(along, crossLine), Row(along, crossLine), !columns, border);
        return border;
    }
    // The side of a cell on its line before (after) it.
    TCellBorders& Leading(TCell& cell) const { return columns ? cell.LeftBorders : cell.TopBorders; }
    TCellBorders& Trailing(TCell& cell) const { return columns ? cell.RightBorders : cell.BottomBorders; }

    // The other axis gets a delta of 0, so its positions stay whatever its starting value.
    void Shift(TCellManager& manager, int from, int delta) const
    {
        if (columns)
            manager.ShiftCells(from, 0, delta, 0);
        else
            manager.ShiftCells(0, from, 0, delta);
    }
    void ResizeSpan(TCell& cell, int delta) const
    {
        if (columns)
            cell.ResizeSpan(delta, 0);
        else
            cell.ResizeSpan(0, delta);
    }
};

namespace {
// The messages are plain char literals, which lets the axis be constexpr; they become QString
// through fromUtf8 when thrown.
constexpr TGridAxis kColumns{true, "Неверный индекс столбца для вставки", "Неверное количество столбцов для вставки",
                             "Неверное количество столбцов для удаления"};
constexpr TGridAxis kRows{false, "Неверный индекс строки для вставки", "Неверное количество строк для вставки",
                          "Неверное количество строк для удаления"};
} // namespace

// ---------------------------------------------------------------- life

TCellManager::TCellManager(TCellSizeList* columns, TCellSizeList* rows)
    : m_ownRows(rows ? nullptr : std::make_unique<TCellSizeList>()),
      m_ownColumns(columns ? nullptr : std::make_unique<TCellSizeList>()),
      m_columns(columns ? columns : m_ownColumns.get()), m_rows(rows ? rows : m_ownRows.get())
{
    // Size lists passed in stay the caller's and must outlive the manager; a missing one is made
    // here and owned. Both item lists get this manager, the segments for their notifications and
    // the cells as their owner's pointer.
    m_borders = std::make_unique<TBorderList>(*this);
    m_cells = std::make_unique<TCellList>(ClassOf<TCell>(this, &TCellManager::CellClass), this);
}

TCellManager::~TCellManager()
{
    // The cells go first because their sides hold pointers to segments, so no cell outlives a
    // segment it names.
    m_cells.reset();
    m_borders.reset();
}

// Used through ClassOf whenever a cell is made. Another factory has to make a TCell or a class
// derived from it, or ClassOf throws.
TCollection::ItemFactory TCellManager::CellClass() const
{
    return TCollection::FactoryOf<TCell>();
}

TCollection::ItemFactory TCellManager::BorderClass() const
{
    return TCollection::FactoryOf<TCellBorder>();
}

TCell* TCellManager::GetCell(int column, int row, TCellFindMode filter) const
{
    return m_cells->GetCell(column, row, filter);
}

// ---------------------------------------------------------------- trust

void TCellManager::ModelChangedOutside()
{
    // Edits inside a bracket are the manager's own, and TGridChange decides about the trust when
    // it closes.
    if (m_changing == 0)
        m_trusted = false;
}

// Returns the spanning cells the check collected, or an empty list when the model is already
// trusted. Trust is not granted here: the caller passes the list to AdoptSpanningCells, and
// MergeCells reads it as part of its work in between.
QList<TCell*> TCellManager::VerifiedModel()
{
    if (m_trusted)
        return {};
    DropFreedSegments(); // before anything follows a side's references
    QList<TCell*> spanning;
    const QString fault = CellGridFault(*this, TCellGridCheck::Structure, &spanning);
    // Raised before the operation has edited the grid, so a refused model keeps its cells and
    // positions.
    if (!fault.isEmpty())
        throw Exception(QStringLiteral("Структура ячеек таблицы нарушена: %1").arg(fault));
    return spanning;
}

// Marks the given cells as merged and brings their segments in line, then grants the trust. It
// must run with an empty list too, since that is also how a model without such cells becomes
// trusted.
void TCellManager::AdoptSpanningCells(const QList<TCell*>& cells)
{
    for (TCell* cell : cells) {
        cell->Merged = true;
        cell->UpdateMergeBorders(true);
    }
    m_trusted = true;
}

void TCellManager::DropFreedSegments()
{
    if (m_freedBorders.isEmpty())
        return;
    // The pointers are compared, never followed.
    for (int i = 0; i < m_cells->Count(); ++i) {
        TCell* cell = m_cells->Items(i);
        for (TCellBorders* side : {&cell->LeftBorders, &cell->TopBorders, &cell->RightBorders, &cell->BottomBorders}) {
            // A copy of the list, because Clear empties the side before the surviving segments are
            // added back in their old order.
            const QList<TCellBorder*> borders = side->List();
            if (std::none_of(borders.begin(), borders.end(),
                             [this](const TCellBorder* border) { return m_freedBorders.contains(border); }))
                continue;
            side->Clear();
            for (TCellBorder* border : borders)
                if (!m_freedBorders.contains(border))
                    side->Add(border);
        }
    }
    m_freedBorders.clear();
}

// ---------------------------------------------------------------- copying

void TCellManager::CopyFrom(const TCellManager& source)
{
    // Copying onto itself would have the lists assigned from themselves.
    if (&source == this)
        return;
    TGridChange change(*this);
    m_columnCount = source.m_columnCount;
    m_columns->AssignScaled(*source.m_columns, 1.0);
    m_rowCount = source.m_rowCount;
    m_rows->AssignScaled(*source.m_rows, 1.0);
    m_borders->Assign(source.m_borders.get()); // first: the cells rebind to segments by position
    m_cells->Assign(source.m_cells.get());
    // The copy is as good as its source: an unchecked source gives an unchecked copy, whose next
    // operation runs the check.
    m_trusted = source.m_trusted;
}

// ---------------------------------------------------------------- single steps

TCell* TCellManager::CreateCell(int column, int row)
{
    // Called alone, this leaves the model untrusted even on success, as one cell more need not
    // make a full grid.
    TGridChange change(*this, TGridChange::Step);
    TCell* cell = m_cells->AddCell(column, row, 1, 1);
    // A segment is named by the cell it lies left of or above, so the right side of cell (2, 1) is
    // the vertical segment at (3, 1) and its bottom the horizontal one at (2, 2). FindOrAddBorder
    // makes neighbours share the segment between them.
    cell->LeftBorders.Add(m_borders->FindOrAddBorder(column, row, true));
    cell->TopBorders.Add(m_borders->FindOrAddBorder(column, row, false));
    cell->RightBorders.Add(m_borders->FindOrAddBorder(column + 1, row, true));
    cell->BottomBorders.Add(m_borders->FindOrAddBorder(column, row + 1, false));
    return cell;
}

void TCellManager::RemoveCell(TCell* cell, bool deleteBorders)
{
    // A null cell or one from another list is ignored.
    if (!cell || cell->Collection() != m_cells.get())
        return;
    TGridChange change(*this, TGridChange::Step);
    // A merged cell lies over grid cells, so it is dissolved and they reappear; deleteBorders
    // plays no part then.
    if (cell->Merged) {
        Unmerge(cell->Column, cell->Row);
        return;
    }
    if (deleteBorders) {
        // Takes 64-bit positions so that c - 1 and c + 1 cannot overflow at the ends of int; a
        // position no int can hold counts as vacant.
        const auto vacant = [this](qint64 column, qint64 row) {
            TCell* neighbour = nullptr;
            return column < INT_MIN || column > INT_MAX || row < INT_MIN || row > INT_MAX
                || !m_cells->FindCell(int(column), int(row), neighbour, cfAny);
        };
        const qint64 c = cell->Column;
        const qint64 r = cell->Row;
        // A segment goes only when it is on the grid's edge or has no cell on its other side;
        // otherwise the neighbour still uses it.
        if (c == 0 || vacant(c - 1, r))
            m_borders->DeleteBorders(cell->LeftBorders);
        if (r == 0 || vacant(c, r - 1))
            m_borders->DeleteBorders(cell->TopBorders);
        if (m_columnCount == c + 1 || vacant(c + 1, r))
            m_borders->DeleteBorders(cell->RightBorders);
        if (m_rowCount == r + 1 || vacant(c, r + 1))
            m_borders->DeleteBorders(cell->BottomBorders);
    }
    // Last, since the sides read above belong to the cell.
    m_cells->DeleteCell(cell);
}

// Moves by starting position: a merged cell that starts before the threshold and reaches past it
// keeps both place and span, and the caller has to resize it. Segments at the threshold line move
// along with the cells after it.
void TCellManager::ShiftCells(int fromColumn, int fromRow, int deltaColumns, int deltaRows)
{
    TGridChange change(*this, TGridChange::Step);
    for (int i = 0; i < m_cells->Count(); ++i) {
        TCell* cell = m_cells->Items(i);
        if (cell->Column >= fromColumn)
            cell->Column += deltaColumns;
        if (cell->Row >= fromRow)
            cell->Row += deltaRows;
    }
    // Rebuilt after the whole loop, because partway through a moved cell can share a position with
    // one still to be moved.
    m_cells->RebuildIndex();
    for (int i = 0; i < m_borders->Count(); ++i) {
        TCellBorder* border = m_borders->Items(i);
        if (border->Column >= fromColumn)
            border->Column += deltaColumns;
        if (border->Row >= fromRow)
            border->Row += deltaRows;
    }
    m_borders->RebuildIndex();
}

// Resizes the merged cells whose columns contain Column or whose rows contain Row; a delta of 0
// skips its axis. The grid cells are left for the caller to match.
void TCellManager::ResizeMergedCells(int column, int row, int deltaColumns, int deltaRows)
{
    TGridChange change(*this, TGridChange::Step);
    for (int i = m_cells->Count() - 1; i >= 0; --i) {
        if (i >= m_cells->Count())
            continue; // dissolving a merged cell removed more than one
        TCell* cell = m_cells->Items(i);
        if (!cell->Merged)
            continue;
        if (deltaColumns != 0 && cell->Column <= column && column <= cell->LastColumn())
            cell->ResizeSpan(deltaColumns, 0);
        if (deltaRows != 0 && cell->Row <= row && row <= cell->LastRow())
            cell->ResizeSpan(0, deltaRows);
        // A span of one grid cell is no merge any more, so the grid cell beneath is shown again.
        if (cell->NumberOfColumns == 1 && cell->NumberOfRows == 1)
            Unmerge(cell->Column, cell->Row);
    }
}

// ---------------------------------------------------------------- counts

void TCellManager::SetColumnCount(int count)
{
    SetCount(kColumns, count);
}

void TCellManager::SetRowCount(int count)
{
    SetCount(kRows, count);
}

void TCellManager::SetCount(const TGridAxis& axis, int count)
{
    const int old = axis.Count(*this);
    if (count == old)
        return;
    if (count < 0)
        throw Exception(kCountNotPositive);
    TGridChange change(*this);
    // Only merged cells marked as such are handled below, so spans found by the check have to be
    // adopted first.
    AdoptSpanningCells(VerifiedModel());
    if (count > old) {
        const int cross = axis.CrossCount(*this);
        for (int line = old; line < count; ++line)
            for (int across = 0; across < cross; ++across)
                CreateCell(axis.Column(line, across), axis.Row(line, across));
    } else {
        // A merged cell across the new edge becomes a fresh one over what stays.
        for (int i = m_cells->Count() - 1; i >= 0; --i) {
            if (i >= m_cells->Count())
                continue;
            const TCell* cell = m_cells->Items(i);
            // Merged columns 1 to 4 cut to a count of 3 become a new merge of 1 to 2. Where one
            // grid cell would remain, Merge just dissolves the old one. The replacement ends
            // before the edge, so this test does not pick it again.
            if (cell->Merged && axis.First(*cell) < count && count <= axis.Last(*cell))
                Merge(cell->Column, cell->Row, axis.columns ? count - 1 : cell->LastColumn(),
                      axis.columns ? cell->LastRow() : count - 1);
        }
        // Merged cells wholly in the removed part are dissolved first, which leaves plain grid
        // cells for the deletion below.
        for (int i = m_cells->Count() - 1; i >= 0; --i) {
            if (i >= m_cells->Count())
                continue;
            const TCell* cell = m_cells->Items(i);
            if (cell->Merged && axis.First(*cell) >= count)
                Unmerge(cell->Column, cell->Row);
        }
        QList<TCell*> cells;
        for (int i = m_cells->Count() - 1; i >= 0; --i)
            if (axis.First(*m_cells->Items(i)) >= count)
                cells.append(m_cells->Items(i));
        DeleteItems(cells);
        // What no remaining cell uses: the lines after the new edge line
        // (all of them when no line stays) and the segments along the
        // removed columns (rows).
        QList<TCellBorder*> borders;
        for (int i = m_borders->Count() - 1; i >= 0; --i) {
            TCellBorder* border = m_borders->Items(i);
            const int along = axis.columns ? border->Column : border->Row;
            const bool onLine = border->Vertical == axis.columns;
            if (count == 0 || (onLine ? along > count : along >= count))
                borders.append(border);
        }
        DeleteItems(borders);
    }
    // Written after the edits, because UnmergeInside limits its loops by the current count, which
    // has to cover the old grid until then.
    axis.Count(*this) = count;
    axis.Sizes(*this).Resize(count, 0);
}

// ---------------------------------------------------------------- insertion

void TCellManager::InsertColumns(int index, int count, double width)
{
    InsertLines(kColumns, index, count, width);
}

void TCellManager::InsertRows(int index, int count, int height)
{
    InsertLines(kRows, index, count, height);
}

void TCellManager::InsertLines(const TGridAxis& axis, int index, int count, double size)
{
    const int along = axis.Count(*this);
    // Insertion is before an existing line, so Index equal to the count is refused; SetCount is
    // the way to add at the end.
    if (index < 0 || index >= along)
        throw Exception(QString::fromUtf8(axis.insertIndexFault));
    // Summed in 64 bits so that the test itself cannot overflow.
    if (count < 0 || qint64(along) + count > INT_MAX)
        throw Exception(QString::fromUtf8(axis.insertCountFault));
    // Comes after the checks, so a bad index is reported even for a count of 0.
    if (count == 0)
        return;
    TGridChange change(*this);
    AdoptSpanningCells(VerifiedModel());

    // Merged cells the insertion point lies inside grow over the new lines;
    // those ending just before it get new segments on their trailing side.
    QList<TCell*> widened;
    QList<TCell*> before;
    for (int i = 0; i < m_cells->Count(); ++i) {
        TCell* cell = m_cells->Items(i);
        if (!cell->Merged)
            continue;
        // Sorted by the positions before the shift. With Index 2, a merged 1 to 3 is widened, 0 to
        // 1 ends just before, and 2 to 3 is in neither list since the shift moves it whole.
        if (axis.First(*cell) < index && index <= axis.Last(*cell))
            widened.append(cell);
        else if (axis.Last(*cell) == index - 1)
            before.append(cell);
    }

    // Opens the gap first: with Index 2 and Count 2, cells and lines from 2 on move to 4 and
    // beyond, leaving positions 2 and 3 free for the new cells.
    axis.Shift(*this, index, count);
    // Line by line from the last new one back to Index, as Count single
    // insertions at Index make them: each new line's leading segments copy
    // those of the line after it (in the end, all copy the line that stood
    // at Index); at Index 0 they are new.
    const int cross = axis.CrossCount(*this);
    for (int line = index + count - 1; line >= index; --line)
        for (int across = 0; across < cross; ++across) {
            if (index > 0) {
                TCell* next = GridCell(axis.Column(line + 1, across), axis.Row(line + 1, across));
                const TCellBorder* original = axis.Leading(*next).Items(0);
                TCellBorder* copy = m_borders->AddBorder(axis.Column(line, across), axis.Row(line, across), axis.columns);
                copy->Assign(original);
                // Written again after Assign, so the copy keeps its own position whatever Assign
                // carried over from the original.
                copy->Column = axis.Column(line, across);
                copy->Row = axis.Row(line, across);
                // The cell before the gap still names the old segment, which has moved away with
                // the shift; it is bound to the copy now standing at Index.
                if (line == index)
                    SetSide(axis.Trailing(*GridCell(axis.Column(index - 1, across), axis.Row(index - 1, across))), copy);
            }
            // After the copy, so that CreateCell finds it for the leading side instead of adding a
            // plain segment.
            CreateCell(axis.Column(line, across), axis.Row(line, across));
        }

    for (TCell* cell : widened) {
        // The start lies before Index and was not shifted, so the span alone grows: 1 to 3 with
        // two new columns becomes 1 to 5, and the new grid cells under it are hidden.
        axis.ResizeSpan(*cell, count);
        for (int line = index; line < index + count; ++line)
            for (int across = axis.CrossFirst(*cell); across <= axis.CrossLast(*cell); ++across)
                GridCell(axis.Column(line, across), axis.Row(line, across))->Hidden = true;
    }
    for (TCell* cell : before)
        cell->UpdateMergeBorders(true);

    TCellSizeList& sizes = axis.Sizes(*this);
    // The position is capped at the list's length, so a size list shorter than the grid gets the
    // new sizes at its end.
    for (int i = 0; i < count; ++i)
        sizes.InsertSize(std::min(index, sizes.Count()), size);
    axis.Count(*this) += count;
}

// ---------------------------------------------------------------- deletion

void TCellManager::DeleteColumns(int index, int count)
{
    DeleteLines(kColumns, index, count);
}

void TCellManager::DeleteRows(int index, int count)
{
    DeleteLines(kRows, index, count);
}

void TCellManager::DeleteLines(const TGridAxis& axis, int index, int count)
{
    // A count of 0 is refused here, unlike in InsertLines. The sum is 64-bit to avoid overflow.
    if (count < 1 || index < 0 || qint64(index) + count > axis.Count(*this))
        throw Exception(QString::fromUtf8(axis.deleteCountFault));
    TGridChange change(*this);
    AdoptSpanningCells(VerifiedModel());
    for (int i = 0; i < count; ++i)
        DeleteLine(axis, index);
}

// Expects a verified model with Index inside it, since the segments and grid cells it looks up are
// used without a test for null.
void TCellManager::DeleteLine(const TGridAxis& axis, int index)
{
    const int along = axis.Count(*this);
    const int cross = axis.CrossCount(*this);

    QList<TCell*> shrunk;     // merged cells across the deleted line
    QList<TCell*> neighbours; // merged cells next to it
    for (int i = m_cells->Count() - 1; i >= 0; --i) {
        TCell* cell = m_cells->Items(i);
        if (!cell->Merged)
            continue;
        // Dissolving removes just this cell from the list, so the falling loop still meets every
        // earlier one.
        if (axis.First(*cell) == index && axis.Last(*cell) == index)
            Unmerge(cell->Column, cell->Row); // wholly inside it
        else if (axis.First(*cell) <= index && index <= axis.Last(*cell))
            shrunk.append(cell);
        else if (axis.Last(*cell) == index - 1 || axis.First(*cell) == index + 1)
            neighbours.append(cell);
    }

    // Of the two lines around the deleted line one stays between the
    // neighbours: the one after it, or before it at the far edge; but a line
    // inside a merged cell does not take the place of one that is not (so a
    // merged cell whose first line is deleted keeps its visible edge).
    QList<TCellBorder*> doomed;
    for (int across = 0; across < cross; ++across) {
        TCellBorder* leading = axis.LineSegment(*m_borders, index, across);
        TCellBorder* trailing = axis.LineSegment(*m_borders, index + 1, across);
        // With the last line gone there is no neighbour to keep a segment for.
        if (along == 1) {
            doomed << leading << trailing;
            continue;
        }
        bool keepLeading = index == along - 1;
        TCellBorder* kept = keepLeading ? leading : trailing;
        TCellBorder* other = keepLeading ? trailing : leading;
        // Hidden marks a segment inside a merged cell; the swap applies only when the other one is
        // visible, so two hidden segments keep the normal choice.
        if (kept->Hidden && !other->Hidden) {
            keepLeading = !keepLeading;
            std::swap(kept, other);
        }
        doomed << other;
        // The neighbour on the far side of the doomed segment is bound to the kept one. At the
        // grid's edge there is no such neighbour.
        if (keepLeading && index + 1 < along)
            SetSide(axis.Leading(*GridCell(axis.Column(index + 1, across), axis.Row(index + 1, across))), kept);
        else if (!keepLeading && index > 0)
            SetSide(axis.Trailing(*GridCell(axis.Column(index - 1, across), axis.Row(index - 1, across))), kept);
    }
    // Cross cells are bounded by cross + 1 lines, hence <=. With no cross lines there are no cells
    // and so no segments to collect.
    for (int crossLine = 0; crossLine <= cross && cross > 0; ++crossLine)
        doomed << axis.AlongSegment(*m_borders, index, crossLine);

    QList<TCell*> cells;
    for (int across = 0; across < cross; ++across)
        cells.append(GridCell(axis.Column(index, across), axis.Row(index, across)));
    // Cells, then segments, then the shift: the old line has to be gone before the next one moves
    // into its position.
    DeleteItems(cells);
    DeleteItems(doomed);
    axis.Shift(*this, index + 1, -1);

    for (TCell* cell : shrunk) { // falling collection order
        axis.ResizeSpan(*cell, -1);
        if (cell->NumberOfColumns == 1 && cell->NumberOfRows == 1)
            Unmerge(cell->Column, cell->Row);
    }
    // Their sides may name a segment freed above, so they are rebuilt from the segments now in
    // place.
    for (TCell* cell : neighbours)
        cell->UpdateMergeBorders(true);

    DeleteSizeAt(axis.Sizes(*this), index);
    --axis.Count(*this);
}

// ---------------------------------------------------------------- merging

TCell* TCellManager::MergeCells(int left, int top, int right, int bottom)
{
    // An inverted rectangle gives null without an error, even when it lies outside the grid; the
    // corner check comes after.
    if (left > right || top > bottom)
        return nullptr;
    const auto outside = [this](int column, int row) {
        return column < 0 || row < 0 || column >= m_columnCount || row >= m_rowCount;
    };
    if (outside(left, top) || outside(right, bottom)) {
        // The message names the top left corner if that one is outside, otherwise the bottom
        // right.
        const bool first = outside(left, top);
        throw Exception(QStringLiteral("Неверные индексы ячейки (%1, %2)")
                            .arg(first ? left : right)
                            .arg(first ? top : bottom));
    }
    TGridChange change(*this);
    // Kept apart from the adoption, because growing the rectangle merely reads the cells and their
    // spans.
    const QList<TCell*> spanning = VerifiedModel();
    TRect rect{left, top, right, bottom};
    // A single position is not grown. Given at the top left position of a merged cell it dissolves
    // that cell, and the result is null.
    if (left < right || top < bottom) {
        // Take in every merged cell the rectangle overlaps, until none sticks out.
        QList<const TCell*> mergedCells;
        for (int i = 0; i < m_cells->Count(); ++i)
            if (const TCell* cell = m_cells->Items(i); cell->Merged || SpansSeveral(*cell))
                mergedCells.append(cell);
        // Repeats because growth can reach cells already passed. From columns 0 to 1 of row 0, a
        // merged cell on columns 1 to 2, rows 0 to 1 widens the rectangle to row 1, where it now
        // meets one on column 0, rows 1 to 2, and ends at row 2. It stops because the rectangle
        // only grows, within the extent of those cells.
        for (bool grown = true; grown;) {
            grown = false;
            for (const TCell* cell : mergedCells)
                if (rect.Overlaps(*cell) && !rect.Holds(*cell)) {
                    rect.Take(*cell);
                    grown = true;
                }
        }
    }
    // Has to precede Merge, whose UnmergeInside dissolves only cells marked Merged.
    AdoptSpanningCells(spanning);
    return Merge(rect.left, rect.top, rect.right, rect.bottom);
}

// Expects a rectangle within the grid that no merged cell sticks out of; otherwise a position may
// lack a visible grid cell and GetCell throws. Merged cells inside it are absorbed, and the new
// cell belongs to the list.
TCell* TCellManager::Merge(int left, int top, int right, int bottom)
{
    UnmergeInside(left, top, right, bottom);
    if (left >= right && top >= bottom)
        return nullptr;
    for (int c = left; c <= right; ++c)
        for (int r = top; r <= bottom; ++r)
            GetCell(c, r, cfVisible)->Hidden = true;
    // Added after the grid cells are hidden, since the newest cell at a position is found first
    // and GetCell would otherwise return this one at the top left.
    TCell* cell = m_cells->AddCell(left, top, right - left + 1, bottom - top + 1);
    cell->Merged = true;
    cell->UpdateMergeBorders(true);
    return cell;
}

void TCellManager::UnmergeCell(int column, int row)
{
    TGridChange change(*this);
    AdoptSpanningCells(VerifiedModel());
    Unmerge(column, row);
}

// Finds the merged cell by its top left position; any other position under it holds a hidden grid
// cell, and the call does nothing. The merged cell is freed, so pointers to it are dead
// afterwards.
void TCellManager::Unmerge(int column, int row)
{
    TCell* merged = nullptr;
    if (!m_cells->FindCell(column, row, merged, cfVisible) || !merged->Merged)
        return; // a grid cell is never removed here
    for (int c = merged->Column; c <= merged->LastColumn(); ++c)
        for (int r = merged->Row; r <= merged->LastRow(); ++r) {
            TCell* hidden = nullptr;
            if (m_cells->FindCell(c, r, hidden, cfHidden))
                hidden->Hidden = false;
        }
    // Done while the cell still exists, as it works from the cell's own span.
    merged->UpdateMergeBorders(false);
    m_cells->DeleteCell(merged);
}

void TCellManager::UnmergeCells(int left, int top, int right, int bottom)
{
    TGridChange change(*this);
    AdoptSpanningCells(VerifiedModel());
    UnmergeInside(left, top, right, bottom);
}

// Dissolves the merged cells whose top left position is in the rectangle. One that starts at
// column 1 and reaches 3 stays whole when the rectangle begins at column 2.
void TCellManager::UnmergeInside(int left, int top, int right, int bottom)
{
    // Outside the grid there are no cells.
    for (int c = std::max(left, 0); c <= std::min(right, m_columnCount - 1); ++c)
        for (int r = std::max(top, 0); r <= std::min(bottom, m_rowCount - 1); ++r) {
            TCell* cell = nullptr;
            if (m_cells->FindCell(c, r, cell, cfVisible) && cell->Merged)
                Unmerge(c, r);
        }
}

// ---------------------------------------------------------------- streaming

void DefineBordersAndCells(TFiler& filer, TCellManager& manager)
{
    // Segments come before cells, the same order CopyFrom needs. The callbacks hold the manager by
    // reference, so it has to live as long as the filer may call them; the last argument tells
    // whether there is anything to write.
    filer.DefineProperty(
        QStringLiteral("Borders"), [&manager](TReader& r) { manager.Borders().ReadBorders(r); },
        [&manager](TWriter& w) { manager.Borders().WriteBorders(w); }, manager.Borders().Count() > 0);
    filer.DefineProperty(
        QStringLiteral("Cells"), [&manager](TReader& r) { manager.Cells().ReadCells(r); },
        [&manager](TWriter& w) { manager.Cells().WriteCells(w); }, manager.Cells().Count() > 0);
}
