// Data sets over PostgreSQL: a named connection from the user's connection
// file, every type a report prints read as it should be, named parameters
// bound from the preparation's values (never pasted into the SQL), and the
// same parameters over SQLite.

#include "../support/TestDatabase.h"
#include "../support/TestServer.h"
#include "DataTestSupport.h"
#include "host/base/Errors.h"
#include "host/core/QueryContext.h"
#include "host/data/DBDataset.h"
#include "host/data/NamedConnections.h"
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Points the connection file at a private file in a folder of its own,
// holding Text, for the fixture's life.
class ConnectionFile {
public:
    explicit ConnectionFile(const QString& text, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        path = dir.filePath(QStringLiteral("connections.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        file.setPermissions(permissions);
        qputenv("TABELLA_CONNECTIONS", path.toUtf8());
        TfrxNamedConnections::Reset();
    }
    ~ConnectionFile()
    {
        qunsetenv("TABELLA_CONNECTIONS");
        TfrxNamedConnections::Reset();
    }

    QTemporaryDir dir;
    QString path;
};

// The server's URL for the reading role, without the password.
QString ReaderUrl(const TestServer& server)
{
    return QStringLiteral("postgresql://%1@/%2?host=%3&port=%4")
        .arg(server.reader, server.database, server.host)
        .arg(server.port);
}

QString ShopFile(const TestServer& server)
{
    return QStringLiteral("# the test's connections\n[Shop]\nurl = %1\npassword = %2\n")
        .arg(ReaderUrl(server), server.password);
}

std::unique_ptr<TfrxDBDataset> ShopQuery(const QString& sql, const QString& userName = QStringLiteral("Items"))
{
    auto ds = std::make_unique<TfrxDBDataset>();
    ds->SetUserName(userName);
    ds->SetConnectionName(QStringLiteral("Shop"));
    ds->SetSQL(sql);
    return ds;
}

class ServerDataSet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestServer* server = TestServer::Get();
        if (!server)
            return;
        const QString error = server->Admin({
            QStringLiteral("DROP TABLE IF EXISTS kinds"),
            QStringLiteral("CREATE TABLE kinds (id integer, small smallint, big bigint, price numeric(20,6), "
                           "ratio double precision, name text, code varchar(8), born date, at time, "
                           "stamp timestamp, moment timestamptz, active boolean, picture bytea, extra jsonb)"),
            QStringLiteral("INSERT INTO kinds VALUES (1, -32768, 9007199254740993, 12345678901234.000001, 0.1, "
                           "'Пётр ''quoted''', 'A-1', '2024-02-29', '23:59:58.5', '2024-03-31 02:30:00', "
                           "'2024-01-02 03:04:05+02', true, '\\x89504e470d0a1a0a', '{\"a\": 1}')"),
            QStringLiteral("INSERT INTO kinds (id) VALUES (2)"),
            QStringLiteral("GRANT SELECT ON kinds TO %1").arg(server->reader),
        });
        ASSERT_EQ(error.toStdString(), "");
    }
};

TEST_F(ServerDataSet, EveryPrintedTypeComesAsTheReportShowsIt)
{
    REQUIRE_TEST_SERVER(server);
    // Moments are shown in the local time of the machine: here UTC+05:30.
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    const ConnectionFile file(ShopFile(*server));
    auto ds = ShopQuery(QStringLiteral("SELECT * FROM kinds ORDER BY id"));
    ASSERT_EQ(OpenError(*ds).toStdString(), "");
    struct Case {
        const char* field;
        QMetaType::Type type;
        const char* text;  // as a memo prints it
    };
    const Case first[] = {
        {"id", QMetaType::Int, "1"},
        {"small", QMetaType::Int, "-32768"},
        {"big", QMetaType::LongLong, "9007199254740993"},
        {"price", QMetaType::QString, "12345678901234.000001"},
        {"ratio", QMetaType::Double, "0.1"},
        {"name", QMetaType::QString, "Пётр 'quoted'"},
        {"code", QMetaType::QString, "A-1"},
        {"born", QMetaType::QDate, "29.02.2024"},
        {"at", QMetaType::QTime, "23:59:58.500"},
        // A wall-clock time stays as stored, even in an hour that the local
        // zone of some machines skips.
        {"stamp", QMetaType::QDateTime, "31.03.2024 02:30:00"},
        {"moment", QMetaType::QDateTime, "02.01.2024 06:34:05"},
        {"active", QMetaType::Bool, "True"},
        {"extra", QMetaType::QString, "{\"a\": 1}"},
    };
    for (const Case& c : first) {
        SCOPED_TRACE(c.field);
        const QVariant value = ds->Value(QString::fromLatin1(c.field));
        EXPECT_EQ(value.typeId(), int(c.type));
        EXPECT_EQ(DataValueText(value).toStdString(), c.text);
    }
    EXPECT_EQ(ds->Value(QStringLiteral("picture")).toByteArray(), QByteArray::fromHex("89504e470d0a1a0a"));
    ds->Next();
    for (const QString& field : ds->FieldNames()) {
        if (field == QLatin1String("id"))
            continue;
        SCOPED_TRACE(field.toStdString());
        EXPECT_FALSE(ds->Value(field).isValid());
        EXPECT_EQ(DataValueText(ds->Value(field)).toStdString(), "");
    }
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
}

