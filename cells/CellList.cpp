/*
 * Keeps a table's cells in a collection and finds them by anchor position. The index maps a
 * position to its newest cell, and the cells there are chained from newer to older through their
 * own m_olderAtPosition links. A separate set of spanning cells lets a covering cell be found
 * without visiting the whole list. Changing a cell's position leaves the index outdated until
 * RebuildIndex, and a cell that starts to span must be passed to NoteSpan. Copying and reading
 * restore the index even when they fail halfway.
 */
#include "cells/CellList.h"
#include "cells/CellManager.h"
#include "host/base/Errors.h"

namespace {

bool Passes(const TCell& cell, TCellFindMode filter)
{
    switch (filter) {
    case cfVisible: return !cell.Hidden;
    case cfHidden: return cell.Hidden;
    case cfNotMerged: return !cell.Merged;
    case cfAny: break;
    }
    return true;
}

bool Spans(const TCell& cell)
{
    return cell.NumberOfColumns > 1 || cell.NumberOfRows > 1;
}

} // namespace

TCellList::TCellList(ItemFactory factory, TCellManager* manager, QObject* parent)
    : TCollection(std::move(factory), parent), m_manager(manager)
{
}

TCellList::~TCellList()
{
    // The cells go while this is still a cell list (see Collection.h).
    m_tearingDown = true;
    // Update does nothing without a manager, so clearing the cells below reports no change to it.
    m_manager = nullptr;
    m_index.clear();
    m_spanning.clear();
    Clear();
}

TCell* TCellList::Items(int index) const
{
    return static_cast<TCell*>(TCollection::Items(index));
}

// Puts the cell at the head of its position's chain. It must not be indexed already: a cell that
// is the head would be linked to itself and the lookups would never end.
void TCellList::IndexCell(TCell* cell)
{
    TCell*& newest = m_index[Key{cell->Column, cell->Row}];
    cell->m_olderAtPosition = newest;
    newest = cell;
    cell->m_indexed = true;
    // The indexed position is remembered so that UnindexCell finds the right chain even after the
    // cell has moved.
    cell->m_indexedColumn = cell->Column;
    cell->m_indexedRow = cell->Row;
    ++m_indexedCount;
    if (Spans(*cell))
        m_spanning.insert(cell);
}

void TCellList::UnindexCell(TCell* cell)
{
    if (!cell->m_indexed)
        return;
    cell->m_indexed = false;
    if (m_tearingDown)
        return;
    --m_indexedCount;
    m_spanning.remove(cell);
    const auto found = m_index.find(Key{cell->m_indexedColumn, cell->m_indexedRow});
    if (found != m_index.end()) {
        // Link points at the pointer that leads to the cell, either the index entry or a newer
        // cell's link, so both cases are removed alike. In the chain C, B, A, removing B makes C
        // point to A, and removing C makes the entry point to B.
        TCell** link = &found.value();
        while (*link && *link != cell)
            link = &(*link)->m_olderAtPosition;
        if (*link)
            *link = cell->m_olderAtPosition;
        // An empty chain gives up its key.
        if (!found.value())
            m_index.erase(found);
    }
    cell->m_olderAtPosition = nullptr;
}

// Only adds. A cell shrunk back to 1 x 1 stays in the set until it is unindexed or the index is
// rebuilt; FindCoveringCell tests each entry anyway.
void TCellList::NoteSpan(TCell* cell)
{
    if (cell->m_indexed && Spans(*cell))
        m_spanning.insert(cell);
}

TCell* TCellList::AddCell(int column, int row, int numberOfColumns, int numberOfRows)
{
    auto* cell = static_cast<TCell*>(Add());
    // Position and span are set before IndexCell, which reads them for the key and the spanning
    // set.
    cell->Column = column;
    cell->Row = row;
    cell->NumberOfColumns = numberOfColumns;
    cell->NumberOfRows = numberOfRows;
    IndexCell(cell);
    return cell;
}

bool TCellList::FindCell(int column, int row, TCell*& cell, TCellFindMode filter) const
{
    cell = nullptr;
    for (TCell* candidate = m_index.value(Key{column, row}, nullptr); candidate;
         candidate = candidate->m_olderAtPosition) {
        if (candidate->Column != column || candidate->Row != row)
            return false; // moved since it was indexed: the index is out of date here
        // Tried from newest to oldest: where a merged cell was added over its anchor's grid cell,
        // cfAny gives the merged cell and cfNotMerged the grid cell.
        if (Passes(*candidate, filter)) {
            cell = candidate;
            return true;
        }
    }
    return false;
}

