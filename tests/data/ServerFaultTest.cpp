// What goes wrong with a server, each giving one clear message naming the
// data set and the server (never the password), after which the program
// goes on working: a wrong password, no server, a query past the time limit,
// a cancel (which reaches the server), the connection cut while rows are
// read, and the server stopped while rows are read.

#include "../support/TestServer.h"
#include "DataTestSupport.h"
#include "host/base/Errors.h"
#include "host/core/QueryContext.h"
#include "host/data/DBDataset.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

class EStop : public Exception {
public:
    EStop() : Exception(QStringLiteral("stopped by the test")) {}
};

std::unique_ptr<TfrxDBDataset> ReaderQuery(const TestServer& server, const QString& sql,
                                           const QString& password, const QString& connection = {})
{
    auto ds = std::make_unique<TfrxDBDataset>();
    ds->SetUserName(QStringLiteral("Slow"));
    ds->SetDriverName(QStringLiteral("QPSQL"));
    ds->SetHostName(server.host);
    ds->SetPort(server.port);
    ds->SetDatabaseName(server.database);
    ds->SetLoginName(server.reader);
    ds->SetPassword(password);
    ds->SetConnectionName(connection);
    ds->SetSQL(sql);
    return ds;
}

// Runs Action once, the first time the query's wait or read comes past
// After milliseconds.
TfrxQueryContext ActAfter(int after, std::function<void()> action)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto done = std::make_shared<bool>(false);
    return {nullptr, [=] {
                if (!*done && clock->elapsed() >= after) {
                    *done = true;
                    action();
                }
            }};
}

class LimitsScope {
public:
    explicit LimitsScope(int seconds) : m_saved(TfrxDBDataset::Limits())
    {
        TfrxQueryLimits limits = m_saved;
        limits.maxSeconds = seconds;
        TfrxDBDataset::SetLimits(limits);
    }
    ~LimitsScope() { TfrxDBDataset::SetLimits(m_saved); }

private:
    TfrxQueryLimits m_saved;
};

const QString kSlowRows = QStringLiteral("SELECT g, pg_sleep(0.01) FROM generate_series(1, 2000) g");

TEST(ServerFaults, AWrongPasswordOrNoServerIsOneMessageAndTheNextTryWorks)
{
    REQUIRE_TEST_SERVER(server);
    auto wrong = ReaderQuery(*server, QStringLiteral("SELECT 1 AS one"), QStringLiteral("not-the-password"));
    const QString message = OpenError(*wrong);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Data set \"Slow\": cannot open the database QPSQL \"%1\" on %2:%3 as %4: ")
                                       .arg(server->database, server->host)
                                       .arg(server->port)
                                       .arg(server->reader)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("password authentication failed"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1String("not-the-password")));

    const QTemporaryDir nowhere;
    auto down = ReaderQuery(*server, QStringLiteral("SELECT 1 AS one"), server->password);
    down->SetHostName(nowhere.path());
    EXPECT_TRUE(OpenError(*down).contains(QLatin1String("cannot open the database"))) << OpenError(*down).toStdString();

    auto right = ReaderQuery(*server, QStringLiteral("SELECT 1 AS one"), server->password);
    EXPECT_EQ(OpenError(*right).toStdString(), "");
    EXPECT_EQ(right->Value(QStringLiteral("one")).toInt(), 1);
}

TEST(ServerFaults, AQueryPastTheTimeLimitStopsAndTheConnectionGoesOn)
{
    REQUIRE_TEST_SERVER(server);
    const LimitsScope limit(1);
    const QString expected = QStringLiteral("Data set \"Slow\" (QPSQL \"%1\" on %2:%3 as %4): the query ran longer than "
                                            "1 s, the limit for one query")
                                 .arg(server->database, server->host)
                                 .arg(server->port)
                                 .arg(server->reader);
    // Waiting for its first row, and reading rows that come slowly.
    for (const QString& sql : {QStringLiteral("SELECT pg_sleep(30)"), kSlowRows}) {
        SCOPED_TRACE(sql.toStdString());
        auto ds = ReaderQuery(*server, sql, server->password, QStringLiteral("timed"));
        QElapsedTimer clock;
        clock.start();
        try {
            ds->Open();
            ADD_FAILURE() << "no time limit";
        } catch (const EDataLimitError& e) {
            EXPECT_EQ(e.Message().toStdString(), expected.toStdString());
        }
        EXPECT_LT(clock.elapsed(), 10000);
        auto next = ReaderQuery(*server, QStringLiteral("SELECT 2 AS two"), server->password, QStringLiteral("timed"));
        EXPECT_EQ(OpenError(*next).toStdString(), "");
    }
}