TEST_F(ServerDataSet, ParametersAreBoundAsValuesWhateverTheyHold)
{
    REQUIRE_TEST_SERVER(server);
    const ConnectionFile file(ShopFile(*server));
    const QString values[] = {
        QStringLiteral("plain"),
        QStringLiteral("x'); DELETE FROM kinds; --"),
        QStringLiteral("back\\slash \\' and ''"),
        QStringLiteral("$$ dollar $tag$"),
        QStringLiteral(":Other ? $1"),
        QStringLiteral("Ünïcödé ✓"),
        QString(),
    };
    for (const QString& text : values) {
        SCOPED_TRACE(text.toStdString());
        TfrxNamedValues parameters;
        parameters.Set(QStringLiteral("Text"), text);
        parameters.Set(QStringLiteral("Other"), QStringLiteral("unused"));
        const TfrxQueryContextScope scope({&parameters, {}});
        // The name twice, and a colon inside a literal that is not a parameter.
        auto ds = ShopQuery(QStringLiteral("SELECT :Text AS v, :text = :TEXT AS same, ':Text' AS literal, "
                                           "(SELECT count(*) FROM kinds) AS rows"));
        ASSERT_EQ(OpenError(*ds).toStdString(), "");
        EXPECT_EQ(ds->Value(QStringLiteral("v")).toString(), text);
        EXPECT_EQ(ds->Value(QStringLiteral("literal")).toString(), QStringLiteral(":Text"));
        EXPECT_EQ(ds->Value(QStringLiteral("rows")).toInt(), 2);
    }
    // Typed by the server from where they stand.
    TfrxNamedValues parameters;
    parameters.Set(QStringLiteral("Low"), QStringLiteral("2"));
    parameters.Set(QStringLiteral("Day"), QStringLiteral("2024-02-29"));
    const TfrxQueryContextScope scope({&parameters, {}});
    auto typed = ShopQuery(QStringLiteral("SELECT id FROM kinds WHERE id >= :Low OR born = :Day ORDER BY id"));
    ASSERT_EQ(OpenError(*typed).toStdString(), "");
    EXPECT_EQ(Walk(*typed, QStringLiteral("id")), (QVariantList{1, 2}));
}

TEST_F(ServerDataSet, AParameterWithoutAValueIsNamed)
{
    REQUIRE_TEST_SERVER(server);
    const ConnectionFile file(ShopFile(*server));
    auto ds = ShopQuery(QStringLiteral("SELECT * FROM kinds WHERE id = :Wanted"));
    EXPECT_EQ(OpenError(*ds).toStdString(),
              "Data set \"Items\": the query parameter \":Wanted\" has no value (a report variable of that name, "
              "or --var Wanted=VALUE, gives it one)");
    // The designer asks for the fields without values.
    EXPECT_EQ(ds->AvailableFieldNames().size(), 14);
}

TEST(SqliteParameters, AreBoundTheSameWay)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("p.db"));
    ASSERT_EQ(WriteTestDatabase(database, {"CREATE TABLE t (id INTEGER, name TEXT)",
                                           "INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')"})
                  .toStdString(),
              "");
    TfrxNamedValues parameters;
    parameters.Set(QStringLiteral("Low"), QStringLiteral("2"));
    parameters.Set(QStringLiteral("Name"), QStringLiteral("x' OR '1'='1"));
    const TfrxQueryContextScope scope({&parameters, {}});
    TfrxDBDataset ds;
    ds.SetUserName(QStringLiteral("T"));
    ds.SetDatabaseName(database);
    ds.SetSQL(QStringLiteral("SELECT id FROM t WHERE id >= :Low OR name = :Name ORDER BY id"));
    ds.Open();
    EXPECT_EQ(Walk(ds, QStringLiteral("id")), (QVariantList{2, 3}));
}

