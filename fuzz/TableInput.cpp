/*
 * Converts the table target's input between bytes and TableInput, and turns a TableInput into
 * report XML. Parsing drops lines it cannot use instead of failing, so arbitrary bytes give a
 * result, if only an empty one. Composing lays out the form that parsing reads.
 */
#include "TableInput.h"
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace {

// Name and PropData are refused because TableElementXml writes both itself, and XML forbids the
// same attribute twice in one element.
bool IsAttributeName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    return pattern.match(name).hasMatch() && name != QLatin1String("Name")
        && name != QLatin1String("PropData");
}

} // namespace

TableInput ParseTableInput(QByteArrayView input)
{
    TableInput result;
    // Only the first 0 byte divides; later ones belong to the defined properties.
    const qsizetype end = input.indexOf('\0');
    const QByteArrayView text = end < 0 ? input : input.first(end);
    if (end >= 0)
        result.definedProperties = input.sliced(end + 1).toByteArray();
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Drops lines with no '=' (-1) or an empty name (0). The first '=' splits, so "A=b=c"
        // gives A and "b=c".
        if (equals <= 0)
            continue;
        const QString name = line.first(equals);
        if (IsAttributeName(name))
            result.attributes.append({name, line.sliced(equals + 1)});
    }
    return result;
}

QByteArray ComposeTableInput(const TableInput& input)
{
    QByteArray result;
    for (const auto& [name, value] : input.attributes)
        result += name.toUtf8() + '=' + value.toUtf8() + '\n';
    result += '\0';
    result += input.definedProperties;
    return result;
}

QByteArray TableElementXml(const TableInput& input)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("TfrxTableView"));
    writer.writeAttribute(QStringLiteral("Name"), FuzzTableName());
    for (const auto& [name, value] : input.attributes)
        writer.writeAttribute(name, value);
    if (!input.definedProperties.isEmpty())
        writer.writeAttribute(QStringLiteral("PropData"),
                              QString::fromLatin1(input.definedProperties.toHex().toUpper()));
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}
