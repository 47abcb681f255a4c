#pragma once
// A stored demo report loaded and prepared, as the demo render tests take it.

#include "DemoReports.h"
#include "host/core/ReportFile.h"
#include "host/data/DemoDataSets.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"

// Loads the stored demo report Name into Report, with the sample data sets
// when WithData, and prepares it into Prepared.
inline void PrepareDemoReport(TfrxReport& report, TfrxPreparedReport& prepared, const char* name, bool withData)
{
    LoadReportFromFile(report, DemoReportPath(name));
    if (withData)
        AddDemoDataSets(&report);
    TfrxReportEngine(report).Prepare(prepared);
}
