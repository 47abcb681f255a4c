#pragma once
// One data set query running on an open connection: it only reads, and its
// rows come one at a time.  Which code runs it depends on the driver:
//
// - SQLite (Qt's driver): the connection is locked down at the SQLite level
//   (host/data/SqliteGuard.h);
// - PostgreSQL: the statement goes to the server through libpq on the handle
//   of Qt's driver, as one statement of the extended protocol (a second
//   statement in the text is refused by the server), inside a transaction
//   started READ ONLY with the time limit as its statement_timeout; rows
//   come in single-row mode, so memory does not grow with the result, and
//   the wait for them is cut into short steps in which a cancel can stop
//   the statement on the server;
// - any other Qt driver (MySQL, MariaDB, ODBC, ...): inside a read-only
//   transaction (START TRANSACTION READ ONLY, or SET TRANSACTION READ ONLY
//   inside the driver's transaction); a text with a second statement is
//   refused, and so is a driver on which no read-only transaction can be
//   started.
//
// Named parameters (":Region") are bound by the driver from the values the
// preparation gives (host/core/QueryContext.h), never pasted into the text.

#include "host/base/Errors.h"
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class IQueryParameterSource;

// How much one data set may read into memory.  The program sets them (the
// command line from --max-rows), never a report file.
struct TfrxQueryLimits {
    int maxRows = 1'000'000;
    // The estimated memory of the values read (QVariant and its text or bytes).
    qint64 maxBytes = qint64(2) << 30;
    // How much of that one data set keeps in memory; the rest of its rows
    // wait in a temporary file (host/data/RowStore.h).
    qint64 memoryBytes = qint64(64) << 20;
    // How long one query may run, reading its rows included (seconds).
    int maxSeconds = 300;
};

// A query returned more than TfrxQueryLimits allows.
class EDataLimitError : public Exception {
public:
    using Exception::Exception;
};

struct TfrxQueryRequest {
    QString sql;
    // Names the data set in messages ("Data set \"Orders\"").
    QString owner;
    // Where the statement runs, for messages: "QPSQL \"sales\" on db1:5432".
    QString server;
    // Values of the named parameters; a parameter without one is an error,
    // unless NullForMissing is set (the designer asking for field names).
    const IQueryParameterSource* parameters = nullptr;
    bool nullForMissing = false;
    // The program's own connection (not one this layer opened), which may
    // allow writing outside data set queries.
    bool programConnection = false;
    // The most seconds the query may run, reading its rows included.
    int maxSeconds = 300;
};

class TfrxQueryRun {
public:
    virtual ~TfrxQueryRun() = default;
    virtual QStringList FieldNames() const = 0;
    // The next row's values in Row (NULL as an invalid QVariant, exact
    // numbers as decimal text); false after the last row.  Throws Exception
    // naming the owner and the server (EDataLimitError past the time limit).
    virtual bool Next(std::vector<QVariant>& row) = 0;
};

// Starts the request's statement on Database: checked, bound and run up to
// its first row.  Throws Exception naming the owner when the statement may
// not run or fails.
std::unique_ptr<TfrxQueryRun> StartQuery(const QSqlDatabase& database, const TfrxQueryRequest& request);

// The value of each of Names from the request's source, in order; throws
// Exception naming the owner for a parameter without a value.
std::vector<QVariant> ParameterValues(const QStringList& names, const TfrxQueryRequest& request);

// Calls the preparation's cancel check at most every few dozen milliseconds.
class TfrxCancelPoll {
public:
    TfrxCancelPoll();
    void Poll();

private:
    qint64 m_next = 0;
};
