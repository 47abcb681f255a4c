/*
 * Keeps an ordered, owning list of items and turns such a list into a stream value and back. An
 * item enters the list from its constructor and leaves it from its destructor, so adding, deleting
 * and clearing work by creating and destroying items. Positions are cached in the items and
 * renumbered lazily through a shared stale flag, while a counter of open updates holds back the
 * change callback. Writing compares items with a free-standing one from the same factory and
 * leaves out equal values; reading creates fresh items and fills them by resolving stored names
 * against their published properties.
 */
#include "host/core/Collection.h"
#include "host/base/Errors.h"
#include "host/core/ComponentStream.h"
#include "host/core/Filer.h"
#include "host/core/PropertyInfo.h"

#include <QMetaEnum>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

// ---------------------------------------------------------------- items

TCollectionItem::TCollectionItem(TCollection* collection)
    : TPersistent(collection), m_collection(collection)
{
    // A free-standing item skips this and keeps ID -1 and position -1.
    if (m_collection)
        m_id = m_collection->InsertItem(this);
}

// The item unlinks itself here, so a plain delete is enough to take it out of its collection. The
// collection must still be alive at this point, which is why ~TCollection clears its list itself
// instead of leaving the children to Qt.
TCollectionItem::~TCollectionItem()
{
    if (m_collection)
        m_collection->RemoveItem(this);
}

int TCollectionItem::Index() const
{
    if (!m_collection)
        return -1;
    // The cached position can be trusted only while the flag is clear; one pass here serves later
    // calls until the next removal or move.
    if (m_collection->m_positionsStale)
        m_collection->Renumber();
    return m_position;
}

void TCollectionItem::SetIndex(int index)
{
    if (!m_collection)
        return;
    // The target must name an existing place, 0 to Count - 1. With three items, 3 is refused
    // although Insert would accept it.
    if (index < 0 || index >= m_collection->Count())
        RaiseListIndexError(index);
    // Index() renumbers first if needed, so the source position is current. In A, B, C, moving C
    // to 0 gives C, A, B.
    m_collection->MoveItem(Index(), index);
}

// ---------------------------------------------------------------- collection

TCollection::TCollection(ItemFactory factory, QObject* parent)
    : TPersistent(parent), m_factory(std::move(factory))
{
}

// The extra count stays until the object is gone: Clear raises it from 1 to 2 and drops it back to
// 1, so EndUpdate never reaches 0 and does not call Update.
TCollection::~TCollection()
{
    // The items must go while this is still a collection: their destructors
    // take themselves out of the list.  No Update while tearing down.
    ++m_updateCount;
    Clear();
}

int TCollection::InsertItem(TCollectionItem* item)
{
    // The new last position is right even while other items' positions are stale, so appending
    // leaves the flag as it is.
    item->m_position = int(m_items.size());
    m_items.append(item);
    Changed();
    // The counter never goes back, so IDs are not reused: after items 0, 1 and 2, deleting 1 and
    // adding another gives 3.
    return m_nextId++;
}

void TCollection::RemoveItem(TCollectionItem* item)
{
    // A position that still holds the item is right even when others are
    // stale (removing from the back keeps the front's positions).
    const int position = item->m_position;
    if (position >= 0 && position < m_items.size() && m_items[position] == item) {
        m_items.removeAt(position);
        // The size is already reduced here. Removing the last of three items compares 2 with 2 and
        // leaves the positions valid; removing the first compares 0 with 2 and marks them stale.
        if (position < m_items.size())
            m_positionsStale = true; // the items after it moved up
    } else {
        // The cached position was out of date, so the item is searched for from the front. When
        // Clear deletes A from A, B, C, B still holds 1 but now stands at 0; the search finds it
        // at once.
        m_items.removeOne(item);
        m_positionsStale = true;
    }
    Changed();
}

// Both positions must be valid, which the callers ensure. A move onto the same place changes
// nothing and reports nothing.
void TCollection::MoveItem(int from, int to)
{
    if (from == to)
        return;
    m_items.move(from, to);
    m_positionsStale = true;
    Changed();
}

