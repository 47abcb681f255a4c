#include "host/data/SqliteDataSets.h"
#include "host/base/Errors.h"
#include <QFileInfo>
#include <QSqlDatabase>

QString SqliteConnectionName(const QString& databaseFile)
{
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
    TfrxConnectionSettings settings;
    settings.databaseName = QFileInfo(databaseFile).absoluteFilePath();
    const TfrxSqlConnection connection(SqliteConnectionName(databaseFile), settings,
                                       QStringLiteral("Database file"));
    return connection.Database().tables(QSql::Tables);
}

std::vector<std::unique_ptr<TfrxDBDataset>> CreateSqliteTableDataSets(const QString& databaseFile)
{
    std::vector<std::unique_ptr<TfrxDBDataset>> result;
    for (const QString& table : SqliteTableNames(databaseFile))
        if (IsValidTableName(table))
            result.push_back(CreateSqliteDataSet(table, databaseFile, table, QString()));
    return result;
}

TfrxDataSetOption ParseDataSetOption(const QString& text)
{
    const qsizetype equals = text.indexOf(u'=');
    TfrxDataSetOption option;
    if (equals >= 0) {
        option.name = text.left(equals).trimmed();
        option.sql = text.mid(equals + 1).trimmed();
    }
    if (option.name.isEmpty() || option.sql.isEmpty())
        throw Exception(QStringLiteral("Expected a data set as NAME=SQL, got \"%1\"").arg(text));
    return option;
}
