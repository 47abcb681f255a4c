/*
 * Copies a component tree in memory in two phases that share one CloneState. CloneTree walks the
 * source depth first, makes each copy through the class registry and fills it, while the state
 * gathers the source-to-copy map, the references still to set and the copies that are loading.
 * FinishCopies then translates the references, which needs the finished map, and ends the loading
 * state. Both entry points take this path; one creates the root and the other is given it, so on
 * an exception they delete different things.
 */
#include "host/core/ComponentClone.h"
#include "host/base/Errors.h"
#include "host/core/Component.h"
#include "host/core/Filer.h"
#include "host/core/PrintEvents.h"
#include "host/core/PropertyInfo.h"
#include "host/core/Registry.h"
#include "host/core/NewObjectValues.h"
#include "host/core/PlainValue.h"
#include "host/core/WholeSettings.h"
#include <QHash>
#include <vector>

namespace {

// Target is the new object or a settings object nested in it. Referenced is still the object the
// source points to; FinishCopies looks up its copy.
struct PendingReference {
    QObject* target;
    QMetaProperty property;
    TfrxComponent* referenced;
};

// Lives for one clone call. The copies in loaded stand in pre-order, so Loaded reaches a parent
// before its children.
struct CloneState {
    QHash<const TfrxComponent*, TfrxComponent*> copies;
    std::vector<PendingReference> references;
    std::vector<TfrxComponent*> loaded;
};

// Defaults, when given, are the values To holds already (NewObjectValues:
// To is a new instance).
void CopyProperties(const QObject& from, QObject& to, CloneState& state, const std::vector<TPlainValue>* defaults = nullptr)
{
    const auto events = [&to](const TfrxPrintEventHandlers& handlers) {
        if (TfrxPrintEventHandlers* target = PrintEventHandlersOf(to))
            *target = handlers;
    };
    VisitStoredProperties(from, events, [&](qsizetype i, const TPublishedProperty& fact) {
        const QMetaProperty& p = fact.property;
        switch (fact.kind) {
        case PropertyKind::Persistent: {
            QObject* source = ReadObjectProperty(fact, from);
            QObject* target = ReadObjectProperty(fact, to);
            // Settings that cannot be assigned whole are copied property by property. No defaults
            // are passed down, because their list is indexed by the outer object's properties.
            if (source && target && !AssignWholeSettings(*source, *target))
                CopyProperties(*source, *target, state);
            break;
        }
        case PropertyKind::ComponentRef:
            // Set once every copy exists, as a file's references are.
            if (auto* ref = qobject_cast<TfrxComponent*>(ReadObjectProperty(fact, from)))
                state.references.push_back({&to, p, ref});
            break;
        case PropertyKind::Other:
            break;
        default: {
            TPlainValue value;
            value.Read(fact, from);
            // A value equal to the default is in the copy already, so its setter is not called.
            // Without defaults each value is written.
            if (!(defaults && SameAsNewObject(value, (*defaults)[i])))
                value.Write(fact, to);
            break;
        }
        }
    });
}

TfrxComponent* CloneTree(const TfrxComponent& source, TfrxComponent* owner, CloneState& state)
{
    const QString className = QString::fromLatin1(source.metaObject()->className());
    TfrxComponent* copy = TfrxClassRegistry::Create(className, owner);
    if (!copy)
        throw Exception(QStringLiteral("Cannot copy %1: class %2 is not registered")
                            .arg(source.Name(), className));
    state.copies.insert(&source, copy);
    state.loaded.push_back(copy);
    // Set before the first property is written, so that setters can tell loading from an ordinary
    // change.
    copy->SetComponentState(csLoading, true);
    CopyProperties(source, *copy, state, NewObjectValues(source));
    const QByteArray defined = WriteDefinedProperties(const_cast<TfrxComponent&>(source));
    if (!defined.isEmpty())
        ReadDefinedProperties(*copy, defined);
    for (const TfrxComponent* child : source.Objects())
        CloneTree(*child, copy, state);
    return copy;
}

} // namespace

namespace {

// Sets the references gathered while copying, then ends the loading state
// of every copy as reading a file does.
void FinishCopies(CloneState& state, bool keepOutsideReferences)
{
    for (const PendingReference& r : state.references) {
        TfrxComponent* target = state.copies.value(r.referenced, nullptr);
        if (!target && keepOutsideReferences)
            target = r.referenced;
        if (!target)
            continue;
        // The variant is built with the property's own pointer type and reads the pointer from
        // asObject, so one loop serves references to different component classes.
        QObject* asObject = target;
        r.property.write(r.target, QVariant(r.property.metaType(), &asObject));
    }
    // The flag is cleared on all copies before the first Loaded runs, since a Loaded may look at
    // other copies.
    for (auto* c : state.loaded)
        c->SetComponentState(csLoading, false);
    for (auto* c : state.loaded)
        c->Loaded();
}

} // namespace

TfrxComponent* CloneComponent(const TfrxComponent& source, TfrxComponent* owner,
                              bool keepOutsideReferences)
{
    CloneState state;
    TfrxComponent* copy = nullptr;
    try {
        copy = CloneTree(source, owner, state);
        FinishCopies(state, keepOutsideReferences);
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

void CloneContentInto(const TfrxComponent& source, TfrxComponent& target, bool keepOutsideReferences)
{
    CloneState state;
    // A reference to Source itself thus becomes one to Target. Target is not put in loaded, so
    // FinishCopies neither clears its loading flag nor calls its Loaded.
    state.copies.insert(&source, &target);
    const QList<TfrxComponent*> before = target.Objects();
    try {
        // No defaults here: Target may hold other values already, so even default values have to
        // be written.
        CopyProperties(source, target, state);
        const QByteArray defined = WriteDefinedProperties(const_cast<TfrxComponent&>(source));
        if (!defined.isEmpty())
            ReadDefinedProperties(target, defined);
        for (const TfrxComponent* child : source.Objects())
            CloneTree(*child, &target, state);
        FinishCopies(state, keepOutsideReferences);
    } catch (...) {
        // Objects returns a list of its own, so deleting children does not disturb the loop.
        // Properties already written to Target are not put back.
        for (auto* c : target.Objects())
            if (!before.contains(c))
                delete c;
        throw;
    }
}
