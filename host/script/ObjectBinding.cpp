/*
 * Gives scripts named access to the members of a QObject. ReadMember, WriteMember and CallMember
 * first run Resolve, which fills the caller's MemberCache through Lookup or throws a fault the
 * script can report, and then act on the cached kind. Script values become host values in
 * ToHostValue, and host results come back through FromVariant or FromHostProperty, while objects
 * made by the script take and return script values directly through Get and Put. HasMember uses
 * the same look-up but answers false instead of throwing. The cache key holds the class and the
 * argument count but not the name, so one cache must serve one member name.
 */
#include "host/script/ObjectBinding.h"
#include "host/script/ClassRegistry.h"
#include "host/script/MemoryBudget.h"
#include "host/script/ScriptObjects.h"
#include <QMetaMethod>
#include <QMetaProperty>
#include <cstring>

namespace pscript {

namespace {

QString ClassName(const QObject* object) { return ScriptClassName(object); }

// Yields null for an ordinary host object. The inherits check is what makes the static_cast valid,
// so meta must be the meta-object of this same object.
ScriptObject* AsScriptObject(QObject* object, const QMetaObject* meta)
{
    return meta->inherits(&ScriptObject::staticMetaObject) ? static_cast<ScriptObject*>(object) : nullptr;
}

[[noreturn]] void WrongArgumentCount(const MemberName& name, int expected, int given)
{
    throw ERuntimeFault(QStringLiteral("неверное число аргументов при вызове '%1': ожидалось %2, передано %3")
                            .arg(name.text).arg(expected).arg(given));
}

[[noreturn]] void UnknownMember(const QObject* object, const MemberName& name)
{
    throw ERuntimeFault(QStringLiteral("неизвестный идентификатор '%1' у объекта класса %2")
                            .arg(name.text, ClassName(object)));
}

// Folds the case of the member side alone, so the second argument must already be upper case:
// "width" matches "WIDTH", but passing "Width" fails at the second letter.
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
    // Qt numbers inherited properties before a class's own, so counting down lets a property
    // redeclared in a derived class win over the base one.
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
        // Signals, slots and constructors have other method types, so this leaves the invokable
        // methods, and of those the public ones.
        if (method.methodType() != QMetaMethod::Method || method.access() != QMetaMethod::Public)
            continue;
        if (!SameName(method.name().constData(), upper))
            continue;
        if (method.parameterCount() == argCount)
            return i;
        // The scan goes on because another overload may still fit. With f(a) at a lower index than
        // f(a, b) and argCount 1, the second sets -2 and the first then returns its index.
        result = -2;
    }
    return result;
}

// Resolves Name on the object's class into Fresh; false when the class has no such member.
bool Lookup(const TfsClassRegistry* classes, QObject* object, const MemberName& name, MemberCache& fresh,
            int argCount)
{
    const QMetaObject* meta = object->metaObject();
    fresh = MemberCache{};
    fresh.meta = meta;
    fresh.argCount = argCount;
    // An object made by the script answers from its own member table alone. When FindMember finds
    // nothing, the look-up fails here without trying the Qt properties or methods.
    if (ScriptObject* own = AsScriptObject(object, meta)) {
        fresh.script = own->FindMember(name.upper);
        fresh.kind = MemberCache::Kind::Script;
        return fresh.script && !name.upper.isEmpty();
    }
    // A negative argCount means access without a call. In that case a registered property is tried
    // before a Q_PROPERTY of the same name and hides it.
    if (argCount < 0 && classes)
        fresh.registered = classes->FindProperty(meta, name.upper, &fresh.registeredOn);
    if (fresh.registered) {
        fresh.kind = MemberCache::Kind::Registered;
        return true;
    }
    if (argCount < 0 && (fresh.index = FindProperty(meta, name.upper)) >= 0) {
        fresh.kind = MemberCache::Kind::Property;
        return true;
    }
    // Access without a call falls back to a method taking no arguments, so obj.Count can run
    // count(). On failure the kind stays Method and the index is -1 or -2, which Resolve uses to
    // choose its message.
    fresh.index = FindMethod(meta, name.upper, argCount < 0 ? 0 : argCount);
    fresh.kind = MemberCache::Kind::Method;
    return fresh.index >= 0;
}

