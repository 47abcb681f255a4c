// A demo report printed from PostgreSQL end to end, as a user runs it: the
// sample fish moved to the server, the demo's table report given a data set
// that names the connection "Demo", `tabella render` told where that is with
// --connection (no password on the command line: libpq's password file has
// it) and the parameter with --var.  Its pages are those the same report
// prints from the sample SQLite database.

#include "../support/TestServer.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TabellaRun {
    int exitCode = -1;
    QString out;
    QString err;
};

TabellaRun Tabella(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TABELLA_BINARY_DIR "/bin/tabella"), arguments);
    TabellaRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Copies the sample database's BioLife into the test database.
QString CopyBioLife(const TestServer& server)
{
    QString error = server.Admin({
        QStringLiteral("DROP TABLE IF EXISTS \"BioLife\""),
        QStringLiteral("CREATE TABLE \"BioLife\" (\"Species No\" integer PRIMARY KEY, \"Category\" text NOT NULL, "
                       "\"Common_Name\" text NOT NULL, \"Species Name\" text NOT NULL, \"Length (cm)\" double precision, "
                       "\"Notes\" text, \"Graphic\" bytea)"),
        QStringLiteral("GRANT SELECT ON \"BioLife\" TO %1").arg(server.reader),
    });
    if (!error.isEmpty())
        return error;
    const QString source = QStringLiteral("server-report-sample");
    {
        QSqlDatabase sample = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), source);
        sample.setDatabaseName(QStringLiteral(TABELLA_BINARY_DIR "/demo/demo.db"));
        sample.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!sample.open())
            return QStringLiteral("cannot open the sample database");
        QSqlQuery rows(sample);
        rows.exec(QStringLiteral("SELECT * FROM BioLife"));
        QSqlDatabase target = QSqlDatabase::database(QStringLiteral("test-server-admin-") + server.database);
        QSqlQuery insert(target);
        insert.prepare(QStringLiteral("INSERT INTO \"BioLife\" VALUES (?, ?, ?, ?, ?, ?, ?)"));
        while (rows.next() && error.isEmpty()) {
            for (int i = 0; i < 7; ++i)
                insert.bindValue(i, rows.value(i));
            if (!insert.exec())
                error = insert.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(source);
    return error;
}

