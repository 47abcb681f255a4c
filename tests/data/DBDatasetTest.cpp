// TfrxDBDataset on its own: the cursor, errors, hostile input, connections
// and what reaches report files.

#include "DataTestSupport.h"
#include "host/base/Errors.h"
#include "host/core/ReportFile.h"
#include "host/data/DBDataset.h"
#include "host/data/SqlConnection.h"
#include "host/data/SqliteDataSets.h"
#include <QDir>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {
// Tests here build a closed data set with Query or Table, open it through Open, First or
// SetActive, and check its cursor, its values or the text of its errors. ErrorOf turns an expected
// exception into its message so that the wording can be matched. Connections are shared by name
// across the process, so several tests read UseCount to see that a close or a failed open gives
// its use back. Query limits are process-wide as well and change only inside a LimitsScope. The
// later tests save and reload a data set as XML and parse options of the form name=sql.
std::unique_ptr<TfrxDBDataset> Query(const QString& sql, const QString& userName = QStringLiteral("Fish"))
{
    return CreateSqliteDataSet(userName, DemoDatabase(), QString(), sql);
}

// Passes an empty SQL text, because a data set holding both a table and a query refuses to open.
std::unique_ptr<TfrxDBDataset> Table(const QString& table, const QString& userName = QStringLiteral("Fish"))
{
    return CreateSqliteDataSet(userName, DemoDatabase(), table, QString());
}

// Message of the exception Action throws; fails the test when none is thrown.
template <class F> QString ErrorOf(F&& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    // Reached only when the action returned normally. ADD_FAILURE does not leave the function, so
    // the caller continues with an empty message and its contains checks fail too.
    ADD_FAILURE() << "no exception";
    return {};
}

// Counts through a data set of its own, so the cursor of the set under test does not move. The
// table name goes into the SQL unquoted, so it must be one that needs no quotes. Value is read
// without First: Open already stands on the first record.
int CountRows(const QString& table)
{
    auto ds = Query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table, QStringLiteral("count"));
    ds->Open();
    return ds->Value(QStringLiteral("n")).toInt();
}

TEST(DBDatasetCursor, WalkingTwiceGivesTheSameRecords)
{
    auto ds = Table(QStringLiteral("BioLife"));
    // Walk begins with First, which opens the closed set here and has to rewind it for the second
    // walk.
    const QVariantList first = Walk(*ds, QStringLiteral("Common_Name"));
    const QVariantList second = Walk(*ds, QStringLiteral("Common_Name"));
    // Two empty walks would also compare equal, so an empty result ends the test here.
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(ds->RecordCount(), first.size());
}

TEST(DBDatasetCursor, AfterTheLastRecordValuesStayThoseOfTheLast)
{
    // Exactly two records come back, with RecNo 0 and 1, so a single Next reaches the last one.
    auto ds = Query(QStringLiteral("SELECT \"Species No\" FROM BioLife ORDER BY \"Species No\" DESC LIMIT 2"));
    ds->First();
    const int last = [&] { ds->Next(); return ds->Value(QStringLiteral("Species No")).toInt(); }();
    // This step goes past the end: Eof becomes true while RecNo stays 1 instead of going to 2, and
    // the current values remain readable.
    ds->Next();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->Value(QStringLiteral("Species No")).toInt(), last);
    ds->Next();  // further Next calls change nothing
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 1);
}

TEST(DBDatasetCursor, EmptyResultHasFieldsButNoRecords)
{
    // WHERE 0 drops each row but keeps the columns, so the field names have to come from the query
    // itself and not from a first record.
    auto ds = Query(QStringLiteral("SELECT * FROM BioLife WHERE 0"));
    ds->First();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecordCount(), 0);
    EXPECT_TRUE(ds->HasField(QStringLiteral("Notes")));
    // A known field without a record gives an invalid QVariant; an unknown field throws, even when
    // there is no record to read.
    EXPECT_FALSE(ds->Value(QStringLiteral("Notes")).isValid());
    EXPECT_TRUE(ErrorOf([&] { ds->Value(QStringLiteral("Colour")); }).contains(QStringLiteral("Colour")));
}