// Resolves Name on the object's class, reusing the cache when the class is the same.
void Resolve(const TfsClassRegistry* classes, QObject* object, const MemberName& name, MemberCache& cache,
             int argCount)
{
    const QMetaObject* meta = object->metaObject();
    // A new cache has a null meta and so cannot match. A hit skips the argument checks below.
    if (cache.meta == meta && cache.argCount == argCount)
        return;
    // Works on a separate entry so that a failed look-up or a wrong count throws with the old
    // cache still intact.
    MemberCache fresh;
    if (Lookup(classes, object, name, fresh, argCount)) {
        if (fresh.kind == MemberCache::Kind::Script) {
            const ScriptMember& member = *fresh.script;
            const int given = argCount < 0 ? 0 : argCount;
            // Reading without a call counts as passing zero arguments, so a script member with
            // minArgs 1 is refused on a plain read.
            if (!member.indexed && (given < member.minArgs || given > member.maxArgs))
                WrongArgumentCount(name, member.minArgs, given);
            if (member.indexed)
                throw ERuntimeFault(QStringLiteral("свойство '%1' читается по индексу: %1[...]").arg(name.text));
        }
        cache = fresh;
        return;
    }
    // The name exists with another number of parameters, so the message reports a count instead of
    // calling the name unknown. The loop runs just to find a number for that text.
    if (fresh.kind == MemberCache::Kind::Method && fresh.index == -2) {
        int expected = -1;
        for (int i = meta->methodCount() - 1; i >= 0 && expected < 0; --i)
            if (SameName(meta->method(i).name().constData(), name.upper))
                expected = meta->method(i).parameterCount();
        WrongArgumentCount(name, expected, argCount < 0 ? 0 : argCount);
    }
    UnknownMember(object, name);
}

Value FromHostProperty(const QMetaProperty& property, const QVariant& value, MemoryBudget* budget)
{
    // Enumerations of up to four bytes are read straight from the variant's storage, which needs
    // no registered conversion to int. Wider ones go through FromVariant.
    if (property.isEnumType() && value.isValid() && value.metaType().sizeOf() <= qsizetype(sizeof(qint32))) {
        // Starts at zero because a one-byte enumeration fills just the first byte; on a
        // little-endian machine a stored 3 then reads as 3.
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
    // QMetaMethod::invoke takes at most ten arguments here. The generic entries point into the
    // converted variants, so both arrays must live until invoke returns.
    QVariant converted[10];
    QGenericArgument generic[10];
    for (int i = 0; i < count && i < 10; ++i) {
        const QMetaType type = method.parameterMetaType(i);
        // Conversion faults are rethrown with the argument's one-based position and the method
        // name, which ToHostValue does not know.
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
    // The callee writes its result into existing storage, so a variant of the return type is built
    // first. A void method leaves result invalid and gives an empty Value.
    if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        result = QVariant(returnType);
        returnArgument = QGenericReturnArgument(returnType.name(), result.data());
    }
    // A direct connection runs the method before invoke returns, which the pointers to local
    // arguments and to the result depend on. Unused generic entries stay empty and end the
    // argument list.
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
        // A set or array supplies its first word as a bit mask, the reverse of the flag case in
        // FromHostProperty. Other values are taken as one ordinal.
        const std::int32_t raw = value.type == ValueType::Set || value.type == ValueType::Array
                                     ? std::int32_t(ToSet(value).w[0])
                                     : std::int32_t(ToInteger(value));
        QVariant result(type);
        // Copies into a variant already of the enumeration's type, and no more bytes than that
        // type holds, so a one-byte enumeration is not overrun.
        std::memcpy(result.data(), &raw, std::min<size_t>(sizeof raw, size_t(type.sizeOf())));
        return result;
    }
    if (type.flags() & QMetaType::PointerToQObject) {
        QObject* object = ToObject(value);
        // A null object suits any pointer type, and the class is checked only when Qt knows the
        // meta-object of the wanted type.
        if (object && type.metaObject() && !object->metaObject()->inherits(type.metaObject()))
            throw ERuntimeFault(QStringLiteral("несовместимые типы: %1 и %2")
                                    .arg(ClassName(object), QString::fromLatin1(type.metaObject()->className())));
        // QVariant copies the pointer out of the given address, so pointing at a local variable is
        // fine.
        return QVariant(type, &object);
    }
    // Invoke hands over the variant's raw storage under the type's name, so a number must be
    // stored in exactly the requested C++ type and not in one that merely converts to it.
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
    case MemberCache::Kind::Script: {
        Value result = static_cast<ScriptObject*>(object)->Get(*cache.script, nullptr, 0);
        // Strings from host members are charged inside FromVariant, which receives the budget. Get
        // does not receive it, so the charge is made here.
        if (budget && result.type == ValueType::String)
            budget->Track(result.s); // made by the script's own object
        return result;
    }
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
    // Reached with kind None when HasMember has stored a miss in this cache: Resolve then sees a
    // matching key and returns without a look-up.
    UnknownMember(object, name);
}

