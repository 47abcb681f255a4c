#pragma once
// tabella render REPORT.tbr -o OUT.pdf|OUT.png|OUT.txt [--dpi N] [--db FILE]
//                [--dataset NAME=SQL]... [--demo-data]

#include <QString>
#include <QStringList>

QString RenderHelp();
int RunRender(const QStringList& arguments);
