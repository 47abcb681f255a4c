/*
 * Keeps a table's unit border segments in a collection with a hash index from position to segment,
 * while cell sides refer to the same segments through non-owning lists. The first segment indexed
 * under a key keeps it, so a later one at the same position is in the collection but not found.
 * Position fields are public and changing them does not touch the index, so code that moves
 * segments must call RebuildIndex before it searches again. Copying and streaming fill the
 * collection first and the index afterwards.
 */
#include "cells/CellBorder.h"
#include "host/base/Errors.h"
#include "host/core/ComponentStream.h"
#include "host/core/Filer.h"

// ---------------------------------------------------------------- segment

TCellBorder::TCellBorder(TCollection* collection) : TCollectionItem(collection) {}

TCellBorder::~TCellBorder()
{
    // However the segment goes (DeleteBorder, a cleared or refilled list),
    // the index must not keep a reference to it.
    auto* list = qobject_cast<TCellBorderList*>(Collection());
    // During the list's own destruction the index is already empty, so the segments skip the
    // cleanup. A segment without a segment list has none to do.
    if (!list || list->m_tearingDown)
        return;
    // A segment that lost its key to another was never indexed. Skipping it spares UnindexBorder a
    // scan of the whole index.
    if (m_indexed)
        list->UnindexBorder(this);
    // Comes after the index entry is gone, so an owner that searches for the position here no
    // longer gets this segment. Its fields can still be read.
    list->BorderFreed(this);
}

// Copies the position without reindexing: an indexed target stays under its old key until
// RebuildIndex runs.
void TCellBorder::Assign(const TPersistent* source)
{
    const auto* border = qobject_cast<const TCellBorder*>(source);
    if (!border) {
        TCollectionItem::Assign(source);
        return;
    }
    Column = border->Column;
    Row = border->Row;
    Vertical = border->Vertical;
    Hidden = border->Hidden;
    Thickness = border->Thickness;
}

void TCellBorder::DefineProperties(TFiler& filer)
{
    TCollectionItem::DefineProperties(filer);
    filer.DefineProperty(
        QStringLiteral("Column"), [this](TReader& r) { Column = r.ReadInteger(); },
        [this](TWriter& w) { w.WriteInteger(Column); }, true);
    filer.DefineProperty(
        QStringLiteral("Row"), [this](TReader& r) { Row = r.ReadInteger(); },
        [this](TWriter& w) { w.WriteInteger(Row); }, true);
    filer.DefineProperty(
        QStringLiteral("Vertical"), [this](TReader& r) { Vertical = r.ReadBoolean(); },
        [this](TWriter& w) { w.WriteBoolean(Vertical); }, true);
    // The last argument decides whether the value is written, so a visible segment stores no
    // "Hidden" and a new segment read back keeps the default false. Thickness is not stored here.
    filer.DefineProperty(
        QStringLiteral("Hidden"), [this](TReader& r) { Hidden = r.ReadBoolean(); },
        [this](TWriter& w) { w.WriteBoolean(Hidden); }, Hidden);
}

// Column 3, row 2, vertical gives "3 2, 1".
QString BorderKey(int column, int row, bool vertical)
{
    return QStringLiteral("%1 %2, %3").arg(column).arg(row).arg(vertical ? 1 : 0);
}

// ---------------------------------------------------------------- segment list

TCellBorderList::TCellBorderList(ItemFactory factory, QObject* parent)
    : TCollection(std::move(factory), parent)
{
}

// The flag must be set before Clear, because each segment's destructor tests it.
TCellBorderList::~TCellBorderList()
{
    // The segments go while this is still a segment list (see Collection.h).
    m_tearingDown = true;
    m_index.clear();
    Clear();
}

void TCellBorderList::IndexBorder(TCellBorder* border)
{
    // The subscript inserts a null entry for a new key, so null here means that the key was free.
    TCellBorder*& entry = m_index[KeyOf(*border)];
    if (entry)
        return; // an indexed key keeps its segment
    entry = border;
    border->m_indexed = true;
}

void TCellBorderList::UnindexBorder(TCellBorder* border)
{
    border->m_indexed = false;
    if (m_tearingDown)
        return;
    // The key comes from the current position, which may by now belong to another segment, hence
    // the pointer comparison. A segment indexed at column 2 and moved to column 3 is not matched
    // here; the scan below then removes its entry for column 2.
    const auto found = m_index.find(KeyOf(*border));
    if (found != m_index.end() && found.value() == border) {
        m_index.erase(found);
        return;
    }
    // Moved since it was indexed (the index is rebuilt after moves).
    for (auto it = m_index.begin(); it != m_index.end(); ++it)
        if (it.value() == border) {
            m_index.erase(it);
            return;
        }
}

TCellBorder* TCellBorderList::Items(int index) const
{
    return static_cast<TCellBorder*>(TCollection::Items(index));
}

