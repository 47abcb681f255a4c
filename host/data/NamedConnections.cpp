/*
 * Turns a connection name into driver, host, database and account settings. Names come from two
 * sources held in one process-wide registry: those passed to Define, and the sections of the
 * user's connection file, which is loaded when Find or Names first needs it. The file's url values
 * and the command line's NAME=URL text both go through ParseConnectionUrl, which accepts a
 * password only from the file. Lookups use the lower-cased name, while separate lists keep the
 * spelling for display.
 */
#include "host/data/NamedConnections.h"
#include "host/base/Errors.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <unistd.h>

namespace {

// Each source has a hash for lookup and a list beside it, because the lower-cased, unordered hash
// keys lose both spelling and order.
struct Registry {
    QHash<QString, TfrxConnectionSettings> defined;   // lower-cased name -> settings
    QStringList definedNames;                         // as given
    QHash<QString, TfrxConnectionSettings> fromFile;
    QStringList fileNames;                            // as written, in file order
    bool fileRead = false;
};

Registry& State()
{
    static Registry registry;
    return registry;
}

// Returns an empty string for a scheme it does not know, which ParseConnectionUrl turns into an
// exception. The comparison is case-sensitive, so the caller passes the scheme in lower case.
QString DriverForScheme(const QString& scheme)
{
    if (scheme == QLatin1String("postgresql") || scheme == QLatin1String("postgres"))
        return QStringLiteral("QPSQL");
    if (scheme == QLatin1String("mysql"))
        return QStringLiteral("QMYSQL");
    if (scheme == QLatin1String("mariadb"))
        return QStringLiteral("QMARIADB");
    if (scheme == QLatin1String("odbc"))
        return QStringLiteral("QODBC");
    if (scheme == QLatin1String("sqlite"))
        return QStringLiteral("QSQLITE");
    return {};
}

// Reads the user's connection file into the registry; throws for a file
// others may read, or a broken one.
void ReadFile(Registry& registry)
{
    registry.fileRead = true;
    const QString path = TfrxNamedConnections::UserFilePath();
    const QFileInfo info(path);
    // Having no file is not an error: only the names passed to Define exist then.
    if (!info.exists())
        return;
    if (!info.isFile())
        throw Exception(QStringLiteral("the connection file %1 is not a regular file").arg(path));
    if (info.ownerId() != ::getuid())
        throw Exception(QStringLiteral("the connection file %1 belongs to another user; it is not read").arg(path));
    // One of these bits is enough to refuse the file: mode 0640 sets ReadGroup and fails, 0600
    // sets none of them and passes.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    if (info.permissions() & others)
        throw Exception(QStringLiteral("the connection file %1 may be read or changed by other users; it is not read "
                                       "until only you can (chmod 600 %1)")
                            .arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(QStringLiteral("cannot read the connection file %1: %2").arg(path, file.errorString()));
    QString section;
    QHash<QString, QString> values;
    int sectionLine = 0;
    // Stores the section collected so far. A section is complete only at the next header or at the
    // end of the file, so this runs at both, and does nothing before the first header. Errors give
    // the header's line, since reading has already moved past the section.
    auto finish = [&] {
        if (section.isEmpty())
            return;
        const QString url = values.value(QStringLiteral("url"));
        if (url.isEmpty())
            throw Exception(QStringLiteral("%1, line %2: the connection \"%3\" has no url").arg(path).arg(sectionLine).arg(section));
        TfrxConnectionSettings settings;
        try {
            settings = ParseConnectionUrl(url, true);
        } catch (const Exception& e) {
            throw Exception(QStringLiteral("%1, line %2: %3").arg(path).arg(sectionLine).arg(e.Message()));
        }
        // A password key wins over a password inside the url.
        if (values.contains(QStringLiteral("password")))
            settings.password = values.value(QStringLiteral("password"));
        // A repeated name, in whatever case, replaces the earlier settings; Names leaves the
        // second entry out of its list.
        registry.fromFile.insert(section.toLower(), settings);
        registry.fileNames.append(section);
    };
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Comment marks count only at the start of a line, so a # inside a password stays part of
        // it.
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // The previous section must be stored before its name and values are overwritten.
            finish();
            section = line.mid(1, line.size() - 2).trimmed();
            sectionLine = lineNumber;
            values.clear();
            if (section.isEmpty())
                throw Exception(QStringLiteral("%1, line %2: a connection needs a name").arg(path).arg(lineNumber));
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (section.isEmpty() || equals <= 0)
            throw Exception(QStringLiteral("%1, line %2: expected [NAME] or KEY = VALUE").arg(path).arg(lineNumber));
        const QString key = line.left(equals).trimmed().toLower();
        if (key != QLatin1String("url") && key != QLatin1String("password"))
            throw Exception(QStringLiteral("%1, line %2: unknown key \"%3\" (url and password are known)")
                                .arg(path)
                                .arg(lineNumber)
                                .arg(key));
        values.insert(key, line.mid(equals + 1).trimmed());
    }
    finish();
}

} // namespace

