#pragma once
// A small SQLite file written for a test through a connection of its own.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <initializer_list>

// Runs Statements on a new database file at Path; the error of the first
// that fails (with its text), or an empty string.
inline QString WriteTestDatabase(const QString& path, std::initializer_list<const char*> statements)
{
    const QString connection = QStringLiteral("test-database-writer");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            for (const char* statement : statements)
                if (!query.exec(QString::fromUtf8(statement))) {
                    error = QStringLiteral("%1: %2").arg(QString::fromUtf8(statement), query.lastError().text());
                    break;
                }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}
