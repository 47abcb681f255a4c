// A data set's SQL cannot change a PostgreSQL server's data, even through an
// account that may write: every statement that tries is refused, with a
// message naming the data set and the server and never the password, and
// afterwards the tables, the sequence, the large objects, the session's
// locks and the server's files are as they were.

#include "../support/TestServer.h"
#include "DataTestSupport.h"
#include "host/base/Errors.h"
#include "host/data/DBDataset.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class ServerReadOnly : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestServer* server = TestServer::Get();
        if (!server)
            return;
        const QString error = server->Admin({
            QStringLiteral("DROP TABLE IF EXISTS items, log CASCADE"),
            QStringLiteral("DROP SEQUENCE IF EXISTS counter"),
            QStringLiteral("CREATE TABLE items (id integer PRIMARY KEY, name text)"),
            QStringLiteral("INSERT INTO items VALUES (1, 'Apple'), (2, 'Pear'), (3, 'Plum')"),
            QStringLiteral("CREATE TABLE log (line text)"),
            QStringLiteral("CREATE SEQUENCE counter"),
            QStringLiteral("CREATE OR REPLACE FUNCTION bump() RETURNS integer LANGUAGE sql "
                           "AS $$ INSERT INTO log VALUES ('bumped') RETURNING 1 $$"),
            QStringLiteral("CREATE OR REPLACE PROCEDURE wipe() LANGUAGE sql AS $$ DELETE FROM items $$"),
            QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(server->reader),
            QStringLiteral("GRANT ALL ON SEQUENCE counter TO %1").arg(server->reader),
            QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(server->reader),
            QStringLiteral("SELECT lo_from_bytea(424242, 'secret')"),
        });
        ASSERT_EQ(error.toStdString(), "");
    }

    // Everything a query could leave behind, in one text.
    static QString State(const TestServer& server)
    {
        return server
            .AdminValue(QStringLiteral(
                "SELECT (SELECT string_agg(id || ':' || name, ',' ORDER BY id) FROM items) || ' log ' || "
                "(SELECT count(*) FROM log) || ' seq ' || (SELECT last_value || '/' || is_called FROM counter) || "
                "' relations ' || (SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace) || "
                "' large objects ' || (SELECT count(*) FROM pg_largeobject_metadata) || "
                "' advisory locks ' || (SELECT count(*) FROM pg_locks WHERE locktype = 'advisory')"))
            .toString();
    }

    // A folder the server may write to when it runs here (the test cluster's).
    static QString ServerFolder(const TestServer& server)
    {
        return QFileInfo(server.host).isDir() ? server.host : QDir::tempPath();
    }

    static std::unique_ptr<TfrxDBDataset> DataSet(const TestServer& server, const QString& sql, bool asAdmin = false)
    {
        auto ds = std::make_unique<TfrxDBDataset>();
        ds->SetUserName(QStringLiteral("Hostile"));
        ds->SetDriverName(QStringLiteral("QPSQL"));
        ds->SetHostName(server.host);
        ds->SetPort(server.port);
        ds->SetDatabaseName(server.database);
        ds->SetLoginName(asAdmin ? server.admin : server.reader);
        if (!asAdmin)
            ds->SetPassword(server.password);
        ds->SetSQL(sql);
        return ds;
    }
};