TEST(ConnectionFile, OneThatOthersMayReadIsRefused)
{
    const ConnectionFile file(QStringLiteral("[Shop]\nurl = postgresql://someone@/nowhere?host=/nonexistent\n"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    auto ds = ShopQuery(QStringLiteral("SELECT 1"));
    EXPECT_EQ(OpenError(*ds).toStdString(),
              QStringLiteral("Data set \"Items\": cannot find the connection \"Shop\": the connection file %1 may be "
                             "read or changed by other users; it is not read until only you can (chmod 600 %1)")
                  .arg(file.path)
                  .toStdString());
    // A data set that names its own database does not need the file.
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("own.db"));
    ASSERT_EQ(WriteTestDatabase(database, {"CREATE TABLE t (x)"}).toStdString(), "");
    TfrxDBDataset own;
    own.SetDatabaseName(database);
    own.SetConnectionName(QStringLiteral("Shop"));
    own.SetSQL(QStringLiteral("SELECT * FROM t"));
    EXPECT_EQ(OpenError(own).toStdString(), "");
}

TEST(ConnectionFile, BrokenLinesAndUnknownConnectionsSayWhere)
{
    struct Case {
        const char* text;
        const char* message;  // after "Data set "Items": "
    };
    const Case cases[] = {
        {"url = postgresql://a@h/db\n", "cannot find the connection \"Shop\": %1, line 1: expected [NAME] or KEY = VALUE"},
        {"[Shop]\nhost = h\n", "cannot find the connection \"Shop\": %1, line 2: unknown key \"host\" (url and "
                               "password are known)"},
        {"[Shop]\npassword = secret\n", "cannot find the connection \"Shop\": %1, line 1: the connection \"Shop\" has no url"},
        {"[Other]\nurl = postgresql://a@h/db\n", "the connection \"Shop\" is not defined; define it with "
                                                 "--connection Shop=URL or in %1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ConnectionFile file(QString::fromUtf8(c.text));
        auto ds = ShopQuery(QStringLiteral("SELECT 1"));
        EXPECT_EQ(OpenError(*ds).toStdString(),
                  (QStringLiteral("Data set \"Items\": ") + QString::fromUtf8(c.message).arg(file.path)).toStdString());
    }
}

TEST(ConnectionUrl, NamesTheDriverServerAccountAndOptions)
{
    struct Case {
        const char* url;
        const char* driver;
        const char* host;
        int port;
        const char* user;
        const char* database;
        const char* options;
    };
    const Case cases[] = {
        {"postgresql://report@db1.example.com:5433/sales?sslmode=require&connect_timeout=5", "QPSQL",
         "db1.example.com", 5433, "report", "sales", "sslmode=require;connect_timeout=5"},
        {"postgres:///sales?host=/run/postgresql&port=5434", "QPSQL", "/run/postgresql", 5434, "", "sales", ""},
        {"mysql://web@127.0.0.1/shop", "QMYSQL", "127.0.0.1", 0, "web", "shop", ""},
        {"mariadb://web@localhost:3307/shop", "QMARIADB", "localhost", 3307, "web", "shop", ""},
        {"odbc:///Warehouse%20DSN", "QODBC", "", 0, "", "Warehouse DSN", ""},
        {"sqlite:///var/data/shop.db", "QSQLITE", "", 0, "", "/var/data/shop.db", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const TfrxConnectionSettings s = ParseConnectionUrl(QString::fromUtf8(c.url), false);
        EXPECT_EQ(s.driverName.toStdString(), c.driver);
        EXPECT_EQ(s.hostName.toStdString(), c.host);
        EXPECT_EQ(s.port, c.port);
        EXPECT_EQ(s.userName.toStdString(), c.user);
        EXPECT_EQ(s.databaseName.toStdString(), c.database);
        EXPECT_EQ(s.connectOptions.toStdString(), c.options);
        EXPECT_TRUE(s.password.isEmpty());
    }
}

TEST(ConnectionUrl, APasswordIsRefusedOnTheCommandLineAndNeverRepeated)
{
    for (const char* text : {"Sales=postgresql://report:s3cr3t@db1/sales", "Sales=postgresql://report@db1/sales?password=s3cr3t"}) {
        SCOPED_TRACE(text);
        try {
            ParseConnectionOption(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Sales: the URL carries a password")));
            EXPECT_FALSE(e.Message().contains(QStringLiteral("s3cr3t")));
        }
    }
    // In the private file a password may stand in the URL.
    EXPECT_EQ(ParseConnectionUrl(QStringLiteral("postgresql://report:s%40cret@db1/sales"), true).password,
              QStringLiteral("s@cret"));
    for (const char* text : {"Sales", "=postgresql://a@b/c", "Sales=db1/sales", "Sales=ftp://a@b/c", "Sales=postgresql://a@b"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseConnectionOption(QString::fromUtf8(text)), Exception);
    }
}

} // namespace
