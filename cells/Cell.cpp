/*
 * Keeps a cell's place and span in the grid and, for each of its four sides, a list of the border
 * segments along it. The segments belong to the manager's border list and are shared with other
 * cells; a side just points to them, and in a stream it is stored as positions in that list.
 * Merging rebuilds the sides from the unmerged cells underneath and hides the segments inside the
 * span. Code that changes a span here also reports it to the cell list through NoteSpan.
 */
#include "cells/Cell.h"
#include "cells/CellList.h"
#include "cells/CellManager.h"
#include "host/core/ComponentStream.h"
#include "host/core/Filer.h"

#include <algorithm>
#include <climits>

namespace {

// Sums are formed in 64 bits and limited here, so a last column beyond the int range becomes
// INT_MAX instead of overflowing.
int ClampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

// Replaces the side's contents. The positions are looked up at once, so the manager's segments
// must have been read before its cells.
void ReadSide(TReader& reader, TCellManager* manager, TCellBorders& side)
{
    if (!manager)
        reader.RaiseAt(reader.Position(), QStringLiteral("a cell outside a cell manager cannot refer to segments"));
    side.Clear();
    reader.ReadListBegin();
    while (!reader.EndOfList())
        side.Add(manager->Borders().Items(reader.ReadInteger())); // an unknown position is a list-index error
    reader.ReadListEnd();
}

// A position means something only within one list, so a segment of another table is refused rather
// than written as a number that would later select the wrong line.
void WriteSide(TWriter& writer, const TCellManager* manager, const TCellBorders& side)
{
    writer.WriteListBegin();
    for (const TCellBorder* border : side.List()) {
        if (manager && border->Collection() != &manager->Borders())
            throw EWriteError(QStringLiteral("A cell side refers to a segment outside its table's segment list"));
        writer.WriteInteger(border->Index());
    }
    writer.WriteListEnd();
}

} // namespace

TCell::TCell(TCollection* collection) : TCollectionItem(collection) {}

// Takes the cell out of the list's index, which would otherwise keep a pointer to a destroyed
// cell.
TCell::~TCell()
{
    if (m_indexed)
        if (TCellList* list = CellList())
            list->UnindexCell(this);
}

TCellList* TCell::CellList() const
{
    return qobject_cast<TCellList*>(Collection());
}

TCellManager* TCell::Manager() const
{
    const TCellList* list = CellList();
    return list ? list->Manager() : nullptr;
}

int TCell::LastColumn() const
{
    return ClampToInt(qint64(Column) + NumberOfColumns - 1);
}

int TCell::LastRow() const
{
    return ClampToInt(qint64(Row) + NumberOfRows - 1);
}

// Both ends are inclusive: column 2 with a span of 3 contains 2, 3 and 4.
bool TCell::Contains(int column, int row) const
{
    return Column <= column && qint64(column) <= qint64(Column) + NumberOfColumns - 1 && Row <= row
        && qint64(row) <= qint64(Row) + NumberOfRows - 1;
}

// Column 2 with a span of 2 is last in a grid of 4 columns. A span that runs past the grid does
// not count, nor does a cell without a manager.
bool TCell::IsLastColumn() const
{
    const TCellManager* manager = Manager();
    return manager && qint64(manager->ColumnCount()) == qint64(Column) + NumberOfColumns;
}

bool TCell::IsLastRow() const
{
    const TCellManager* manager = Manager();
    return manager && qint64(manager->RowCount()) == qint64(Row) + NumberOfRows;
}

// Replaces the list's contents, in the order left, top, right, bottom. A segment found on more
// than one side is kept once, at its first place.
void TCell::GetBorders(QList<TCellBorder*>& list, TCellSides sides) const
{
    list.clear();
    const bool all = sides.Contains(sdAll);
    const std::pair<TCellSide, const TCellBorders*> order[] = {
        {sdLeft, &LeftBorders}, {sdTop, &TopBorders}, {sdRight, &RightBorders}, {sdBottom, &BottomBorders}};
    for (const auto& [side, borders] : order) {
        if (!all && !sides.Contains(side))
            continue;
        for (TCellBorder* border : borders->List())
            if (!list.contains(border))
                list.append(border);
    }
}

