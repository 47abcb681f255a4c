/*
 * Formats a field reference, filling in both names in one pass so a "%2" inside a data set name
 * stays literal.
 */
#include "host/core/FieldDrop.h"

QString FieldExpression(const QString& dataSet, const QString& field)
{
    return QStringLiteral("<%1.\"%2\">").arg(dataSet, field);
}
