#pragma once
// The cells of one table, with an index by position.  Unlike the segment
// index it holds every cell, several at one position where they share it (a
// merged cell and the grid cell at its anchor); among those the most
// recently indexed comes first, and a rebuild indexes in collection order,
// so equal positions list their cells by falling collection index.

#include "cells/Cell.h"
#include "host/core/Collection.h"

#include <QHash>
#include <QList>
#include <QSet>

class TCellManager;

// The filter of a look-up by position.
enum TCellFindMode {
    cfAny,       // every cell
    cfVisible,   // not Hidden
    cfHidden,    // Hidden
    cfNotMerged, // not Merged: the grid's own cell
};

class TCellList : public TCollection {
    Q_OBJECT
public:
    // Factory makes the list's item class (a TCell or derived).
    explicit TCellList(ItemFactory factory = FactoryOf<TCell>(), TCellManager* manager = nullptr,
                       QObject* parent = nullptr);
    ~TCellList() override;

    TCellManager* Manager() const { return m_manager; }
    TCell* Items(int index) const;

    // A new cell at the end, indexed.
    TCell* AddCell(int column, int row, int numberOfColumns, int numberOfRows);
    // The first cell at the position, newest first, that passes Filter.
    bool FindCell(int column, int row, TCell*& cell, TCellFindMode filter) const;
    // FindCell, or the error "Неверные индексы ячейки (column, row)".
    TCell* GetCell(int column, int row, TCellFindMode filter) const;
    // The first cell in collection order that is not Hidden and whose span
    // contains the position.
    bool FindCoveringCell(int column, int row, TCell*& cell) const;
    // Frees Cell (one of this list's), taking it out of the index.
    void DeleteCell(TCell* cell);
    // Indexes every cell again, in collection order.
    void RebuildIndex();

    // Copies the cells of a collection (each by its Assign) and, from a
    // TCellList, its index entry for entry.
    void Assign(const TPersistent* source) override;

    // The "Cells" property: one collection value; reading rebuilds the index.
    void WriteCells(TWriter& writer) const;
    void ReadCells(TReader& reader);

    // The cells the index holds at a position, newest first.
    QList<TCell*> CellsAt(int column, int row) const;
    // Cells in the index.
    int IndexedCount() const { return m_indexedCount; }

protected:
    // Tells the manager that its cells changed (Collection.h).
    void Update() override;

private:
    friend class TCell;
    struct Key {
        int column;
        int row;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.column, key.row);
        }
    };
    void IndexCell(TCell* cell);
    void UnindexCell(TCell* cell);
    // A cell whose span grew beyond one grid cell.
    void NoteSpan(TCell* cell);

    TCellManager* m_manager;
    // The newest cell at each indexed position; older ones chain from it.
    QHash<Key, TCell*> m_index;
    int m_indexedCount = 0;
    // Indexed cells that span more than one grid cell: with the index they
    // find every cell covering a position.
    QSet<TCell*> m_spanning;
    bool m_tearingDown = false;
};
