/*
 * Converts lengths between report units and the unit a user sees, in both directions and for
 * single values and lists. The conversions go through UnitsPer, so its factors decide what is
 * shown, what is parsed and the metric grid step. IsLengthProperty tells which properties these
 * conversions apply to, by geometry name or by the class info of the owner's class.
 */
#include "host/ui/LengthUnits.h"
#include "host/core/Component.h"
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr double kUnitsPerInch = 96;

// Report units in one of the given unit: 96 / 25.4, about 3.78, for a millimetre. A pixel is one
// report unit.
double UnitsPer(TLengthUnit unit)
{
    switch (unit) {
    case TLengthUnit::Millimetres: return kUnitsPerInch / 25.4;
    case TLengthUnit::Centimetres: return kUnitsPerInch / 2.54;
    case TLengthUnit::Inches: return kUnitsPerInch;
    case TLengthUnit::Pixels: break;
    }
    return 1;
}

int Decimals(TLengthUnit unit)
{
    return unit == TLengthUnit::Millimetres || unit == TLengthUnit::Pixels ? 2 : 3;
}

bool Listed(const QMetaObject* meta, const char* name)
{
    for (; meta; meta = meta->superClass()) {
        // The lookup also finds an entry inherited from a base class. An index below this class's
        // own offset is such an entry, and is left until the loop reaches the class that declares
        // it.
        const int index = meta->indexOfClassInfo("Lengths");
        if (index < 0 || meta->classInfoOffset() > index)
            continue;
        // The parts are not trimmed, so names in the class info have to be separated by bare
        // commas.
        const QStringList names = QString::fromLatin1(meta->classInfo(index).value()).split(QLatin1Char(','));
        if (names.contains(QLatin1String(name)))
            return true;
    }
    return false;
}

} // namespace

QList<TLengthUnit> LengthUnits()
{
    return {TLengthUnit::Millimetres, TLengthUnit::Centimetres, TLengthUnit::Inches, TLengthUnit::Pixels};
}

QString LengthUnitName(TLengthUnit unit)
{
    switch (unit) {
    case TLengthUnit::Millimetres: return QObject::tr("мм");
    case TLengthUnit::Centimetres: return QObject::tr("см");
    case TLengthUnit::Inches: return QObject::tr("дюймы");
    case TLengthUnit::Pixels: break;
    }
    return QObject::tr("пиксели");
}

QString LengthUnitKey(TLengthUnit unit)
{
    switch (unit) {
    case TLengthUnit::Millimetres: return QStringLiteral("mm");
    case TLengthUnit::Centimetres: return QStringLiteral("cm");
    case TLengthUnit::Inches: return QStringLiteral("in");
    case TLengthUnit::Pixels: break;
    }
    return QStringLiteral("px");
}

std::optional<TLengthUnit> LengthUnitFromKey(const QString& key)
{
    for (TLengthUnit unit : LengthUnits())
        if (LengthUnitKey(unit) == key)
            return unit;
    return std::nullopt;
}

QString FormatLength(double units, TLengthUnit unit)
{
    // 96 units in millimetres give "25.40" and then "25.4"; 0 gives "0.00", "0." and "0". Zeros
    // are cut only after a decimal point, so 100 pixels stay "100".
    QString text = QString::number(units / UnitsPer(unit), 'f', Decimals(unit));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative value rounds to "-0.00" and is cut to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

std::optional<double> ParseLength(const QString& text, TLengthUnit unit)
{
    bool ok = false;
    // Empty text fails here too, so it counts as no number and not as zero.
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value * UnitsPer(unit);
}

QString FormatLengths(const QList<double>& units, TLengthUnit unit)
{
    QStringList parts;
    for (double u : units)
        parts.append(FormatLength(u, unit));
    return parts.join(QStringLiteral("; "));
}

std::optional<QList<double>> ParseLengths(const QString& text, TLengthUnit unit)
{
    // A comma does not separate, because it may be a decimal comma: "2,5; 3" is 2.5 and 3. Blank
    // text gives an empty list, not nullopt.
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    QList<double> result;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        const std::optional<double> value = ParseLength(part, unit);
        if (!value)
            return std::nullopt;
        result.append(*value);
    }
    return result;
}

double GridStepFor(TLengthUnit unit)
{
    switch (unit) {
    case TLengthUnit::Millimetres:
    // 2.5 mm is about 9.45 report units, close to the 9.6 of a tenth of an inch.
    case TLengthUnit::Centimetres: return 2.5 * UnitsPer(TLengthUnit::Millimetres);
    case TLengthUnit::Inches: return 0.1 * kUnitsPerInch;
    case TLengthUnit::Pixels: break;
    }
    return 8;
}

bool IsLengthProperty(const QObject* owner, const QMetaProperty& property)
{
    if (!owner || !property.isValid() || property.metaType().id() != QMetaType::Double)
        return false;
    const QByteArray name(property.name());
    if (qobject_cast<const TfrxComponent*>(owner)
        && (name == "Left" || name == "Top" || name == "Width" || name == "Height"))
        return true;
    return Listed(owner->metaObject(), property.name());
}
