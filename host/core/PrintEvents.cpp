#include "host/core/PrintEvents.h"
#include "host/core/Band.h"
#include "host/core/PropertyInfo.h"
#include "host/core/Report.h"
#include "host/core/View.h"

namespace {
// Font and Frame hold no settings of their own below one more level.
constexpr int kMaxNesting = 4;
} // namespace

TfrxPrintEventHandlers* PrintEventHandlersOf(QObject& object)
{
    // Meta-object casts: far cheaper than a dynamic_cast across the bases.
    if (auto* view = qobject_cast<TfrxView*>(&object))
        return view;
    if (auto* band = qobject_cast<TfrxBand*>(&object))
        return band;
    return nullptr;
}

const TfrxPrintEventHandlers* PrintEventHandlersOf(const QObject& object)
{
    return PrintEventHandlersOf(const_cast<QObject&>(object));
}

void RaisePrintEvent(TfrxComponent& sender, const QString& handler)
{
    if (handler.isEmpty())
        return;
    if (TfrxReport* report = sender.Report()) {
        QVariantList params{QVariant::fromValue<QObject*>(&sender)};
        report->CallScriptEvent(handler, params, false);
    }
}

TfrxPrintStateSnapshot::TfrxPrintStateSnapshot(TfrxComponent& root)
{
    Save(root, 0);
    for (TfrxComponent* object : root.AllObjects())
        Save(*object, 0);
}

void TfrxPrintStateSnapshot::Save(QObject& object, int depth)
{
    // The class's facts, worked out once, not each property's kind again for
    // every print.
    for (const TPublishedProperty& fact : PublishedPropertyFacts(object.metaObject())) {
        switch (fact.kind) {
        case PropertyKind::Persistent:
            if (depth < kMaxNesting)
                if (QObject* nested = NestedObject(&object, fact.property))
                    Save(*nested, depth + 1);
            break;
        case PropertyKind::ComponentRef:
        case PropertyKind::Other:
            break;
        default:
            // An object's own name stays; a font's name is a setting like any.
            if (fact.stored && (depth > 0 || qstrcmp(fact.property.name(), "Name") != 0))
                m_saved.push_back({&object, fact.property, fact.property.read(&object)});
        }
    }
}

void TfrxPrintStateSnapshot::Restore() const
{
    for (const Saved& saved : m_saved)
        if (saved.object && saved.property.read(saved.object) != saved.value)
            saved.property.write(saved.object, saved.value);
}