// Const because Index() calls it; it writes only the mutable position cache and never the order of
// the items.
void TCollection::Renumber() const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_items[i]->m_position = int(i);
    m_positionsStale = false;
}

// A change made while an update is open is not recorded anywhere; the closing EndUpdate reports
// it.
void TCollection::Changed()
{
    if (m_updateCount == 0)
        Update();
}

TCollectionItem* TCollection::Add()
{
    TCollectionItem* item = m_factory ? m_factory(this) : nullptr;
    // An item that belongs to another collection is not deleted, since that collection owns it.
    // The exchange nulls the pointer, so the check below throws for the deleted item too.
    if (item && !item->Collection())
        delete std::exchange(item, nullptr); // free-standing: nobody else would free it
    // The factory must have appended exactly the item it returned; the callers rely on it being
    // the last one.
    if (!item || item->Collection() != this || m_items.isEmpty() || m_items.last() != item)
        throw Exception(QStringLiteral("The item factory of %1 did not add an item to it")
                            .arg(QLatin1String(metaObject()->className())));
    return item;
}

// The item is appended and then moved into place: with three items, Insert(1) adds at 3 and moves
// 3 to 1. Insert(Count) needs no move.
TCollectionItem* TCollection::Insert(int index)
{
    if (index < 0 || index > Count())
        RaiseListIndexError(index);
    // Appending and moving would each report a change; the open update joins them into one.
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        item = Add();
        MoveItem(Count() - 1, index);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

// Items() checks the index, and the item's destructor takes it out of the list.
void TCollection::Delete(int index)
{
    delete Items(index);
}

void TCollection::Clear()
{
    // Without this return, clearing an empty collection would still call Update, because EndUpdate
    // does so whether or not anything changed.
    if (m_items.isEmpty())
        return;
    BeginUpdate();
    // From the front: Qt finds a child in its parent's list by a forward
    // search and erases a list's first element in constant time, so
    // clearing stays linear.
    while (!m_items.isEmpty())
        delete m_items.first();
    EndUpdate();
}

TCollectionItem* TCollection::Items(int index) const
{
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    return m_items[index];
}

std::unique_ptr<TCollectionItem> TCollection::NewFreeItem() const
{
    // Held by the smart pointer at once, so the item is also freed when the check below throws.
    std::unique_ptr<TCollectionItem> item(m_factory ? m_factory(nullptr) : nullptr);
    if (!item || item->Collection())
        throw Exception(QStringLiteral("The item factory of %1 made no free-standing item")
                            .arg(QLatin1String(metaObject()->className())));
    return item;
}

void TCollection::Assign(const TPersistent* source)
{
    const auto* other = qobject_cast<const TCollection*>(source);
    // A source that is no collection, or is null, is left to the base class.
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Clearing first would destroy the very items that are to be copied.
    if (other == this)
        return;
    BeginUpdate();
    try {
        Clear();
        // The copies are made by this collection's own factory and get new IDs. If one of them
        // throws, the items copied so far stay in the collection.
        for (const TCollectionItem* item : other->m_items)
            Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::BeginUpdate()
{
    ++m_updateCount;
}

void TCollection::EndUpdate()
{
    // Only the outermost call reports: with two open updates the first call goes from 2 to 1
    // silently. A call without a matching BeginUpdate is ignored.
    if (m_updateCount > 0 && --m_updateCount == 0)
        Update();
}

// ---------------------------------------------------------------- streaming

namespace {

// Enumeration and set properties hold their value in an integer of the
// enumeration's size; QVariant has no general conversion for Q_FLAG types,
// so the bits are moved directly.
qint64 EnumBits(const QVariant& value)
{
    if (!value.isValid())
        return 0;
    const qsizetype size = value.metaType().sizeOf();
    const void* data = value.constData();
    switch (size) {
    case 1: return *static_cast<const qint8*>(data);
    case 2: return *static_cast<const qint16*>(data);
    case 8: return *static_cast<const qint64*>(data);
    default: return *static_cast<const qint32*>(data);
    }
}

// Counterpart of EnumBits: narrows the bits to the size of the type, because QVariant copies that
// many bytes from the address it is given.
QVariant EnumVariant(QMetaType type, qint64 bits)
{
    const qint8 bits8 = qint8(bits);
    const qint16 bits16 = qint16(bits);
    const qint32 bits32 = qint32(bits);
    switch (type.sizeOf()) {
    case 1: return QVariant(type, &bits8);
    case 2: return QVariant(type, &bits16);
    case 8: return QVariant(type, &bits);
    default: return QVariant(type, &bits32);
    }
}

// Subtracting 1 flips the lowest set bit and those below it: 4 & 3 is 0, so 4 passes, while 6 & 5
// is 4, so 6 does not.
bool IsSingleBit(int value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// Keys for zero or for combinations are left out, so a set is written as its single elements. With
// keys A = 1, B = 2 and Both = 3, the bits 3 give A and B.
QStringList SetElements(const QMetaEnum& enumerator, qint64 bits)
{
    QStringList elements;
    for (int i = 0; i < enumerator.keyCount(); ++i)
        if (IsSingleBit(enumerator.value(i)) && (bits & enumerator.value(i)) == enumerator.value(i))
            elements.append(QLatin1String(enumerator.key(i)));
    return elements;
}

[[noreturn]] void RaiseUnstreamable(const QObject& object, const QMetaProperty& property)
{
    throw EWriteError(QStringLiteral("Property %1 of %2 has a type that streams cannot hold (%3)")
                          .arg(QLatin1String(property.name()),
                               QLatin1String(object.metaObject()->className()),
                               QLatin1String(property.typeName())));
}

void WritePropertyValue(TWriter& writer, const QObject& object, const QMetaProperty& property,
                        const QVariant& value)
{
    switch (KindOf(property)) {
    case PropertyKind::Integer: writer.WriteInteger(value.toLongLong()); break;
    case PropertyKind::Float: writer.WriteFloat(value.toDouble()); break;
    case PropertyKind::Boolean: writer.WriteBoolean(value.toBool()); break;
    case PropertyKind::String: writer.WriteString(value.toString()); break;
    case PropertyKind::Enumeration: {
        // A value without a key cannot be written by name, so it raises an error here.
        const char* key = property.enumerator().valueToKey(int(EnumBits(value)));
        if (!key)
            throw EWriteError(QStringLiteral("Property %1 of %2 holds %3, which is no value of %4")
                                  .arg(QLatin1String(property.name()),
                                       QLatin1String(object.metaObject()->className()))
                                  .arg(EnumBits(value))
                                  .arg(QLatin1String(property.enumerator().name())));
        writer.WriteIdent(QLatin1String(key));
        break;
    }
    case PropertyKind::Set: writer.WriteSet(SetElements(property.enumerator(), EnumBits(value))); break;
    default: RaiseUnstreamable(object, property);
    }
}

// Published properties of Object that differ from those of Defaults (when
// given); nested persistent objects follow with their names as prefix.
void WritePublishedProperties(TWriter& writer, const QObject& object, const QObject* defaults,
                              const QString& prefix)
{
    const QStringList alwaysStored = AlwaysStoredProperties(object.metaObject());
    for (const QMetaProperty& property : PublishedProperties(object.metaObject())) {
        const QString name = prefix + QLatin1String(property.name());
        if (KindOf(property) == PropertyKind::Persistent) {
            const QObject* nested = NestedObject(&object, property);
            if (const auto* collection = qobject_cast<const TCollection*>(nested)) {
                // An empty collection is left out entirely, even if the default object has items
                // in it.
                if (collection->Count() > 0) {
                    writer.WritePropName(name);
                    WriteCollection(writer, *collection);
                }
            } else if (nested) {
                // The nested object is compared with the same nested object of the defaults;
                // without defaults, its values are all written. The recursion stands outside the
                // try block below, so an error gets the full dotted name once.
                WritePublishedProperties(writer, *nested, defaults ? NestedObject(defaults, property) : nullptr,
                                         name + QLatin1Char('.'));
            }
            continue;
        }
        const QVariant value = property.read(&object);
        // Equal values are skipped, except for properties the class lists as always stored.
        if (defaults && !alwaysStored.contains(QLatin1String(property.name()))
            && value == property.read(defaults))
            continue;
        writer.WritePropName(name);
        try {
            WritePropertyValue(writer, object, property, value);
        } catch (const EWriteError& error) {
            throw EWriteError(QStringLiteral("Error writing property \"%1\": %2").arg(name, error.Message()));
        }
    }
}

struct PropertyTarget {
    QObject* object;
    QMetaProperty property;
};

// The comparison is case-sensitive.
std::optional<QMetaProperty> FindPublished(const QObject& object, QStringView name)
{
    for (const QMetaProperty& property : PublishedProperties(object.metaObject()))
        if (name == QLatin1String(property.name()))
            return property;
    return std::nullopt;
}

// The published property a (possibly dotted) stored name refers to.
std::optional<PropertyTarget> ResolvePublished(QObject& root, const QString& name)
{
    QObject* object = &root;
    const QList<QStringView> parts = QStringView(name).split(QLatin1Char('.'));
    // Walks all parts but the last: for "TextMargins.Left" it steps into TextMargins, and Left is
    // looked up there. A name without a dot skips the loop.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const std::optional<QMetaProperty> property = FindPublished(*object, parts[i]);
        if (!property || KindOf(*property) != PropertyKind::Persistent)
            return std::nullopt;
        object = NestedObject(object, *property);
        if (!object)
            return std::nullopt;
    }
    const std::optional<QMetaProperty> property = FindPublished(*object, parts.last());
    if (!property)
        return std::nullopt;
    return PropertyTarget{object, *property};
}

qint64 ReadEnumValue(TReader& reader, const QMetaEnum& enumerator, const QString& ident, qsizetype offset)
{
    bool ok = false;
    const int value = enumerator.keyToValue(ident.toLatin1().constData(), &ok);
    if (!ok)
        reader.RaiseAt(offset, QStringLiteral("\"%1\" is not a value of %2")
                                   .arg(ident, QLatin1String(enumerator.name())));
    return value;
}

void ReadPropertyValue(TReader& reader, const PropertyTarget& target)
{
    const QMetaProperty& property = target.property;
    // Taken before the value is read, so errors point to its start and not behind it.
    const qsizetype offset = reader.Position();
    QVariant value;
    switch (KindOf(property)) {
    case PropertyKind::Integer: {
        const qint64 number = reader.ReadInteger();
        // Checked on the full 64-bit number, before the conversion below narrows it to the
        // property's type.
        if (!FitsIntegerType(number, property.metaType()))
            reader.RaiseAt(offset, QStringLiteral("%1 is out of the range of %2")
                                       .arg(number)
                                       .arg(QLatin1String(property.typeName())));
        value = QVariant(number);
        break;
    }
    case PropertyKind::Float: value = QVariant(reader.ReadFloat()); break;
    case PropertyKind::Boolean: value = QVariant(reader.ReadBoolean()); break;
    case PropertyKind::String: value = QVariant(reader.ReadString()); break;
    case PropertyKind::Enumeration: {
        const QString ident = reader.ReadIdent();
        value = EnumVariant(property.metaType(), ReadEnumValue(reader, property.enumerator(), ident, offset));
        break;
    }
    case PropertyKind::Set: {
        // An empty stored set gives 0 and so clears the property.
        qint64 bits = 0;
        for (const QString& element : reader.ReadSet())
            bits |= ReadEnumValue(reader, property.enumerator(), element, offset);
        value = EnumVariant(property.metaType(), bits);
        break;
    }
    case PropertyKind::Persistent:
        // A collection fills its existing object in place, so there is nothing to write to the
        // property. Other nested objects are stored under dotted names, and a value directly under
        // their own name is an error.
        if (auto* collection = qobject_cast<TCollection*>(NestedObject(target.object, property))) {
            ReadCollection(reader, *collection);
            return;
        }
        [[fallthrough]];
    default:
        reader.RaiseAt(offset, QStringLiteral("property %1 of %2 cannot be read from a stream")
                                   .arg(QLatin1String(property.name()),
                                        QLatin1String(target.object->metaObject()->className())));
    }
    // The readers deliver wide types such as double; this brings the value to the property's own
    // type before it is written.
    if (value.metaType() != property.metaType() && !value.convert(property.metaType()))
        reader.RaiseAt(offset, QStringLiteral("the value does not convert to %1").arg(QLatin1String(property.typeName())));
    if (!property.write(target.object, value))
        reader.RaiseAt(offset, QStringLiteral("property %1 cannot be set").arg(QLatin1String(property.name())));
}

void ReadItemProperties(TReader& reader, TCollectionItem& item)
{
    while (!reader.EndOfList()) {
        const qsizetype nameOffset = reader.Position();
        const QString name = reader.ReadPropName();
        // Published names come first; what does not resolve is offered to the item's defined
        // properties, and a name neither knows is an error.
        if (const std::optional<PropertyTarget> target = ResolvePublished(item, name))
            ReadWithPropertyContext(name, nameOffset, [&] { ReadPropertyValue(reader, *target); });
        else if (!ReadDefinedProperty(reader, item, name, nameOffset))
            reader.RaiseAt(nameOffset, QStringLiteral("unknown property \"%1\" of %2")
                                           .arg(name, QLatin1String(item.metaObject()->className())));
    }
}

} // namespace

void WriteCollection(TWriter& writer, const TCollection& collection)
{
    writer.WriteValueType(TValueType::vaCollection);
    // An empty collection needs no default item, so the factory is not called; the loop that uses
    // the item does not run then.
    const std::unique_ptr<TCollectionItem> freeItem = collection.Count() > 0 ? collection.NewFreeItem() : nullptr;
    for (int i = 0; i < collection.Count(); ++i) {
        TCollectionItem* item = collection.Items(i);
        // The free item's values are defaults for its own class only. An item of another class
        // gets none and has its published values written in full.
        const QObject* defaults = item->metaObject() == freeItem->metaObject() ? freeItem.get() : nullptr;
        writer.WriteListBegin();
        WritePublishedProperties(writer, *item, defaults, QString());
        WriteDefinedPropertyList(writer, *item);
        writer.WriteListEnd();
    }
    writer.WriteListEnd();
}

void ReadCollection(TReader& reader, TCollection& collection, int maxItems)
{
    const qsizetype start = reader.Position();
    if (reader.ReadValueType() != TValueType::vaCollection)
        reader.RaiseWrongKind(start, "a collection");
    collection.BeginUpdate();
    try {
        // Decided before the first item is read, so an empty stored list keeps the present items.
        if (!reader.EndOfList())
            collection.Clear();
        for (int count = 0; !reader.EndOfList(); ++count) {
            // Checked before an item is created: with a limit of 2, the third item fails at count
            // 2.
            if (count == maxItems)
                reader.RaiseAt(reader.Position(), QStringLiteral("the collection opened at offset %1 holds more "
                                                                 "than %2 items")
                                                      .arg(start)
                                                      .arg(maxItems));
            // An integer may stand before an item; it is read and dropped, and items keep the
            // order of the stream. WriteCollection writes none.
            if (IsIntegerValue(reader.NextValue()))
                reader.ReadInteger();
            reader.ReadListBegin();
            ReadItemProperties(reader, *collection.Add());
            reader.ReadListEnd();
        }
        reader.ReadListEnd();
    } catch (...) {
        // Closes the update so that the counter stays balanced; items read before the error
        // remain.
        collection.EndUpdate();
        throw;
    }
    collection.EndUpdate();
}
