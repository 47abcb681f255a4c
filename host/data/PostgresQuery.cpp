#include "host/data/PostgresQuery.h"
#include "host/data/SqlText.h"
#include <QDateTime>
#include <QSqlDriver>
#include <QTimeZone>
#include <libpq-fe.h>
#include <poll.h>
#include <chrono>
#include <cstring>
#include <limits>

namespace {

// Type numbers of the built-in types (pg_type.oid), as the server sends them.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTime = 1083, kTimestamp = 1114,
    kTimestampTz = 1184,
};

PGconn* HandleOf(const QSqlDatabase& database)
{
    const QSqlDriver* driver = database.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

QString Utf8(const char* text)
{
    return QString::fromUtf8(text ? text : "").trimmed();
}

// "12:34:56.789123" (fraction optional) as a time, to the millisecond.
QTime ParseTime(QStringView text)
{
    const QTime whole = QTime::fromString(text.left(8).toString(), QStringLiteral("HH:mm:ss"));
    if (!whole.isValid() || text.size() == 8)
        return whole;
    if (text[8] != u'.')
        return {};
    const QString fraction = (text.mid(9).toString() + QStringLiteral("000")).left(3);
    bool ok = false;
    const int ms = fraction.toInt(&ok);
    return ok ? whole.addMSecs(ms) : QTime();
}

// A value in the server's text form (DateStyle ISO, TimeZone UTC) as the
// report prints it; what has no better form (infinity dates, BC years,
// intervals, JSON, ...) stays text.
QVariant Convert(Oid type, const char* data, int length)
{
    const QString text = QString::fromUtf8(data, length);
    bool ok = true;
    QVariant value;
    switch (type) {
    case kBool:
        return QVariant(text == QLatin1String("t"));
    case kInt2:
    case kInt4:
        value = text.toInt(&ok);
        break;
    case kInt8:
        value = text.toLongLong(&ok);
        break;
    case kOid:
        value = text.toUInt(&ok);
        break;
    case kFloat4:
    case kFloat8:
        if (text == QLatin1String("NaN"))
            return std::numeric_limits<double>::quiet_NaN();
        if (text == QLatin1String("Infinity"))
            return std::numeric_limits<double>::infinity();
        if (text == QLatin1String("-Infinity"))
            return -std::numeric_limits<double>::infinity();
        value = text.toDouble(&ok);
        break;
    case kBytea: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(data), &size);
        if (!bytes)
            return text;
        QByteArray result(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return result;
    }
    case kDate: {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() && text.size() == 10 ? QVariant(date) : QVariant(text);
    }
    case kTime: {
        const QTime time = ParseTime(text);
        return time.isValid() ? QVariant(time) : QVariant(text);
    }
    case kTimestamp:
    case kTimestampTz: {
        // "2024-01-02 03:04:05.678", with "+00" after it for timestamptz.
        QStringView rest(text);
        if (type == kTimestampTz) {
            if (!rest.endsWith(QLatin1String("+00")))
                return text;
            rest.chop(3);
        }
        const QDate date = QDate::fromString(rest.left(10).toString(), Qt::ISODate);
        const QTime time = rest.size() > 11 && rest[10] == u' ' ? ParseTime(rest.mid(11)) : QTime();
        if (!date.isValid() || !time.isValid())
            return text;
        if (type == kTimestamp)
            // A wall-clock time: printed as stored, whatever the time zone.
            return QDateTime(date, time, QTimeZone::utc());
        // A moment: printed in the local time of the user's machine.
        return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    }
    default:
        // numeric stays decimal text, exactly as the server has it.
        return text;
    }
    return ok ? value : QVariant(text);
}

// The state on the server that must be undone however a query ends,
// thrown out of its constructor included: a running statement is cancelled,
// the transaction rolled back.
struct ServerState {
    PGconn* conn = nullptr;
    bool inTransaction = false;
    bool running = false;
    bool ownSession = false;  // a connection of this layer's, not the program's
    PGresult* pending = nullptr;  // the first row, read while starting

    explicit ServerState(PGconn* c) : conn(c) {}
    ServerState(const ServerState&) = delete;
    ServerState& operator=(const ServerState&) = delete;
    ~ServerState()
    {
        if (pending)
            PQclear(pending);
        if (running)
            Cancel();
        if (inTransaction && PQstatus(conn) == CONNECTION_OK)
            PQclear(PQexec(conn, "ROLLBACK"));
        // What outlives a transaction (session locks, settings, prepared
        // statements) is dropped too, so that one query leaves nothing for
        // the next on a shared connection.
        if (ownSession && PQstatus(conn) == CONNECTION_OK)
            PQclear(PQexec(conn, "DISCARD ALL"));
    }

    // Reads what is left of the last command's results.
    void Drain() const
    {
        while (PGresult* rest = PQgetResult(conn))
            PQclear(rest);
    }

    // Asks the server to stop the statement, then reads what is left.
    void Cancel()
    {
        if (PGcancel* cancel = PQgetCancel(conn)) {
            char error[256];
            PQcancel(cancel, error, int(sizeof error));
            PQfreeCancel(cancel);
        }
        Drain();
        running = false;
    }
};

