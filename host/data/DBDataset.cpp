/*
 * Reads the whole result of a table or SQL query into memory and lets callers step through the
 * rows. Open checks the source, connects, has ReadRows fill the row store through RunQuery, and
 * only then marks the data set active; First, Next, Eof and Value work on the stored rows without
 * querying again. While a file is loading, activation is only noted, and OpenIfActive carries it
 * out later. The query limits are shared by every data set in the process.
 */
#include "host/data/DBDataset.h"
#include "host/base/Errors.h"
#include "host/core/QueryContext.h"
#include "host/core/Registry.h"
#include "host/data/NamedConnections.h"
#include "host/data/ServerCatalog.h"
#include "host/data/SqliteGuard.h"
#include <QSqlDriver>
#include <QSqlError>

namespace {
QString NextOwnConnectionName()
{
    static quint64 counter = 0;
    // Qt keys connections by name, so a number per data set keeps those without a named connection
    // from sharing one.
    return QStringLiteral("tabella-dataset-%1").arg(++counter);
}

TfrxQueryLimits& CurrentLimits()
{
    static TfrxQueryLimits limits;
    return limits;
}
} // namespace

QString QuoteSqlIdentifier(const QString& name)
{
    QString quoted = name;
    // Embedded quotes are doubled so that they cannot end the identifier: a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool IsValidTableName(const QString& name)
{
    // Letters are Unicode letters, not just ASCII. A digit may not come first, and dots and spaces
    // are refused, so schema.table is not accepted.
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == u'_'))
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}

void RegisterDataClasses()
{
    TfrxClassRegistry::Register<TfrxDBDataset>();
}

TfrxDBDataset::TfrxDBDataset(TfrxComponent* owner)
    : TfrxDataSet(owner), m_ownConnectionName(NextOwnConnectionName())
{
}

TfrxDBDataset::~TfrxDBDataset()
{
    Close();
}

QString TfrxDBDataset::EffectiveConnectionName() const
{
    return m_connectionName.isEmpty() ? m_ownConnectionName : m_connectionName;
}

QString TfrxDBDataset::Title() const
{
    const QString name = UserName().isEmpty() ? Name() : UserName();
    return QStringLiteral("Data set \"%1\"").arg(name);
}

TfrxConnectionSettings TfrxDBDataset::ConnectionSettings() const
{
    if (m_connectionName.isEmpty())
        return m_settings;
    // A data set that names a database itself still works when the user's
    // connection file cannot be read; one that does not needs the file.
    const bool ownDatabase = !m_settings.databaseName.isEmpty();
    try {
        // A definition found under the name wins over the data set's own settings, which serve
        // only as the fallback.
        if (const auto named = TfrxNamedConnections::Find(m_connectionName))
            return *named;
    } catch (const Exception& e) {
        if (!ownDatabase)
            throw Exception(QStringLiteral("%1: cannot find the connection \"%2\": %3")
                                .arg(Title(), m_connectionName, e.Message()));
    }
    // A connection already registered with Qt under this name is enough, even when no definition
    // was found and the data set names no database.
    if (!ownDatabase && !QSqlDatabase::contains(m_connectionName))
        throw Exception(QStringLiteral("%1: the connection \"%2\" is not defined; define it with "
                                       "--connection %2=URL or in %3")
                            .arg(Title(), m_connectionName, TfrxNamedConnections::UserFilePath()));
    return m_settings;
}

QString TfrxDBDataset::TestConnection() const
{
    return ::TestConnection(EffectiveConnectionName(), ConnectionSettings(), Title());
}

void TfrxDBDataset::SetActive(bool value)
{
    if (IsLoading()) {
        // A file (or a copy) is being read: its SQL does not run now.
        m_openRequested = value;
        return;
    }
    if (value)
        Open();
    else
        Close();
}

void TfrxDBDataset::OpenIfActive()
{
    // Open clears the request only after it succeeds, so after a failed open the request still
    // stands and a later call tries again.
    if (m_openRequested)
        Open();
}

TfrxQueryLimits TfrxDBDataset::Limits()
{
    return CurrentLimits();
}

void TfrxDBDataset::SetLimits(const TfrxQueryLimits& limits)
{
    CurrentLimits() = limits;
}

void TfrxDBDataset::CheckSource() const
{
    const bool hasTable = !m_tableName.isEmpty();
    // SQL made up only of white space counts as not set, so exactly one real source remains after
    // these checks.
    const bool hasSql = !m_sql.trimmed().isEmpty();
    if (hasTable && hasSql)
        throw Exception(QStringLiteral("%1: both a table and a SQL query are set; set one of them")
                            .arg(Title()));
    if (!hasTable && !hasSql)
        throw Exception(QStringLiteral("%1: neither a table nor a SQL query is set").arg(Title()));
    if (hasTable && !IsValidTableName(m_tableName))
        throw Exception(QStringLiteral("%1: \"%2\" is not a valid table name").arg(Title(), m_tableName));
}

QString TfrxDBDataset::SelectStatement(const QSqlDatabase& database) const
{
    CheckSource();
    // SQL text is passed on unchanged; only a table name is built into a statement, quoted by the
    // driver in its own style.
    if (m_tableName.isEmpty())
        return m_sql;
    if (!database.driver())
        throw Exception(QStringLiteral("%1: the connection has no driver").arg(Title()));
    return QStringLiteral("SELECT * FROM ")
         + database.driver()->escapeIdentifier(m_tableName, QSqlDriver::TableName);
}

