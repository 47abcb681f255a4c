/*
 * Works out, once per thread and class, what a class's meta-object says about its published
 * properties, and answers the per-class queries from that cached record. FactsOf builds the
 * record: it reads the name list, finds each property and classifies it with KindOf and
 * IsStoredProperty, which look at the property alone and not at the cache. The functions that take
 * a single property can therefore be called on their own, but they work out their answer again on
 * each call.
 */
#include "host/core/PropertyInfo.h"
#include <QMetaClassInfo>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

namespace {

// The lookup starts at the class itself and goes on to its ancestors, so the nearest list replaces
// an inherited one rather than adding to it. Blank items drop out: "A, B,,C" gives A, B and C.
QStringList ClassInfoList(const QMetaObject* meta, const char* key)
{
    const int index = meta->indexOfClassInfo(key);
    if (index < 0)
        return {};
    QStringList names = QString::fromLatin1(meta->classInfo(index).value()).split(QLatin1Char(','));
    for (auto& n : names)
        n = n.trimmed();
    names.removeAll(QString());
    return names;
}

bool InheritsClass(const QMetaObject* meta, const char* className)
{
    for (; meta; meta = meta->superClass())
        if (std::strcmp(meta->className(), className) == 0)
            return true;
    return false;
}

// published and facts run in step: the same position in both is the same property. publishedNames
// can be longer, as it keeps names that match no property.
struct ClassFacts {
    QStringList publishedNames;
    QList<QMetaProperty> published;
    QList<TPublishedProperty> facts;
    QStringList alwaysStored;
    bool copiedByProperties = false;
};

// One entry per class, made on first use.  Each thread keeps its own table,
// so no lock is needed; entries are never removed, so references to them
// stay valid (the map's nodes do not move).
const ClassFacts& FactsOf(const QMetaObject* meta)
{
    thread_local std::unordered_map<const QMetaObject*, std::unique_ptr<ClassFacts>> table;
    std::unique_ptr<ClassFacts>& entry = table[meta];
    // The record is moved into the table only when complete, so an exception on the way leaves the
    // entry empty and the next call builds it anew.
    if (!entry) {
        auto facts = std::make_unique<ClassFacts>();
        facts->publishedNames = ClassInfoList(meta, "Published");
        for (const QString& name : std::as_const(facts->publishedNames)) {
            const int index = meta->indexOfProperty(name.toLatin1().constData());
            if (index < 0)
                continue;
            const QMetaProperty property = meta->property(index);
            facts->published.append(property);
            const bool printEvent = name == QLatin1String("OnBeforePrint") || name == QLatin1String("OnAfterPrint");
            // For an inherited property this is the ancestor that declares it; the call and the
            // relative index must both belong to that class.
            const QMetaObject* declaring = property.enclosingMetaObject();
            const QMetaType type = property.metaType();
            const bool isUnsigned = (type.flags() & QMetaType::IsUnsignedEnumeration)
                || type.id() == QMetaType::UInt || type.id() == QMetaType::ULongLong
                || type.id() == QMetaType::UShort || type.id() == QMetaType::UChar;
            facts->facts.append({property, KindOf(property), IsStoredProperty(property), printEvent,
                                 declaring ? declaring->d.static_metacall : nullptr,
                                 property.relativePropertyIndex(), index, type, int(type.sizeOf()), isUnsigned});
        }
        facts->alwaysStored = ClassInfoList(meta, "AlwaysStored");
        // The index counts the ancestors' class infos too. If they have three, the offset is 3, so
        // an inherited entry at index 1 is refused, and so is the -1 for no entry.
        const int copy = meta->indexOfClassInfo("PreparedCopy");
        facts->copiedByProperties = copy >= meta->classInfoOffset()
            && qstrcmp(meta->classInfo(copy).value(), "Properties") == 0;
        entry = std::move(facts);
    }
    return *entry;
}

} // namespace

const QList<TPublishedProperty>& PublishedPropertyFacts(const QMetaObject* meta)
{
    return FactsOf(meta).facts;
}