class PostgresQueryRun : public TfrxQueryRun {
public:
    PostgresQueryRun(PGconn* conn, const TfrxQueryRequest& request)
        : m_request(request),
          m_who(QStringLiteral("%1 (%2)").arg(request.owner, request.server)),
          m_deadline(std::chrono::steady_clock::now() + std::chrono::seconds(request.maxSeconds)),
          m_server(conn)
    {
        if (PQstatus(conn) != CONNECTION_OK) {
            // Lost since the last query (the server restarted, say): try once more.
            PQreset(conn);
            if (PQstatus(conn) != CONNECTION_OK)
                throw Exception(QStringLiteral("%1: the connection to the server is lost: %2")
                                    .arg(m_who, Utf8(PQerrorMessage(conn))));
        }
        if (PQtransactionStatus(conn) != PQTRANS_IDLE) {
            if (request.programConnection)
                throw Exception(QStringLiteral("%1: the connection is inside a transaction; a data set runs its "
                                               "query in a read-only transaction of its own")
                                    .arg(m_who));
            PQclear(Run("ROLLBACK"));
        }
        m_server.ownSession = !request.programConnection;
        // The server's notices ("there is no transaction in progress") are
        // not the user's business; its errors are reported.
        PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
        // Everything below runs in this transaction; it is rolled back at the end.
        const qint64 ms = std::min<qint64>(qint64(request.maxSeconds) * 1000, std::numeric_limits<int>::max());
        m_server.inTransaction = true;
        PQclear(Run(QStringLiteral("START TRANSACTION READ ONLY; SET LOCAL statement_timeout = %1; "
                                   "SET LOCAL TimeZone = 'UTC'; SET LOCAL DateStyle = 'ISO, YMD'; "
                                   "SET LOCAL IntervalStyle = 'postgres'; SET LOCAL client_encoding = 'UTF8'")
                        .arg(ms)
                        .toUtf8()));
        CheckReadOnly();

        // One statement of the extended protocol: the server refuses a text
        // with a second one.
        const TfrxSqlScan scan = ScanSql(request.sql, true);
        const std::vector<QVariant> values = ParameterValues(scan.parameters, request);
        const QByteArray sql = scan.text.toUtf8();
        if (!PQsendPrepare(conn, "", sql.constData(), 0, nullptr))
            Fail(nullptr);
        PQclear(Finish(Wait(), PGRES_COMMAND_OK));
        if (!PQsendDescribePrepared(conn, ""))
            Fail(nullptr);
        PGresult* description = Finish(Wait(), PGRES_COMMAND_OK);
        const int fields = PQnfields(description);
        PQclear(description);
        if (fields == 0)
            throw Exception(QStringLiteral("%1: the SQL text is not a query that returns rows").arg(m_who));
        Send(values);
        m_server.running = true;
        PGresult* first = Wait();
        Accept(first);
        m_server.pending = first;
        for (int i = 0; i < PQnfields(m_server.pending); ++i) {
            m_names.append(Utf8(PQfname(m_server.pending, i)));
            m_types.push_back(PQftype(m_server.pending, i));
        }
    }

    QStringList FieldNames() const override { return m_names; }

    bool Next(std::vector<QVariant>& row) override
    {
        if (!m_server.running && !m_server.pending)
            return false;
        m_poll.Poll();
        CheckTime();
        PGresult* result = std::exchange(m_server.pending, nullptr);
        if (!result) {
            result = Wait();
            Accept(result);
        }
        if (PQresultStatus(result) != PGRES_SINGLE_TUPLE) {
            // The end of the rows.
            PQclear(result);
            m_server.Drain();
            m_server.running = false;
            return false;
        }
        row.resize(m_types.size());
        for (int i = 0; i < int(row.size()); ++i)
            row[size_t(i)] = PQgetisnull(result, 0, i)
                               ? QVariant()
                               : Convert(m_types[size_t(i)], PQgetvalue(result, 0, i), PQgetlength(result, 0, i));
        PQclear(result);
        return true;
    }

private:
    bool Expired() const { return std::chrono::steady_clock::now() >= m_deadline; }

    [[noreturn]] void ThrowTimeLimit() const
    {
        throw EDataLimitError(QStringLiteral("%1: the query ran longer than %2 s, the limit for one query")
                                  .arg(m_who)
                                  .arg(m_request.maxSeconds));
    }

    void CheckTime() const
    {
        if (Expired())
            ThrowTimeLimit();
    }

