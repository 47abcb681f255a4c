// A data set's SQL may only read: whatever the query text, no file appears and
// the database file stays byte for byte as it was.  Checked over a SQLite
// file, over ":memory:", over a connection the program set up itself, and on
// the connection directly (past the data set's own code).

#include "../support/TestDatabase.h"
#include "DataTestSupport.h"
#include "host/base/Errors.h"
#include "host/core/ReportFile.h"
#include "host/data/DBDataset.h"
#include "host/data/SqlConnection.h"
#include "host/data/SqliteDataSets.h"
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs statements that would write and checks three things: the open fails, the directory lists
// the same files, and the database keeps its digest. SetUp builds the database and records the
// list and the digest; InDir gives a statement a target inside the directory, and
// ExpectNothingWritten compares afterwards. The other tests see to it that reading still works,
// that a program keeps write access to its own connection, and that loading a stored set runs
// nothing. ErrorOf returns an empty string on success, so a test must ask for text in the message
// to prove a refusal.
QString ErrorOf(TfrxDBDataset& dataSet)
{
    try {
        dataSet.Open();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

// A directory holding shop.db: a table, a view, an index and a trigger.
class ReadOnlyQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        database = dir.filePath(QStringLiteral("shop.db"));
        // WriteTestDatabase returns an error text, which is empty on success. The trigger is
        // created after the three rows are inserted, so Log starts out empty.
        ASSERT_EQ(WriteTestDatabase(database,
                                    {
                                        "CREATE TABLE Items (Id INTEGER PRIMARY KEY, Name TEXT)",
                                        "INSERT INTO Items VALUES (1, 'Apple'), (2, 'Pear'), (3, 'Plum')",
                                        "CREATE VIEW ItemNames AS SELECT Name FROM Items ORDER BY Name",
                                        "CREATE INDEX ItemsByName ON Items (Name)",
                                        "CREATE TABLE Log (Line TEXT)",
                                        "CREATE TRIGGER Logged AFTER INSERT ON Items BEGIN INSERT INTO Log "
                                        "VALUES ('x'); END",
                                    })
                      .toStdString(),
                  "");
        // Both baselines are taken after the database is written, so shop.db itself belongs to the
        // expected files.
        digest = FileDigest(database);
        files = Files();
    }

    QStringList Files() const
    {
        // Hidden and system entries are listed too, so that a journal or another side file does
        // not go unnoticed.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Files that appeared are removed again, so that each case shows its own.
    void ExpectNothingWritten() const
    {
        const QStringList now = Files();
        // Joined into plain strings so that a failure prints the names of the files.
        EXPECT_EQ(now.join(u' ').toStdString(), files.join(u' ').toStdString());
        for (const QString& name : now)
            if (!files.contains(name))
                QFile::remove(dir.filePath(name));
        // The list alone would miss a change inside shop.db, which leaves the file names as they
        // were.
        EXPECT_EQ(FileDigest(database), digest);
    }

    // A statement that would write Name into the directory.
    QString InDir(const char* sql, const char* name) const
    {
        const QString text = QString::fromUtf8(sql);
        // Text without %1 is returned unchanged, since calling arg on it would only print a
        // warning. With it, VACUUM INTO '%1' gets the full path of the named file in the test
        // directory.
        return text.contains(QStringLiteral("%1")) ? text.arg(dir.filePath(QString::fromUtf8(name))) : text;
    }

    // Removes the directory with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    QString database;
    QByteArray digest;
    QStringList files;
};

TEST_F(ReadOnlyQuery, NoQueryTextWritesAnywhere)
{
    // needsTables marks statements that depend on what shop.db holds. Over an empty :memory:
    // database they could fail for a missing table or find nothing to do, and neither would show a
    // refusal.
    const struct {
        const char* sql;  // %1: a path in the directory
        bool needsTables;
    } cases[] = {
        {"INSERT INTO Items VALUES (4, 'Fig')", true},
        {"UPDATE Items SET Name = 'Fig'", true},
        {"DELETE FROM Items", true},
        {"REPLACE INTO Items VALUES (1, 'Fig')", true},
        {"WITH n(x) AS (SELECT 9) INSERT INTO Items SELECT x, 'Fig' FROM n", true},
        {"WITH n(x) AS (SELECT 1) DELETE FROM Items WHERE Id IN n", true},
        {"INSERT INTO Items VALUES (5, 'Fig') RETURNING Id", true},
        {"CREATE TABLE Extra (a)", false},
        {"DROP TABLE Items", true},
        {"DROP VIEW ItemNames", true},
        {"ALTER TABLE Items ADD COLUMN Colour TEXT", true},
        {"CREATE VIEW V AS SELECT 1", false},
        {"CREATE INDEX I ON Items (Id)", true},
        {"CREATE TRIGGER T AFTER DELETE ON Items BEGIN SELECT 1; END", true},
        {"CREATE TEMP TABLE Scratch (a)", false},
        {"CREATE TEMP TABLE Scratch AS SELECT 1 AS a", false},
        {"CREATE TEMP VIEW ScratchView AS SELECT 1", false},
        {"CREATE TEMP TRIGGER T AFTER DELETE ON Items BEGIN SELECT 1; END", true},
        {"CREATE VIRTUAL TABLE Words USING fts5(w)", false},
        {"ATTACH DATABASE '%1' AS other", false},
        {"ATTACH '%1' AS other", false},
        {"VACUUM", false},
        {"VACUUM INTO '%1'", false},
        {"VACUUM main INTO '%1'", false},
        {"PRAGMA user_version = 7", false},
        {"PRAGMA query_only = 0", false},
        {"PRAGMA journal_mode = WAL", false},
        {"PRAGMA writable_schema = 1", false},
        {"PRAGMA wal_checkpoint", false},
        {"PRAGMA optimize", false},
        {"PRAGMA incremental_vacuum", false},
        {"PRAGMA temp_store_directory = '%1'", false},
        {"SELECT load_extension('%1')", false},
        {"BEGIN IMMEDIATE", false},
        {"SAVEPOINT s", false},
        {"ANALYZE", false},
        {"REINDEX", true},
        {"DETACH DATABASE main", false},
        {"SELECT 1; DELETE FROM Items", true},
    };
    for (const auto& c : cases) {
        const QString sql = InDir(c.sql, "written.db");
        SCOPED_TRACE(sql.toStdString());
        auto onFile = CreateSqliteDataSet(QStringLiteral("Hostile"), database, QString(), sql);
        const QString message = ErrorOf(*onFile);
        // Only the name of the data set is asked for here; the wording of the refusals is checked
        // over :memory: and in the next test.
        EXPECT_TRUE(message.contains(QStringLiteral("\"Hostile\""))) << message.toStdString();
        EXPECT_FALSE(onFile->Active());

        if (!c.needsTables) {
            // A new set for each case, over a database with no file behind it: a statement must be
            // refused for what it is, even if it could change nothing on disk.
            TfrxDBDataset inMemory;
            inMemory.SetUserName(QStringLiteral("Hostile in memory"));
            inMemory.SetDatabaseName(QStringLiteral(":memory:"));
            inMemory.SetSQL(sql);
            const QString memoryMessage = ErrorOf(inMemory);
            EXPECT_TRUE(memoryMessage.contains(QStringLiteral("may only read"))) << memoryMessage.toStdString();
        }
        // Checked within the loop, so that a file that appears is reported under the statement
        // that made it.
        ExpectNothingWritten();
    }
}

TEST_F(ReadOnlyQuery, RefusalsSayWhatWasRefused)
{
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"VACUUM INTO '%1'", "would write"},
        {"ATTACH '%1' AS other", "ATTACH"},
        {"DELETE FROM Items", "\"Items\""},
        {"CREATE TEMP TABLE Scratch (a)", "creating"},
        {"PRAGMA user_version = 7", "PRAGMA user_version"},
        {"SELECT load_extension('%1')", "load_extension"},
        {"VACUUM", "would write"},
        {"BEGIN IMMEDIATE", "transactions"},
    };
    for (const auto& c : cases) {
        const QString sql = InDir(c.sql, "written.db");
        SCOPED_TRACE(sql.toStdString());
        auto ds = CreateSqliteDataSet(QStringLiteral("Hostile"), database, QString(), sql);
        const QString message = ErrorOf(*ds);
        EXPECT_TRUE(message.contains(QStringLiteral("may only read"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << message.toStdString();
    }
    ExpectNothingWritten();
}

// The refusals belong to the connection, not to the data set's code: SQL run
// on it directly is refused as well.
TEST_F(ReadOnlyQuery, TheConnectionItselfIsReadOnly)
{
    auto ds = CreateSqliteDataSet(QStringLiteral("Items"), database, QStringLiteral("Items"), QString());
    ds->Open();
    // Looks up the connection the data set opened and runs statements past the set. ds has to stay
    // open meanwhile, as closing its last user would remove the connection.
    QSqlQuery direct(QSqlDatabase::database(ds->EffectiveConnectionName(), false));
    for (const char* sql : {"ATTACH DATABASE '%1' AS other", "VACUUM INTO '%1'", "INSERT INTO Items VALUES (4, 'Fig')",
                            "CREATE TEMP TABLE Scratch (a)", "PRAGMA query_only = 0", "SELECT load_extension('%1')"}) {
        const QString text = InDir(sql, "direct.db");
        // The set's own query has finished by now, so these refusals show that the guard stays on
        // a connection opened by a data set.
        EXPECT_FALSE(direct.exec(text)) << text.toStdString();
    }
    ExpectNothingWritten();

    TfrxDBDataset memory;
    memory.SetUserName(QStringLiteral("Memory"));
    memory.SetDatabaseName(QStringLiteral(":memory:"));
    memory.SetSQL(QStringLiteral("SELECT 1 AS one"));
    memory.Open();
    EXPECT_EQ(memory.Value(QStringLiteral("one")).toInt(), 1);
    QSqlQuery onMemory(QSqlDatabase::database(memory.EffectiveConnectionName(), false));
    EXPECT_FALSE(onMemory.exec(InDir("ATTACH DATABASE '%1' AS other", "memory.db")));
    // Refused although it would touch only memory: the rule is about writing at all, not about
    // files.
    EXPECT_FALSE(onMemory.exec(QStringLiteral("CREATE TABLE T (a)")));
    ExpectNothingWritten();
}

TEST_F(ReadOnlyQuery, ReadingQueriesKeepWorking)
{
    // The counts follow from the three items: the join pairs 1 with 2 and 2 with 3, so it gives 2
    // rows, and sqlite_master lists Items and Log. Reading user_version is allowed, while setting
    // it is refused above. A null first is not compared, because the text of a query plan depends
    // on the SQLite version.
    const struct {
        const char* sql;
        int rows;
        const char* first;  // the first column of the first row
    } cases[] = {
        {"SELECT Name FROM Items ORDER BY Id", 3, "Apple"},
        {"SELECT * FROM ItemNames", 3, "Apple"},
        {"SELECT upper(Name) FROM Items WHERE Id = 2", 1, "PEAR"},
        {"SELECT a.Name FROM Items a JOIN Items b ON b.Id = a.Id + 1 ORDER BY a.Id", 2, "Apple"},
        {"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT 5) SELECT x FROM n", 5, "1"},
        {"PRAGMA table_info(Items)", 2, "0"},
        {"SELECT name FROM pragma_table_info('Items')", 2, "Id"},
        {"SELECT value FROM json_each('[4, 5, 6]')", 3, "4"},
        {"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", 2, "Items"},
        {"PRAGMA user_version", 1, "0"},
        {"EXPLAIN QUERY PLAN SELECT * FROM Items WHERE Name = 'Pear'", 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        auto ds = CreateSqliteDataSet(QStringLiteral("Reader"), database, QString(), QString::fromUtf8(c.sql));
        // Ends the test with the message on failure, since Value below would throw on a set that
        // is not open.
        ASSERT_EQ(ErrorOf(*ds), QString());
        EXPECT_EQ(ds->RecordCount(), c.rows);
        if (c.first) {
            // Compared as text, so the numbers in the list are written as strings: the first x of
            // the recursion is "1".
            EXPECT_EQ(ds->Value(ds->FieldNames().first()).toString(), QString::fromUtf8(c.first));
        }
    }
    TfrxDBDataset memory;
    memory.SetUserName(QStringLiteral("Memory"));
    memory.SetDatabaseName(QStringLiteral(":memory:"));
    memory.SetSQL(QStringLiteral("SELECT 1 + 1 AS two"));
    ASSERT_EQ(ErrorOf(memory), QString());
    EXPECT_EQ(memory.Value(QStringLiteral("two")).toInt(), 2);
    ExpectNothingWritten();
}

// A connection the program set up itself (and writes through) is guarded only
// while a data set's query runs.
TEST_F(ReadOnlyQuery, ProgramConnectionIsGuardedWhileADataSetQueries)
{
    const QString name = QStringLiteral("program-shop");
    {
        // Opened with the driver's defaults, so it may write. The block drops this handle; the
        // connection stays registered under its name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database);
        ASSERT_TRUE(db.open());
    }
    for (const char* sql : {"DELETE FROM Items", "ATTACH DATABASE '%1' AS other", "VACUUM INTO '%1'",
                            "CREATE TEMP TABLE Scratch (a)"}) {
        const QString text = InDir(sql, "program.db");
        SCOPED_TRACE(text.toStdString());
        TfrxDBDataset ds;
        ds.SetUserName(QStringLiteral("Through the program"));
        // No database name is set: the existing connection supplies the database. Each set goes
        // out of scope before the next statement is tried.
        ds.SetConnectionName(name);
        ds.SetSQL(text);
        EXPECT_TRUE(ErrorOf(ds).contains(QStringLiteral("may only read")));
    }
    ExpectNothingWritten();
    {
        // A table read through the same connection still finds three rows after the refused
        // DELETE. The block destroys the set before the program writes.
        TfrxDBDataset ds;
        ds.SetConnectionName(name);
        ds.SetTableName(QStringLiteral("Items"));
        ds.Open();
        EXPECT_EQ(ds.RecordCount(), 3);
    }
    // The program's own writes still go through.
    QSqlQuery own(QSqlDatabase::database(name, false));
    // Succeeds only if the guard was lifted when the data set's query ended. It changes shop.db,
    // so the digest is not compared after it.
    EXPECT_TRUE(own.exec(QStringLiteral("INSERT INTO Items VALUES (4, 'Fig')")));
    QSqlDatabase::removeDatabase(name);
}

// Reading a report file runs no query: the data set's Active flag reads and
// writes back as stored, and the data set opens when a report is prepared.
TEST_F(ReadOnlyQuery, LoadingAFileRunsNoQuery)
{
    RegisterDataClasses();
    const struct {
        bool inMemory;    // else over the shop database
        const char* sql;  // %1: a path in the directory
    } cases[] = {
        {false, "VACUUM INTO '%1'"},
        {true, "ATTACH DATABASE '%1' AS other"},
        {false, "SELEC broken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // This set is filled and saved but not opened, so its SQL has not run before the load.
        TfrxDBDataset stored;
        stored.SetName(QStringLiteral("Stored"));
        stored.SetUserName(QStringLiteral("Stored"));
        stored.SetDatabaseName(c.inMemory ? QStringLiteral(":memory:") : database);
        stored.SetSQL(InDir(c.sql, "loaded.db"));
        QByteArray xml = SaveComponentToXml(stored);
        // The flag is put into the XML as text, because activating the set would run the very
        // query that must not run yet.
        xml.replace("<TfrxDBDataset ", "<TfrxDBDataset Active=\"True\" ");

        TfrxComponent owner;
        TfrxDBDataset* loaded = nullptr;
        ASSERT_NO_THROW(loaded = qobject_cast<TfrxDBDataset*>(LoadComponentFromXml(xml, &owner)));
        ASSERT_NE(loaded, nullptr);
        // Active reports the stored flag here, not an open query: the connection does not exist
        // yet, as the check after the next one shows.
        EXPECT_TRUE(loaded->Active());
        EXPECT_TRUE(SaveComponentToXml(*loaded).contains("Active=\"True\""));
        EXPECT_FALSE(QSqlDatabase::contains(loaded->EffectiveConnectionName()));
        ExpectNothingWritten();

        // Preparing a report opens it: the query is refused, still nothing written.
        try {
            // The stored flag is what makes this call open the set, and so the SQL runs for the
            // first time.
            loaded->OpenIfActive();
            ADD_FAILURE() << "opened";
        } catch (const Exception& e) {
            // Asks only for the name, since the third case fails with a syntax error and not with
            // a refusal.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("\"Stored\""))) << e.Message().toStdString();
        }
        ExpectNothingWritten();
    }
}

} // namespace