TEST(DBDatasetCursor, ClosedDataSetKnowsNothingUntilOpened)
{
    auto ds = Table(QStringLiteral("Customer"), QStringLiteral("Customers"));
    // While closed, the state queries answer with false, zero or an empty list, whereas Value and
    // Next throw.
    EXPECT_FALSE(ds->Active());
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecordCount(), 0);
    EXPECT_TRUE(ds->FieldNames().isEmpty());
    EXPECT_TRUE(ErrorOf([&] { ds->Value(QStringLiteral("Company")); }).contains(QStringLiteral("not open")));
    EXPECT_TRUE(ErrorOf([&] { ds->Next(); }).contains(QStringLiteral("\"Customers\"")));
    ds->SetActive(true);
    EXPECT_GT(ds->RecordCount(), 0);
    ds->SetActive(false);
    EXPECT_EQ(ds->RecordCount(), 0);
    // The set was the only user of its connection, so closing it takes the count back to zero.
    EXPECT_EQ(TfrxSqlConnection::UseCount(ds->EffectiveConnectionName()), 0);
}

TEST(DBDatasetErrors, MessagesNameTheDataSetAndTheCause)
{
    struct Case {
        const char* table;
        const char* sql;
        const char* expected;  // besides the data set's name
    };
    const Case cases[] = {
        {"NoSuchTable", "", "no such table"},
        {"", "SELEC * FROM BioLife", "syntax error"},
        {"", "SELECT Colour FROM BioLife", "no such column"},
        {"BioLife", "SELECT * FROM BioLife", "both a table and a SQL query"},
        {"", "   ", "neither a table nor a SQL query"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The setters accept a contradictory pair, such as a table together with a query; it is
        // Open that checks them. A query of blanks counts as no query.
        auto ds = Table(QString::fromUtf8(c.table), QStringLiteral("Broken set"));
        ds->SetSQL(QString::fromUtf8(c.sql));
        const QString message = ErrorOf([&] { ds->Open(); });
        EXPECT_TRUE(message.contains(QStringLiteral("\"Broken set\""))) << message.toStdString();
        // The first three causes are SQLite's own wording, so letter case is not relied on.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected), Qt::CaseInsensitive)) << message.toStdString();
        EXPECT_FALSE(ds->Active());
        // A syntax error or a missing table shows up only once SQLite is asked, so Open must give
        // back the connection it took when it fails.
        EXPECT_EQ(TfrxSqlConnection::UseCount(ds->EffectiveConnectionName()), 0);
    }
}

TEST(DBDatasetErrors, UnknownFieldNamesFieldAndDataSet)
{
    auto ds = Table(QStringLiteral("BioLife"), QStringLiteral("BioLife"));
    ds->Open();
    const QString message = ErrorOf([&] { ds->Value(QStringLiteral("Colour")); });
    EXPECT_TRUE(message.contains(QStringLiteral("\"Colour\""))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\"BioLife\""))) << message.toStdString();
}

TEST(DBDatasetSafety, TableNamesMustBePlainIdentifiers)
{
    // Letters outside ASCII and a leading underscore are accepted, a leading digit is not. The dot
    // is refused too, so a table cannot be addressed through its schema as in main.BioLife.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"BioLife", true}, {"_events2", true}, {"Événements", true},
        {"x; DROP TABLE BioLife", false}, {"Bio\"Life", false}, {"BioLife--", false},
        {"a b", false}, {"1st", false}, {"main.BioLife", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidTableName(QString::fromUtf8(c.name)), c.valid) << c.name;
}

