#pragma once
// Data set queries on PostgreSQL, run through libpq on the handle of Qt's
// driver (host/data/QueryRun.h says why and how).

#include "host/data/QueryRun.h"

// True when the connection runs on Qt's PostgreSQL driver.
bool IsPostgresConnection(const QSqlDatabase& database);

// Starts the request's statement on a PostgreSQL connection.
std::unique_ptr<TfrxQueryRun> StartPostgresQuery(const QSqlDatabase& database, const TfrxQueryRequest& request);
