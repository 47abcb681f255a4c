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

// The tables and views of the file, by name, without SQLite's own; throws
// Exception when it cannot be opened.
QStringList SqliteTableNames(const QString& databaseFile);
// A closed data set per table and view of the file, each called by its name
// (a bare --db FILE).  A name that is not a plain identifier is read through
// a query that quotes it.
std::vector<std::unique_ptr<TfrxDBDataset>> CreateSqliteTableDataSets(const QString& databaseFile);

// "NAME=SQL" split at the first '='; throws Exception for a missing name or
// SQL text.
struct TfrxDataSetOption {
    QString name;
    QString sql;
};
TfrxDataSetOption ParseDataSetOption(const QString& text);
