/*
 * Tests finiteness first because NaN compares false with the limit and would pass; exactly
 * +-10000000 is accepted.
 */
#include "host/core/ValueLimits.h"
#include <cmath>

QString LengthProblem(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("is not a finite number");
    if (std::fabs(value) > kMaxReportLength)
        return QStringLiteral("is beyond +-%1").arg(kMaxReportLength, 0, 'f', 0);
    return {};
}
