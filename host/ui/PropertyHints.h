#pragma once
// Hints of the object inspector come from the resource store.  A hint named
// "prop<Property>.<Class>" applies to the property of objects of that class
// only, "prop<Property>" to every class.  The owner of a nested property
// (Frame.Color) is the nested object (the frame), so its class is the one
// looked up.

#include <QString>

class QObject;

// The hint for Property of Owner: first under the owner's class, then under
// each of its ancestors, then under the plain name; empty when none exists.
QString PropertyHint(const QObject* owner, const QString& property);
