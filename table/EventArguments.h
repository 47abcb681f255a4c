#pragma once
// Building and reading back the argument arrays of the table events.  The
// object, the canvas and fonts travel as QObject* variants, integers as int,
// enumeration values as uchar, strings as QString and Booleans as bool.  A
// value read back that does not convert raises EConvertError.

#include <QObject>
#include <QString>
#include <QVariant>

class TFont;

inline QVariant ObjectArgument(QObject* object)
{
    return QVariant::fromValue<QObject*>(object);
}

template <typename Enum> QVariant EnumArgument(Enum value)
{
    return QVariant::fromValue<uchar>(uchar(value));
}

QString StringResult(const QVariant& value);
int IntegerResult(const QVariant& value);
bool BooleanResult(const QVariant& value);
// An enumeration value given back as an integer or a byte, within 0 .. Count-1.
int EnumResult(const QVariant& value, int count);
// The font given back, or Fallback when the value is not a font.
TFont* FontResult(const QVariant& value, TFont* fallback);