// With merge false only the inner segments are shown again; the side lists stay as they are.
// Example: a cell at column 1, row 0 spanning 2 x 2 hides the vertical segments (2,0) and (2,1)
// and the horizontal ones (1,1) and (2,1).
void TCell::UpdateMergeBorders(bool merge)
{
    TCellManager* manager = Manager();
    if (!manager)
        return;
    manager->ModelChangedOutside();
    const TCellBorderList& borders = manager->Borders();
    const auto setHidden = [&](int column, int row, bool vertical) {
        TCellBorder* border = nullptr;
        if (borders.FindBorder(column, row, vertical, border))
            border->Hidden = merge;
    };
    if (merge) {
        LeftBorders.Clear();
        TopBorders.Clear();
        RightBorders.Clear();
        BottomBorders.Clear();
    }
    const int lastColumn = LastColumn();
    const int lastRow = LastRow();
    for (int c = Column; c <= lastColumn; ++c) {
        if (merge) {
            // cfNotMerged asks for the single grid cell at this place, whose first segment is the
            // one wanted. Going through columns and rows upwards keeps each side ordered from left
            // to right or top to bottom.
            TopBorders.Add(manager->GetCell(c, Row, cfNotMerged)->TopBorders.Items(0));
            BottomBorders.Add(manager->GetCell(c, lastRow, cfNotMerged)->BottomBorders.Items(0));
        }
        if (c < lastColumn)
            for (int r = Row; r <= lastRow; ++r)
                setHidden(c + 1, r, true);
    }
    for (int r = Row; r <= lastRow; ++r) {
        if (merge) {
            LeftBorders.Add(manager->GetCell(Column, r, cfNotMerged)->LeftBorders.Items(0));
            RightBorders.Add(manager->GetCell(lastColumn, r, cfNotMerged)->RightBorders.Items(0));
        }
        if (r < lastRow)
            for (int c = Column; c <= lastColumn; ++c)
                setHidden(c, r + 1, false);
    }
}

// Cells that are not merged are left alone. A span never falls below 1: 3 columns with a delta of
// -5 become 1.
void TCell::ResizeSpan(int deltaColumns, int deltaRows)
{
    if (!Merged)
        return;
    const auto resized = [](int span, int delta) {
        const qint64 value = qint64(span) + delta;
        return value <= 0 ? 1 : ClampToInt(value);
    };
    NumberOfColumns = resized(NumberOfColumns, deltaColumns);
    NumberOfRows = resized(NumberOfRows, deltaRows);
    if (TCellList* list = CellList())
        list->NoteSpan(this);
    UpdateMergeBorders(true);
}

void TCell::Assign(const TPersistent* source)
{
    const auto* cell = qobject_cast<const TCell*>(source);
    if (!cell) {
        TCollectionItem::Assign(source);
        return;
    }
    Column = cell->Column;
    Row = cell->Row;
    NumberOfColumns = cell->NumberOfColumns;
    NumberOfRows = cell->NumberOfRows;
    Hidden = cell->Hidden;
    Merged = cell->Merged;
    // The source may belong to another table, so its segments are matched against this manager's
    // own list instead of copying the pointers. Without a manager there is nothing to refer to and
    // the sides stay empty.
    if (const TCellManager* manager = Manager()) {
        LeftBorders.AssignBorders(cell->LeftBorders, manager->Borders());
        TopBorders.AssignBorders(cell->TopBorders, manager->Borders());
        RightBorders.AssignBorders(cell->RightBorders, manager->Borders());
        BottomBorders.AssignBorders(cell->BottomBorders, manager->Borders());
    } else {
        LeftBorders.Clear();
        TopBorders.Clear();
        RightBorders.Clear();
        BottomBorders.Clear();
    }
    if (TCellList* list = CellList())
        list->NoteSpan(this);
}

// Spans of 1, false flags and empty sides are not written. Reading leaves such fields as they are,
// so it counts on a cell that still has its defaults.
void TCell::DefineProperties(TFiler& filer)
{
    TCollectionItem::DefineProperties(filer);
    const auto defineInteger = [&](const char* name, int& field, bool hasData) {
        filer.DefineProperty(
            QLatin1String(name), [&field](TReader& r) { field = r.ReadInteger(); },
            [&field](TWriter& w) { w.WriteInteger(field); }, hasData);
    };
    const auto defineFlag = [&](const char* name, bool& field) {
        filer.DefineProperty(
            QLatin1String(name), [&field](TReader& r) { field = r.ReadBoolean(); },
            [&field](TWriter& w) { w.WriteBoolean(field); }, field);
    };
    const auto defineSide = [&](const char* name, TCellBorders& side) {
        filer.DefineProperty(
            QLatin1String(name), [this, &side](TReader& r) { ReadSide(r, Manager(), side); },
            [this, &side](TWriter& w) { WriteSide(w, Manager(), side); }, !side.IsEmpty());
    };
    defineInteger("Column", Column, true);
    defineInteger("Row", Row, true);
    defineInteger("NumberOfColumns", NumberOfColumns, NumberOfColumns > 1);
    defineInteger("NumberOfRows", NumberOfRows, NumberOfRows > 1);
    defineFlag("Hidden", Hidden);
    defineFlag("Merged", Merged);
    defineSide("LeftBorders", LeftBorders);
    defineSide("TopBorders", TopBorders);
    defineSide("RightBorders", RightBorders);
    defineSide("BottomBorders", BottomBorders);
}
