#pragma once
// What keeps a report's SQL from writing anywhere through SQLite.  Report
// files come from other people, so the query text of a data set is hostile
// input: it may only read.  The rules are enforced by SQLite itself, on the
// connection's sqlite3 handle, not by looking at the text:
//
// - connections opened for data sets are read-only (files and ":memory:"),
//   with query_only on, extension loading off (C call and SQL function),
//   defensive mode on, schema objects untrusted, triggers off and no room
//   for attached databases;
// - an authorizer allows reading tables and views, calling functions other
//   than load_extension, recursive common table expressions and the PRAGMAs
//   that only report (table_info and the like, never with a value to set);
//   it refuses everything else: ATTACH (which VACUUM INTO goes through),
//   DETACH, every change and schema statement, TEMP objects too,
//   transactions and savepoints, ANALYZE and REINDEX;
// - each statement must be one that SQLite says changes no database file and
//   returns columns before it runs (this catches VACUUM and anything else
//   that slips past the authorizer).
//
// TEMP tables, views, triggers and indexes are refused: a single query has no
// use for them, and on a connection that several data sets share they would
// be state one report's SQL leaves for another.  SQLite may still spill a
// large sort into a temporary file of its own; such files have no name in
// the file system (SQLite unlinks them as it opens them) and vanish with
// the statement, so nothing a query chooses is ever written.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>

// True when the connection runs on Qt's SQLite driver (its handle is a sqlite3*).
bool IsSqliteConnection(const QSqlDatabase& database);

// Applies the settings and the authorizer above, for good, to a SQLite
// connection opened for data sets.  Throws Exception naming Owner when SQLite
// refuses one of them.  Does nothing for other drivers.
void LockDownSqliteConnection(const QSqlDatabase& database, const QString& owner);

// Guards a SQLite connection that the program set up itself (and may write
// through) while one data set's query runs: the authorizer is installed for
// the scope's life and removed at its end.  An authorizer the program had
// set on that connection does not survive (SQLite has no way to read it).
// Does nothing when Active is false or the connection is not SQLite.
class TfrxSqliteQueryScope {
public:
    TfrxSqliteQueryScope(const QSqlDatabase& database, bool active);
    ~TfrxSqliteQueryScope();
    TfrxSqliteQueryScope(const TfrxSqliteQueryScope&) = delete;
    TfrxSqliteQueryScope& operator=(const TfrxSqliteQueryScope&) = delete;

private:
    void* m_handle = nullptr;
};

// Stops whatever a SQLite connection runs once Seconds have passed since the
// scope began (a query that computes forever before its first row, say), or
// once Poll throws (a cancel); the statement then fails as interrupted, and
// Expired() says why or RethrowIfStopped() throws what Poll threw.  Does
// nothing for other drivers.
class TfrxSqliteTimeLimit {
public:
    TfrxSqliteTimeLimit(const QSqlDatabase& database, int seconds, std::function<void()> poll = {});
    ~TfrxSqliteTimeLimit();
    TfrxSqliteTimeLimit(const TfrxSqliteTimeLimit&) = delete;
    TfrxSqliteTimeLimit& operator=(const TfrxSqliteTimeLimit&) = delete;
    bool Expired() const { return m_expired; }
    void RethrowIfStopped() const;

private:
    static int Check(void* self);
    void* m_handle = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    std::function<void()> m_poll;
    std::exception_ptr m_stopped;
    bool m_expired = false;
};

// Prepares Sql on Query.  On a SQLite connection the statement must only read
// and return columns, else Exception names Owner and what was refused; the
// statement has not run then.  Other drivers get the text as it is (their
// account's rights are what limits them).
void PrepareReadOnlyQuery(QSqlQuery& query, const QString& sql, const QString& owner);
