#pragma once
// The stored demo reports: ten report names, built into the program as
// resources (":/demo/reports/<Name>.tbr").  A report that has not been
// added yet has no resource; its button says so.

#include <QString>
#include <QStringList>
#include <memory>

class TfrxReport;

// The ten stored reports in the order of the window's buttons.
const QStringList& DemoReportNames();
// The stored reports beside them, without a button (the grouped listing of
// the formatted table); they are rendered with the others.
const QStringList& FurtherDemoReportNames();
QString DemoReportResource(const QString& reportName);
bool DemoReportExists(const QString& reportName);
// The message a button shows when its report has not been added yet.
QString MissingDemoReportMessage(const QString& reportName);
// Loads the stored report.  Throws Exception (EReadError) when the report is
// missing or cannot be read.
std::unique_ptr<TfrxReport> LoadDemoReport(const QString& reportName);
