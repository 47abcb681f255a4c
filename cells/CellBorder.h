#pragma once
// Border segments.  Every grid line is cut into unit segments, one per cell
// edge, which the cells on either side share by reference:
//  - a vertical segment (Column, Row) is the piece of column line Column
//    (0 .. column count) along row Row;
//  - a horizontal segment (Column, Row) is the piece of row line Row
//    (0 .. row count) along column Column.
// TCellBorderList owns the segments of one table and finds them by position;
// TCellBorders is a cell side's ordered, non-owning list of segments.

#include "host/core/Collection.h"
#include <QHash>
#include <QList>
#include <QString>

class TCellBorder : public TCollectionItem {
    Q_OBJECT
public:
    explicit TCellBorder(TCollection* collection);
    // Leaves the index of its segment list.
    ~TCellBorder() override;

    // Pixels the segment takes when a cell's inner rectangle is computed.
    int Thickness = 1;
    int Column = 0;
    int Row = 0;
    bool Vertical = false;
    // The segment lies inside a merged cell.
    bool Hidden = false;

    // Copies position, orientation, Hidden and Thickness from a TCellBorder.
    void Assign(const TPersistent* source) override;
    // "Column", "Row", "Vertical" always, "Hidden" when set.
    void DefineProperties(TFiler& filer) override;

private:
    friend class TCellBorderList;
    // The segment list's index holds this segment.
    bool m_indexed = false;
};

// The key text of a segment position: "Column Row, 1" for vertical segments,
// "Column Row, 0" for horizontal ones.
QString BorderKey(int column, int row, bool vertical);

class TCellBorders;

class TCellBorderList : public TCollection {
    Q_OBJECT
public:
    // Factory makes the list's item class (a TCellBorder or derived).
    explicit TCellBorderList(ItemFactory factory = FactoryOf<TCellBorder>(), QObject* parent = nullptr);
    ~TCellBorderList() override;

    TCellBorder* Items(int index) const;

    // A new segment at the end; indexed unless its key is indexed already.
    TCellBorder* AddBorder(int column, int row, bool vertical);
    // The indexed segment at the position, or false.
    bool FindBorder(int column, int row, bool vertical, TCellBorder*& border) const;
    TCellBorder* FindOrAddBorder(int column, int row, bool vertical);
    // Frees Border, keeping the index's collection numbers right.
    void DeleteBorder(TCellBorder* border);
    // DeleteBorder for each entry in order, then empties Borders.
    void DeleteBorders(TCellBorders& borders);
    // Indexes every segment again; of segments sharing a key the one with
    // the lowest collection index is found.
    void RebuildIndex();

    // Copies the segments of a collection and, from a TCellBorderList, its index.
    void Assign(const TPersistent* source) override;

    // The "Borders" property: one collection value; reading rebuilds the index.
    void WriteBorders(TWriter& writer) const;
    void ReadBorders(TReader& reader);

    // Indexed positions (the number of index entries).
    int IndexedCount() const { return int(m_index.size()); }

protected:
    // Called as each segment of the list is freed (not while the list itself
    // goes), so that an owner can drop its references to it.
    virtual void BorderFreed(TCellBorder* border) { Q_UNUSED(border); }

private:
    friend class TCellBorder;
    struct Key {
        int column;
        int row;
        bool vertical;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.column, key.row, key.vertical);
        }
    };
    static Key KeyOf(const TCellBorder& border) { return {border.Column, border.Row, border.Vertical}; }
    // Indexes Border unless its key is indexed already.
    void IndexBorder(TCellBorder* border);
    void UnindexBorder(TCellBorder* border);

    // Each indexed key and its segment.  Entries refer to segments rather
    // than collection positions, so deleting a segment touches one entry.
    QHash<Key, TCellBorder*> m_index;
    bool m_tearingDown = false;
};

class TCellBorders {
public:
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    // Raises EListError for an index outside the list.
    TCellBorder* Items(int index) const;
    void Add(TCellBorder* border) { m_items.append(border); }
    void Clear() { m_items.clear(); }
    const QList<TCellBorder*>& List() const { return m_items; }

    // 0 for an empty list, else the smallest Thickness.
    int MinThickness() const;
    // The segments of Target at the collection indices of Source's segments.
    void AssignBorders(const TCellBorders& source, const TCellBorderList& target);
    // New segments in Borders copied from Source's (left unindexed: the
    // caller moves them and rebuilds the index).
    void CopyBorders(const TCellBorders& source, TCellBorderList& borders);

private:
    QList<TCellBorder*> m_items;
};

// The first segment of List at the position, or false.
bool FindBorderInList(const QList<TCellBorder*>& list, int column, int row, bool vertical,
                      TCellBorder*& border);
bool FindBorderInList(const TCellBorders& list, int column, int row, bool vertical,
                      TCellBorder*& border);
