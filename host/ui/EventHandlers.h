#pragma once
// Event handlers created by the designer.
//
// Event properties are QString properties whose name starts with "On"; they
// hold the name of a procedure of the report's script.  The parameters of a
// new handler come from the signature registered in the resource store under
// the name of the event's type.  A report object class names the type of
// each of its events in a class info whose key is "EventType:" followed by
// the property name:
//
//     Q_CLASSINFO("EventType:OnGetCellText", "TfrxGetCellTextEvent")
//
// and the signature is the resource of that name, one line per script
// language, e.g.
//
//     PascalScript=(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
//
// An event without a type, or a type without a line for the report's
// language, gets a handler with the single parameter "Sender: TObject".

#include "host/core/PropertyInfo.h"
#include <QString>

class QMetaObject;
class QObject;

// IsEventProperty and EventTypeName (host/core/PropertyInfo.h): the
// properties the events tab shows and the type each of them names.

// The parameter list (without parentheses) for Language from a signature
// text; empty when the text has no line for the language.
QString SignatureParameters(const QString& signature, const QString& language);

// What the events tab shows beside an event of Meta: its parameters in
// Language, "OnGetCellText(Sender: TfrxTableView; ...)"; "Sender: TObject"
// for an event of no known type.
QString EventSignatureText(const QMetaObject* meta, const QString& eventName, const QString& language);

// "Table1" + "OnGetCellText" -> "Table1GetCellText".
QString EventHandlerName(const QString& objectName, const QString& eventName);

// The text of a new handler procedure with an empty body.
QString EventHandlerText(const QString& procedureName, const QString& parameters);

struct EventHandlerInsertion {
    QString script;      // the script with the procedure in it
    int bodyLine = 0;    // 1-based line of the empty line inside the body
    bool created = false; // false when a procedure of that name was there already
};

// Inserts the handler before the main begin ... end. of Script.  When the
// script already declares a procedure of that name, nothing is inserted and
// BodyLine is the line of its declaration.
EventHandlerInsertion InsertEventHandler(const QString& script, const QString& procedureName,
                                         const QString& parameters);

// The whole step the designer takes on double-clicking an empty event of
// Object: the handler is named, inserted into the report's script and the
// event property set.  Returns the line to show in the script editor.
int CreateEventHandler(QObject& object, const QString& eventName, QString& script,
                       const QString& language);
