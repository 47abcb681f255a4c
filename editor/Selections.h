#pragma once
// The table editor's selections: the cells and the border segments the user
// has picked, each list in the order of picking.  The first cell is the
// anchor: its values are shown, a Shift-click range starts from it, and rows
// and columns are inserted and deleted at it.
//
// An item is in its list exactly once while its Selected flag is set and is
// absent while it is clear; Select keeps that.  Clear only empties the list:
// whoever clears it resets the flags first.  The lists do not own their
// items (the cell manager does) and let go of an item the manager frees, so
// a list never hands out a freed cell or segment.  Membership is looked up
// in constant time.

#include "host/base/Errors.h"
#include "rich/RichTableViewBorder.h"
#include "rich/RichTableViewCell.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <memory>

// A rectangle of grid positions, inclusive at both ends; empty when Right
// lies left of Left.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = -1;
    int Bottom = -1;
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

template <typename T>
class TSelectionList;

// Walks a selection in list order: MoveNext, then Current, until MoveNext
// returns false.
template <typename T>
class TSelectionEnumerator {
public:
    explicit TSelectionEnumerator(const TSelectionList<T>& list) : m_list(list) {}
    bool MoveNext() { return ++m_position < m_list.Count(); }
    T* Current() const { return m_list.Items(m_position); }

private:
    const TSelectionList<T>& m_list;
    int m_position = -1;
};

template <typename T>
class TSelectionList {
public:
    TSelectionList(const TSelectionList&) = delete;
    TSelectionList& operator=(const TSelectionList&) = delete;

    int Count() const
    {
        DropFreed();
        return int(m_items.size());
    }
    bool IsEmpty() const { return Count() == 0; }
    // EListError outside 0 .. Count-1.
    T* Items(int index) const
    {
        if (index < 0 || index >= Count())
            RaiseListIndexError(index);
        return m_items[index];
    }
    // The anchor, or none.
    T* First() const { return IsEmpty() ? nullptr : m_items.first(); }
    bool Contains(const T* item) const { return item && m_members.contains(Key(item)); }
    std::unique_ptr<TSelectionEnumerator<T>> GetEnumerator() const
    {
        return std::make_unique<TSelectionEnumerator<T>>(*this);
    }
    // The items in order (for range-for).
    QList<T*> List() const
    {
        DropFreed();
        return m_items;
    }

    // Empties the list; the items' flags stay as they are.
    void Clear()
    {
        for (const QMetaObject::Connection& watch : std::as_const(m_members))
            QObject::disconnect(watch);
        m_members.clear();
        m_items.clear();
        m_freed = false;
    }

    // Value: add.  Else Toggle and not selected: add.  Else remove.  Adding
    // sets the flag and appends the item unless the list holds it; removing
    // clears the flag and takes the item out when it is there.
    void Select(T* item, bool value, bool toggle)
    {
        if (!item)
            return;
        DropFreed(); // before an item may take a freed one's place
        if (value || (toggle && !IsSelected(*item))) {
            SetSelected(*item, true);
            if (m_members.contains(Key(item)))
                return;
            m_members.insert(Key(item), QObject::connect(item, &QObject::destroyed, [this](QObject* freed) {
                                 m_members.remove(freed);
                                 m_freed = true;
                             }));
            m_items.append(item);
        } else {
            SetSelected(*item, false);
            const auto member = m_members.constFind(Key(item));
            if (member == m_members.cend())
                return;
            QObject::disconnect(*member);
            m_members.erase(member);
            m_items.removeOne(item);
        }
    }

protected:
    TSelectionList() = default;
    ~TSelectionList() { Clear(); }

private:
    static const QObject* Key(const T* item) { return item; }
    static bool IsSelected(const TRichTableViewCell& cell) { return cell.Selected; }
    static void SetSelected(TRichTableViewCell& cell, bool value) { cell.Selected = value; }
    static bool IsSelected(const TRichTableViewBorder& border) { return border.Selected(); }
    static void SetSelected(TRichTableViewBorder& border, bool value) { border.SetSelected(value); }

    // Items the cell manager freed leave the list (their entries are gone
    // from the members already).
    void DropFreed() const
    {
        if (!m_freed)
            return;
        m_items.removeIf([this](const T* item) { return !m_members.contains(Key(item)); });
        m_freed = false;
    }

    // In order; may still hold freed items until DropFreed.
    mutable QList<T*> m_items;
    // The items held, each watched for being freed: membership in constant
    // time, so selecting every cell of a large table stays linear.
    QHash<const QObject*, QMetaObject::Connection> m_members;
    mutable bool m_freed = false;
};

class TSelectedCells : public TSelectionList<TRichTableViewCell> {
public:
    // The smallest rectangle covering the spans of all selected cells;
    // (0, 0, -1, -1) when none is selected.
    TGridRect GetBounds() const;
};

class TSelectedBorders : public TSelectionList<TRichTableViewBorder> {};

using TSelectedCellsEnumerator = TSelectionEnumerator<TRichTableViewCell>;
using TSelectedBordersEnumerator = TSelectionEnumerator<TRichTableViewBorder>;