TEST(DBDatasetSafety, HostileTableNameIsRejectedBeforeAnyConnection)
{
    const QByteArray before = FileDigest(DemoDatabase());
    const int rows = CountRows(QStringLiteral("BioLife"));
    auto ds = Table(QStringLiteral("x; DROP TABLE BioLife"), QStringLiteral("Hostile"));
    const QString message = ErrorOf([&] { ds->Open(); });
    EXPECT_TRUE(message.contains(QStringLiteral("not a valid table name"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\"Hostile\"")));
    // CountRows used the same shared connection name, but its data set is gone by now and the
    // connection with it. Finding no connection here therefore shows that the name was checked
    // before connecting.
    EXPECT_FALSE(QSqlDatabase::contains(ds->EffectiveConnectionName()));
    EXPECT_EQ(FileDigest(DemoDatabase()), before);
    EXPECT_EQ(CountRows(QStringLiteral("BioLife")), rows);
}

TEST(DBDatasetSafety, QueriesCannotChangeTheFile)
{
    const QByteArray before = FileDigest(DemoDatabase());
    const int rows = CountRows(QStringLiteral("BioLife"));
    // The middle case hides the write behind a valid SELECT, so accepting a text by its first
    // statement would not be enough.
    for (const char* sql : {"DELETE FROM BioLife", "SELECT 1; DROP TABLE BioLife",
                            "UPDATE BioLife SET Notes = ''"}) {
        SCOPED_TRACE(sql);
        auto ds = Query(QString::fromUtf8(sql));
        EXPECT_FALSE(ErrorOf([&] { ds->Open(); }).isEmpty());
    }
    EXPECT_EQ(CountRows(QStringLiteral("BioLife")), rows);
    // The digest notices what the row count cannot, such as the UPDATE, which leaves the number of
    // rows as it was.
    EXPECT_EQ(FileDigest(DemoDatabase()), before);
}

// Sets the process's query limits for a scope.
class LimitsScope {
public:
    // m_saved is initialised before the body runs, so it holds the earlier limits by the time
    // SetLimits replaces them.
    explicit LimitsScope(const TfrxQueryLimits& limits) : m_saved(TfrxDBDataset::Limits())
    {
        TfrxDBDataset::SetLimits(limits);
    }
    // Runs also when a failed assertion or an exception leaves the test early; otherwise the small
    // limits would stay in force for the tests that follow.
    ~LimitsScope() { TfrxDBDataset::SetLimits(m_saved); }

private:
    TfrxQueryLimits m_saved;
};

TEST(DBDatasetLimits, QueriesStopAtTheRowAndMemoryLimits)
{
    // %1 takes the LIMIT clause of the recursion. With " LIMIT 11" it yields 11 rows; with an
    // empty text it never ends, and the row limit has to stop it.
    const QString counting = QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n%1) ");
    // The limits are inclusive: 10 rows pass under a limit of 10 and the 11th fails. One MB is
    // 1,048,576 bytes, so two blobs of 400,000 (800,000) fit and three (1,200,000) do not. Text
    // counts two bytes per character, as QString stores it: two strings of 300,000 characters make
    // 1,200,000 bytes and fail.
    const struct {
        int maxRows;
        qint64 maxBytes;
        QString sql;
        const char* error;  // nullptr: reads every row
        int rows;
    } cases[] = {
        {10, qint64(1) << 30, counting.arg(" LIMIT 10") + "SELECT x FROM n", nullptr, 10},
        {10, qint64(1) << 30, counting.arg(" LIMIT 11") + "SELECT x FROM n", "more than 10 rows", 0},
        {10, qint64(1) << 30, counting.arg("") + "SELECT x FROM n", "more than 10 rows", 0},
        {1000, 1 << 20, counting.arg(" LIMIT 2") + "SELECT zeroblob(400000) AS b FROM n", nullptr, 2},
        {1000, 1 << 20, counting.arg(" LIMIT 3") + "SELECT zeroblob(400000) AS b FROM n", "more than 1 MB", 0},
        {1000, 1 << 20, counting.arg(" LIMIT 2") + "SELECT printf('%.*c', 300000, 'x') AS t FROM n", "more than 1 MB", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // Built anew in each round, so the limits of one case end with it, also when continue
        // leaves the round early.
        const LimitsScope limits({c.maxRows, c.maxBytes, 300});
        auto ds = Query(c.sql, QStringLiteral("Endless"));
        if (!c.error) {
            ds->Open();
            EXPECT_EQ(ds->RecordCount(), c.rows);
            continue;
        }
        const QString message = ErrorOf([&] { ds->Open(); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Data set \"Endless\": "))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.error))) << message.toStdString();
        // Rows read before the limit struck must not leave the set half open: it is closed again
        // and has released its connection.
        EXPECT_FALSE(ds->IsOpen());
        EXPECT_EQ(TfrxSqlConnection::UseCount(ds->EffectiveConnectionName()), 0);
    }
}

