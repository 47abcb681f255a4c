#pragma once
// A data set over a database table or a SQL query, through Qt SQL.  Opening
// runs the query once and keeps its rows, so the record count is known and a
// report may walk the data set as often as it needs.  Settings are read when
// the data set opens; change them and reopen to see their effect.
//
// The query only reads (host/data/SqliteGuard.h says how SQLite holds it to
// that), and reading a report file never runs it: a data set stored as open
// opens when a report that uses it is prepared.

#include "host/base/Errors.h"
#include "host/core/DataSet.h"
#include "host/data/QueryRun.h"
#include "host/data/RowStore.h"
#include "host/data/SqlConnection.h"
#include <functional>
#include <memory>

class TfrxDBDataset : public TfrxDataSet {
    Q_OBJECT
    Q_PROPERTY(QString DriverName READ DriverName WRITE SetDriverName)
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)
    Q_PROPERTY(QString HostName READ HostName WRITE SetHostName)
    Q_PROPERTY(int Port READ Port WRITE SetPort)
    Q_PROPERTY(QString LoginName READ LoginName WRITE SetLoginName)
    Q_PROPERTY(QString ConnectionName READ ConnectionName WRITE SetConnectionName)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(QString SQL READ SQL WRITE SetSQL)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_CLASSINFO("Published", "Name,UserName,DriverName,DatabaseName,HostName,Port,LoginName,"
                             "ConnectionName,TableName,SQL,Active")
public:
    explicit TfrxDBDataset(TfrxComponent* owner = nullptr);
    ~TfrxDBDataset() override;

    // The Qt SQL driver, "QSQLITE" unless set.
    QString DriverName() const { return m_settings.driverName; }
    void SetDriverName(const QString& value) { m_settings.driverName = value; }
    // The database: a file for SQLite, a database name for server drivers.
    QString DatabaseName() const { return m_settings.databaseName; }
    void SetDatabaseName(const QString& value) { m_settings.databaseName = value; }
    QString HostName() const { return m_settings.hostName; }
    void SetHostName(const QString& value) { m_settings.hostName = value; }
    int Port() const { return m_settings.port; }
    void SetPort(int value) { m_settings.port = value; }
    // The database account (UserName is the name reports use for the data set).
    QString LoginName() const { return m_settings.userName; }
    void SetLoginName(const QString& value) { m_settings.userName = value; }
    // The password is not a property: it is never written to a report file.
    void SetPassword(const QString& value) { m_settings.password = value; }

    // Data sets with the same connection name share one connection; empty
    // gives this data set a connection of its own.  A name that the program
    // has already added to Qt SQL is used as that connection stands; a name
    // the user defined (--connection, the connection file: see
    // host/data/NamedConnections.h) says where the database is and with
    // which account, in place of the settings above, which a data set may
    // then leave empty.
    QString ConnectionName() const { return m_connectionName; }
    void SetConnectionName(const QString& value) { m_connectionName = value; }
    // The connection name in use: ConnectionName or this data set's own.
    QString EffectiveConnectionName() const;
    // Where Open connects: the user's named connection, else the settings
    // above.  Throws Exception naming the data set when ConnectionName is a
    // named connection that cannot be found and no database is set.
    TfrxConnectionSettings ConnectionSettings() const;
    // Connects as Open would and runs a query that reads nothing but a
    // constant; where it connected, or Exception with the reason.
    QString TestConnection() const;

    // Exactly one of the two is set: a table, read whole, or a SQL query
    // that is run as written.
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString& value) { m_tableName = value; }
    QString SQL() const { return m_sql; }
    void SetSQL(const QString& value) { m_sql = value; }

    // True when open, and when a report file stored the data set as open:
    // reading a file only notes it (and writes it back as stored); the data
    // set opens when a report is prepared (OpenIfActive).  Set outside
    // reading, true opens and false closes.
    bool Active() const { return m_active || m_openRequested; }
    void SetActive(bool value);
    bool IsOpen() const { return m_active; }
    void OpenIfActive() override;

    // Throws Exception naming the data set, with the driver's message, when
    // the database, the table or the query fails.  Opening an open data set
    // does nothing; reopen to read the data again.
    void Open() override;
    void Close() override;
    // Rewinds; a closed data set is opened first.
    void First() override;
    void Next() override;
    bool Eof() const override;
    int RecordCount() const override;
    int RecNo() const override;
    QStringList FieldNames() const override;
    bool HasField(const QString& name) const override;
    // BLOB fields come back as QByteArray, NULLs as a null QVariant.  After
    // the last record the values stay those of the last one.
    QVariant Value(const QString& fieldName) const override;
    // Of a closed data set, the columns its query would return: the query is
    // run but no row is kept, and the data set stays closed.
    QStringList AvailableFieldNames() const override;

    // The SELECT statement Open runs; throws for an invalid table name.
    QString SelectStatement(const QSqlDatabase& database) const;

    // Limits for every data set of the process; Open throws Exception naming
    // the data set when its query returns more.
    static TfrxQueryLimits Limits();
    static void SetLimits(const TfrxQueryLimits& limits);

private:
    QString Title() const;  // "Data set \"BioLife\"" for messages
    // Throws unless exactly one of TableName and SQL is set and a table name is valid.
    void CheckSource() const;
    void RequireActive() const;
    // Starts the query (read-only) on Connection and hands it to Read; for
    // the field names only, parameters without a value are bound as NULL.
    void RunQuery(const TfrxSqlConnection& connection, bool forFields,
                  const std::function<void(TfrxQueryRun&)>& read) const;
    void ReadRows(const TfrxSqlConnection& connection);

    TfrxConnectionSettings m_settings;
    QString m_connectionName;
    QString m_ownConnectionName;
    QString m_tableName;
    QString m_sql;
    bool m_active = false;
    bool m_openRequested = false;  // stored as open, not opened yet
    std::unique_ptr<TfrxSqlConnection> m_connection;
    TfrxRowStore m_rows;
    int m_recNo = 0;
    bool m_eof = true;
};

// True for a plain table name: a letter or underscore, then letters, digits
// and underscores.  TableName takes only these; a table of any other name is
// read through SQL with the name quoted (QuoteSqlIdentifier).
bool IsValidTableName(const QString& name);
// Name as one SQL identifier, whatever it holds: in double quotes, each
// double quote doubled.
QString QuoteSqlIdentifier(const QString& name);

// Lets report files hold TfrxDBDataset components.
void RegisterDataClasses();
