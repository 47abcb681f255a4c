/*
 * Builds TfrxDBDataset objects over a SQLite file. They all come from CreateSqliteDataSet, which
 * fills in driver, file and connection name but opens nothing; OpenSqliteQuery adds the Open.
 * SqliteTableNames reads the file's schema through such an opened query, and
 * CreateSqliteTableDataSets turns the names into closed data sets. ParseDataSetOption touches no
 * database and only splits text.
 */
#include "host/data/SqliteDataSets.h"
#include "host/base/Errors.h"
#include <QFileInfo>
#include <QSqlDatabase>

QString SqliteConnectionName(const QString& databaseFile)
{
    // Run from /data, "shop.db" and "/data/shop.db" give one name and share a connection.
    // CreateSqliteDataSet makes the database name absolute in the same way, since joining an open
    // connection under a different database name throws.
    return QStringLiteral("tabella-sqlite:") + QFileInfo(databaseFile).absoluteFilePath();
}

std::unique_ptr<TfrxDBDataset> CreateSqliteDataSet(const QString& userName, const QString& databaseFile,
                                                   const QString& table, const QString& sql)
{
    auto dataSet = std::make_unique<TfrxDBDataset>();
    dataSet->SetUserName(userName);
    dataSet->SetDriverName(QStringLiteral("QSQLITE"));
    dataSet->SetDatabaseName(QFileInfo(databaseFile).absoluteFilePath());
    dataSet->SetConnectionName(SqliteConnectionName(databaseFile));
    dataSet->SetTableName(table);
    // The table wins: SQL passed along with a table name is dropped.
    dataSet->SetSQL(table.isEmpty() ? sql : QString());
    return dataSet;
}

std::unique_ptr<TfrxDBDataset> OpenSqliteQuery(const QString& userName, const QString& databaseFile,
                                               const QString& sql)
{
    auto dataSet = CreateSqliteDataSet(userName, databaseFile, QString(), sql);
    dataSet->Open();
    return dataSet;
}

QStringList SqliteTableNames(const QString& databaseFile)
{
    // SQLite's own tables (sqlite_sequence, sqlite_stat1, ...) are left out.
    const auto catalog = OpenSqliteQuery(
        QStringLiteral("Database file \"%1\"").arg(databaseFile), databaseFile,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                       "AND lower(substr(name, 1, 7)) <> 'sqlite_' ORDER BY name"));
    QStringList names;
    for (catalog->First(); !catalog->Eof(); catalog->Next())
        names.append(catalog->Value(QStringLiteral("name")).toString());
    return names;
}

std::vector<std::unique_ptr<TfrxDBDataset>> CreateSqliteTableDataSets(const QString& databaseFile)
{
    std::vector<std::unique_ptr<TfrxDBDataset>> result;
    for (const QString& table : SqliteTableNames(databaseFile)) {
        if (IsValidTableName(table))
            result.push_back(CreateSqliteDataSet(table, databaseFile, table, QString()));
        else
            // "Order Details", "2024-sales": read through SQL with the name
            // quoted as one identifier.
            result.push_back(CreateSqliteDataSet(table, databaseFile, QString(),
                                                 QStringLiteral("SELECT * FROM ") + QuoteSqlIdentifier(table)));
    }
    return result;
}

TfrxDataSetOption ParseDataSetOption(const QString& text)
{
    // "big=SELECT * FROM t WHERE a=1" gives the name big, and the later '=' stays in the SQL.
    const qsizetype equals = text.indexOf(u'=');
    TfrxDataSetOption option;
    if (equals >= 0) {
        option.name = text.left(equals).trimmed();
        option.sql = text.mid(equals + 1).trimmed();
    }
    // Without a '=' both fields are still empty, so "big", "=SELECT 1" and "big= " are all refused
    // here.
    if (option.name.isEmpty() || option.sql.isEmpty())
        throw Exception(QStringLiteral("Expected a data set as NAME=SQL, got \"%1\"").arg(text));
    return option;
}
