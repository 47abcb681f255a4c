#include "host/data/SqlConnection.h"
#include "host/base/Errors.h"
#include "host/data/SqliteGuard.h"
#include <QFileInfo>
#include <QHash>
#include <QSqlError>

namespace {
struct PoolEntry {
    TfrxConnectionSettings settings;
    int users = 0;
};

QHash<QString, PoolEntry>& Pool()
{
    static QHash<QString, PoolEntry> pool;
    return pool;
}

bool IsSqlite(const TfrxConnectionSettings& s)
{
    return s.driverName.compare(QStringLiteral("QSQLITE"), Qt::CaseInsensitive) == 0;
}

bool IsPostgres(const TfrxConnectionSettings& s)
{
    return s.driverName.compare(QStringLiteral("QPSQL"), Qt::CaseInsensitive) == 0;
}

// A server that stops answering is noticed within a minute or so, not
// after the system's TCP timeouts of hours; and every transaction of the
// session reads only unless started otherwise (each data set query starts
// its own READ ONLY one anyway).  The user's own options come last and win.
QString PostgresConnectOptions(const QString& own)
{
    QString options = QStringLiteral("connect_timeout=15;keepalives=1;keepalives_idle=30;keepalives_interval=10;"
                                     "keepalives_count=3;application_name=tabella;"
                                     "options='-c default_transaction_read_only=on'");
    if (!own.isEmpty())
        options += u';' + own;
    return options;
}

bool IsSqliteMemory(const TfrxConnectionSettings& s)
{
    return s.databaseName == QStringLiteral(":memory:");
}

// The server's own words when it gave some (libpq's end in a newline and
// Qt adds its "Unable to connect" on a line of its own), on one line.
QString DriverMessage(const QSqlError& error)
{
    const QString server = error.databaseText().simplified();
    return server.isEmpty() ? error.text().simplified() : server;
}

// Opens a new Qt connection called Name; on failure the connection is removed
// again and the driver's message thrown.
void OpenNew(const QString& name, const TfrxConnectionSettings& s, const QString& owner)
{
    if (!QSqlDatabase::isDriverAvailable(s.driverName))
        throw Exception(QStringLiteral("%1: the database driver \"%2\" is not available")
                            .arg(owner, s.driverName));
    if (IsSqlite(s) && !IsSqliteMemory(s)) {
        // SQLite would create an empty file and fail later with "no such table".
        const QString problem = SqliteFileProblem(s.databaseName);
        if (!problem.isEmpty())
            throw Exception(QStringLiteral("%1: cannot open the database \"%2\": %3")
                                .arg(owner, s.databaseName, problem));
    }
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(s.driverName, name);
        db.setDatabaseName(s.databaseName);
        if (!s.hostName.isEmpty())
            db.setHostName(s.hostName);
        if (s.port > 0)
            db.setPort(s.port);
        if (!s.userName.isEmpty())
            db.setUserName(s.userName);
        if (!s.password.isEmpty())
            db.setPassword(s.password);
        // Data sets only read: a report can never change a database file,
        // nor write one through an in-memory database.
        if (IsSqlite(s))
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        else if (IsPostgres(s))
            db.setConnectOptions(PostgresConnectOptions(s.connectOptions));
        else if (!s.connectOptions.isEmpty())
            db.setConnectOptions(s.connectOptions);
        if (db.open()) {
            try {
                LockDownSqliteConnection(db, owner);
                return;
            } catch (const Exception& e) {
                error = e.Message();
            }
            db.close();
        } else {
            error = QStringLiteral("%1: cannot open the database %2: %3")
                        .arg(owner, s.Describe(), DriverMessage(db.lastError()));
        }
    }
    QSqlDatabase::removeDatabase(name);
    throw Exception(error);
}
} // namespace

QString SqliteFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("it is a directory, not a database file");
    if (!info.exists())
        return QStringLiteral("the file does not exist");
    if (!info.isFile())
        return QStringLiteral("it is not a regular file");
    return {};
}

bool TfrxConnectionSettings::SameTarget(const TfrxConnectionSettings& other) const
{
    return driverName.compare(other.driverName, Qt::CaseInsensitive) == 0
        && databaseName == other.databaseName && hostName == other.hostName
        && port == other.port && userName == other.userName && connectOptions == other.connectOptions;
}

namespace {
QString Describe(const QString& driver, const QString& database, const QString& host, int port, const QString& user)
{
    QString text = QStringLiteral("%1 \"%2\"").arg(driver, database);
    if (!host.isEmpty()) {
        text += QStringLiteral(" on ") + host;
        if (port > 0)
            text += QStringLiteral(":%1").arg(port);
    }
    if (!user.isEmpty())
        text += QStringLiteral(" as ") + user;
    return text;
}
} // namespace

QString TfrxConnectionSettings::Describe() const
{
    return ::Describe(driverName, databaseName, hostName, port, userName);
}

QString DescribeConnection(const QSqlDatabase& database)
{
    return Describe(database.driverName(), database.databaseName(), database.hostName(), database.port(),
                    database.userName());
}

TfrxSqlConnection::TfrxSqlConnection(const QString& name, const TfrxConnectionSettings& settings,
                                     const QString& owner)
    : m_name(name)
{
    auto& pool = Pool();
    auto it = pool.find(name);
    if (it != pool.end()) {
        if (!it->settings.SameTarget(settings))
            throw Exception(QStringLiteral("%1: the connection \"%2\" is already open on %3")
                                .arg(owner, name, it->settings.Describe()));
        ++it->users;
        m_pooled = true;
        return;
    }
    if (QSqlDatabase::contains(name)) {
        // Set up by its creator; we only make sure it is open.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen() && !db.open())
            throw Exception(QStringLiteral("%1: cannot open the connection \"%2\": %3")
                                .arg(owner, name, db.lastError().text()));
        return;
    }
    OpenNew(name, settings, owner);
    PoolEntry entry{settings, 1};
    entry.settings.password.clear();  // the open connection keeps it; we need not
    pool.insert(name, entry);
    m_pooled = true;
}

TfrxSqlConnection::~TfrxSqlConnection()
{
    if (!m_pooled)
        return;
    auto& pool = Pool();
    auto it = pool.find(m_name);
    if (it == pool.end() || --it->users > 0)
        return;
    pool.erase(it);
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase TfrxSqlConnection::Database() const
{
    return QSqlDatabase::database(m_name, false);
}

int TfrxSqlConnection::UseCount(const QString& name)
{
    return Pool().value(name).users;
}
