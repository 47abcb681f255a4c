#pragma once
// Data sets over SQLite files named by the user (the command line's --db and
// --dataset).  The user's SQL runs exactly as given; nothing from a report or
// its data is ever added to it.

#include "host/data/DBDataset.h"
#include <memory>
#include <vector>

// The connection that data sets over one SQLite file share.
QString SqliteConnectionName(const QString& databaseFile);

// A closed data set called UserName over the file, reading Table (a table
// name) or running Sql (when Table is empty).
std::unique_ptr<TfrxDBDataset> CreateSqliteDataSet(const QString& userName, const QString& databaseFile,
                                                   const QString& table, const QString& sql);
// The same, opened: a data set running Sql over the file.  Throws Exception
// naming the data set when the file or the query fails.
std::unique_ptr<TfrxDBDataset> OpenSqliteQuery(const QString& userName, const QString& databaseFile,
                                               const QString& sql);

// The tables of the file; throws Exception when it cannot be opened.
QStringList SqliteTableNames(const QString& databaseFile);
// A closed data set per table of the file whose name is a valid table name,
// each called by its table's name (a bare --db FILE).
std::vector<std::unique_ptr<TfrxDBDataset>> CreateSqliteTableDataSets(const QString& databaseFile);

// "NAME=SQL" split at the first '='; throws Exception for a missing name or
// SQL text.
struct TfrxDataSetOption {
    QString name;
    QString sql;
};
TfrxDataSetOption ParseDataSetOption(const QString& text);
