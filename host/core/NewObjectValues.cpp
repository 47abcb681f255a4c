#include "host/core/NewObjectValues.h"
#include "host/core/PropertyInfo.h"
#include "host/core/Registry.h"
#include "host/core/View.h"
#include <cmath>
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

bool SameAsNewObject(const QVariant& value, const QVariant& defaultValue)
{
    // Both are of the property's type: compared by that type directly, not
    // through QVariant's conversions.
    const QMetaType metaType = value.metaType();
    if (!defaultValue.isValid() || metaType != defaultValue.metaType()
        || !metaType.equals(value.constData(), defaultValue.constData()))
        return false;
    const int type = metaType.id();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return std::signbit(value.toDouble()) == std::signbit(defaultValue.toDouble());
    return true;
}
