#pragma once
// Published properties.  A class lists the properties it publishes, in order,
// in its class info "Published" (a comma-separated list of Q_PROPERTY names,
// inherited ones included); a class without its own list publishes what its
// base publishes.  That one list drives the report files, the component
// streams, the object inspector and the scripts' view of the object.
// A class may name properties that are stored even when they equal the
// default in "AlwaysStored".

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QStringList>

// Property kinds the persistence layers distinguish.
enum class PropertyKind {
    Integer, Float, Boolean, String, Binary, Enumeration, Set, Persistent, ComponentRef, Other
};

// What the persistence layers ask of one published property, worked out
// once per class.
struct TPublishedProperty {
    QMetaProperty property;
    PropertyKind kind;
    bool stored;  // IsStoredProperty
    bool printEvent;  // OnBeforePrint or OnAfterPrint (PrintEvents.h)
    // The declaring class's own property call and the property's index in
    // that class (PlainValue.h); no call for a class without one.
    QMetaObject::Data::StaticMetacallFunction call;
    int localIndex;
    int index;  // property.propertyIndex(), which walks the class chain
    QMetaType type;  // property.metaType(), likewise
    // A plain value's size in bytes and, for integers and enumerations,
    // whether its type is unsigned.
    int size;
    bool isUnsigned;
};

// The facts of a class's published properties, in published order.  They are
// computed the first time a class is asked for (class info and meta-objects
// do not change while the program runs) and stay valid until it ends.
const QList<TPublishedProperty>& PublishedPropertyFacts(const QMetaObject* meta);
// The published properties of a class, in published order.
const QList<QMetaProperty>& PublishedProperties(const QMetaObject* meta);
// True when Name is published by the class.
bool IsPublished(const QMetaObject* meta, const char* name);
// Names of properties stored even when equal to their default.
const QStringList& AlwaysStoredProperties(const QMetaObject* meta);
// True when the class itself (not only an ancestor: a subclass may hold
// more) says in its class info "PreparedCopy" = "Properties" that a copy of
// one of its objects needs nothing but the object's stored published
// properties: it defines no properties of its own, shares no print-time
// state with its copies and works nothing out in Loaded.
bool CopiedByPublishedProperties(const QMetaObject* meta);

PropertyKind KindOf(const QMetaProperty& property);
// True for the kinds held as one value and written with one setter call
// (numbers, enumerations, sets, booleans, texts, binaries).
bool IsPlainKind(PropertyKind kind);
// True when Value fits the integer type of a property (int, unsigned, short, ...).
bool FitsIntegerType(qint64 value, QMetaType type);
// True for a published property that files and copies carry: stored,
// writable and of a kind they can hold.
bool IsStoredProperty(const QMetaProperty& property);

// Event properties are string properties whose name starts with "On"; they
// hold the name of a procedure of the report's script.
bool IsEventProperty(const char* propertyName, int metaTypeId);
// The event's type name from the class info "EventType:" + EventName of
// Meta (or its ancestors); empty when the class declares none.
QString EventTypeName(const QMetaObject* meta, const QString& eventName);

// The object held by a nested persistent property (Font, Frame, ...), or nullptr.
QObject* NestedObject(const QObject* owner, const QMetaProperty& property);
