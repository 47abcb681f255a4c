// The designer's data tree over a server: a named connection lists its
// tables and a table its fields, and a connection or a data set can be
// tested from the tree, with the reason when it cannot be reached.

#include "../support/TestServer.h"
#include "host/core/Report.h"
#include "host/data/DBDataset.h"
#include "host/data/NamedConnections.h"
#include "host/ui/DataTree.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ServerDataTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = TestServer::Get();
        if (!server)
            GTEST_SKIP() << "no PostgreSQL server (run through scripts/test, or set TABELLA_PG_HOST)";
        ASSERT_EQ(server
                      ->Admin({QStringLiteral("DROP TABLE IF EXISTS catalogue_items"),
                               QStringLiteral("CREATE TABLE catalogue_items (id integer, name text, price numeric)"),
                               QStringLiteral("GRANT SELECT ON catalogue_items TO %1").arg(server->reader)})
                      .toStdString(),
                  "");
    }
    void TearDown() override
    {
        qunsetenv("TABELLA_CONNECTIONS");
        TfrxNamedConnections::Reset();
    }

    void UseConnectionFile(const QString& password)
    {
        const QString path = dir.filePath(QStringLiteral("connections.ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Shop]\nurl = postgresql://%1@/%2?host=%3&port=%4\npassword = %5\n")
                       .arg(server->reader, server->database, server->host)
                       .arg(server->port)
                       .arg(password)
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qputenv("TABELLA_CONNECTIONS", path.toUtf8());
        TfrxNamedConnections::Reset();
    }

    static QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& text)
    {
        for (int i = 0; item && i < item->childCount(); ++i)
            if (item->child(i)->text(0) == text)
                return item->child(i);
        return nullptr;
    }

    static QStringList Children(QTreeWidgetItem* item)
    {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts.append(item->child(i)->text(0));
        return texts;
    }

    QString Where() const
    {
        return QStringLiteral("QPSQL \"%1\" on %2:%3 as %4").arg(server->database, server->host).arg(server->port).arg(server->reader);
    }

    TestServer* server = nullptr;
    QTemporaryDir dir;
};

TEST_F(ServerDataTree, AConnectionListsItsTablesAndATableItsFields)
{
    UseConnectionFile(server->password);
    TDataTree tree;
    tree.SetReport(nullptr);
    QTreeWidgetItem* shop = tree.findItems(QStringLiteral("Соединение «Shop»"), Qt::MatchExactly).value(0);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->childCount(), 0);  // nothing asked before it is opened
    shop->setExpanded(true);
    QTreeWidgetItem* table = Child(shop, QStringLiteral("catalogue_items"));
    ASSERT_NE(table, nullptr) << Children(shop).join(u',').toStdString();
    table->setExpanded(true);
    EXPECT_EQ(Children(table), (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("price")}));
    EXPECT_EQ(tree.TestConnectionOf(shop).toStdString(), ("Соединение установлено: " + Where()).toStdString());
}

TEST_F(ServerDataTree, AConnectionOrDataSetThatCannotConnectSaysWhy)
{
    UseConnectionFile(QStringLiteral("wrong"));
    TfrxReport report;
    auto* ds = new TfrxDBDataset(&report);
    ds->SetName(QStringLiteral("ItemsSet"));
    ds->SetUserName(QStringLiteral("Items"));
    ds->SetConnectionName(QStringLiteral("Shop"));
    ds->SetSQL(QStringLiteral("SELECT * FROM catalogue_items"));
    TDataTree tree;
    tree.SetReport(&report);
    QTreeWidgetItem* shop = tree.findItems(QStringLiteral("Соединение «Shop»"), Qt::MatchExactly).value(0);
    QTreeWidgetItem* items = tree.findItems(QStringLiteral("Items"), Qt::MatchExactly).value(0);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(items, nullptr);
    const QString viaConnection = tree.TestConnectionOf(shop);
    EXPECT_TRUE(viaConnection.startsWith(QStringLiteral("Соединение не установлено: Connection \"Shop\": cannot open the database ")))
        << viaConnection.toStdString();
    EXPECT_TRUE(viaConnection.contains(QLatin1String("password authentication failed")));
    const QString viaDataSet = tree.TestConnectionOf(items);
    EXPECT_TRUE(viaDataSet.startsWith(QStringLiteral("Соединение не установлено: Data set \"Items\": cannot open the database ")))
        << viaDataSet.toStdString();
    // The tree says so where the tables would be.
    shop->setExpanded(true);
    ASSERT_EQ(shop->childCount(), 1);
    EXPECT_TRUE(shop->child(0)->text(0).contains(QLatin1String("password authentication failed")));

    UseConnectionFile(server->password);
    EXPECT_EQ(tree.TestConnectionOf(items).toStdString(), ("Соединение установлено: " + Where()).toStdString());
}

} // namespace