// A query that computes forever before its first row is stopped by the
// time limit, which the row and memory limits cannot see.
TEST(DBDatasetLimits, AQueryThatRunsTooLongStopsAtTheTimeLimit)
{
    TfrxQueryLimits limits;
    // Only the time is shortened; the row and memory limits keep the values of a
    // default-constructed TfrxQueryLimits.
    limits.maxSeconds = 1;
    const LimitsScope scope(limits);
    // The sort needs the last row of n before it can give its first, and n has no last row, so
    // nothing arrives that could be counted.
    const QString sorted = QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x FROM n ORDER BY x DESC");
    auto ds = Query(sorted, QStringLiteral("Forever"));
    const QString message = ErrorOf([&] { ds->Open(); });
    EXPECT_EQ(message, QStringLiteral("Data set \"Forever\": the query ran longer than 1 s, the limit for one query"));
    EXPECT_FALSE(ds->IsOpen());

    // The limit is per query: a quick one on the same settings reads its rows.
    auto quick = Query(QStringLiteral("SELECT 1 AS x UNION ALL SELECT 2"), QStringLiteral("Quick"));
    quick->Open();
    EXPECT_EQ(quick->RecordCount(), 2);
}

TEST(DBDatasetDesign, FieldsOfAClosedDataSetLeaveItClosed)
{
    auto closed = Table(QStringLiteral("BioLife"));
    // The names of a closed set have to be fetched from the database, which takes a connection for
    // a moment; the next two checks show that it is given back.
    const QStringList fields = closed->AvailableFieldNames();
    EXPECT_FALSE(closed->IsOpen());
    EXPECT_EQ(TfrxSqlConnection::UseCount(closed->EffectiveConnectionName()), 0);
    auto open = Table(QStringLiteral("BioLife"));
    open->Open();
    EXPECT_EQ(fields, open->FieldNames());
    EXPECT_EQ(open->AvailableFieldNames(), open->FieldNames());

    auto hostile = Query(QStringLiteral("DELETE FROM BioLife"), QStringLiteral("Hostile"));
    // Asking for field names falls under the same read-only rule as opening, so a designer cannot
    // run a DELETE by listing the columns.
    EXPECT_TRUE(ErrorOf([&] { hostile->AvailableFieldNames(); }).contains(QStringLiteral("may only read")));
}

TEST(DBDatasetConnections, SameNameSharesDifferentNamesDoNot)
{
    auto a = Table(QStringLiteral("BioLife"));
    auto b = Table(QStringLiteral("Events"));
    auto own = Table(QStringLiteral("Customer"));
    // An empty connection name gives the set a connection of its own, although it reads the same
    // file as the other two.
    own->SetConnectionName(QString());
    ASSERT_EQ(a->EffectiveConnectionName(), b->EffectiveConnectionName());
    a->Open();
    b->Open();
    own->Open();
    EXPECT_EQ(TfrxSqlConnection::UseCount(a->EffectiveConnectionName()), 2);
    EXPECT_EQ(TfrxSqlConnection::UseCount(own->EffectiveConnectionName()), 1);
    EXPECT_NE(own->EffectiveConnectionName(), a->EffectiveConnectionName());
    a->Close();
    // Closing one user takes the count from 2 to 1, and the connection must stay usable for the
    // other, which the walk then proves.
    EXPECT_EQ(TfrxSqlConnection::UseCount(b->EffectiveConnectionName()), 1);
    EXPECT_GT(Walk(*b, QStringLiteral("Event_Name")).size(), 0);
    // Destroying an open set releases its use just as Close does. It was the last one, so the
    // connection itself disappears.
    b.reset();
    EXPECT_FALSE(QSqlDatabase::contains(a->EffectiveConnectionName()));
}

