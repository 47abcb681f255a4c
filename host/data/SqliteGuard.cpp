#include "host/data/SqliteGuard.h"
#include "host/base/Errors.h"
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <sqlite3.h>
#include <array>
#include <cstring>
#include <utility>

namespace {

// The pointer a Qt SQL handle holds when it is of the named type (Qt's
// SQLite driver hands out "sqlite3*" and "sqlite3_stmt*").
template <class T> T* PointerIn(const QVariant& handle, const char* typeName)
{
    if (!handle.isValid() || std::strcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<T* const*>(handle.constData());
}

sqlite3* HandleOf(const QSqlDatabase& database)
{
    const QSqlDriver* driver = database.driver();
    return driver ? PointerIn<sqlite3>(driver->handle(), "sqlite3*") : nullptr;
}

sqlite3_stmt* StatementOf(const QSqlQuery& query)
{
    const QSqlResult* result = query.result();
    return result ? PointerIn<sqlite3_stmt>(result->handle(), "sqlite3_stmt*") : nullptr;
}

// What the authorizer last refused on this thread, for the message; SQLite
// itself only says "not authorized".
thread_local QString lastRefusal;

bool Is(const char* text, const char* expected)
{
    return text && sqlite3_stricmp(text, expected) == 0;
}

// PRAGMAs that only report.  The first group takes an object name as its
// argument; the second takes none (with a value they would change a setting).
constexpr std::array kPragmasOnAnObject = {
    "table_info", "table_xinfo", "index_list", "index_info", "index_xinfo", "foreign_key_list", "table_list",
};
constexpr std::array kPragmasWithoutArgument = {
    "application_id", "collation_list", "compile_options", "data_version", "database_list",
    "encoding", "foreign_keys", "freelist_count", "function_list", "module_list",
    "page_count", "page_size", "pragma_list", "schema_version", "user_version",
};

bool IsReportingPragma(const char* name, const char* argument)
{
    for (const char* pragma : kPragmasOnAnObject)
        if (Is(name, pragma))
            return true;
    if (argument)
        return false;
    for (const char* pragma : kPragmasWithoutArgument)
        if (Is(name, pragma))
            return true;
    return false;
}

QString Text(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

QString DescribeRefusal(int action, const char* a, const char* b)
{
    switch (action) {
    case SQLITE_ATTACH:
        return QStringLiteral("attaching a database (ATTACH, VACUUM INTO)");
    case SQLITE_DETACH:
        return QStringLiteral("DETACH");
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // Schema statements show as changes of the schema tables.
        if (!Is(a, "sqlite_master") && !Is(a, "sqlite_temp_master"))
            return QStringLiteral("changing the table \"%1\"").arg(Text(a));
        break;
    case SQLITE_PRAGMA:
        return b ? QStringLiteral("PRAGMA %1 with a value").arg(Text(a))
                 : QStringLiteral("PRAGMA %1").arg(Text(a));
    case SQLITE_FUNCTION:
        return QStringLiteral("the function %1()").arg(Text(b));
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return QStringLiteral("transactions and savepoints");
    default:
        break;
    }
    return QStringLiteral("creating, changing or dropping database objects");
}

// Allows what only reads (see the header); refuses the rest.
int Authorize(void*, int action, const char* a, const char* b, const char* database, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (!Is(b, "load_extension"))
            return SQLITE_OK;
        break;
    case SQLITE_PRAGMA:
        if (IsReportingPragma(a, b))
            return SQLITE_OK;
        break;
    case SQLITE_UPDATE:
        // Using an eponymous virtual table (json_each, pragma_table_info)
        // compiles, and never runs, an update of the schema table while the
        // table is set up.  A real update is not read-only and is refused
        // before it runs (PrepareReadOnlyQuery).
        if (Is(a, "sqlite_master") && Is(database, "main"))
            return SQLITE_OK;
        break;
    default:
        break;
    }
    lastRefusal = DescribeRefusal(action, a, b);
    return SQLITE_DENY;
}

} // namespace

bool IsSqliteConnection(const QSqlDatabase& database)
{
    return HandleOf(database) != nullptr;
}

void LockDownSqliteConnection(const QSqlDatabase& database, const QString& owner)
{
    sqlite3* db = HandleOf(database);
    if (!db)
        return;
    auto require = [&](int code, const char* what) {
        if (code != SQLITE_OK)
            throw Exception(QStringLiteral("%1: cannot make the connection read-only (%2): %3")
                                .arg(owner, QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(db))));
    };
    require(sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr), "query_only");
    require(sqlite3_enable_load_extension(db, 0), "extension loading");
    int state = -1;
    require(sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &state), "extension loading");
    require(sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &state), "defensive mode");
    require(sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &state), "untrusted schema");
    require(sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &state), "triggers");
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    require(sqlite3_set_authorizer(db, &Authorize, nullptr), "authorizer");
}

