#pragma once
// What the designer shows of a connection without running a report's SQL:
// whether it can be reached, its tables and views, and their fields, through
// the driver's own catalogue (Qt SQL's tables() and record()).

#include "host/data/SqlConnection.h"
#include <QStringList>

// Connects (or joins the open connection Name) and runs a query that only
// reads one constant, in the read-only transaction every data set query
// runs in.  Returns where it connected ("QPSQL \"shop\" on db1:5432 as
// report"); throws Exception naming Owner and the server when it cannot.
QString TestConnection(const QString& name, const TfrxConnectionSettings& settings, const QString& owner);

// The tables and views of the connection, sorted; on PostgreSQL those
// outside the public schema as schema.table.  Throws Exception naming Owner.
QStringList ConnectionTableNames(const QString& name, const TfrxConnectionSettings& settings, const QString& owner);
// The fields of one of those tables, in their order.
QStringList ConnectionFieldNames(const QString& name, const TfrxConnectionSettings& settings, const QString& owner,
                                 const QString& table);
