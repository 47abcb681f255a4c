#include "host/core/PropertyInfo.h"
#include <QMetaClassInfo>
#include <cstring>
#include <limits>

namespace {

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

} // namespace

QList<QMetaProperty> PublishedProperties(const QMetaObject* meta)
{
    QList<QMetaProperty> result;
    for (const QString& name : ClassInfoList(meta, "Published")) {
        const int index = meta->indexOfProperty(name.toLatin1().constData());
        if (index >= 0)
            result.append(meta->property(index));
    }
    return result;
}

bool IsPublished(const QMetaObject* meta, const char* name)
{
    return ClassInfoList(meta, "Published").contains(QLatin1String(name));
}

QStringList AlwaysStoredProperties(const QMetaObject* meta)
{
    return ClassInfoList(meta, "AlwaysStored");
}

PropertyKind KindOf(const QMetaProperty& property)
{
    if (property.isEnumType())
        return property.isFlagType() ? PropertyKind::Set : PropertyKind::Enumeration;
    const QMetaType type = property.metaType();
    if (type.flags() & QMetaType::PointerToQObject) {
        const QMetaObject* meta = type.metaObject();
        return InheritsClass(meta, "TfrxComponent") ? PropertyKind::ComponentRef
                                                     : PropertyKind::Persistent;
    }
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
    if (KindOf(property) != PropertyKind::Persistent)
        return nullptr;
    return property.read(owner).value<QObject*>();
}
