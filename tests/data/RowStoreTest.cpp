// Rows beyond the memory a store was given wait in a temporary file and come
// back exactly as they went in, in any order; a data set over more rows than
// fit walks them all.

#include "../support/TestDatabase.h"
#include "DataTestSupport.h"
#include "host/data/DBDataset.h"
#include "host/data/RowStore.h"
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QVariantList RowValues(int row)
{
    return {row, QStringLiteral("Строка %1 ").arg(row).repeated(row % 7), QByteArray(row % 300, char(row)),
            QDate(2000, 1, 1).addDays(row), row % 5 == 0 ? QVariant() : QVariant(row * 0.25)};
}

TEST(RowStore, RowsPastTheMemoryBudgetComeBackFromTheFileAsTheyWent)
{
    const QStringList fields{"n", "text", "bytes", "day", "maybe"};
    const int rows = 3000;
    for (const qint64 budget : {qint64(1) << 30, qint64(4096)}) {
        SCOPED_TRACE(budget);
        TfrxRowStore store(fields, budget);
        for (int r = 0; r < rows; ++r)
            for (const QVariant& v : RowValues(r))
                store.Append(v);
        store.Append(QStringLiteral("an incomplete row"));
        store.Finish();
        EXPECT_EQ(store.Spilled(), budget < 1000000);
        ASSERT_EQ(store.RowCount(), rows);
        // In order, then backwards and jumping between blocks.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 5; ++c)
                ASSERT_EQ(store.At(r, c), RowValues(r)[c]) << r << "," << c;
        for (int r = rows - 1; r >= 0; r -= 97)
            EXPECT_EQ(store.At(r, 1), RowValues(r)[1]) << r;
        EXPECT_THROW(store.At(rows, 0), Exception);
    }
}

TEST(RowStore, TheTemporaryFileLeavesNoNameBehind)
{
    const auto files = [] {
        return QDir(QDir::tempPath()).entryList({QStringLiteral("tabella-rows-*")}, QDir::Files);
    };
    const QStringList before = files();
    {
        TfrxRowStore store({"n"}, 64);
        for (int r = 0; r < 1000; ++r)
            store.Append(r);
        ASSERT_TRUE(store.Spilled());
        // Linux gives it no name at all (O_TMPFILE); elsewhere it has one.
        EXPECT_LE(files().size(), before.size() + 1);
    }
    EXPECT_EQ(files(), before);
}

TEST(RowStore, ADataSetWalksMoreRowsThanItKeepsInMemory)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("n.db"));
    ASSERT_EQ(WriteTestDatabase(database, {"CREATE TABLE t (x)"}).toStdString(), "");
    const TfrxQueryLimits saved = TfrxDBDataset::Limits();
    TfrxQueryLimits limits = saved;
    limits.memoryBytes = 10000;
    TfrxDBDataset::SetLimits(limits);
    TfrxDBDataset ds;
    ds.SetDatabaseName(database);
    ds.SetSQL(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
                             "SELECT x, 'row ' || x AS label FROM n"));
    ds.Open();
    TfrxDBDataset::SetLimits(saved);
    const QVariantList labels = Walk(ds, QStringLiteral("label"));
    ASSERT_EQ(labels.size(), 20000);
    for (int i = 0; i < labels.size(); ++i)
        ASSERT_EQ(labels[i].toString(), QStringLiteral("row %1").arg(i + 1));
    // And again from the first.
    EXPECT_EQ(Walk(ds, QStringLiteral("x")).last().toInt(), 20000);
}

} // namespace
