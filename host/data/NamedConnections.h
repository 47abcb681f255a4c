#pragma once
// Connections defined outside report files.  A report names a connection
// ("Sales") in a data set's ConnectionName; where it is, and with which
// account, is the user's to say:
//
// - on the command line, `--connection Sales=postgresql://report@db1/sales`
//   (a URL that carries a password is refused there: `ps` would show it);
// - in the user's connection file, by default
//   $XDG_CONFIG_HOME/tabella/connections.ini (~/.config/tabella/...), or the
//   file named by $TABELLA_CONNECTIONS.  It must belong to the user and be
//   readable by no one else (chmod 600), else it is refused.  It may hold
//   passwords:
//
//       # one section per connection
//       [Sales]
//       url = postgresql://report@db1.example.com:5432/sales?sslmode=require
//       password = secret
//
// - or, for PostgreSQL, libpq's own environment (PGPASSWORD, PGSERVICE, ...)
//   and password file (~/.pgpass), which libpq reads whenever no password
//   is given.
//
// The command line wins over the file.  A password is held in memory only,
// never written to a report file or shown in a message.

#include "host/data/SqlConnection.h"
#include <QString>
#include <optional>

// A connection URL: SCHEME://[USER[:PASSWORD]@][HOST][:PORT]/DATABASE[?KEY=VALUE&...].
// Schemes: postgresql (or postgres), mysql, mariadb, odbc (DATABASE is the
// data source name), sqlite (sqlite:///path/to/file.db).  The query items
// host and port (a PostgreSQL socket folder: ?host=/run/postgresql) and
// password are read; the others become the driver's connect options
// (sslmode=require).  Throws Exception saying what is wrong, without the
// password; a password is refused unless AllowPassword is set.
TfrxConnectionSettings ParseConnectionUrl(const QString& url, bool allowPassword);

class TfrxNamedConnections {
public:
    // Defines (or redefines) Name for this process, ahead of the file.
    static void Define(const QString& name, const TfrxConnectionSettings& settings);
    // The settings of Name: a definition, else the user's connection file's
    // (read on first use); nullopt when neither has it.  Throws Exception
    // when the file must be refused or is broken.
    static std::optional<TfrxConnectionSettings> Find(const QString& name);
    // Every name defined or in the file, for the designer.
    static QStringList Names();
    // Where the user's connection file is looked for.
    static QString UserFilePath();
    // Forgets the definitions and the file read (for tests).
    static void Reset();
};

// "NAME=URL" from the command line, split at the first '='; throws
// Exception for a missing name, a bad URL or one with a password.
struct TfrxConnectionOption {
    QString name;
    TfrxConnectionSettings settings;
};
TfrxConnectionOption ParseConnectionOption(const QString& text);
