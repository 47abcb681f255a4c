#include "host/script/ObjectBinding.h"
#include "host/script/ClassRegistry.h"
#include <QMetaMethod>
#include <QMetaProperty>
#include <cstring>

namespace pscript {

namespace {

QString ClassName(const QObject* object) { return QString::fromLatin1(object->metaObject()->className()); }

[[noreturn]] void UnknownMember(const QObject* object, const MemberName& name)
{
    throw ERuntimeFault(QStringLiteral("неизвестный идентификатор '%1' у объекта класса %2")
                            .arg(name.text, ClassName(object)));
}

bool SameName(const char* member, const QString& upper)
{
    const auto length = qsizetype(std::strlen(member));
    if (length != upper.size())
        return false;
    for (qsizetype i = 0; i < length; ++i)
        if (QChar::toUpper(char16_t(uchar(member[i]))) != upper[i].unicode())
            return false;
    return true;
}

int FindProperty(const QMetaObject* meta, const QString& upper)
{
    for (int i = meta->propertyCount() - 1; i >= 0; --i)
        if (SameName(meta->property(i).name(), upper))
            return i;
    return -1;
}

// A public Q_INVOKABLE method with that name and argument count; -2 when the
// name exists with another count.
int FindMethod(const QMetaObject* meta, const QString& upper, int argCount)
{
    int result = -1;
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Method || method.access() != QMetaMethod::Public)
            continue;
        if (!SameName(method.name().constData(), upper))
            continue;
        if (method.parameterCount() == argCount)
            return i;
        result = -2;
    }
    return result;
}

// Resolves Name on the object's class, reusing the cache when the class is the same.
void Resolve(const TfsClassRegistry* classes, QObject* object, const MemberName& name, MemberCache& cache,
             int argCount)
{
    const QMetaObject* meta = object->metaObject();
    if (cache.meta == meta && cache.argCount == argCount)
        return;
    MemberCache fresh;
    fresh.meta = meta;
    fresh.argCount = argCount;
    if (argCount < 0 && classes)
        fresh.registered = classes->FindProperty(meta, name.upper, &fresh.registeredOn);
    if (fresh.registered) {
        fresh.kind = MemberCache::Kind::Registered;
    } else if (argCount < 0 && (fresh.index = FindProperty(meta, name.upper)) >= 0) {
        fresh.kind = MemberCache::Kind::Property;
    } else {
        fresh.index = FindMethod(meta, name.upper, argCount < 0 ? 0 : argCount);
        if (fresh.index == -2) {
            int expected = -1;
            for (int i = meta->methodCount() - 1; i >= 0 && expected < 0; --i)
                if (SameName(meta->method(i).name().constData(), name.upper))
                    expected = meta->method(i).parameterCount();
            throw ERuntimeFault(QStringLiteral("неверное число аргументов при вызове '%1': ожидалось %2, передано %3")
                                    .arg(name.text).arg(expected).arg(argCount < 0 ? 0 : argCount));
        }
        if (fresh.index < 0)
            UnknownMember(object, name);
        fresh.kind = MemberCache::Kind::Method;
    }
    cache = fresh;
}

Value FromHostProperty(const QMetaProperty& property, const QVariant& value, MemoryBudget* budget)
{
    if (property.isEnumType() && value.isValid() && value.metaType().sizeOf() <= qsizetype(sizeof(qint32))) {
        std::int32_t raw = 0;
        std::memcpy(&raw, value.constData(), size_t(value.metaType().sizeOf()));
        if (property.isFlagType())
            return Value::Set(quint32(raw));
        return Value::Integer(raw);
    }
    return FromVariant(value, budget);
}

Value Invoke(QObject* object, const QMetaMethod& method, const MemberName& name, Value* args, int count,
             MemoryBudget* budget)
{
    QVariant converted[10];
    QGenericArgument generic[10];
    for (int i = 0; i < count && i < 10; ++i) {
        const QMetaType type = method.parameterMetaType(i);
        try {
            converted[i] = ToHostValue(args[i], type, bool(type.flags() & QMetaType::IsEnumeration));
        } catch (const ERuntimeFault& fault) {
            throw ERuntimeFault(QStringLiteral("аргумент %1 метода '%2': %3")
                                    .arg(i + 1).arg(name.text, fault.Message()));
        }
        generic[i] = QGenericArgument(type.name(), converted[i].constData());
    }
    const QMetaType returnType = method.returnMetaType();
    QVariant result;
    QGenericReturnArgument returnArgument;
    if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        result = QVariant(returnType);
        returnArgument = QGenericReturnArgument(returnType.name(), result.data());
    }
    if (!method.invoke(object, Qt::DirectConnection, returnArgument, generic[0], generic[1], generic[2],
                       generic[3], generic[4], generic[5], generic[6], generic[7], generic[8], generic[9]))
        throw ERuntimeFault(QStringLiteral("не удалось вызвать метод '%1'").arg(name.text));
    if (!result.isValid())
        return {};
    return FromVariant(result, budget);
}

} // namespace