TEST(DBDatasetConnections, NameInUseForAnotherDatabaseIsRefused)
{
    const QString other = QDir::temp().filePath(QStringLiteral("tabella-data-other.db"));
    // QFile::copy does not overwrite, so a file left by an interrupted run would make the copy
    // fail.
    QFile::remove(other);
    ASSERT_TRUE(QFile::copy(DemoDatabase(), other));
    auto a = Table(QStringLiteral("BioLife"));
    auto b = CreateSqliteDataSet(QStringLiteral("Other"), other, QStringLiteral("BioLife"), QString());
    // Both sets now ask for one connection name but for different files, and a shared connection
    // can serve only one file.
    b->SetConnectionName(a->ConnectionName());
    a->Open();
    const QString message = ErrorOf([&] { b->Open(); });
    EXPECT_TRUE(message.contains(QStringLiteral("already open"))) << message.toStdString();
    // The refused set must not be counted as a user, or the connection would outlive the Close of
    // its real one.
    EXPECT_EQ(TfrxSqlConnection::UseCount(a->EffectiveConnectionName()), 1);
    a->Close();
    b->Open();  // free again: now it may take the name
    EXPECT_GT(b->RecordCount(), 0);
    b->Close();
    QFile::remove(other);
}

TEST(DBDatasetConnections, ConnectionSetUpByTheProgramIsUsedAsItIs)
{
    const QString name = QStringLiteral("program-memory");
    {
        // The inner block ends the lives of db and q before removeDatabase is called, as Qt wants
        // no handle or query left on a connection being removed. The in-memory tables last as long
        // as the connection stays open.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE T (a INTEGER, b BLOB)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO T VALUES (7, x'0102'), (NULL, NULL)")));
    }
    {
        TfrxDBDataset ds;
        ds.SetConnectionName(name);
        // Has no effect, because a connection of that name already exists and is taken with its
        // own database; T could not be found otherwise.
        ds.SetDatabaseName(QStringLiteral("ignored.db"));
        ds.SetTableName(QStringLiteral("T"));
        ds.Open();
        ASSERT_EQ(ds.RecordCount(), 2);
        EXPECT_EQ(ds.Value(QStringLiteral("a")).toInt(), 7);
        EXPECT_EQ(ds.Value(QStringLiteral("b")).toByteArray(), QByteArray("\x01\x02", 2));
        ds.Next();
        EXPECT_TRUE(ds.Value(QStringLiteral("a")).isNull());
    }
    EXPECT_TRUE(QSqlDatabase::contains(name));
    // The data set is gone, yet a connection it did not create stays open. Passing false keeps
    // database() from opening it, which would hide a wrong close.
    EXPECT_TRUE(QSqlDatabase::database(name, false).isOpen());
    QSqlDatabase::removeDatabase(name);
}

TEST(DBDatasetFiles, PasswordStaysOutAndActiveIsKept)
{
    RegisterDataClasses();
    auto ds = Table(QStringLiteral("BioLife"), QStringLiteral("BioLife"));
    ds->SetName(QStringLiteral("BioLifeSet"));
    ds->SetLoginName(QStringLiteral("reader"));
    ds->SetPassword(QStringLiteral("s3cret-pw"));
    ds->Open();
    const QByteArray xml = SaveComponentToXml(*ds);
    EXPECT_FALSE(xml.contains("s3cret-pw")) << xml.constData();
    // The login name is stored in the file; only the password is left out.
    EXPECT_TRUE(xml.contains("reader"));
    ds.reset();

    TfrxComponent owner;
    auto* loaded = qobject_cast<TfrxDBDataset*>(LoadComponentFromXml(xml, &owner));
    ASSERT_NE(loaded, nullptr);
    // The flag comes back from the file, while the query runs only when Walk calls First.
    EXPECT_TRUE(loaded->Active());
    EXPECT_EQ(loaded->TableName(), QStringLiteral("BioLife"));
    EXPECT_EQ(loaded->LoginName(), QStringLiteral("reader"));
    EXPECT_GT(Walk(*loaded, QStringLiteral("Category")).size(), 0);
}