const QList<QMetaProperty>& PublishedProperties(const QMetaObject* meta)
{
    return FactsOf(meta).published;
}

bool IsPublished(const QMetaObject* meta, const char* name)
{
    return FactsOf(meta).publishedNames.contains(QLatin1String(name));
}

const QStringList& AlwaysStoredProperties(const QMetaObject* meta)
{
    return FactsOf(meta).alwaysStored;
}

bool CopiedByPublishedProperties(const QMetaObject* meta)
{
    return FactsOf(meta).copiedByProperties;
}

bool IsPlainKind(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Integer:
    case PropertyKind::Enumeration:
    case PropertyKind::Set:
    case PropertyKind::Float:
    case PropertyKind::Boolean:
    case PropertyKind::String:
    case PropertyKind::Binary:
        return true;
    default:
        return false;
    }
}

PropertyKind KindOf(const QMetaProperty& property)
{
    // Must come before the switch: an enumeration's type id is none of those listed there and
    // would end as Other. A flag type also counts as an enumeration, hence the second test.
    if (property.isEnumType())
        return property.isFlagType() ? PropertyKind::Set : PropertyKind::Enumeration;
    const QMetaType type = property.metaType();
    if (type.flags() & QMetaType::PointerToQObject) {
        const QMetaObject* meta = type.metaObject();
        return InheritsClass(meta, "TfrxComponent") ? PropertyKind::ComponentRef
                                                     : PropertyKind::Persistent;
    }
    // Types not listed, such as long or signed char, become Other, which IsStoredProperty turns
    // away.
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return PropertyKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return PropertyKind::Float;
    case QMetaType::Bool:
        return PropertyKind::Boolean;
    case QMetaType::QString:
        return PropertyKind::String;
    case QMetaType::QByteArray:
        return PropertyKind::Binary;
    default:
        return PropertyKind::Other;
    }
}

// The value arrives signed, so an unsigned 64-bit number above the qint64 maximum shows up
// negative and is refused. 70000 fails for UShort, whose top is 65535; types not listed,
// enumerations among them, pass unchecked.
bool FitsIntegerType(qint64 value, QMetaType type)
{
    const auto within = [value](auto low, auto high) { return value >= qint64(low) && value <= qint64(high); };
    switch (type.id()) {
    case QMetaType::Int: return within(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case QMetaType::UInt: return within(0, std::numeric_limits<quint32>::max());
    case QMetaType::Short: return within(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    case QMetaType::UShort: return within(0, std::numeric_limits<quint16>::max());
    case QMetaType::UChar: return within(0, std::numeric_limits<quint8>::max());
    case QMetaType::ULongLong: return value >= 0;
    default: return true;
    }
}

bool IsStoredProperty(const QMetaProperty& property)
{
    return property.isStored() && property.isWritable() && KindOf(property) != PropertyKind::Other;
}

QObject* NestedObject(const QObject* owner, const QMetaProperty& property)
{
    // Component references are refused as well, so a walk through nested settings does not stray
    // into other components.
    if (KindOf(property) != PropertyKind::Persistent)
        return nullptr;
    return property.read(owner).value<QObject*>();
}

bool IsEventProperty(const char* propertyName, int metaTypeId)
{
    // The tests stop at the first mismatch, so a short name is not read past its terminator. "On"
    // alone is no event.
    return metaTypeId == QMetaType::QString && propertyName[0] == 'O' && propertyName[1] == 'n'
        && propertyName[2] != '\0';
}

QString EventTypeName(const QMetaObject* meta, const QString& eventName)
{
    if (!meta)
        return {};
    // For OnBeforePrint the key is "EventType:OnBeforePrint"; the class nearest to Meta that
    // declares it decides.
    const QByteArray key = "EventType:" + eventName.toLatin1();
    const int index = meta->indexOfClassInfo(key.constData());
    return index >= 0 ? QString::fromLatin1(meta->classInfo(index).value()) : QString();
}
