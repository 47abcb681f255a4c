#pragma once
// Named Qt SQL connections shared by data sets.  A connection is opened by the
// first data set that asks for its name and closed when the last one lets go;
// a connection that someone else added to Qt under that name is used as it is
// and left alone.

#include <QSqlDatabase>
#include <QString>

struct TfrxConnectionSettings {
    QString driverName = QStringLiteral("QSQLITE");
    QString databaseName;  // a file for SQLite
    QString hostName;
    int port = 0;          // 0: the driver's default
    QString userName;
    QString password;      // held in memory only, never written or shown
    // The driver's connect options ("sslmode=require;connect_timeout=5"),
    // from the user's own connection settings, never from a report file.
    QString connectOptions;

    bool SameTarget(const TfrxConnectionSettings& other) const;
    // "QPSQL \"sales\" on db1:5432 as reader" for messages; the password never appears.
    QString Describe() const;
};

// "QPSQL \"sales\" on db1:5432 as reader" for an open Qt connection; the
// password never appears.
QString DescribeConnection(const QSqlDatabase& database);

// Why Path cannot be a SQLite database file ("it is a directory, not a
// database file", "the file does not exist"); empty when it can.
QString SqliteFileProblem(const QString& path);

class TfrxSqlConnection {
public:
    // Opens or joins the connection Name.  Owner names the caller in error
    // messages ("Data set \"BioLife\"").  Throws Exception with the driver's
    // message when the database cannot be opened, and when Name is already
    // open on another database.
    TfrxSqlConnection(const QString& name, const TfrxConnectionSettings& settings,
                      const QString& owner);
    ~TfrxSqlConnection();
    TfrxSqlConnection(const TfrxSqlConnection&) = delete;
    TfrxSqlConnection& operator=(const TfrxSqlConnection&) = delete;

    QString Name() const { return m_name; }
    QSqlDatabase Database() const;
    // False for a connection the program added to Qt itself; this module's
    // SQLite connections are read-only and guarded for good
    // (host/data/SqliteGuard.h), the program's only while a query runs.
    bool OpenedHere() const { return m_pooled; }

    // Number of holders of a connection this module opened (0 when closed or
    // not ours).
    static int UseCount(const QString& name);

private:
    QString m_name;
    bool m_pooled = false;
};
