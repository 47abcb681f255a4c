#pragma once
// The ten demo reports (six of the text table, four of the formatted table),
// built through the object model.  The committed files in demo/reports are
// what these builders save; the make_demo_reports program writes them again.

#include "host/core/Report.h"
#include <QStringList>
#include <memory>

struct DemoReport {
    const char* name; // report name and file base name
    std::unique_ptr<TfrxReport> (*build)();
};

std::unique_ptr<TfrxReport> BuildCustomDrawDemoReport();
std::unique_ptr<TfrxReport> BuildCustomTextDemoReport();
std::unique_ptr<TfrxReport> BuildCustomDBTextDemoReport();
std::unique_ptr<TfrxReport> BuildCustomDrawDemoExReport();
std::unique_ptr<TfrxReport> BuildCustomTextDemoExReport();
std::unique_ptr<TfrxReport> BuildCustomDBTexDemoExReport();
std::unique_ptr<TfrxReport> BuildRichTableDemoReport();
std::unique_ptr<TfrxReport> BuildRichTableDBReport();
std::unique_ptr<TfrxReport> BuildEventsReport();
std::unique_ptr<TfrxReport> BuildRichTableRepeatModeReport();

std::unique_ptr<TfrxReport> BuildRichTableGroupedListReport();
std::unique_ptr<TfrxReport> BuildCrossTabBiolifeReport();

// All ten, in catalogue order.
const QList<DemoReport>& DemoReports();
// The stored reports beside the ten, which the demo window has no button
// for: the grouped listing of the formatted table, the cross-tab of the fish.
const QList<DemoReport>& FurtherDemoReports();

// The committed file of a demo report.
QString DemoReportPath(const char* name);
