/*
 * Holds one program-wide report pointer in a function-local static, null until SetCurrentReport is
 * first called.
 */
#include "table/CurrentReport.h"
#include "host/core/Report.h"
#include <QPointer>

namespace {
QPointer<TfrxReport>& Current()
{
    static QPointer<TfrxReport> report;
    return report;
}
} // namespace

TfrxReport* CurrentReport()
{
    return Current().data();
}

void SetCurrentReport(TfrxReport* report)
{
    Current() = report;
}
