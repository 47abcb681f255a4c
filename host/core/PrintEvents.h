#pragma once
// The print events of bands and objects: OnBeforePrint and OnAfterPrint,
// raised by the engine each time it prints one, with the band or object as
// Sender.  What the handlers change (a memo's text, font or colour, an
// object or band hidden) holds for that one print: the engine takes a
// TfrxPrintStateSnapshot of a band and its objects before the events and
// restores it once the band is placed.

#include "host/core/PropertyInfo.h"
#include <QMetaProperty>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <vector>

class QObject;
class TfrxComponent;

// The two event properties, held by bands and views alike: procedures of
// the report's script called with the band or object as Sender each time
// it is printed, before it is measured (the handler may change or hide it
// for this print) and after it is placed.
class TfrxPrintEventHandlers {
public:
    QString OnBeforePrint() const { return m_onBeforePrint; }
    void SetOnBeforePrint(const QString& value) { m_onBeforePrint = value; }
    QString OnAfterPrint() const { return m_onAfterPrint; }
    void SetOnAfterPrint(const QString& value) { m_onAfterPrint = value; }
    bool NamesPrintEventHandlers() const { return !m_onBeforePrint.isEmpty() || !m_onAfterPrint.isEmpty(); }

private:
    QString m_onBeforePrint;
    QString m_onAfterPrint;
};

// The print events of a band or view; nullptr for any other object.
const TfrxPrintEventHandlers* PrintEventHandlersOf(const QObject& object);
TfrxPrintEventHandlers* PrintEventHandlersOf(QObject& object);

// Calls Property(index, fact) for each stored published property of
// Object's class, in published order, but hands the print events of a band
// or view over in one step, to Events(handlers), where the first of them
// stands: every band and view has them, mostly empty, and copies and packed
// trees take the two together.  Objects without print event handlers get
// their event properties (if any) one by one like the others.
template <class Object, class EventsF, class PropertyF>
void VisitStoredProperties(Object& object, EventsF&& events, PropertyF&& property)
{
    decltype(PrintEventHandlersOf(object)) handlers = nullptr;
    bool eventsMet = false;
    const QList<TPublishedProperty>& facts = PublishedPropertyFacts(object.metaObject());
    for (qsizetype i = 0; i < facts.size(); ++i) {
        const TPublishedProperty& fact = facts[i];
        if (!fact.stored)
            continue;
        if (fact.printEvent) {
            if (!eventsMet) {
                eventsMet = true;
                handlers = PrintEventHandlersOf(object);
                if (handlers)
                    events(*handlers);
            }
            if (handlers)
                continue;
        }
        property(i, fact);
    }
}

// Calls the report's script procedure Handler with Sender as its parameter
// while the report's engine runs; an empty name does nothing.
void RaisePrintEvent(TfrxComponent& sender, const QString& handler);

class TfrxPrintStateSnapshot {
public:
    // The published values of Root and every object it owns, nested settings
    // (Font, Frame) included.
    explicit TfrxPrintStateSnapshot(TfrxComponent& root);
    // Writes back each value that differs from the one saved.
    void Restore() const;

private:
    struct Saved {
        QPointer<QObject> object;
        QMetaProperty property;
        QVariant value;
    };
    void Save(QObject& object, int depth);

    std::vector<Saved> m_saved;
};