TfrxConnectionSettings ParseConnectionUrl(const QString& text, bool allowPassword)
{
    const QUrl url(text, QUrl::StrictMode);
    // The text itself is never repeated: it may hold a password.
    if (!url.isValid() || url.scheme().isEmpty())
        throw Exception(QStringLiteral("not a connection URL (expected SCHEME://USER@HOST:PORT/DATABASE)"));
    TfrxConnectionSettings settings;
    settings.driverName = DriverForScheme(url.scheme().toLower());
    if (settings.driverName.isEmpty())
        throw Exception(QStringLiteral("unknown kind of connection \"%1\" (postgresql, mysql, mariadb, odbc or sqlite)")
                            .arg(url.scheme()));
    QUrlQuery query(url);
    bool hasPassword = !url.password().isEmpty();
    QStringList options;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("password"))
            hasPassword = true;
        else if (key == QLatin1String("host"))
            settings.hostName = value;
        else if (key == QLatin1String("port"))
            settings.port = value.toInt();
        else
            options.append(key + u'=' + value);
    }
    // By now hasPassword covers both places a password can stand, USER:PASSWORD@ and ?password=.
    if (hasPassword && !allowPassword)
        throw Exception(QStringLiteral("the URL carries a password, which others could see on a command line; "
                                       "put it in the connection file %1 or libpq's password file (~/.pgpass)")
                            .arg(TfrxNamedConnections::UserFilePath()));
    settings.password = url.password(QUrl::FullyDecoded);
    if (settings.password.isEmpty())
        settings.password = query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
    if (settings.hostName.isEmpty())
        settings.hostName = url.host(QUrl::FullyDecoded);
    if (url.port() > 0)
        settings.port = url.port();
    settings.userName = url.userName(QUrl::FullyDecoded);
    QString path = url.path(QUrl::FullyDecoded);
    if (settings.driverName != QLatin1String("QSQLITE") && path.startsWith(u'/'))
        path.remove(0, 1);
    settings.databaseName = path;
    if (settings.databaseName.isEmpty())
        throw Exception(QStringLiteral("the URL names no database (…/DATABASE after the host)"));
    // Qt takes connect options as one string with semicolons between the pairs:
    // sslmode=require&connect_timeout=5 becomes sslmode=require;connect_timeout=5.
    settings.connectOptions = options.join(u';');
    return settings;
}

void TfrxNamedConnections::Define(const QString& name, const TfrxConnectionSettings& settings)
{
    Registry& registry = State();
    // Redefining a name replaces its settings but keeps the first spelling, so the list holds it
    // once.
    if (!registry.defined.contains(name.toLower()))
        registry.definedNames.append(name);
    registry.defined.insert(name.toLower(), settings);
}

std::optional<TfrxConnectionSettings> TfrxNamedConnections::Find(const QString& name)
{
    Registry& registry = State();
    const QString key = name.toLower();
    // Definitions are searched before the file is touched, so a defined name does not depend on
    // the file being readable.
    if (const auto it = registry.defined.constFind(key); it != registry.defined.constEnd())
        return *it;
    if (!registry.fileRead)
        ReadFile(registry);
    if (const auto it = registry.fromFile.constFind(key); it != registry.fromFile.constEnd())
        return *it;
    return std::nullopt;
}

QStringList TfrxNamedConnections::Names()
{
    Registry& registry = State();
    QStringList names = registry.definedNames;
    try {
        if (!registry.fileRead)
            ReadFile(registry);
    } catch (const Exception&) {
        // Find reports it when such a connection is used.
    }
    // A file name that differs from a listed one only in case is the same connection to Find, so
    // it is not listed again.
    for (const QString& name : registry.fileNames)
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    return names;
}

QString TfrxNamedConnections::UserFilePath()
{
    const QString chosen = qEnvironmentVariable("TABELLA_CONNECTIONS");
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
         + QStringLiteral("/tabella/connections.ini");
}

void TfrxNamedConnections::Reset()
{
    // The fresh registry also has fileRead cleared, so the next lookup that needs the file reads
    // it anew.
    State() = Registry();
}

TfrxConnectionOption ParseConnectionOption(const QString& text)
{
    const qsizetype equals = text.indexOf(u'=');
    TfrxConnectionOption option;
    // This leaves the name empty both without an = (-1) and with nothing before it (0); a name of
    // blanks becomes empty by trimming.
    if (equals > 0)
        option.name = text.left(equals).trimmed();
    if (option.name.isEmpty())
        throw Exception(QStringLiteral("expected a connection as NAME=URL"));
    try {
        option.settings = ParseConnectionUrl(text.mid(equals + 1).trimmed(), false);
    } catch (const Exception& e) {
        // The URL's error does not say which connection it concerns, so the name goes in front.
        throw Exception(QStringLiteral("%1: %2").arg(option.name, e.Message()));
    }
    return option;
}
