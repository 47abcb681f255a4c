#pragma once
// The unit the object inspector shows lengths in.  Lengths are stored in
// report units (1/96 inch) whatever the unit: the inspector converts what it
// shows and what is typed, and a value left as shown is not written back, so
// switching units never changes a stored value.
//
// Lengths are the geometry of report objects (Left, Top, Width, Height) and
// the properties a class lists in its class info "Lengths", e.g.
//
//     Q_CLASSINFO("Lengths", "HorizontalOffset,VerticalOffset")

#include <QList>
#include <QMetaProperty>
#include <QString>
#include <optional>

class QObject;

enum class TLengthUnit { Millimetres, Centimetres, Inches, Pixels };

// Every unit, in the order the inspector offers them.
QList<TLengthUnit> LengthUnits();
// "мм", "см", "дюймы", "пиксели".
QString LengthUnitName(TLengthUnit unit);
// The unit's key in the settings ("mm", "cm", "in", "px") and back.
QString LengthUnitKey(TLengthUnit unit);
std::optional<TLengthUnit> LengthUnitFromKey(const QString& key);

// A length in report units as the unit shows it: a number with as many
// decimals as the unit needs (two for millimetres), trailing zeros dropped.
QString FormatLength(double units, TLengthUnit unit);
// What was typed in the unit (a decimal comma too) in report units;
// nullopt for text that is no number.
std::optional<double> ParseLength(const QString& text, TLengthUnit unit);
// Several lengths, as the size lists show them: "50; 70; 70".
QString FormatLengths(const QList<double>& units, TLengthUnit unit);
// Lengths separated by ';' (or spaces); nullopt when one is no number.
std::optional<QList<double>> ParseLengths(const QString& text, TLengthUnit unit);

// The designer's grid in the unit, in report units: 2.5 mm (also for
// centimetres), 0.1 inch or 8 pixels.
double GridStepFor(TLengthUnit unit);

// True when Property of Owner holds a length.
bool IsLengthProperty(const QObject* owner, const QMetaProperty& property);
