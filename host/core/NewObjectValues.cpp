/*
 * Keeps, per class and thread, the plain property values of a freshly created object, so that a
 * view's values can be compared with them. The first request for a class creates an instance,
 * reads it and discards it.
 */
#include "host/core/NewObjectValues.h"
#include "host/core/PlainValue.h"
#include "host/core/PropertyInfo.h"
#include "host/core/Registry.h"
#include "host/core/View.h"
#include <memory>
#include <unordered_map>

namespace {

const std::vector<TPlainValue>& ValuesOfClass(const QMetaObject* meta)
{
    thread_local std::unordered_map<const QMetaObject*, std::unique_ptr<std::vector<TPlainValue>>> table;
    std::unique_ptr<std::vector<TPlainValue>>& entry = table[meta];
    if (!entry) {
        entry = std::make_unique<std::vector<TPlainValue>>();
        const std::unique_ptr<TfrxComponent> instance(
            TfrxClassRegistry::Create(QString::fromLatin1(meta->className()), nullptr));
        for (const TPublishedProperty& fact : PublishedPropertyFacts(meta)) {
            TPlainValue value;
            if (instance && fact.stored && !fact.printEvent && IsPlainKind(fact.kind))
                value.Read(fact, *instance);
            // Properties that are skipped still get an untyped entry, so that positions match the
            // published-property index.
            entry->push_back(std::move(value));
        }
    }
    return *entry;
}

} // namespace

const std::vector<TPlainValue>* NewObjectValues(const TfrxComponent& object)
{
    return qobject_cast<const TfrxView*>(&object) ? &ValuesOfClass(object.metaObject()) : nullptr;
}

bool SameAsNewObject(const TPlainValue& value, const TPlainValue& defaultValue)
{
    // An untyped default marks a property that was not read, so it never counts as equal.
    return defaultValue.Type().isValid() && value.SameAs(defaultValue);
}
