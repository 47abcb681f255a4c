// The code path of every Qt driver other than SQLite's and PostgreSQL's,
// tried through ODBC (Qt's QODBC with the PostgreSQL ODBC driver) against
// the test server: reading works, a write fails in the read-only
// transaction, and a text with a second statement, which ODBC would run and
// which could end that transaction, is refused before it runs.

#include "../support/TestServer.h"
#include "DataTestSupport.h"
#include "host/core/QueryContext.h"
#include "host/data/DBDataset.h"
#include <QProcess>
#include <gtest/gtest.h>

namespace {

bool OdbcDriverInstalled()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return false;
    QProcess odbcinst;
    odbcinst.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
    return odbcinst.waitForFinished(10000) && odbcinst.readAllStandardOutput().contains("[PostgreSQL Unicode]");
}

TEST(ServerOverOdbc, ReadsAndRefusesWhatWouldWrite)
{
    REQUIRE_TEST_SERVER(server);
    if (!OdbcDriverInstalled())
        GTEST_SKIP() << "needs libqt6sql6-odbc and odbc-postgresql";
    ASSERT_EQ(server
                  ->Admin({QStringLiteral("DROP TABLE IF EXISTS odbc_items"),
                           QStringLiteral("CREATE TABLE odbc_items (id integer, name text)"),
                           QStringLiteral("INSERT INTO odbc_items VALUES (1, 'Apple'), (2, 'Pear')"),
                           QStringLiteral("GRANT ALL ON odbc_items TO %1").arg(server->reader)})
                  .toStdString(),
              "");
    auto dataSet = [&](const QString& sql) {
        auto ds = std::make_unique<TfrxDBDataset>();
        ds->SetUserName(QStringLiteral("Odbc"));
        ds->SetDriverName(QStringLiteral("QODBC"));
        ds->SetDatabaseName(QStringLiteral("DRIVER={PostgreSQL Unicode};Servername=%1;Port=%2;Database=%3")
                                .arg(server->host)
                                .arg(server->port)
                                .arg(server->database));
        ds->SetLoginName(server->reader);
        ds->SetPassword(server->password);
        ds->SetSQL(sql);
        return ds;
    };
    const auto rows = [&] { return server->AdminValue(QStringLiteral("SELECT count(*) FROM odbc_items")).toInt(); };

    auto read = dataSet(QStringLiteral("SELECT name FROM odbc_items WHERE id >= :First ORDER BY id"));
    TfrxNamedValues values;
    values.Set(QStringLiteral("First"), 2);
    {
        const TfrxQueryContextScope scope({&values, {}});
        ASSERT_EQ(OpenError(*read).toStdString(), "");
    }
    EXPECT_EQ(Walk(*read, QStringLiteral("name")), QVariantList{QStringLiteral("Pear")});

    auto write = dataSet(QStringLiteral("DELETE FROM odbc_items RETURNING *"));
    EXPECT_TRUE(OpenError(*write).contains(QLatin1String("read-only transaction"))) << OpenError(*write).toStdString();
    auto escape = dataSet(QStringLiteral("SELECT 1; COMMIT; DELETE FROM odbc_items"));
    const QString message = OpenError(*escape);
    EXPECT_TRUE(message.contains(QLatin1String("the SQL text holds more than one statement"))) << message.toStdString();
    EXPECT_FALSE(message.contains(server->password));
    EXPECT_EQ(rows(), 2);
}

} // namespace
