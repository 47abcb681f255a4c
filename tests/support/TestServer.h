#pragma once
// The PostgreSQL server of the server tests: scripts/postgres-cluster starts
// a throwaway cluster and names it in TABELLA_PG_HOST, TABELLA_PG_PORT and
// TABELLA_PG_ADMIN (a role that may create databases and roles).  Each test
// program makes a database and a reading role of its own on it, named after
// its process, so that programs run side by side; the cluster is thrown away
// at the end.  Without the variables the server tests are skipped.

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

class TestServer {
public:
    // The server, set up on first use; nullptr when no server is given.
    static TestServer* Get()
    {
        static std::unique_ptr<TestServer> server = Make();
        return server.get();
    }

    QString host;
    int port = 5432;
    QString admin;
    // This program's database, and its roles: Reader has every right on the
    // tables (writing too) and no right on server files, the account a
    // report should be run with; its password is Password.
    QString database;
    QString reader;
    QString password;

    // Runs Statements as the administrator in this program's database (or in
    // Database); the first failure's message, or an empty string.
    QString Admin(const QStringList& statements, const QString& in = {}) const
    {
        QSqlDatabase db = AdminConnection(in.isEmpty() ? database : in);
        QSqlQuery query(db);
        for (const QString& sql : statements)
            if (!query.exec(sql))
                return sql + QStringLiteral(": ") + query.lastError().text();
        return {};
    }

    // The first column of the first row of Sql, run as the administrator.
    QVariant AdminValue(const QString& sql) const
    {
        QSqlQuery query(AdminConnection(database));
        if (!query.exec(sql) || !query.next())
            return QStringLiteral("<failed: %1>").arg(query.lastError().text());
        return query.value(0);
    }

private:
    static std::unique_ptr<TestServer> Make()
    {
        const QString host = qEnvironmentVariable("TABELLA_PG_HOST");
        if (host.isEmpty())
            return nullptr;
        auto server = std::make_unique<TestServer>();
        server->host = host;
        server->port = qEnvironmentVariableIntValue("TABELLA_PG_PORT");
        if (server->port == 0)
            server->port = 5432;
        server->admin = qEnvironmentVariable("TABELLA_PG_ADMIN", QStringLiteral("postgres"));
        const QString suffix = QString::number(QCoreApplication::applicationPid());
        server->database = QStringLiteral("tabella_test_") + suffix;
        server->reader = QStringLiteral("tabella_reader_") + suffix;
        server->password = QStringLiteral("pw-%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
        const QString error = server->Admin(
            {
                QStringLiteral("DROP DATABASE IF EXISTS %1").arg(server->database),
                QStringLiteral("DROP ROLE IF EXISTS %1").arg(server->reader),
                QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(server->reader, server->password),
                QStringLiteral("CREATE DATABASE %1").arg(server->database),
            },
            QStringLiteral("postgres"));
        if (!error.isEmpty()) {
            ADD_FAILURE() << "cannot set up the test server at " << host.toStdString() << ": "
                          << error.toStdString();
            return nullptr;
        }
        return server;
    }

    QSqlDatabase AdminConnection(const QString& name) const
    {
        const QString connection = QStringLiteral("test-server-admin-") + name;
        if (QSqlDatabase::contains(connection))
            return QSqlDatabase::database(connection);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(host);
        db.setPort(port);
        db.setUserName(admin);
        db.setDatabaseName(name);
        db.open();
        return db;
    }
};

// In a test: skips it when no server is given.
#define REQUIRE_TEST_SERVER(server)                                                        \
    TestServer* server = TestServer::Get();                                                \
    if (!server)                                                                           \
        GTEST_SKIP() << "no PostgreSQL server (run through scripts/test, or set TABELLA_PG_HOST)"