QVariant ToHostValue(const Value& value, QMetaType type, bool isEnumeration)
{
    if (isEnumeration || (type.flags() & QMetaType::IsEnumeration)) {
        const std::int32_t raw = value.type == ValueType::Set || value.type == ValueType::Array
                                     ? std::int32_t(ToSet(value))
                                     : std::int32_t(ToInteger(value));
        QVariant result(type);
        std::memcpy(result.data(), &raw, std::min<size_t>(sizeof raw, size_t(type.sizeOf())));
        return result;
    }
    if (type.flags() & QMetaType::PointerToQObject) {
        QObject* object = ToObject(value);
        if (object && type.metaObject() && !object->metaObject()->inherits(type.metaObject()))
            throw ERuntimeFault(QStringLiteral("несовместимые типы: %1 и %2")
                                    .arg(ClassName(object), QString::fromLatin1(type.metaObject()->className())));
        return QVariant(type, &object);
    }
    switch (type.id()) {
    case QMetaType::Int: return QVariant(int(ToInteger(value)));
    case QMetaType::UInt: return QVariant(uint(ToInteger(value)));
    case QMetaType::LongLong: return QVariant(qlonglong(ToInteger(value)));
    case QMetaType::UChar: return QVariant::fromValue(uchar(ToInteger(value)));
    case QMetaType::Short: return QVariant::fromValue(short(ToInteger(value)));
    case QMetaType::UShort: return QVariant::fromValue(ushort(ToInteger(value)));
    case QMetaType::Double: return QVariant(ToFloat(value));
    case QMetaType::Float: return QVariant::fromValue(float(ToFloat(value)));
    case QMetaType::Bool: return QVariant(ToBoolean(value));
    case QMetaType::QString: return QVariant(ToString(value));
    case QMetaType::QVariant: return ToVariant(value);
    default: break;
    }
    QVariant result = ToVariant(value);
    if (result.metaType() != type && !result.convert(type))
        throw ERuntimeFault(QStringLiteral("несовместимые типы: %1 и %2")
                                .arg(TypeName(value.type), QString::fromLatin1(type.name())));
    return result;
}

Value ReadMember(const TfsClassRegistry* classes, QObject* object, const MemberName& name, MemberCache& cache,
                 MemoryBudget* budget)
{
    Resolve(classes, object, name, cache, -1);
    switch (cache.kind) {
    case MemberCache::Kind::Registered:
        return FromVariant(cache.registered->read(object, cache.registeredOn, cache.registered->upperName), budget);
    case MemberCache::Kind::Property: {
        const QMetaProperty property = cache.meta->property(cache.index);
        return FromHostProperty(property, property.read(object), budget);
    }
    case MemberCache::Kind::Method:
        return Invoke(object, cache.meta->method(cache.index), name, nullptr, 0, budget);
    case MemberCache::Kind::None: break;
    }
    UnknownMember(object, name);
}

void WriteMember(const TfsClassRegistry* classes, QObject* object, const MemberName& name, MemberCache& cache,
                 const Value& value)
{
    Resolve(classes, object, name, cache, -1);
    if (cache.kind != MemberCache::Kind::Property || !cache.meta->property(cache.index).isWritable())
        throw ERuntimeFault(QStringLiteral("свойство '%1' доступно только для чтения").arg(name.text));
    const QMetaProperty property = cache.meta->property(cache.index);
    QVariant hostValue;
    try {
        hostValue = ToHostValue(value, property.metaType(), property.isEnumType());
    } catch (const ERuntimeFault& fault) {
        throw ERuntimeFault(QStringLiteral("свойство '%1': %2").arg(name.text, fault.Message()));
    }
    if (!property.write(object, hostValue))
        throw ERuntimeFault(QStringLiteral("не удалось записать свойство '%1'").arg(name.text));
}

Value CallMember(const TfsClassRegistry* classes, QObject* object, const MemberName& name, MemberCache& cache,
                 Value* args, int count, MemoryBudget* budget)
{
    if (count > 10)
        throw ERuntimeFault(QStringLiteral("слишком много аргументов при вызове '%1'").arg(name.text));
    Resolve(classes, object, name, cache, count);
    return Invoke(object, cache.meta->method(cache.index), name, args, count, budget);
}

} // namespace pscript