// The demo report with a data set "Biolife query" of its own: Definition
// holds its connection attributes.
QString ReportWith(const QString& definition, const QString& sql)
{
    QFile file(QStringLiteral(TABELLA_SOURCE_DIR "/demo/reports/CustomDBTextDemoReport.tbr"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString xml = QString::fromUtf8(file.readAll());
    const QString element = QStringLiteral("<TfrxDBDataset Name=\"ReportBiolife\" UserName=\"Biolife query\" %1 SQL=\"%2\"/>")
                                .arg(definition, sql.toHtmlEscaped());
    xml.replace(QStringLiteral("<TfrxReportPage "), element + QStringLiteral("<TfrxReportPage "));
    return xml;
}

TEST(ServerReport, TheDemoReportPrintsFromTheServerAsFromTheSampleDatabase)
{
    REQUIRE_TEST_SERVER(server);
    ASSERT_EQ(CopyBioLife(*server).toStdString(), "");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const QString& name, const QString& text, QFile::Permissions permissions) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        file.setPermissions(permissions);
        return file.fileName();
    };
    const QFile::Permissions mine = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions everyone = mine | QFile::ReadGroup | QFile::ReadOther;
    // Ties of Category are ordered by number, the same on both.
    auto sqliteReport = [&](const QString& name, const QString& where) {
        return write(name,
                     ReportWith(QStringLiteral("DatabaseName=\"%1\"").arg(QStringLiteral(TABELLA_BINARY_DIR "/demo/demo.db")),
                                QStringLiteral("SELECT * FROM BioLife %1 ORDER BY Category, \"Species No\"").arg(where)),
                     everyone);
    };
    const QString sqlite = sqliteReport(QStringLiteral("sqlite.tbr"), QString());
    const QString sqliteLarge = sqliteReport(QStringLiteral("sqlite-large.tbr"), QStringLiteral("WHERE \"Length (cm)\" >= 300"));
    const QString onServer = write(
        QStringLiteral("server.tbr"),
        ReportWith(QStringLiteral("ConnectionName=\"Demo\""),
                   QStringLiteral("SELECT * FROM \"BioLife\" WHERE \"Length (cm)\" >= :MinLength "
                                  "ORDER BY \"Category\", \"Species No\"")),
        everyone);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSFILE"),
                       write(QStringLiteral("pgpass"),
                             QStringLiteral("*:*:%1:%2:%3\n").arg(server->database, server->reader, server->password),
                             mine));
    environment.insert(QStringLiteral("TABELLA_CONNECTIONS"), dir.filePath(QStringLiteral("none.ini")));
    const QString url = QStringLiteral("Demo=postgresql://%1@/%2?host=%3&port=%4")
                            .arg(server->reader, server->database, server->host)
                            .arg(server->port);

    auto render = [&](const QStringList& arguments, const QString& output) {
        const TabellaRun run = Tabella(QStringList{QStringLiteral("render")} + arguments
                                           + QStringList{QStringLiteral("-o"), dir.filePath(output)},
                                       environment);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return ReadText(dir.filePath(output));
    };
    const QString expected = render({sqlite}, QStringLiteral("sqlite.txt"));
    EXPECT_TRUE(expected.contains(QLatin1String("\"Wrasse\"")));
    EXPECT_EQ(render({onServer, QStringLiteral("--connection"), url, QStringLiteral("--var"), QStringLiteral("MinLength=0")},
                     QStringLiteral("all.txt"))
                  .toStdString(),
              expected.toStdString());
    // The parameter chooses the records.
    const QString large = render({sqliteLarge}, QStringLiteral("sqlite-large.txt"));
    EXPECT_NE(large, expected);
    EXPECT_EQ(render({onServer, QStringLiteral("--connection"), url, QStringLiteral("--var"), QStringLiteral("MinLength=300")},
                     QStringLiteral("large.txt"))
                  .toStdString(),
              large.toStdString());

    // Without the parameter, and without the password file: one message each, no password.
    const TabellaRun missing = Tabella({QStringLiteral("render"), onServer, QStringLiteral("--connection"), url,
                                 QStringLiteral("-o"), dir.filePath(QStringLiteral("x.txt"))},
                                environment);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QLatin1String("the query parameter \":MinLength\" has no value"))) << missing.err.toStdString();
    environment.remove(QStringLiteral("PGPASSFILE"));
    environment.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("wrong-") + server->password);
    const TabellaRun refused = Tabella({QStringLiteral("render"), onServer, QStringLiteral("--connection"), url, QStringLiteral("--var"),
                                 QStringLiteral("MinLength=0"), QStringLiteral("-o"), dir.filePath(QStringLiteral("x.txt"))},
                                environment);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QLatin1String("password authentication failed"))) << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains(server->password));
    // The connection error is one line; the demo report's warning about an
    // event without its procedure comes before it.
    QStringList errors = refused.err.split(u'\n', Qt::SkipEmptyParts);
    errors.removeIf([](const QString& line) { return line.contains(QLatin1String(": warning: ")); });
    EXPECT_EQ(errors.size(), 1) << refused.err.toStdString();
}

TEST(ServerReport, APasswordOnTheCommandLineIsRefused)
{
    const TabellaRun run = Tabella({QStringLiteral("render"), QStringLiteral("any.tbr"), QStringLiteral("--connection"),
                             QStringLiteral("Demo=postgresql://reader:hunter2@db1/shop"), QStringLiteral("-o"),
                             QStringLiteral("x.pdf")},
                            QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QLatin1String("--connection Demo: the URL carries a password"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QLatin1String("hunter2")));
}

} // namespace
