#pragma once
// tabella design [REPORT.tbr] [--demo-data]
// tabella preview REPORT.tbr [--demo-data]

#include <QString>
#include <QStringList>

QString DesignHelp();
QString PreviewHelp();
int RunDesign(const QStringList& arguments);
int RunPreview(const QStringList& arguments);