TEST(DataSetOption, NameAndSqlSplitAtTheFirstEquals)
{
    // Blanks around the name and the SQL are trimmed. Only the first equals sign separates, so the
    // one in ">= 100" stays part of the SQL. An empty name, an empty SQL or a missing sign is
    // rejected.
    const struct {
        const char* text;
        const char* name;  // nullptr: rejected
        const char* sql;
    } cases[] = {
        {"Fish=SELECT * FROM BioLife", "Fish", "SELECT * FROM BioLife"},
        {" Big fish = SELECT * FROM BioLife WHERE \"Length (cm)\" >= 100",
         "Big fish", "SELECT * FROM BioLife WHERE \"Length (cm)\" >= 100"},
        {"=SELECT 1", nullptr, nullptr},
        {"Fish=", nullptr, nullptr},
        {"Fish", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        if (!c.name) {
            EXPECT_TRUE(ErrorOf([&] { ParseDataSetOption(text); }).contains(text));
            continue;
        }
        const TfrxDataSetOption option = ParseDataSetOption(text);
        EXPECT_EQ(option.name, QString::fromUtf8(c.name));
        EXPECT_EQ(option.sql, QString::fromUtf8(c.sql));
    }
}

TEST(DataSetOption, OpenedQueryRunsTheUsersSqlAsWritten)
{
    const TfrxDataSetOption option =
        ParseDataSetOption(QStringLiteral("Big=SELECT Common_Name FROM BioLife WHERE \"Length (cm)\" >= 200"));
    // Unlike CreateSqliteDataSet, this returns a set that is already open.
    auto ds = OpenSqliteQuery(option.name, DemoDatabase(), option.sql);
    EXPECT_TRUE(ds->Active());
    EXPECT_EQ(ds->FieldNames(), QStringList{QStringLiteral("Common_Name")});
    EXPECT_GT(ds->RecordCount(), 0);
    // Fewer rows than the table holds means that the WHERE clause, with its own equals sign,
    // survived the parsing.
    EXPECT_LT(ds->RecordCount(), CountRows(QStringLiteral("BioLife")));
}
TEST(DataSetOption, BareDatabaseOffersEveryTable)
{
    QStringList tables = SqliteTableNames(DemoDatabase());
    // Sorted because the order in which the names are listed is not part of what is tested.
    tables.sort();
    EXPECT_EQ(tables, (QStringList{"BioLife", "Customer", "Events"}));
    const auto dataSets = CreateSqliteTableDataSets(DemoDatabase());
    ASSERT_EQ(dataSets.size(), 3u);
    for (const auto& ds : dataSets) {
        SCOPED_TRACE(ds->UserName().toStdString());
        EXPECT_EQ(ds->UserName(), ds->TableName());
        EXPECT_FALSE(ds->Active());
        ds->First();
        EXPECT_EQ(ds->RecordCount(), CountRows(ds->TableName()));
    }
    EXPECT_TRUE(ErrorOf([] { SqliteTableNames(QStringLiteral("/nonexistent/x.db")); })
                    .contains(QStringLiteral("/nonexistent/x.db")));
    // A directory exists but is no database, so it gets a message of its own.
    EXPECT_TRUE(ErrorOf([] { SqliteTableNames(QDir::tempPath()); }).contains(QStringLiteral("is a directory")));
}
} // namespace
