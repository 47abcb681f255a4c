#pragma once
// tabella design [REPORT.tbr] [data options]
// tabella preview REPORT.tbr [data options]
//
// Both take render's report and data options, with its checks, messages and
// exit codes; then they need a display (exit code 5 without one).

#include <QString>
#include <QStringList>

QString DesignHelp();
QString PreviewHelp();
int RunDesign(const QStringList& arguments);
int RunPreview(const QStringList& arguments);
