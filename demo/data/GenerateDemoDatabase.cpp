// tabella-demodata OUTPUT.db: writes the sample database of the demo reports.
// The file is built under a temporary name and moved into place only when
// complete, so a failed run never leaves a half-written database behind.

#include "DemoPictures.h"
#include "DemoRecords.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <stdexcept>

namespace {
// The INSERT statements name no columns, so the column order here must match the order of the
// bound values. SQLite has no date or time type of its own and keeps such values as the text they
// arrive in.
const char* const kSchema[] = {
    "CREATE TABLE BioLife ("
    "\"Species No\" INTEGER PRIMARY KEY, \"Category\" TEXT NOT NULL, \"Common_Name\" TEXT NOT NULL, "
    "\"Species Name\" TEXT NOT NULL, \"Length (cm)\" REAL, \"Notes\" TEXT, \"Graphic\" BLOB)",
    "CREATE TABLE Events ("
    "\"Event_No\" INTEGER PRIMARY KEY, \"Event_Name\" TEXT NOT NULL, \"Event_Date\" DATE, "
    "\"Event_Time\" TIME, \"Event_Description\" TEXT, \"Event_Photo\" BLOB)",
    "CREATE TABLE Customer ("
    "\"CustNo\" INTEGER PRIMARY KEY, \"Company\" TEXT NOT NULL, \"City\" TEXT, \"Country\" TEXT, "
    "\"Phone\" TEXT, \"Contact\" TEXT)",
};

// Turns a failed query into an exception, which makes WriteDatabase roll back when it comes out of
// WriteTables.
void Check(bool ok, const QSqlQuery& query, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + query.lastError().text().toStdString());
}

QSqlQuery Prepare(const QSqlDatabase& db, const char* sql)
{
    QSqlQuery query(db);
    Check(query.prepare(QString::fromUtf8(sql)), query, sql);
    return query;
}

// Binding by position replaces the values of the previous row, so one prepared query serves a
// whole table.
void Run(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    Check(query.exec(), query, "insert");
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

void WriteTables(const QSqlDatabase& db)
{
    for (const char* statement : kSchema) {
        QSqlQuery query(db);
        Check(query.exec(QString::fromUtf8(statement)), query, statement);
    }
    QSqlQuery fish = Prepare(db, "INSERT INTO BioLife VALUES (?, ?, ?, ?, ?, ?, ?)");
    int index = 0;
    for (const FishRecord& f : FishRecords())
        Run(fish, {f.speciesNo, Text(f.category), Text(f.commonName), Text(f.speciesName), f.lengthCm,
                   Text(f.notes), DrawFishPicture(f, index++)});
    QSqlQuery events = Prepare(db, "INSERT INTO Events VALUES (?, ?, ?, ?, ?, ?)");
    // Counting restarts, so the event pictures do not depend on the number of fish.
    index = 0;
    for (const EventRecord& e : EventRecords())
        Run(events, {e.eventNo, Text(e.name), Text(e.date), Text(e.time), Text(e.description),
                     DrawEventPicture(e, index++)});
    QSqlQuery customers = Prepare(db, "INSERT INTO Customer VALUES (?, ?, ?, ?, ?, ?)");
    for (const CustomerRecord& c : CustomerRecords())
        Run(customers, {c.custNo, Text(c.company), Text(c.city), Text(c.country), Text(c.phone),
                        Text(c.contact)});
}

void WriteDatabase(const QString& path)
{
    const QString connection = QStringLiteral("demodata");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("cannot create " + path.toStdString() + ": "
                                     + db.lastError().text().toStdString());
        // A single transaction covers schema and rows, which also spares SQLite a separate commit
        // for each insert.
        db.transaction();
        try {
            WriteTables(db);
        } catch (...) {
            // WriteTables has unwound by now and its queries are destroyed, so no open statement
            // stands in the way of the rollback.
            db.rollback();
            db.close();
            throw;
        }
        if (!db.commit())
            throw std::runtime_error("commit failed: " + db.lastError().text().toStdString());
        db.close();
    }
    // Qt wants no handle or query left on a connection when it is removed; the inner block ends
    // the life of db first.
    QSqlDatabase::removeDatabase(connection);
}
} // namespace

int main(int argc, char** argv)
{
    // Qt takes its own options, such as -platform, out of argc and argv, so the argument count is
    // checked only afterwards. The SQL driver plugin also needs an application object.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tabella-demodata OUTPUT.db\n");
        return 2;
    }
    const QString target = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // The temporary file lies beside the target, so the final rename stays within one directory.
    const QString temporary = target + QStringLiteral(".tmp");
    try {
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw std::runtime_error("cannot create the directory of " + target.toStdString());
        // A file left by an interrupted run may already hold the tables, and CREATE TABLE would
        // then fail.
        QFile::remove(temporary);
        WriteDatabase(temporary);
        // QFile::rename does not overwrite an existing file, so the old database has to go first.
        QFile::remove(target);
        if (!QFile::rename(temporary, target))
            throw std::runtime_error("cannot move the database to " + target.toStdString());
    } catch (const std::exception& e) {
        QFile::remove(temporary);
        std::fprintf(stderr, "tabella-demodata: %s\n", e.what());
        return 1;
    }
    return 0;
}