TCellBorder* TCellBorderList::AddBorder(int column, int row, bool vertical)
{
    // The position is set before IndexBorder, which builds the key from these fields.
    auto* border = static_cast<TCellBorder*>(Add());
    border->Column = column;
    border->Row = row;
    border->Vertical = vertical;
    IndexBorder(border);
    return border;
}

bool TCellBorderList::FindBorder(int column, int row, bool vertical, TCellBorder*& border) const
{
    border = m_index.value(Key{column, row, vertical}, nullptr);
    return border != nullptr;
}

// Sees only the index: after segments have moved, an outdated index can lead to a second segment
// at an occupied position.
TCellBorder* TCellBorderList::FindOrAddBorder(int column, int row, bool vertical)
{
    TCellBorder* border = nullptr;
    if (FindBorder(column, row, vertical, border))
        return border;
    return AddBorder(column, row, vertical);
}

void TCellBorderList::DeleteBorder(TCellBorder* border)
{
    // A null pointer or a segment of another list is ignored.
    if (!border || border->Collection() != this)
        return;
    delete border; // its destructor takes it out of the index
}

// Borders must name each segment once, as a repeated entry would refer to a segment already freed.
// Other side lists that share these segments are not updated here.
void TCellBorderList::DeleteBorders(TCellBorders& borders)
{
    for (TCellBorder* border : borders.List())
        DeleteBorder(border);
    borders.Clear();
}

void TCellBorderList::RebuildIndex()
{
    m_index.clear();
    m_index.reserve(Count());
    // Flags are reset first, because IndexBorder leaves the flag alone when a segment loses its
    // key.
    for (int i = 0; i < Count(); ++i)
        Items(i)->m_indexed = false;
    for (int i = 0; i < Count(); ++i)
        IndexBorder(Items(i)); // the lowest collection index wins a shared key
}

void TCellBorderList::Assign(const TPersistent* source)
{
    TCollection::Assign(source);
    const auto* list = qobject_cast<const TCellBorderList*>(source);
    if (!list) {
        RebuildIndex();
        return;
    }
    // Going on would clear the very index that is about to be copied.
    if (list == this)
        return;
    // The same entries, each naming the copy at its segment's position.
    m_index.clear();
    m_index.reserve(list->m_index.size());
    // Copying the entries instead of rebuilding keeps the choice among segments that share a key.
    // If the source indexes segment 9 and not segment 4, the copy does too, whereas RebuildIndex
    // would pick 4.
    for (auto it = list->m_index.cbegin(); it != list->m_index.cend(); ++it) {
        TCellBorder* copy = Items(it.value()->Index());
        m_index.insert(it.key(), copy);
        copy->m_indexed = true;
    }
}

void TCellBorderList::WriteBorders(TWriter& writer) const
{
    WriteCollection(writer, *this);
}

void TCellBorderList::ReadBorders(TReader& reader)
{
    // Reading sets positions directly in the segments, so they can be indexed only once all are
    // read.
    ReadCollection(reader, *this);
    RebuildIndex();
}

// ---------------------------------------------------------------- side lists

TCellBorder* TCellBorders::Items(int index) const
{
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    return m_items[index];
}

int TCellBorders::MinThickness() const
{
    if (m_items.isEmpty())
        return 0;
    int result = m_items.first()->Thickness;
    for (const TCellBorder* border : m_items)
        result = std::min(result, border->Thickness);
    return result;
}

// Target must already hold its copies in the source's order: a segment at index 7 there is
// replaced by Target's segment 7. The new list is built aside, so Source may be this list.
void TCellBorders::AssignBorders(const TCellBorders& source, const TCellBorderList& target)
{
    QList<TCellBorder*> items;
    for (const TCellBorder* border : source.m_items)
        items.append(target.Items(border->Index()));
    m_items = std::move(items);
}

void TCellBorders::CopyBorders(const TCellBorders& source, TCellBorderList& borders)
{
    const QList<TCellBorder*> from = source.m_items; // Source may be this list
    m_items.clear();
    for (const TCellBorder* border : from) {
        // When the source segment is indexed in Borders, its key is taken and the copy at the same
        // position stays out of the index.
        TCellBorder* copy = borders.AddBorder(border->Column, border->Row, border->Vertical);
        copy->Assign(border);
        m_items.append(copy);
    }
}

// Searches in list order without the index, so it also works on segments that have moved since
// indexing. Border is null on a miss.
bool FindBorderInList(const QList<TCellBorder*>& list, int column, int row, bool vertical,
                      TCellBorder*& border)
{
    for (TCellBorder* candidate : list)
        if (candidate->Column == column && candidate->Row == row && candidate->Vertical == vertical) {
            border = candidate;
            return true;
        }
    border = nullptr;
    return false;
}

bool FindBorderInList(const TCellBorders& list, int column, int row, bool vertical,
                      TCellBorder*& border)
{
    return FindBorderInList(list.List(), column, row, vertical, border);
}
