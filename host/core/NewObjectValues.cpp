#include "host/core/NewObjectValues.h"
#include "host/core/PlainValue.h"
#include "host/core/PropertyInfo.h"
#include "host/core/Registry.h"
#include "host/core/View.h"
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

const QList<QVariant>& ValuesOfClass(const QMetaObject* meta)
{
    thread_local std::unordered_map<const QMetaObject*, std::unique_ptr<QList<QVariant>>> table;
    std::unique_ptr<QList<QVariant>>& entry = table[meta];
    if (!entry) {
        entry = std::make_unique<QList<QVariant>>();
        const std::unique_ptr<TfrxComponent> instance(
            TfrxClassRegistry::Create(QString::fromLatin1(meta->className()), nullptr));
        for (const TPublishedProperty& fact : PublishedPropertyFacts(meta)) {
            const bool plain = instance && fact.stored && !fact.printEvent && IsPlainKind(fact.kind);
            entry->append(plain ? fact.property.read(instance.get()) : QVariant());
        }
    }
    return *entry;
}

} // namespace

const QList<QVariant>* NewObjectValues(const TfrxComponent& object)
{
    return qobject_cast<const TfrxView*>(&object) ? &ValuesOfClass(object.metaObject()) : nullptr;
}

namespace {

template <class T> bool Equal(const void* a, const void* b)
{
    return *static_cast<const T*>(a) == *static_cast<const T*>(b);
}

template <class T> bool EqualReal(const void* a, const void* b)
{
    const T x = *static_cast<const T*>(a);
    const T y = *static_cast<const T*>(b);
    return x == y && std::signbit(x) == std::signbit(y);
}

bool SameValue(QMetaType type, const void* value, const QVariant& defaultValue)
{
    // Both are of the property's type: compared by that type directly, not
    // through QVariant's conversions; the common types without a call into
    // the type's own comparison.
    if (!defaultValue.isValid() || type != defaultValue.metaType())
        return false;
    const void* other = defaultValue.constData();
    switch (type.id()) {
    case QMetaType::Bool: return Equal<bool>(value, other);
    case QMetaType::Int: return Equal<int>(value, other);
    case QMetaType::QString: return Equal<QString>(value, other);
    case QMetaType::Double: return EqualReal<double>(value, other);
    case QMetaType::Float: return EqualReal<float>(value, other);
    default:
        if (type.flags() & QMetaType::IsEnumeration)
            return std::memcmp(value, other, size_t(type.sizeOf())) == 0;
        return type.equals(value, other);
    }
}

} // namespace

bool SameAsNewObject(const QVariant& value, const QVariant& defaultValue)
{
    return SameValue(value.metaType(), value.constData(), defaultValue);
}

bool SameAsNewObject(const TPlainValue& value, const QVariant& defaultValue)
{
    return SameValue(value.Type(), value.Data(), defaultValue);
}
