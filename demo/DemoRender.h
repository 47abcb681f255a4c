#pragma once
// `tabella-demo --render-all DIR`: the stored demo reports without a display.
// Every report that exists is prepared over the sample database and written
// to DIR/<ReportName>.pdf.

#include <QString>
#include <QStringList>
#include <functional>

struct TDemoRenderResult {
    QStringList written;  // the PDF files, in catalogue order
    QStringList failures; // "<ReportName>: <message>" per report that failed
    QStringList missing;  // reports not added to the demo yet
};

// Prepares and writes every stored report; a failing report does not stop
// the others.  Throws Exception when DIR cannot be made or the sample
// database cannot be opened.
TDemoRenderResult RenderAllDemoReports(const QString& directory,
                                       const QString& databaseFile);

// The command: prints each file name (or failure) as it goes; returns the
// exit code (0 when every existing report was written).
int RunRenderAll(const QString& directory);
