#pragma once
// Nested settings copied in one step.  A font or a frame is copied by its
// Assign, which takes exactly what its stored published properties hold, so
// copies and packed trees need not go through it property by property; a
// subclass (which may publish more) is still copied property by property.

#include <QByteArray>
#include <memory>

class QObject;

// Copies From into To by Assign when both are of one such class; false (and
// nothing copied) otherwise.
bool AssignWholeSettings(const QObject& from, QObject& to);

// What the settings hold, as bytes equal for equal settings of one class
// (and different for different classes); empty when Object is not of such
// a class.
QByteArray WholeSettingsKey(const QObject& object);

// True when A and B are of one such class and hold the same settings: what
// equal keys say, without making them.
bool SameWholeSettings(const QObject& a, const QObject& b);

// A copy of Object without parent when it is of such a class, else nullptr.
std::unique_ptr<QObject> CopyWholeSettings(const QObject& object);
