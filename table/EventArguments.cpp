/*
 * Turns the values an event handler left in its argument array back into typed results. The
 * converters throw EConvertError for what they cannot read, while FontResult returns its fallback
 * instead.
 */
#include "table/EventArguments.h"
#include "host/base/Errors.h"
#include "host/canvas/Font.h"

namespace {
[[noreturn]] void RaiseConversion(const QVariant& value, const char* type)
{
    throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(QLatin1String(value.typeName() ? value.typeName() : "Empty"),
                                 QLatin1String(type)));
}

bool IsObject(const QVariant& value)
{
    return value.metaType().flags() & QMetaType::PointerToQObject;
}
} // namespace

QString StringResult(const QVariant& value)
{
    // An unset value reads as empty text here, whereas IntegerResult throws for one.
    if (!value.isValid() || value.isNull())
        return QString();
    if (IsObject(value) || !value.canConvert<QString>())
        RaiseConversion(value, "String");
    return value.toString();
}

int IntegerResult(const QVariant& value)
{
    bool ok = false;
    const int result = IsObject(value) ? 0 : value.toInt(&ok);
    if (!ok)
        RaiseConversion(value, "Integer");
    return result;
}

bool BooleanResult(const QVariant& value)
{
    if (IsObject(value) || !value.canConvert<bool>())
        RaiseConversion(value, "Boolean");
    return value.toBool();
}

int EnumResult(const QVariant& value, int count)
{
    const int result = IntegerResult(value);
    // With a count of 3, values 0 to 2 pass and 3 throws, so callers can cast the result to their
    // enumeration.
    if (result < 0 || result >= count)
        throw EConvertError(QStringLiteral("Enumeration value %1 is out of range").arg(result));
    return result;
}

TFont* FontResult(const QVariant& value, TFont* fallback)
{
    // A null pointer or an object of another class fails the cast and ends at the fallback too.
    if (IsObject(value))
        if (auto* font = qobject_cast<TFont*>(value.value<QObject*>()))
            return font;
    return fallback;
}