TEST(ServerFaults, ACancelStopsTheStatementOnTheServer)
{
    REQUIRE_TEST_SERVER(server);
    auto ds = ReaderQuery(*server, QStringLiteral("SELECT pg_sleep(60) AS cancelled_query"), server->password);
    QElapsedTimer clock;
    clock.start();
    {
        const TfrxQueryContextScope scope(ActAfter(300, [] { throw EStop(); }));
        EXPECT_THROW(ds->Open(), EStop);
    }
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(ds->IsOpen());
    // Not left running on the server, though the client gave up on it.
    int running = -1;
    for (int i = 0; i < 50 && running != 0; ++i) {
        running = server->AdminValue(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' "
                                                    "AND query LIKE '%cancelled_query%' AND pid <> pg_backend_pid()"))
                      .toInt();
        if (running != 0)
            QThread::msleep(100);
    }
    EXPECT_EQ(running, 0);
}

TEST(ServerFaults, AConnectionCutWhileRowsAreReadIsSaidSoAndReopens)
{
    REQUIRE_TEST_SERVER(server);
    auto ds = ReaderQuery(*server, kSlowRows, server->password, QStringLiteral("cut"));
    // Another data set holds the connection, so it is the same one reopened.
    auto holder = ReaderQuery(*server, QStringLiteral("SELECT 1 AS one"), server->password, QStringLiteral("cut"));
    ASSERT_EQ(OpenError(*holder).toStdString(), "");
    QString message;
    {
        const TfrxQueryContextScope scope(ActAfter(300, [&] {
            server->AdminValue(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                              "WHERE usename = '%1' AND application_name = 'tabella'")
                                   .arg(server->reader));
        }));
        message = OpenError(*ds);
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("Data set \"Slow\" (QPSQL \"%1\"").arg(server->database)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("the connection to the server was lost"))) << message.toStdString();
    ds->SetSQL(QStringLiteral("SELECT 3 AS three"));
    EXPECT_EQ(OpenError(*ds).toStdString(), "");
}

// A cluster of the test's own, which it stops while rows are read.
class OwnCluster {
public:
    // Under /tmp, which the server's user can reach whatever TMPDIR says.
    OwnCluster() : m_script(qEnvironmentVariable("TABELLA_PG_CLUSTER")), m_dir(QStringLiteral("/tmp/tabella-own-XXXXXX")) {}
    ~OwnCluster()
    {
        if (started)
            Run(QStringLiteral("stop"));
    }
    bool Available() const { return !m_script.isEmpty() && m_dir.isValid(); }
    QString Folder() const { return m_dir.path(); }
    bool Run(const QString& command)
    {
        QProcess process;
        process.start(m_script, {command, m_dir.path()});
        const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
                     && process.exitCode() == 0;
        if (!ok)
            ADD_FAILURE() << command.toStdString() << ": " << process.readAllStandardError().toStdString();
        if (command == QLatin1String("start"))
            started = ok;
        else
            started = false;
        return ok;
    }
    bool started = false;

private:
    QString m_script;
    QTemporaryDir m_dir;
};

TEST(ServerFaults, AServerStoppedWhileRowsAreReadIsSaidSoAndTheNextOpenWorksOnceItIsBack)
{
    OwnCluster cluster;
    if (!cluster.Available())
        GTEST_SKIP() << "needs scripts/postgres-cluster (TABELLA_PG_CLUSTER)";
    ASSERT_TRUE(cluster.Run(QStringLiteral("start")));
    auto ds = std::make_unique<TfrxDBDataset>();
    ds->SetUserName(QStringLiteral("Stopped"));
    ds->SetDriverName(QStringLiteral("QPSQL"));
    ds->SetHostName(cluster.Folder());
    ds->SetPort(5432);
    ds->SetDatabaseName(QStringLiteral("postgres"));
    ds->SetLoginName(qEnvironmentVariable("TABELLA_PG_ADMIN"));
    ds->SetConnectionName(QStringLiteral("stopped"));
    ds->SetSQL(kSlowRows);
    auto holder = std::make_unique<TfrxDBDataset>();
    holder->SetDriverName(ds->DriverName());
    holder->SetHostName(ds->HostName());
    holder->SetPort(5432);
    holder->SetDatabaseName(ds->DatabaseName());
    holder->SetLoginName(ds->LoginName());
    holder->SetConnectionName(ds->ConnectionName());
    holder->SetSQL(QStringLiteral("SELECT 1 AS one"));
    ASSERT_EQ(OpenError(*holder).toStdString(), "");
    QString message;
    {
        const TfrxQueryContextScope scope(ActAfter(300, [&] { cluster.Run(QStringLiteral("stop")); }));
        message = OpenError(*ds);
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("Data set \"Stopped\" (QPSQL \"postgres\" on %1").arg(cluster.Folder())))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("the connection to the server was lost"))) << message.toStdString();
    // Down: one message again.
    ds->SetSQL(QStringLiteral("SELECT 2 AS two"));
    EXPECT_TRUE(OpenError(*ds).contains(QLatin1String("the connection to the server is lost")));
    ASSERT_TRUE(cluster.Run(QStringLiteral("start")));
    EXPECT_EQ(OpenError(*ds).toStdString(), "");
    EXPECT_EQ(ds->Value(QStringLiteral("two")).toInt(), 2);
}

} // namespace