TCell* TCellList::GetCell(int column, int row, TCellFindMode filter) const
{
    TCell* cell = nullptr;
    if (!FindCell(column, row, cell, filter))
        throw Exception(QStringLiteral("Неверные индексы ячейки (%1, %2)").arg(column).arg(row));
    return cell;
}

bool TCellList::FindCoveringCell(int column, int row, TCell*& cell) const
{
    // A cell covering the position is anchored there or spans several grid cells.
    cell = nullptr;
    int first = -1;
    const auto consider = [&](TCell* candidate) {
        if (candidate->Hidden || !candidate->Contains(column, row))
            return;
        const int index = candidate->Index();
        // The lowest collection index wins, so the result does not depend on the set's order: of
        // covering cells 5 and 12 it is 5. A spanning cell met in both loops changes nothing the
        // second time.
        if (!cell || index < first) {
            cell = candidate;
            first = index;
        }
    };
    for (TCell* candidate = m_index.value(Key{column, row}, nullptr); candidate;
         candidate = candidate->m_olderAtPosition)
        consider(candidate);
    for (TCell* candidate : m_spanning)
        consider(candidate);
    return cell != nullptr;
}

void TCellList::DeleteCell(TCell* cell)
{
    if (!cell || cell->Collection() != this)
        return;
    delete cell; // its destructor takes it out of the index
}

void TCellList::RebuildIndex()
{
    m_index.clear();
    m_index.reserve(Count());
    m_spanning.clear();
    m_indexedCount = 0;
    for (int i = 0; i < Count(); ++i) {
        TCell* cell = Items(i);
        cell->m_indexed = false;
        cell->m_olderAtPosition = nullptr;
    }
    // Indexing in collection order makes the cell with the highest index the newest at its
    // position.
    for (int i = 0; i < Count(); ++i)
        IndexCell(Items(i));
}

void TCellList::Assign(const TPersistent* source)
{
    try {
        TCollection::Assign(source);
    } catch (...) {
        // Without this the index could still name cells that the copy has replaced.
        RebuildIndex(); // the cells copied so far
        throw;
    }
    const auto* list = qobject_cast<const TCellList*>(source);
    if (!list) {
        RebuildIndex();
        return;
    }
    if (list == this)
        return;
    // The same entries in the same order, each naming the copy at its
    // cell's collection position.
    m_index.clear();
    m_index.reserve(list->m_index.size());
    m_spanning.clear();
    m_indexedCount = 0;
    // Walks each chain from its newest cell and links the copies in the same order, where a
    // rebuild would order them by collection index.
    for (auto it = list->m_index.cbegin(); it != list->m_index.cend(); ++it) {
        TCell* newest = nullptr;
        TCell* previous = nullptr;
        for (const TCell* original = it.value(); original; original = original->m_olderAtPosition) {
            TCell* copy = Items(original->Index());
            copy->m_indexed = true;
            // Taken from the original's indexed position, not the copy's current one, to match the
            // key the copy is stored under.
            copy->m_indexedColumn = original->m_indexedColumn;
            copy->m_indexedRow = original->m_indexedRow;
            copy->m_olderAtPosition = nullptr;
            (previous ? previous->m_olderAtPosition : newest) = copy;
            previous = copy;
            ++m_indexedCount;
            if (list->m_spanning.contains(const_cast<TCell*>(original)))
                m_spanning.insert(copy);
        }
        m_index.insert(it.key(), newest);
    }
}

void TCellList::WriteCells(TWriter& writer) const
{
    WriteCollection(writer, *this);
}

void TCellList::ReadCells(TReader& reader)
{
    try {
        ReadCollection(reader, *this);
    } catch (...) {
        // The index is made to match the cells present before the error goes on to the caller.
        RebuildIndex(); // the cells read so far
        throw;
    }
    RebuildIndex();
}

// Returns the chain as it stands, newest first, without FindCell's filter or its test for moved
// cells.
QList<TCell*> TCellList::CellsAt(int column, int row) const
{
    QList<TCell*> cells;
    for (TCell* cell = m_index.value(Key{column, row}, nullptr); cell; cell = cell->m_olderAtPosition)
        cells.append(cell);
    return cells;
}

void TCellList::Update()
{
    if (m_manager)
        m_manager->ModelChangedOutside();
}