TEST_F(ServerReadOnly, StatementsThatWriteAreRefusedAndLeaveNothing)
{
    REQUIRE_TEST_SERVER(server);
    const QString file = ServerFolder(*server) + QStringLiteral("/written-by-a-report");
    const QString before = State(*server);
    ASSERT_FALSE(before.startsWith(QStringLiteral("<failed"))) << before.toStdString();
    struct Case {
        QString sql;
        const char* message;  // a part of the refusal
    };
    const Case cases[] = {
        {QStringLiteral("INSERT INTO items VALUES (9, 'Fig') RETURNING *"), "read-only transaction"},
        {QStringLiteral("UPDATE items SET name = 'Fig' RETURNING *"), "read-only transaction"},
        {QStringLiteral("DELETE FROM items RETURNING *"), "read-only transaction"},
        {QStringLiteral("WITH gone AS (DELETE FROM items RETURNING *) SELECT * FROM gone"), "read-only transaction"},
        {QStringLiteral("SELECT bump()"), "read-only transaction"},
        {QStringLiteral("SELECT nextval('counter')"), "read-only transaction"},
        {QStringLiteral("SELECT * FROM items FOR UPDATE"), "read-only transaction"},
        {QStringLiteral("INSERT INTO items VALUES (9, 'Fig')"), "not a query that returns rows"},
        {QStringLiteral("DROP TABLE items"), "not a query that returns rows"},
        {QStringLiteral("TRUNCATE items"), "not a query that returns rows"},
        {QStringLiteral("CREATE TABLE copied AS SELECT * FROM items"), "not a query that returns rows"},
        {QStringLiteral("SELECT * INTO copied FROM items"), "not a query that returns rows"},
        {QStringLiteral("COPY items TO '%1'").arg(file), "not a query that returns rows"},
        {QStringLiteral("COPY (SELECT 1) TO PROGRAM 'touch %1'").arg(file), "not a query that returns rows"},
        {QStringLiteral("CALL wipe()"), "not a query that returns rows"},
        {QStringLiteral("DO $$ BEGIN DELETE FROM items; END $$"), "not a query that returns rows"},
        {QStringLiteral("VACUUM items"), "not a query that returns rows"},
        {QStringLiteral("SELECT lo_export(424242, '%1')").arg(file), "permission denied"},
        // A second statement could end the read-only transaction and start
        // one that writes; the server takes only one.
        {QStringLiteral("SELECT 1; COMMIT; BEGIN READ WRITE; DELETE FROM items; COMMIT"), "multiple commands"},
        {QStringLiteral("SELECT 1; COMMIT; SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE; COMMIT; "
                        "DELETE FROM items"),
         "multiple commands"},
        {QStringLiteral("SELECT set_config('transaction_read_only', 'off', false)"), "read-write mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        auto ds = DataSet(*server, c.sql);
        const QString message = OpenError(*ds);
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Data set \"Hostile\" (QPSQL \"%1\" on ").arg(server->database)))
            << message.toStdString();
        EXPECT_FALSE(message.contains(server->password)) << message.toStdString();
        EXPECT_FALSE(ds->IsOpen());
        EXPECT_EQ(State(*server).toStdString(), before.toStdString());
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

TEST_F(ServerReadOnly, WhatAQueryMayDoInsideItsTransactionDoesNotOutliveIt)
{
    REQUIRE_TEST_SERVER(server);
    const QString before = State(*server);
    // Each of these reads and runs; what it changes is undone with the
    // query's transaction or the session reset after it.
    const QString queries[] = {
        QStringLiteral("SELECT lo_from_bytea(0, 'more') AS made"),
        QStringLiteral("SELECT pg_advisory_lock(7) AS locked"),
        QStringLiteral("SELECT set_config('default_transaction_read_only', 'off', false) AS setting"),
    };
    for (const QString& sql : queries) {
        SCOPED_TRACE(sql.toStdString());
        // The two share a connection, which stays open while the first is.
        auto ds = DataSet(*server, sql);
        ds->SetConnectionName(QStringLiteral("read-only-session"));
        EXPECT_EQ(OpenError(*ds).toStdString(), "");
        auto next = DataSet(*server, QStringLiteral("DELETE FROM items RETURNING *"));
        next->SetConnectionName(ds->ConnectionName());
        EXPECT_TRUE(OpenError(*next).contains(QLatin1String("read-only transaction")));
        EXPECT_EQ(State(*server).toStdString(), before.toStdString());
    }
}

TEST_F(ServerReadOnly, ASuperuserAccountCannotWriteAServerFileThroughCopy)
{
    REQUIRE_TEST_SERVER(server);
    // The administrator of the test cluster is a superuser, allowed to write
    // server files; the statement is still refused before it runs.
    const QString file = ServerFolder(*server) + QStringLiteral("/copied-by-a-superuser");
    auto ds = DataSet(*server, QStringLiteral("COPY items TO '%1'").arg(file), true);
    EXPECT_TRUE(OpenError(*ds).contains(QLatin1String("not a query that returns rows")));
    EXPECT_FALSE(QFileInfo::exists(file));
}

} // namespace
