/*
 * Runs one data set query and hands out its rows one at a time, choosing the code path by driver:
 * PostgreSQL connections go to an implementation of their own, all others, SQLite included, run on
 * QSqlQuery. That run scans, prepares, binds and executes in its constructor, so an object that
 * exists already knows its field names and is ready for Next. On server drivers it works inside a
 * read-only transaction, which its destructor rolls back. The time limit counts from construction,
 * and Next checks for a cancel and for the limit before it fetches a row.
 */
#include "host/data/QueryRun.h"
#include "host/core/QueryContext.h"
#include "host/data/PostgresQuery.h"
#include "host/data/SqlText.h"
#include "host/data/SqliteGuard.h"
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace {

QString Who(const TfrxQueryRequest& request)
{
    return request.server.isEmpty() ? request.owner
                                    : QStringLiteral("%1 (%2)").arg(request.owner, request.server);
}

bool IsMysql(const QSqlDatabase& database)
{
    // The prefix also covers driver names with a suffix, such as QMYSQL3.
    const QString name = database.driverName().toUpper();
    return name.startsWith(QLatin1String("QMYSQL")) || name == QLatin1String("QMARIADB");
}

// A query on Qt's own code path: SQLite, and the server drivers other than
// PostgreSQL.
class QtQueryRun : public TfrxQueryRun {
public:
    QtQueryRun(const QSqlDatabase& database, const TfrxQueryRequest& request)
        : m_database(database),
          m_request(request),
          m_sqlite(IsSqliteConnection(database)),
          m_guard(database, request.programConnection),
          m_timeLimit(database, request.maxSeconds, [this] { m_poll.Poll(); }),
          m_query(database)
    {
        m_clock.start();
        const TfrxSqlScan scan = ScanSql(request.sql, false);
        if (!m_sqlite) {
            // These drivers may run every statement of a text, and a later one
            // could end the read-only transaction.
            if (scan.severalStatements)
                throw Exception(QStringLiteral("%1: the SQL text holds more than one statement; a data set runs one query")
                                    .arg(Who(request)));
            // Has to precede prepare and exec, or the statement would run outside the read-only
            // transaction.
            BeginReadOnly();
            m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        }
        // Qt wants this set before the statement runs; it spares the driver from caching rows
        // already passed.
        m_query.setForwardOnly(true);
        PrepareReadOnlyQuery(m_query, request.sql, Who(request));
        const std::vector<QVariant> values = ParameterValues(scan.parameters, request);
        // Value i belongs to parameter i. The scan gives names without the colon that Qt's
        // placeholders carry, so Region is bound as ":Region".
        for (size_t i = 0; i < values.size(); ++i)
            m_query.bindValue(u':' + scan.parameters[qsizetype(i)], values[i]);
        // A statement stopped by a cancel or the time limit fails here too, so those are reported
        // ahead of the driver's own error text.
        if (!m_query.exec()) {
            FailIfExpired();
            throw Exception(QStringLiteral("%1: %2").arg(Who(request), m_query.lastError().text()));
        }
        if (!m_query.isSelect())
            throw Exception(QStringLiteral("%1: the SQL text is not a query that returns rows").arg(Who(request)));
        const QSqlRecord record = m_query.record();
        for (int i = 0; i < record.count(); ++i)
            m_names.append(record.fieldName(i));
    }

    ~QtQueryRun() override
    {
        // The statement lets go of its result first, since an active one can keep the transaction
        // from ending.
        m_query.finish();
        if (m_transaction == Transaction::Statement)
            QSqlQuery(m_database).exec(QStringLiteral("ROLLBACK"));
        else if (m_transaction == Transaction::Driver)
            m_database.rollback();
    }

    QStringList FieldNames() const override { return m_names; }

    bool Next(std::vector<QVariant>& row) override
    {
        m_poll.Poll();
        CheckTime();
        // False means either the end of the rows or a failure; only lastError tells them apart, so
        // that a broken read is not taken for a shorter result.
        if (!m_query.next()) {
            FailIfExpired();
            if (m_query.lastError().isValid())
                throw Exception(QStringLiteral("%1: %2").arg(Who(m_request), m_query.lastError().text()));
            return false;
        }
        row.resize(size_t(m_names.size()));
        // Qt hands out a NULL as a typed null QVariant; it becomes an invalid one here, the single
        // form callers have to test for.
        for (int i = 0; i < int(row.size()); ++i)
            row[size_t(i)] = m_query.isNull(i) ? QVariant() : m_query.value(i);
        return true;
    }

private:
    enum class Transaction { None, Statement, Driver };

    void BeginReadOnly()
    {
        QSqlQuery begin(m_database);
        // MySQL refuses to change the access mode of a transaction already in progress, so there
        // the mode is part of the statement that starts it.
        if (IsMysql(m_database)) {
            if (begin.exec(QStringLiteral("START TRANSACTION READ ONLY"))) {
                m_transaction = Transaction::Statement;
                return;
            }
        } else if (m_database.transaction()) {
            m_transaction = Transaction::Driver;
            if (begin.exec(QStringLiteral("SET TRANSACTION READ ONLY")))
                return;
        }
        // When the driver's transaction() failed, begin never ran and has no error, so the text
        // comes from the connection.
        const QString reason = begin.lastError().isValid() ? begin.lastError().text()
                                                           : m_database.lastError().text();
        throw Exception(QStringLiteral("%1: cannot start a read-only transaction, so the query is not run: %2")
                            .arg(Who(m_request), reason));
    }

    bool Expired() const
    {
        // With maxSeconds at 300 this turns true at 300000 ms. The product is taken in 64 bits, as
        // a large number of seconds would overflow an int.
        return m_timeLimit.Expired() || m_clock.elapsed() >= qint64(m_request.maxSeconds) * 1000;
    }

    // A cancel seen while SQLite ran is thrown now; then the time limit.
    void CheckTime() const
    {
        m_timeLimit.RethrowIfStopped();
        if (Expired())
            throw EDataLimitError(QStringLiteral("%1: the query ran longer than %2 s, the limit for one query")
                                      .arg(Who(m_request))
                                      .arg(m_request.maxSeconds));
    }

    void FailIfExpired() const { CheckTime(); }

    QSqlDatabase m_database;
    TfrxQueryRequest m_request;
    bool m_sqlite;
    // Tells the destructor how to end the transaction: by SQL, through the driver, or not at all.
    Transaction m_transaction = Transaction::None;
    TfrxCancelPoll m_poll;
    // Declared before the query, so that they outlive the statement.
    TfrxSqliteQueryScope m_guard;
    TfrxSqliteTimeLimit m_timeLimit;
    QElapsedTimer m_clock;
    QSqlQuery m_query;
    QStringList m_names;
};

} // namespace