void WriteMember(const TfsClassRegistry* classes, QObject* object, const MemberName& name, MemberCache& cache,
                 const Value& value)
{
    Resolve(classes, object, name, cache, -1);
    if (cache.kind == MemberCache::Kind::Script) {
        if (!cache.script->writable)
            throw ERuntimeFault(QStringLiteral("свойство '%1' доступно только для чтения").arg(name.text));
        static_cast<ScriptObject*>(object)->Put(*cache.script, nullptr, 0, value);
        return;
    }
    // Registered properties and methods cannot be assigned. As Lookup prefers a registered
    // property, this also holds where a writable Q_PROPERTY has the same name.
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
    // Must come before Invoke, whose arrays hold ten entries.
    if (count > 10)
        throw ERuntimeFault(QStringLiteral("слишком много аргументов при вызове '%1'").arg(name.text));
    // The count is not negative here, so Lookup passes over registered properties and Q_PROPERTYs
    // and a host object can only resolve to a method.
    Resolve(classes, object, name, cache, count);
    if (cache.kind == MemberCache::Kind::Script) {
        Value result = static_cast<ScriptObject*>(object)->Get(*cache.script, args, count);
        if (budget && result.type == ValueType::String)
            budget->Track(result.s);
        return result;
    }
    return Invoke(object, cache.meta->method(cache.index), name, args, count, budget);
}

bool HasMember(const TfsClassRegistry* classes, QObject* object, const MemberName& name, MemberCache& cache,
               int argCount)
{
    if (cache.meta == object->metaObject() && cache.argCount == argCount)
        return cache.kind != MemberCache::Kind::None;
    MemberCache fresh;
    // Misses are stored too: the class and count remain set while the kind becomes None, so asking
    // again about the same class costs no look-up.
    if (!Lookup(classes, object, name, fresh, argCount))
        fresh.kind = MemberCache::Kind::None;
    cache = fresh;
    return cache.kind != MemberCache::Kind::None;
}

QString ScriptClassName(const QObject* object)
{
    const QMetaObject* meta = object->metaObject();
    if (meta->inherits(&ScriptObject::staticMetaObject))
        return QString::fromLatin1(static_cast<const ScriptObject*>(object)->ClassName());
    return QString::fromLatin1(meta->className());
}

bool IsOfClass(const TfsClassRegistry* classes, const QObject* object, const QString& className)
{
    // Compares the script object's own name first, since that name need not appear in the C++
    // meta-object chain walked below.
    if (ScriptClassName(object).compare(className, Qt::CaseInsensitive) == 0)
        return true;
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (className.compare(QLatin1String(meta->className()), Qt::CaseInsensitive) == 0)
            return true;
        // A registered class also is what its script ancestors are.
        const TfsClassVariable* entry = classes ? classes->FindClass(QString::fromLatin1(meta->className())) : nullptr;
        // Ends at an ancestor that is not registered. The limit of 64 steps stops the walk if
        // registered ancestors form a cycle, such as A naming B and B naming A.
        for (int guard = 0; entry && guard < 64; ++guard) {
            if (entry->AncestorName().compare(className, Qt::CaseInsensitive) == 0)
                return true;
            entry = classes->FindClass(entry->AncestorName());
        }
    }
    return false;
}

} // namespace pscript