void TfrxDBDataset::Open()
{
    if (m_active)
        return;
    // Checked before any connection is made: a bad name never reaches a database.
    CheckSource();
    // Held locally until the rows are in: if ReadRows throws, this connection is released and the
    // data set stays closed with its members unchanged.
    auto connection = std::make_unique<TfrxSqlConnection>(EffectiveConnectionName(), ConnectionSettings(), Title());
    ReadRows(*connection);
    m_connection = std::move(connection);
    m_active = true;
    m_openRequested = false;
    m_recNo = 0;
    // With no rows the data set is at its end at once, so a loop that tests Eof first never reads
    // a value.
    m_eof = m_rows.RowCount() == 0;
}

void TfrxDBDataset::RunQuery(const TfrxSqlConnection& connection, bool forFields,
                             const std::function<void(TfrxQueryRun&)>& read) const
{
    const QSqlDatabase database = connection.Database();
    TfrxQueryRequest request;
    request.sql = SelectStatement(database);
    request.owner = Title();
    if (!IsSqliteConnection(database))
        request.server = DescribeConnection(database);
    request.parameters = CurrentQueryContext().parameters;
    request.nullForMissing = forFields;
    request.programConnection = !connection.OpenedHere();
    request.maxSeconds = CurrentLimits().maxSeconds;
    const std::unique_ptr<TfrxQueryRun> run = StartQuery(database, request);
    // The run exists only during this callback, so the callback must copy out whatever it wants to
    // keep.
    read(*run);
}

void TfrxDBDataset::ReadRows(const TfrxSqlConnection& connection)
{
    const TfrxQueryLimits limits = CurrentLimits();
    TfrxRowStore rows;
    RunQuery(connection, false, [&](TfrxQueryRun& run) {
        rows = TfrxRowStore(run.FieldNames(), limits.memoryBytes);
        std::vector<QVariant> row;
        while (run.Next(row)) {
            // Tested before the row is stored: with a limit of 3, three rows pass and the arrival
            // of a fourth throws.
            if (rows.RowCount() >= limits.maxRows)
                throw EDataLimitError(QStringLiteral("%1: the query returns more than %2 rows, the limit for one data set")
                                    .arg(Title())
                                    .arg(limits.maxRows));
            try {
                for (QVariant& value : row)
                    rows.Append(std::move(value));
            } catch (const Exception& e) {
                // Rethrown with the title in front, so the user can tell which data set failed.
                throw Exception(QStringLiteral("%1: %2").arg(Title(), e.Message()));
            }
            // Tested after the row is added, so the store may pass the limit by up to one row
            // before this throws. The shift turns bytes into whole megabytes: 268435456 >> 20 is
            // 256.
            if (rows.ApproximateBytes() > limits.maxBytes)
                throw EDataLimitError(QStringLiteral("%1: the query's rows need more than %2 MB of memory, "
                                               "the limit for one data set")
                                    .arg(Title())
                                    .arg(limits.maxBytes >> 20));
        }
    });
    rows.Finish();
    // Replaces the old rows only after the complete read, so an error on the way leaves them
    // untouched.
    m_rows = std::move(rows);
}

QStringList TfrxDBDataset::AvailableFieldNames() const
{
    if (m_active)
        return FieldNames();
    CheckSource();
    // A closed data set stays closed: this connection lasts only for the call, and no rows are
    // fetched or stored here.
    const TfrxSqlConnection connection(EffectiveConnectionName(), ConnectionSettings(), Title());
    QStringList names;
    RunQuery(connection, true, [&](TfrxQueryRun& run) { names = run.FieldNames(); });
    return names;
}

void TfrxDBDataset::Close()
{
    m_active = false;
    // Closing also drops a request noted during loading, so a later OpenIfActive does not open the
    // data set again.
    m_openRequested = false;
    m_rows.Clear();
    m_connection.reset();
    m_recNo = 0;
    m_eof = true;
}

void TfrxDBDataset::RequireActive() const
{
    if (!m_active)
        throw Exception(QStringLiteral("%1 is not open").arg(Title()));
}

void TfrxDBDataset::First()
{
    // Opens a closed data set, whereas Next and Value throw on one; if it is already open, this
    // only rewinds the stored rows.
    Open();
    m_recNo = 0;
    m_eof = m_rows.RowCount() == 0;
}

void TfrxDBDataset::Next()
{
    RequireActive();
    // The position never passes the last row: with 3 rows RecNo goes 0, 1, 2, and the next call
    // leaves it at 2 and sets Eof. Value then still returns the last row.
    if (m_recNo + 1 < m_rows.RowCount())
        ++m_recNo;
    else
        m_eof = true;
}

bool TfrxDBDataset::Eof() const
{
    return m_eof;
}

int TfrxDBDataset::RecordCount() const
{
    return m_rows.RowCount();
}

int TfrxDBDataset::RecNo() const
{
    return m_recNo;
}

QStringList TfrxDBDataset::FieldNames() const
{
    return m_rows.FieldNames();
}

bool TfrxDBDataset::HasField(const QString& name) const
{
    return m_rows.FieldIndex(name) >= 0;
}

QVariant TfrxDBDataset::Value(const QString& fieldName) const
{
    RequireActive();
    const int column = m_rows.FieldIndex(fieldName);
    // Checked before the empty case, so a misspelt field is reported even when the query returned
    // no rows; a known field then gives an invalid QVariant.
    if (column < 0)
        throw Exception(QStringLiteral("%1: unknown field \"%2\"").arg(Title(), fieldName));
    if (m_rows.RowCount() == 0)
        return {};
    return m_rows.At(m_recNo, column);
}
