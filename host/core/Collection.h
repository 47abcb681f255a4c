#pragma once
// Collections: ordered lists of items of one item class that stream as one
// value.  A collection owns its items through Qt parenthood (each item's
// parent is its collection) and keeps them in its own ordered list; deleting
// an item removes it from that list.
//
// Items are made by the collection's item factory, called with the
// collection (the new item appends itself there).  The factory is also
// called with nullptr to make a free-standing item whose property values are
// the defaults a stream leaves out; an item class must accept that (its
// constructor may not reach into its collection).
//
// ~TCollection frees the items while the object is still a TCollection; a
// derived collection whose items call into it while they are destroyed
// clears itself in its own destructor.

#include "host/base/Persistent.h"

#include <QList>
#include <functional>
#include <memory>

class TCollection;
class TReader;
class TWriter;

class TCollectionItem : public TPersistent {
    Q_OBJECT
public:
    // Appends the item to Collection, which then owns it; with nullptr the
    // item is free-standing and owned by whoever made it.
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return m_collection; }
    // Position in the collection; -1 for a free-standing item.  Constant
    // time unless items before this one were removed or moved since the
    // last call (then the collection renumbers its items once).
    int Index() const;
    // Moves the item to Index within its collection.
    void SetIndex(int index);
    // Unique within the collection for its lifetime; -1 for a free-standing item.
    int ID() const { return m_id; }

private:
    friend class TCollection;
    TCollection* m_collection;
    int m_id = -1;
    // Position as last numbered; valid while the collection is not stale.
    mutable int m_position = -1;
};

class TCollection : public TPersistent {
    Q_OBJECT
public:
    using ItemFactory = std::function<TCollectionItem*(TCollection*)>;

    // Factory makes one item of the item class (see the head of this file).
    explicit TCollection(ItemFactory factory, QObject* parent = nullptr);
    ~TCollection() override;

    // The factory for an item class whose constructor takes the collection.
    template <typename Item> static ItemFactory FactoryOf()
    {
        return [](TCollection* collection) -> TCollectionItem* { return new Item(collection); };
    }

    TCollectionItem* Add();
    // A new item at Index (0 .. Count).
    TCollectionItem* Insert(int index);
    void Delete(int index);
    void Clear();
    int Count() const { return int(m_items.size()); }
    TCollectionItem* Items(int index) const;

    // An item of the item class outside every collection, with its initial values.
    std::unique_ptr<TCollectionItem> NewFreeItem() const;

    // From another collection: clear, then one new item per source item,
    // filled by the new item's Assign.
    void Assign(const TPersistent* source) override;

    // Changes between BeginUpdate and the last EndUpdate report one Update.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

protected:
    // Called after items were added, removed or moved, unless an update is open.
    virtual void Update() {}

private:
    friend class TCollectionItem;
    int InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);
    void MoveItem(int from, int to);
    void Changed();
    // Numbers every item's position after removals and moves.
    void Renumber() const;

    ItemFactory m_factory;
    QList<TCollectionItem*> m_items;
    int m_nextId = 0;
    int m_updateCount = 0;
    // Some item's m_position is out of date.
    mutable bool m_positionsStale = false;
};

// The collection value: vaCollection, then per item vaList, its published
// properties that differ from a free item's (nested persistent objects as
// dotted names such as "TextMargins.Left"), its defined properties and
// vaNull; a final vaNull.
void WriteCollection(TWriter& writer, const TCollection& collection);
// The most items a collection value may hold when it is read.  An item takes
// two bytes of a stream and far more memory, so a small file could otherwise
// ask for gigabytes; the largest collections the objects stream (the border
// segments of the biggest table grid) hold about two million.
constexpr int kMaxCollectionItems = 1 << 22;

// Reads a collection value.  When it holds at least one item, Collection is
// emptied first and refilled with one new item per stored item; an empty
// stored collection leaves Collection as it is.  More than MaxItems stored
// items are an error.
void ReadCollection(TReader& reader, TCollection& collection, int maxItems = kMaxCollectionItems);
