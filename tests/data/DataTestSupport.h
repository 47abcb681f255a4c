#pragma once
// Shared by the data tests: the generated sample database and a walk over a
// data set.

#include "host/base/Errors.h"
#include "host/core/DataSet.h"
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QVariantList>
#include <gtest/gtest.h>

inline QString DemoDatabase()
{
    return QStringLiteral(TABELLA_BINARY_DIR "/demo/demo.db");
}

// The field's value in every record, from the first; also checks that RecNo
// counts the records and that Eof comes after the last.
inline QVariantList Walk(TfrxDataSet& dataSet, const QString& field)
{
    QVariantList values;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        EXPECT_EQ(dataSet.RecNo(), values.size());
        values.append(dataSet.Value(field));
    }
    return values;
}

// The message with which opening the data set fails, or an empty string.
inline QString OpenError(TfrxDataSet& dataSet)
{
    try {
        dataSet.Open();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

inline QByteArray FileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}