// The result runs parallel to the names, which callers rely on when binding. A request without a
// source is treated like a source that lacks the value: an error, or an invalid QVariant when
// nullForMissing is set.
std::vector<QVariant> ParameterValues(const QStringList& names, const TfrxQueryRequest& request)
{
    std::vector<QVariant> values;
    for (const QString& name : names) {
        std::optional<QVariant> value;
        if (request.parameters)
            value = request.parameters->ParameterValue(name);
        if (!value && !request.nullForMissing)
            throw Exception(QStringLiteral("%1: the query parameter \":%2\" has no value "
                                           "(a report variable of that name, or --var %2=VALUE, gives it one)")
                                .arg(request.owner, name));
        values.push_back(value.value_or(QVariant()));
    }
    return values;
}

TfrxCancelPoll::TfrxCancelPoll() = default;

// The clock is shared by all polls, while each object keeps its own next due time. A check at 100
// ms sets that to 140, so calls at 110 and 139 return at once and one at 140 checks again.
void TfrxCancelPoll::Poll()
{
    const TfrxQueryContext& context = CurrentQueryContext();
    if (!context.checkCancel)
        return;
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    if (now < m_next)
        return;
    // Set before the call, because checkCancel may leave by an exception.
    m_next = now + 40;
    context.checkCancel();
}

std::unique_ptr<TfrxQueryRun> StartQuery(const QSqlDatabase& database, const TfrxQueryRequest& request)
{
    if (IsPostgresConnection(database))
        return StartPostgresQuery(database, request);
    return std::make_unique<QtQueryRun>(database, request);
}
