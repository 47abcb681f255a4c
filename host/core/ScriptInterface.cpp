/*
 * Keeps a single script factory for the whole process; it is empty until SetReportScriptFactory
 * installs one.
 */
#include "host/core/ScriptInterface.h"

namespace {
ReportScriptFactory& Factory()
{
    static ReportScriptFactory factory;
    return factory;
}
} // namespace

void SetReportScriptFactory(ReportScriptFactory factory)
{
    Factory() = std::move(factory);
}

const ReportScriptFactory& GetReportScriptFactory()
{
    return Factory();
}
