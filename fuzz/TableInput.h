#pragma once
// The input of the table fuzz target: a text table's published properties
// as lines "Name=Value" (the attribute names and texts of report files), a
// 0 byte, then its defined properties as a raw component stream (what
// report files hold in hexadecimal in PropData).  Lines whose name is not
// an attribute name, and the Name and PropData attributes, are ignored.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

struct TableInput {
    QList<QPair<QString, QString>> attributes;
    QByteArray definedProperties;
};

TableInput ParseTableInput(QByteArrayView input);
QByteArray ComposeTableInput(const TableInput& input);

// The name the table gets in the fuzz report.
inline QString FuzzTableName() { return QStringLiteral("FuzzTable"); }

// A report-file fragment of one text table called FuzzTableName() with the
// input's attributes and defined properties.
QByteArray TableElementXml(const TableInput& input);
