/*
 * Refuses a zero or negative count by raising ETableViewError.
 */
#include "table/TableViewError.h"

void CheckCount(int value)
{
    if (value <= 0)
        throw ETableViewError(QStringLiteral("Значение должно быть положительным"));
}