TfrxSqliteQueryScope::TfrxSqliteQueryScope(const QSqlDatabase& database, bool active)
{
    if (!active)
        return;
    sqlite3* db = HandleOf(database);
    if (db && sqlite3_set_authorizer(db, &Authorize, nullptr) == SQLITE_OK)
        m_handle = db;
}

TfrxSqliteQueryScope::~TfrxSqliteQueryScope()
{
    if (m_handle)
        sqlite3_set_authorizer(static_cast<sqlite3*>(m_handle), nullptr, nullptr);
}

TfrxSqliteTimeLimit::TfrxSqliteTimeLimit(const QSqlDatabase& database, int seconds, std::function<void()> poll)
    : m_deadline(std::chrono::steady_clock::now() + std::chrono::seconds(seconds)), m_poll(std::move(poll))
{
    if (sqlite3* db = HandleOf(database)) {
        // Every few thousand virtual machine steps: cheap, and a fraction of
        // a millisecond apart.
        sqlite3_progress_handler(db, 4096, &TfrxSqliteTimeLimit::Check, this);
        m_handle = db;
    }
}

TfrxSqliteTimeLimit::~TfrxSqliteTimeLimit()
{
    if (m_handle)
        sqlite3_progress_handler(static_cast<sqlite3*>(m_handle), 0, nullptr, nullptr);
}

int TfrxSqliteTimeLimit::Check(void* self)
{
    auto* limit = static_cast<TfrxSqliteTimeLimit*>(self);
    if (std::chrono::steady_clock::now() >= limit->m_deadline)
        limit->m_expired = true;
    if (limit->m_poll && !limit->m_stopped) {
        // No exception may cross SQLite's C frames: it is kept for later.
        try {
            limit->m_poll();
        } catch (...) {
            limit->m_stopped = std::current_exception();
        }
    }
    return limit->m_expired || limit->m_stopped ? 1 : 0;
}

void TfrxSqliteTimeLimit::RethrowIfStopped() const
{
    if (m_stopped)
        std::rethrow_exception(m_stopped);
}

void PrepareReadOnlyQuery(QSqlQuery& query, const QString& sql, const QString& owner)
{
    lastRefusal.clear();
    if (!query.prepare(sql)) {
        if (!lastRefusal.isEmpty())
            throw Exception(QStringLiteral("%1: the query may only read data; %2 is refused")
                                .arg(owner, std::exchange(lastRefusal, {})));
        throw Exception(QStringLiteral("%1: %2").arg(owner, query.lastError().text()));
    }
    sqlite3_stmt* statement = StatementOf(query);
    if (!statement)
        return;
    if (!sqlite3_stmt_readonly(statement))
        throw Exception(QStringLiteral("%1: the query may only read data; this statement would write").arg(owner));
    if (sqlite3_column_count(statement) == 0)
        throw Exception(QStringLiteral("%1: the SQL text is not a query that returns rows").arg(owner));
}
