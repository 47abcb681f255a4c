/*
 * Answers questions about a connection by holding it for the length of one call. Each function
 * keeps a local TfrxSqlConnection, whose destructor lets go on return or on an exception, so a
 * connection opened just for the call is closed again. TestConnection sends its query through
 * StartQuery, while the two listing functions ask the Qt driver.
 */
#include "host/data/ServerCatalog.h"
#include "host/base/Errors.h"
#include "host/data/QueryRun.h"
#include "host/data/DBDataset.h"
#include "host/data/SqliteGuard.h"
#include <QSqlRecord>
#include <algorithm>

QString TestConnection(const QString& name, const TfrxConnectionSettings& settings, const QString& owner)
{
    const TfrxSqlConnection connection(name, settings, owner);
    // Declared after the connection and so destroyed before it: Qt wants no handle left when the
    // connection is removed.
    const QSqlDatabase database = connection.Database();
    TfrxQueryRequest request;
    request.sql = QStringLiteral("SELECT 1");
    request.owner = owner;
    if (!IsSqliteConnection(database))
        request.server = DescribeConnection(database);
    request.programConnection = !connection.OpenedHere();
    // A data set limit of 300 seconds becomes 30 here; one of 10 stays 10.
    request.maxSeconds = std::min(TfrxDBDataset::Limits().maxSeconds, 30);
    const auto run = StartQuery(database, request);
    std::vector<QVariant> row;
    run->Next(row);
    return DescribeConnection(database);
}

QStringList ConnectionTableNames(const QString& name, const TfrxConnectionSettings& settings, const QString& owner)
{
    const TfrxSqlConnection connection(name, settings, owner);
    const QSqlDatabase database = connection.Database();
    QStringList tables = database.tables(QSql::Tables) + database.tables(QSql::Views);
    tables.removeDuplicates();
    // SQLite's own tables are not the user's.
    tables.removeIf([](const QString& t) { return t.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive); });
    tables.sort(Qt::CaseInsensitive);
    return tables;
}

QStringList ConnectionFieldNames(const QString& name, const TfrxConnectionSettings& settings, const QString& owner,
                                 const QString& table)
{
    const TfrxSqlConnection connection(name, settings, owner);
    const QSqlRecord record = connection.Database().record(table);
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields.append(record.fieldName(i));
    return fields;
}