    // Throws for a failed result (taking it) or, without one, for the
    // connection's last error.
    [[noreturn]] void Fail(PGresult* result)
    {
        QString message;
        QByteArray state;
        if (result) {
            state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            message = Utf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
            const QString hint = Utf8(PQresultErrorField(result, PG_DIAG_MESSAGE_HINT));
            if (!hint.isEmpty())
                message += QStringLiteral(" (%1)").arg(hint);
            PQclear(result);
        }
        if (message.isEmpty())
            message = Utf8(PQerrorMessage(m_server.conn));
        m_server.running = false;
        if (PQstatus(m_server.conn) == CONNECTION_OK)
            m_server.Drain();
        // 08...: the connection failed; 57P..: the server is shutting down or
        // ended this session.
        if (PQstatus(m_server.conn) != CONNECTION_OK || state.startsWith("08") || state.startsWith("57P")) {
            m_server.inTransaction = false;
            throw Exception(QStringLiteral("%1: the connection to the server was lost: %2").arg(m_who, message));
        }
        // 57014: the statement was cancelled, here by its statement_timeout
        // (which started after our own clock, so that has run out too).
        if (state == "57014" && std::chrono::steady_clock::now() >= m_deadline - std::chrono::milliseconds(200))
            ThrowTimeLimit();
        throw Exception(QStringLiteral("%1: %2").arg(m_who, message));
    }

    // Result, unless it failed or is not of the Expected status; what is left
    // of the command is read.
    PGresult* Finish(PGresult* result, ExecStatusType expected)
    {
        if (PQresultStatus(result) != expected)
            Fail(result);
        m_server.Drain();
        return result;
    }

    void Accept(PGresult* result)
    {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
            Fail(result);
    }

    // Waits until a result can be taken without blocking, in short steps so
    // that the preparation's cancel check and the time limit keep running.
    void WaitReady()
    {
        PGconn* conn = m_server.conn;
        // Input is read only when what is buffered holds no whole result:
        // reading ahead on every row lets libpq's buffer grow with the
        // result and shift it on each read (quadratic in the rows).
        for (;;) {
            if (!PQisBusy(conn))
                return;
            if (!PQconsumeInput(conn))
                Fail(nullptr);
            if (!PQisBusy(conn))
                return;
            m_poll.Poll();
            CheckTime();
            pollfd socket{PQsocket(conn), POLLIN, 0};
            ::poll(&socket, 1, 40);
        }
    }

    // The next result of the command sent.
    PGresult* Wait()
    {
        WaitReady();
        PGresult* result = PQgetResult(m_server.conn);
        if (!result)
            Fail(nullptr);
        return result;
    }

    // Runs statements of our own; the result of the last one, all of them
    // having succeeded.
    PGresult* Run(const QByteArray& sql)
    {
        if (!PQsendQuery(m_server.conn, sql.constData()))
            Fail(nullptr);
        PGresult* last = nullptr;
        for (;;) {
            WaitReady();
            PGresult* result = PQgetResult(m_server.conn);
            if (!result)
                return last;
            if (last)
                PQclear(last);
            last = result;
            const ExecStatusType status = PQresultStatus(result);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
                Fail(result);
        }
    }

    // The server says the transaction only reads (a pooler or proxy in
    // between could have lost the START TRANSACTION).
    void CheckReadOnly()
    {
        PGresult* result = Run("SELECT current_setting('transaction_read_only')");
        const bool readOnly = PQntuples(result) == 1 && std::strcmp(PQgetvalue(result, 0, 0), "on") == 0;
        PQclear(result);
        if (!readOnly)
            throw Exception(QStringLiteral("%1: the server did not start a read-only transaction, so the query is not run")
                                .arg(m_who));
    }

    void Send(const std::vector<QVariant>& values)
    {
        std::vector<QByteArray> texts(values.size());
        std::vector<const char*> pointers(values.size(), nullptr);
        std::vector<int> lengths(values.size(), 0);
        std::vector<int> formats(values.size(), 0);
        for (size_t i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            if (!v.isValid() || v.isNull())
                continue;
            switch (v.typeId()) {
            case QMetaType::QByteArray:
                texts[i] = v.toByteArray();
                formats[i] = 1;  // binary: the bytes as they are
                break;
            case QMetaType::Bool:
                texts[i] = v.toBool() ? "true" : "false";
                break;
            case QMetaType::QDate:
                texts[i] = v.toDate().toString(Qt::ISODate).toUtf8();
                break;
            case QMetaType::QDateTime:
                texts[i] = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
                break;
            default:
                texts[i] = v.toString().toUtf8();
                break;
            }
            pointers[i] = texts[i].constData();
            lengths[i] = int(texts[i].size());
        }
        if (!PQsendQueryPrepared(m_server.conn, "", int(values.size()), pointers.data(), lengths.data(),
                                 formats.data(), 0))
            Fail(nullptr);
        // One row at a time: memory does not grow with the result.
        PQsetSingleRowMode(m_server.conn);
    }

    TfrxQueryRequest m_request;
    QString m_who;
    std::chrono::steady_clock::time_point m_deadline;
    QStringList m_names;
    std::vector<Oid> m_types;
    TfrxCancelPoll m_poll;
    // Last, so that it is undone first.
    ServerState m_server;
};

} // namespace

bool IsPostgresConnection(const QSqlDatabase& database)
{
    return HandleOf(database) != nullptr;
}

std::unique_ptr<TfrxQueryRun> StartPostgresQuery(const QSqlDatabase& database, const TfrxQueryRequest& request)
{
    PGconn* conn = HandleOf(database);
    if (!conn)
        throw Exception(QStringLiteral("%1: the connection is not a PostgreSQL connection").arg(request.owner));
    return std::make_unique<PostgresQueryRun>(conn, request);
}
