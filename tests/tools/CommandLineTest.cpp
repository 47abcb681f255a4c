// The tabella command line, run as users run it: help, argument errors, input
// errors with their exit codes and messages, and renders over SQLite data.

#include "../engine/EngineTestSupport.h"
#include "../support/TestDatabase.h"
#include "../support/WriteFailures.h"
#include "host/core/ReportFile.h"
#include "host/core/ReportVariable.h"
#include "host/data/DBDataset.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// What one run of a program left behind, filled in by RunProgram. The exit code starts at -1 and
// keeps that value when the run did not finish within its time or could not start. A crash is
// reported as -1 too, so a test that expects a code from 0 to 5 cannot mistake any of these for
// the program's own answer.
struct TabellaRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The path is put together by the preprocessor and compiler: TABELLA_BINARY_DIR has to expand to a
// string literal, since adjacent literals are joined and QStringLiteral accepts nothing else.
const QString kTabella = QStringLiteral(TABELLA_BINARY_DIR "/bin/tabella");

// Runs Program (tabella by default); ChildSetup runs in the child before it
// starts (to set limits).
TabellaRun RunProgram(const QStringList& arguments, const std::function<void()>& childSetup = {},
                      const QString& program = kTabella,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    // The modifier runs in the child process between its creation and the start of the program, so
    // a limit set there binds the program under test and leaves the test process as it was. It has
    // to be installed before start().
    if (childSetup)
        process.setChildProcessModifier(childSetup);
    // This replaces the child's whole environment instead of adding to it. A caller that wants to
    // change one variable therefore passes a changed copy of the system environment.
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    TabellaRun run;
    // The limit is in milliseconds, so a program has one minute. On a timeout or a failed start
    // the untouched result goes back, with code -1 and empty texts, and the QProcess destructor
    // kills a child that is still running.
    if (!process.waitForFinished(60000))
        return run;
    // After a crash exitCode() has no meaning, so the exit status is asked first.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The output is decoded with the locale's encoding. Tests that look for Russian messages
    // compare against this decoded text and so need a locale whose encoding can carry them.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

TabellaRun Tabella(const QStringList& arguments)
{
    return RunProgram(arguments);
}

// Gives each test a temporary directory of its own and helpers that put databases and report files
// in it. The program under test is a separate process, so everything it is to see has to be saved
// to disk first; tests then judge it by exit code, the two output streams and the files in the
// directory.
class CommandLineTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with paths in
    // a directory that could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A SQLite file with a table of fish, in insertion order.
    QString MakeDatabase(int rows)
    {
        // The file name is fixed, so a test can call this once: on a second call CREATE TABLE
        // would find Fish already there and the expectation on it would fail.
        const QString path = Path(QStringLiteral("fish.db"));
        {
            // The inner block matters: the connection and the query on it must be gone before
            // removeDatabase() below, or Qt warns that the connection is still in use. The
            // connection has a name of its own, so the default connection is not touched.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cli-test"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(QStringLiteral("CREATE TABLE Fish (Id INTEGER, Name TEXT)")));
            // One transaction holds the inserts together; without it SQLite would commit, and sync
            // to disk, after each row.
            db.transaction();
            query.prepare(QStringLiteral("INSERT INTO Fish VALUES (?, ?)"));
            for (int i = 1; i <= rows; ++i) {
                // The two values fill the two placeholders in order, and exec() starts the count
                // over for the next row. MakeDatabase(3) thus gives the rows (1, "Fish number 1")
                // to (3, "Fish number 3"), and tests rely on the number in the name being the Id.
                query.addBindValue(i);
                query.addBindValue(QStringLiteral("Fish number %1").arg(i));
                EXPECT_TRUE(query.exec());
            }
            db.commit();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("cli-test"));
        return path;
    }

    // A report listing data set DataSet's field Field, one record per band,
    // with the page number in the footer; Script replaces the script.
    QString SaveFishReport(const QString& name, const QString& dataSet, const QString& field,
                           const QString& script = {})
    {
        TestReport t;
        // An empty script means that the report keeps the one TestReport gave it; a report cannot
        // be given an empty script through this helper.
        if (!script.isEmpty())
            t.report->SetScriptText(script);
        auto* footer = t.AddBand<TfrxPageFooter>(QStringLiteral("PageFooter1"), 900, 20);
        TestReport::AddMemo(footer, QStringLiteral("PageMemo"), QStringLiteral("Page [Page#]"));
        auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("MasterData1"), 50, 40);
        // The data set is referred to by name and need not exist here. That lets tests save a
        // report that asks for "Whales" or for a field "Weight" and see the error when the program
        // renders it.
        data->SetDataSetName(dataSet);
        auto* memo = TestReport::AddMemo(data, QStringLiteral("FishMemo"), {});
        memo->SetDataSetName(dataSet);
        memo->SetDataField(field);
        const QString path = Path(name);
        // Saving under a name used before replaces that file, which the tests that loop over cases
        // with one report name depend on.
        SaveReportToFile(*t.report, path);
        return path;
    }

    // The fish report with a data set "Fish" of its own, stored as open,
    // running Sql on DatabaseName.
    QString SaveReportWithStoredDataSet(const QString& name, const QString& databaseName, const QString& sql)
    {
        // The plain report is written first, loaded into a second report, given its data set and
        // then saved over the same file. The result differs from the plain one by the stored data
        // set alone.
        const QString plain = SaveFishReport(name, QStringLiteral("Fish"), QStringLiteral("Name"));
        TfrxReport report;
        LoadReportFromFile(report, plain);
        auto* fish = new TfrxDBDataset(&report);
        fish->SetName(QStringLiteral("StoredFish"));
        fish->SetUserName(QStringLiteral("Fish"));
        // A harmless query on a database in memory comes first because Open() runs it in this
        // process. The caller's SQL may be one that writes or fails, and that must happen in the
        // program under test and not here.
        fish->SetDatabaseName(QStringLiteral(":memory:"));
        fish->SetSQL(QStringLiteral("SELECT 1 AS Name"));
        fish->Open();  // only to have the file say Active="True"; the settings come after
        fish->SetDatabaseName(databaseName);
        fish->SetSQL(sql);
        // Checks that changing the database and the SQL has not closed the data set again. If it
        // had, the file would hold an inactive data set and the tests would no longer cover a
        // query stored as open.
        EXPECT_TRUE(SaveReportToXml(report).contains("Active=\"True\""));
        SaveReportToFile(report, plain);
        return plain;
    }

    // The directory's files with a digest of each.
    QMap<QString, QByteArray> Snapshot() const
    {
        // Hidden and system files are included, so a journal or a temporary file with a leading
        // dot shows up as well. Subdirectories are not entered. Two snapshots are equal when the
        // same names hold the same bytes.
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files.insert(name, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
        }
        return files;
    }

    // The directory and what is in it are removed when the fixture is destroyed, so nothing made
    // through Path() outlives its test.
    QTemporaryDir dir;
};

// Asks for help at both levels: the general text has to name the commands, and each command's own
// text has to name its options. Help counts as success, so the code is 0 although no report was
// given.
TEST_F(CommandLineTest, HelpDocumentsTheCommandsAndOptions)
{
    const TabellaRun general = Tabella({QStringLiteral("--help")});
    EXPECT_EQ(general.exitCode, 0);
    EXPECT_TRUE(general.out.contains(QStringLiteral("render")));
    const TabellaRun render = Tabella({QStringLiteral("render"), QStringLiteral("--help")});
    EXPECT_EQ(render.exitCode, 0);
    // The last entry is not an option but the naming rule for PNG output: pages go to numbered
    // files, as with fish-1.png and fish-2.png in the rendering test.
    for (const char* option : {"-o", "--dpi", "--db", "--dataset", "--max-rows", "--demo-data", "OUT-1.png"})
        EXPECT_TRUE(render.out.contains(QString::fromLatin1(option))) << option;
    for (const char* command : {"design", "preview"}) {
        EXPECT_TRUE(general.out.contains(QString::fromLatin1(command))) << command;
        const TabellaRun help = Tabella({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.contains(QStringLiteral("--demo-data"))) << command;
    }
}

// Code 2 stands for a command line that cannot be carried out as written. The report passed is a
// real one, so it cannot be the reason for the refusal.
TEST_F(CommandLineTest, WrongArgumentsAreUsageErrors)
{
    const QString report = SaveFishReport(QStringLiteral("r.tbr"), QStringLiteral("Fish"), QStringLiteral("Name"));
    // The values sit at the edges of what is allowed: for --dpi 0 and 1201 around the range 1 to
    // 1200, for --max-rows 0 and a word. The file x.db does not exist, yet the code expected is 2
    // and not the 3 of a missing database, so the arguments must be judged before the database is
    // looked for.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{}, "Usage"},
        {{"paint"}, "unknown command \"paint\""},
        {{"render"}, "no report file given"},
        {{"render", report}, "no output file given"},
        {{"render", report, "-o", "out.doc"}, "the output must end in .pdf, .png, .txt"},
        {{"render", report, "-o", "out.html", "--sheet-per-page"}, "--sheet-per-page applies to XLSX"},
        {{"render", report, "-o", "out.pdf", "--dpi", "300"}, "--dpi applies to PNG"},
        {{"render", report, "-o", "out.png", "--dpi", "0"}, "--dpi takes a whole number"},
        {{"render", report, "-o", "out.png", "--dpi", "1201"}, "--dpi takes a whole number from 1 to 1200"},
        {{"render", report, "-o", "out.png", "--dpi"}, "--dpi needs a value"},
        {{"render", report, "-o", "out.pdf", "--dataset", "A=SELECT 1"}, "--dataset needs --db"},
        {{"render", report, "-o", "out.pdf", "--db", "x.db", "--dataset", "=SELECT 1"}, "--dataset"},
        {{"render", report, "-o", "out.pdf", "--colour"}, "unknown option \"--colour\""},
        {{"render", report, "-o", "out.pdf", "--max-rows", "0"}, "--max-rows takes a whole number"},
        {{"render", report, "-o", "out.pdf", "--max-rows", "many"}, "--max-rows takes a whole number"},
        {{"render", report, "-o", "out.pdf", "--max-rows"}, "--max-rows needs a value"},
        {{"preview"}, "tabella preview"},
        {{"preview", report, "--colour"}, "unknown option \"--colour\""},
        {{"design", report, "other.tbr"}, "tabella design"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const TabellaRun run = Tabella(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        // The message is looked for as plain text, with case, anywhere in standard error, so a
        // case may give a fragment of it.
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.message))) << run.err.toStdString();
    }
}

// Sorts failures by exit code: 1 for a report that loads but cannot be prepared, 3 for input that
// cannot be read or queried, 4 for output that cannot be written. Each message has to name the
// object, file or line at fault.
TEST_F(CommandLineTest, InputAndReportErrorsNameWhatFailed)
{
    const QString database = MakeDatabase(3);
    QFile broken(Path(QStringLiteral("broken.tbr")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The XML stops with the report and page elements still open, which makes the file malformed.
    broken.write("<?xml version=\"1.0\"?>\n<TfrxReport Version=\"1\">\n <TfrxReportPage Name=\"Page1\">\n");
    // Closing flushes the text to disk. Without it the program could read an empty or partial file
    // and fail for another reason than the one tested.
    broken.close();
    QFile unknownClass(Path(QStringLiteral("unknown.tbr")));
    ASSERT_TRUE(unknownClass.open(QIODevice::WriteOnly));
    unknownClass.write("<?xml version=\"1.0\"?>\n<TfrxReport Version=\"1\">\n <TNoSuchThing Name=\"X\"/>\n</TfrxReport>\n");
    unknownClass.close();
    const QString empty = Path(QStringLiteral("empty.tbr"));
    {
        TfrxReport report;
        SaveReportToFile(report, empty);
    }
    const QString noDataSet = SaveFishReport(QStringLiteral("a.tbr"), QStringLiteral("Whales"), QStringLiteral("Name"));
    const QString noField = SaveFishReport(QStringLiteral("b.tbr"), QStringLiteral("Fish"), QStringLiteral("Weight"));
    const QString badScript = SaveFishReport(QStringLiteral("c.tbr"), QStringLiteral("Fish"), QStringLiteral("Name"),
                                             QStringLiteral("var x: Integer;\nbegin\n  x := ;\nend."));
    QString failingCall;
    {
        TestReport t;
        // This script compiles and fails when called: Ratio(0) divides 10 by zero on the script's
        // third line. The message is expected to hold the memo, the function and that line.
        t.report->SetScriptText(QStringLiteral(
            "function Ratio(A: Integer): Integer;\nbegin\n  Result := 10 div A;\nend;\nbegin\nend."));
        auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("MasterData1"), 0, 20);
        data->SetRowCount(2);
        TestReport::AddMemo(data, QStringLiteral("RatioMemo"), QStringLiteral("[Ratio(0)]"));
        failingCall = Path(QStringLiteral("d.tbr"));
        SaveReportToFile(*t.report, failingCall);
    }

    QString bigPaper;
    {
        TestReport t;
        // Sizes are in millimetres. At 1200 dpi 297 mm give 297 / 25.4 * 1200, about 14031 pixels,
        // and 420 mm about 19843, together some 278 million and over the limit of 250 million. At
        // 1137 dpi the page has just under 250 million pixels and at 1138 just over, hence the "at
        // most 1137 dpi" expected below.
        t.page->SetPaperSize(256);  // custom
        t.page->SetPaperWidth(297);
        t.page->SetPaperHeight(420);
        TestReport::AddMemo(t.AddBand<TfrxReportTitle>(QStringLiteral("ReportTitle1"), 0, 20),
                            QStringLiteral("Memo1"), QStringLiteral("A3"));
        bigPaper = Path(QStringLiteral("a3.tbr"));
        SaveReportToFile(*t.report, bigPaper);
    }

    const QString out = Path(QStringLiteral("out.pdf"));
    // A case has to fail for one reason only. The one that writes into a directory that does not
    // exist therefore supplies the data set "Whales" with --dataset, so that the report itself can
    // be prepared and the output path is what is left to fail.
    const struct {
        QStringList arguments;
        int exitCode;
        QStringList inMessage;  // patterns
    } cases[] = {
        {{"render", Path("missing.tbr"), "-o", out}, 3, {"not found", "missing.tbr"}},
        {{"render", broken.fileName(), "-o", out}, 3, {"broken.tbr"}},
        {{"render", empty, "-o", out}, 3, {"empty.tbr", "no pages"}},
        {{"render", unknownClass.fileName(), "-o", out}, 3, {"TNoSuchThing", "line 3"}},
        {{"render", noDataSet, "-o", out, "--db", database}, 1, {"MasterData1", "Whales"}},
        {{"render", noField, "-o", out, "--db", database}, 1, {"FishMemo", "Weight"}},
        {{"render", noField, "-o", out, "--db", Path("none.db")}, 3, {"none.db", "not found"}},
        {{"render", noField, "-o", out, "--db", dir.path()}, 3, {"is a directory"}},
        {{"render", noField, "-o", out, "--db", database, "--dataset", "Fish=SELECT * FROM Nowhere"}, 3, {"Fish"}},
        {{"render", badScript, "-o", out, "--db", database}, 1, {"Script error", "(line|строка) 3"}},
        {{"render", failingCall, "-o", out}, 1, {"RatioMemo", "Ratio", "(line|строка) 3"}},
        {{"render", noDataSet, "-o", Path("no/such/dir/out.pdf"), "--db", database,
          "--dataset", "Whales=SELECT Name FROM Fish"}, 4, {"out.pdf"}},
        {{"render", bigPaper, "-o", Path("out.png"), "--dpi", "1200"}, 4,
         {"out.png", "14031 x 19843 pixels", "limit is 250 million pixels", "at most 1137 dpi"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const TabellaRun run = Tabella(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        for (const QString& pattern : c.inMessage) {
            // Here, unlike in the usage test, the texts are regular expressions and case is
            // ignored. "(line|строка) 3" accepts a script error worded in English or in Russian,
            // and a dot in a file name matches any character.
            const QRegularExpression expected(pattern, QRegularExpression::CaseInsensitiveOption);
            EXPECT_TRUE(run.err.contains(expected)) << pattern.toStdString() << " in " << run.err.toStdString();
        }
        // A failed render must not leave an output file. Most cases share this path, so a file
        // left by one of them would be caught in its own round.
        EXPECT_FALSE(QFile::exists(out));
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define TABELLA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Compilers announce the sanitizer in two ways, by a macro or through __has_feature. The second
// test is nested because a preprocessor without __has_feature could not parse the call in the same
// condition.
#define TABELLA_ADDRESS_SANITIZER 1
#endif
#endif

// The command run where no block of more than 16 MB can be had.
TEST_F(CommandLineTest, RunningOutOfMemoryIsAnErrorWithItsExitCode)
{
#ifdef TABELLA_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's allocator cannot be replaced";
#endif
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variables go into a copy of the environment that is handed to the child, so the library
    // is preloaded there and this process keeps its normal allocator.
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAIL_LARGE_ALLOCATIONS));
    environment.insert(QStringLiteral("FAIL_ALLOCATIONS_ABOVE"), QStringLiteral("16000000"));

    // Reading a text of 20 million characters takes blocks of 40 MB.
    const QString bigText = Path(QStringLiteral("big text.tbr"));
    {
        // The block ends the file's life before the program is run, which closes it and so writes
        // out what is still buffered.
        QFile file(bigText);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<TfrxReport Version=\"1\"><TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"Title\" "
                   "Height=\"40\"><TfrxMemoView Name=\"Memo1\" Width=\"100\" Height=\"20\" Text=\"");
        file.write(QByteArray(20000000, 'x'));
        file.write("\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>");
    }
    // Running out of memory while loading is expected to end like other unreadable input, with
    // code 3 and a message naming the file, and not in a crash, which would show as -1.
    const TabellaRun failed = RunProgram({"render", bigText, "-o", Path("big.txt")}, {}, kTabella, environment);
    EXPECT_EQ(failed.exitCode, 3) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains(QStringLiteral("big text.tbr: not enough memory to load the report")))
        << failed.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("big.txt"))));

    // The same limit leaves an ordinary report alone.
    const QString small = SaveFishReport(QStringLiteral("small.tbr"), QStringLiteral("Fish"), QStringLiteral("Name"));
    // The counterpart to the failure above: it shows that the preloaded library and the limit do
    // not by themselves make a render fail.
    const TabellaRun ok =
        RunProgram({"render", small, "--db", MakeDatabase(3), "-o", Path("small.txt")}, {}, kTabella, environment);
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
}

// Without a display design and preview still check what render checks, with
// its messages and exit codes, and then say that they need a display
// instead of aborting.
TEST_F(CommandLineTest, WindowCommandsCheckLikeRenderAndThenNeedADisplay)
{
    // These variables let Qt find a display or pick a platform. QT_QPA_PLATFORM=offscreen, for
    // one, would let the program start its windows without a display, and the cases that expect
    // code 5 would not get it.
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        headless.remove(QString::fromLatin1(name));
    const QString database = MakeDatabase(3);
    const QString report = SaveFishReport(QStringLiteral("r.tbr"), QStringLiteral("Fish"), QStringLiteral("Name"));
    // The codes show the order of the checks: wrong arguments give 2, then bad input 3, and what
    // passes both gives 5. The commands differ on the report file: design accepts none, or one
    // that does not exist yet, while preview answers these with 2 and 3.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"design"}, 5, "tabella design: The designer needs a display"},
        {{"design", Path("new.tbr"), "--db", database, "--dataset", "Fish=SELECT Name FROM Fish"}, 5, "DISPLAY is not set"},
        {{"preview", report, "--db", database}, 5, "tabella preview: The preview needs a display"},
        {{"preview"}, 2, "tabella preview: no report file given"},
        {{"preview", report, "--dataset", "A=SELECT 1"}, 2, "--dataset needs --db"},
        {{"design", report, "--max-rows", "many"}, 2, "--max-rows takes a whole number"},
        {{"preview", Path("missing.tbr")}, 3, "report file not found"},
        {{"design", report, "--db", Path("none.db")}, 3, "database file not found"},
        {{"preview", report, "--db", database, "--dataset", "Fish=SELECT * FROM Nowhere"}, 3, "Fish"},
        // Report variables are checked against the report before a window opens.
        {{"preview", report, "--var", "FishMemo=1"}, 2, "--var \"FishMemo\" cannot be a variable of the report"},
        {{"design", report, "--var", "no name"}, 2, "--var takes NAME=VALUE"},
        {{"preview", report, "--var", "Region=Юг"}, 5, "tabella preview: The preview needs a display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const TabellaRun run = RunProgram(c.arguments, {}, kTabella, headless);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.message))) << run.err.toStdString();
        // "qt.qpa" is the category under which Qt logs platform plugin trouble. Its absence shows
        // that the command gave its own message before Qt tried to open a display.
        EXPECT_FALSE(run.err.contains(QStringLiteral("qt.qpa"))) << run.err.toStdString();
    }
}

// Renders one query to each format and checks the data in the text dump, where it is easiest to
// read; the other formats are checked by their first bytes, page counts or file names.
TEST_F(CommandLineTest, RendersQueriesOverASqliteFileToEveryFormat)
{
    const QString database = MakeDatabase(60);
    const QString report = SaveFishReport(QStringLiteral("fish.tbr"), QStringLiteral("Big fish"), QStringLiteral("Name"));
    // The part before the equals sign names the data set, spaces included, and the rest is its
    // query. Over 60 rows this one gives Ids 60 down to 11, so 50 records, enough for two pages.
    const QStringList data = {"--db", database, "--dataset", "Big fish=SELECT Name FROM Fish WHERE Id > 10 ORDER BY Id DESC"};

    const TabellaRun text = Tabella(QStringList{"render", report, "-o", Path("fish.txt")} + data);
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    QFile dump(Path(QStringLiteral("fish.txt")));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(dump.readAll());
    qsizetype at = 0;
    // Each search starts where the last one hit, so the loop checks the descending order as well
    // as the presence of the names. The quotes keep "Fish number 1" from matching inside a longer
    // number. A miss gives -1 and must end the test, since indexOf() would take -1 as a position
    // counted from the end.
    for (int id = 60; id > 10; --id) {
        at = content.indexOf(QStringLiteral("\"Fish number %1\"").arg(id), at);
        ASSERT_GE(at, 0) << id;
    }
    EXPECT_FALSE(content.contains(QStringLiteral("\"Fish number 10\"")));
    EXPECT_TRUE(content.contains(QStringLiteral("\"Page 2\"")));

    const TabellaRun png = Tabella(QStringList{"render", report, "-o", Path("fish.png"), "--dpi", "48"} + data);
    ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("fish-1.png"))));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("fish-2.png"))));
    // The name given with -o is a pattern for PNG: the page number goes in before the suffix, and
    // no file is made under the bare name.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("fish.png"))));

    // Without --dataset every table is a data set of its own name.
    const QString tables = SaveFishReport(QStringLiteral("tables.tbr"), QStringLiteral("Fish"), QStringLiteral("Name"));
    const TabellaRun pdf = Tabella({"render", tables, "-o", Path("fish.pdf"), "--db", database});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    QFile file(Path(QStringLiteral("fish.pdf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");

    // The table-keeping formats by their suffixes.
    const TabellaRun html = Tabella(QStringList{"render", report, "-o", Path("fish.html")} + data);
    ASSERT_EQ(html.exitCode, 0) << html.err.toStdString();
    const QByteArray page = FileBytes(Path(QStringLiteral("fish.html")));
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(page.contains("Fish number 60"));
    // One element per page, two in all, which agrees with the "Page 2" in the text dump and the
    // two PNG files.
    EXPECT_EQ(page.count("<div class=\"page\""), 2);
    const struct {
        const char* name;
        const char* start;
    } documents[] = {{"fish.xlsx", "PK"}, {"fish.rtf", "{\\rtf1"}};  // a zip package; an RTF group
    for (const auto& d : documents) {
        const TabellaRun run = Tabella(QStringList{"render", report, "-o", Path(QString::fromLatin1(d.name))} + data);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(FileBytes(Path(QString::fromLatin1(d.name))).startsWith(d.start)) << d.name;
    }
}

// Renders over the data sets that --demo-data brings, with no database given, and then checks
// which one is used when a data set from the command line has the same name.
TEST_F(CommandLineTest, DemoDataRegistersTheSampleDataSets)
{
    const QString report = SaveFishReport(QStringLiteral("biolife.tbr"), QStringLiteral("Biolife query"),
                                          QStringLiteral("Common_Name"));
    const TabellaRun run = Tabella({"render", report, "-o", Path("biolife.txt"), "--demo-data"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("biolife.txt")));

    // A data set of the user's own under a demo name wins over the demo one.
    const QString database = MakeDatabase(2);
    // The query renames its column to Common_Name, so the report's field exists in either data
    // set. What is printed then tells them apart: "Fish number 2" is a name MakeDatabase wrote.
    const QString own = SaveFishReport(QStringLiteral("own.tbr"), QStringLiteral("BioLife"), QStringLiteral("Common_Name"));
    const TabellaRun mixed = Tabella({"render", own, "-o", Path("own.txt"), "--demo-data", "--db", database,
                                      "--dataset", "BioLife=SELECT Name AS Common_Name FROM Fish"});
    ASSERT_EQ(mixed.exitCode, 0) << mixed.err.toStdString();
    QFile dump(Path(QStringLiteral("own.txt")));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dump.readAll().contains("\"Fish number 2\""));
}

// A report file's SQL may only read: rendering it writes no file and leaves
// the database as it was, whatever the query; so does --dataset.
TEST_F(CommandLineTest, NoReportOrQueryWritesAFile)
{
    const QString database = MakeDatabase(3);
    // The statements try different ways to write: creating a file by attaching it, copying the
    // database into a new file, changing rows, and making a temporary table. Each is tried both
    // from a stored data set and from --dataset.
    const struct {
        bool inMemory;    // else over the fish database
        const char* sql;  // %1: a path in the test directory
    } cases[] = {
        {true, "ATTACH DATABASE '%1' AS other"},
        {false, "VACUUM INTO '%1'"},
        {false, "DELETE FROM Fish"},
        {true, "CREATE TEMP TABLE Scratch AS SELECT 1 AS Name"},
    };
    const QString plain = SaveFishReport(QStringLiteral("plain.tbr"), QStringLiteral("Fish"), QStringLiteral("Name"));
    for (const auto& c : cases) {
        // arg() is called only where there is a placeholder; on a string without one Qt prints a
        // warning that the argument is missing.
        const QString sql = QString::fromUtf8(c.sql).contains(QStringLiteral("%1"))
                                ? QString::fromUtf8(c.sql).arg(Path(QStringLiteral("written.db")))
                                : QString::fromUtf8(c.sql);
        SCOPED_TRACE(sql.toStdString());
        const QString report =
            SaveReportWithStoredDataSet(QStringLiteral("stored.tbr"), c.inMemory ? QStringLiteral(":memory:") : database, sql);
        // The snapshot comes after the report is saved, so that the report is part of the state
        // before. What the two runs below add or change would then show, including an output file
        // from a run that should have failed.
        const QMap<QString, QByteArray> before = Snapshot();
        const TabellaRun stored = Tabella({"render", report, "-o", Path("stored.txt")});
        // The same refusal has two codes. A query stored in the report fails while the report is
        // prepared, which is 1; one given with --dataset is checked as input, which is 3.
        EXPECT_EQ(stored.exitCode, 1) << stored.err.toStdString();
        EXPECT_TRUE(stored.err.contains(QStringLiteral("Data set \"Fish\": the query may only read")))
            << stored.err.toStdString();
        const TabellaRun given =
            Tabella({"render", plain, "-o", Path("given.txt"), "--db", database, "--dataset", "Fish=" + sql});
        EXPECT_EQ(given.exitCode, 3) << given.err.toStdString();
        EXPECT_TRUE(given.err.contains(QStringLiteral("may only read"))) << given.err.toStdString();
        const QMap<QString, QByteArray> after = Snapshot();
        // The names are compared first as one string, so that a failure prints which file appeared
        // or vanished. The comparison of the maps then covers the contents, such as rows deleted
        // from the database.
        EXPECT_EQ(after.keys().join(u' ').toStdString(), before.keys().join(u' ').toStdString());
        EXPECT_EQ(after, before);
    }
    // A stored data set that only reads renders as before.
    const QString reading = SaveReportWithStoredDataSet(QStringLiteral("reading.tbr"), database,
                                                        QStringLiteral("SELECT Name FROM Fish ORDER BY Id DESC"));
    // No --db is given: the stored data set carries the path of the database itself. Fish 3 shows
    // that it was really read.
    const TabellaRun run = Tabella({"render", reading, "-o", Path("reading.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile dump(Path(QStringLiteral("reading.txt")));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dump.readAll().contains("\"Fish number 3\""));
}

// --var sets a report variable for the run: a memo prints it and the query
// parameter of its name is bound to it, never pasted into the SQL.
TEST_F(CommandLineTest, VariablesFromTheCommandLineReachMemosAndQueryParameters)
{
    // This test loads a file that holds a TfrxDBDataset in its own process, which
    // SaveReportWithStoredDataSet does not do, so the data classes are registered before the load.
    RegisterDataClasses();
    const QString database = MakeDatabase(3);
    TfrxReport report;
    // The report's own data set runs its query as the report is prepared.
    LoadReportFromFile(report, SaveReportWithStoredDataSet(QStringLiteral("from.tbr"), database,
                                                           QStringLiteral("SELECT Name FROM Fish WHERE Id >= :FirstId ORDER BY Id")));
    // Saved with the report as its default, which the case without --var has to print and use.
    report.SetVariable(QStringLiteral("FirstId"), QStringLiteral("1"));
    auto* title = new TfrxReportTitle(report.Pages().first());
    title->SetName(QStringLiteral("Title"));
    title->SetBounds(0, 0, 500, 20);
    TestReport::AddMemo(title, QStringLiteral("TitleMemo"), QStringLiteral("from [FirstId]"));
    const QString path = Path(QStringLiteral("from.tbr"));
    SaveReportToFile(report, path);
    const QStringList data;
    // Besides the plain case these fix three rules: a name matches whatever its case, the last of
    // several values for a name wins, and the value begins after the first equals sign, so
    // "FirstId=1 OR 1=1" keeps its second one as part of the text.
    const struct {
        QStringList variables;
        const char* title;
        int fish;  // the first fish printed; 0 for none
    } cases[] = {
        {{}, "from 1", 1},  // the value stored with the report
        {{"--var", "FirstId=3"}, "from 3", 3},
        {{"--var", "firstid=2"}, "from 2", 2},
        {{"--var", "FirstId=1", "--var", "FirstId=2"}, "from 2", 2},
        // Text compares above every number in SQLite: spliced in, it would list every fish.
        {{"--var", "FirstId=1 OR 1=1"}, "from 1 OR 1=1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variables.join(u' ').toStdString());
        const TabellaRun run = Tabella(QStringList{"render", path, "-o", Path("from.txt")} + data + c.variables);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QFile dump(Path(QStringLiteral("from.txt")));
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(dump.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.title)))) << text.toStdString();
        // The query lists the fish from FirstId up, so for 2 fish 1 must be absent and fish 2 and
        // 3 present. A case with 0 expects none of the three.
        for (int fish = 1; fish <= 3; ++fish)
            EXPECT_EQ(text.contains(QStringLiteral("\"Fish number %1\"").arg(fish)), c.fish > 0 && fish >= c.fish)
                << fish;
    }
    // A name another object of the report has is refused.
    const TabellaRun clash = Tabella(QStringList{"render", path, "-o", Path("from.txt"), "--var", "TitleMemo=1"} + data);
    // The clash is a usage error, code 2, and is found although the argument is well formed: it
    // takes the loaded report to know that TitleMemo is taken.
    EXPECT_EQ(clash.exitCode, 2);
    EXPECT_TRUE(clash.err.contains(QStringLiteral("an object of the report has that name"))) << clash.err.toStdString();
}

// --db offers every table and view under its own name, however it is spelt;
// an unknown name is answered with the names there are.
TEST_F(CommandLineTest, EveryTableOfADatabaseIsOffered)
{
    const QString database = Path(QStringLiteral("shop.db"));
    // The helper's result is compared with an empty text, so a failing statement shows its message
    // in the test log. In SQL a quote inside a quoted name is doubled: "say ""cheese""" is the
    // table called say "cheese".
    ASSERT_EQ(WriteTestDatabase(database, {"CREATE TABLE \"Order Details\" (Name TEXT)",
                                           "INSERT INTO \"Order Details\" VALUES ('two apples')",
                                           "CREATE TABLE \"say \"\"cheese\"\"\" (Name TEXT)",
                                           "INSERT INTO \"say \"\"cheese\"\"\" VALUES ('gouda')",
                                           "CREATE TABLE \"x; DROP TABLE Fish\" (Name TEXT)",
                                           "INSERT INTO \"x; DROP TABLE Fish\" VALUES ('hostile')",
                                           "CREATE VIEW \"2024 sales\" AS SELECT 'view row' AS Name"})
                  .toStdString(),
              "");
    // These names work only if they are quoted when the query is built: they hold a space, quotes,
    // a semicolon with a statement after it, or begin with a digit. Each table has one row with a
    // text of its own, so the output shows which one was read.
    const struct {
        const char* dataSet;
        const char* text;
    } cases[] = {
        {"Order Details", "two apples"},
        {"say \"cheese\"", "gouda"},
        {"x; DROP TABLE Fish", "hostile"},
        {"2024 sales", "view row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataSet);
        const QString report = SaveFishReport(QStringLiteral("shop.tbr"), QString::fromUtf8(c.dataSet), QStringLiteral("Name"));
        const TabellaRun run = Tabella({"render", report, "-o", Path("shop.txt"), "--db", database});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QFile dump(Path(QStringLiteral("shop.txt")));
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(dump.readAll()).contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.text))));
    }
    const QString unknown = SaveFishReport(QStringLiteral("unknown.tbr"), QStringLiteral("Orders"), QStringLiteral("Name"));
    const TabellaRun run = Tabella({"render", unknown, "-o", Path("unknown.txt"), "--db", database});
    // The report's data set is looked up while it is prepared, so an unknown name is a report
    // error, code 1, and not an input error.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("unknown data set \"Orders\"; the data sets are")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("\"Order Details\""))) << run.err.toStdString();
}

// Tests the limit on both sides of the row count: with 60 rows a limit of 59 stops the report and
// a limit of 60 lets it through, so the limit itself is still allowed.
TEST_F(CommandLineTest, ARowLimitStopsTheReportByName)
{
    const QString database = MakeDatabase(60);
    const QString report = SaveFishReport(QStringLiteral("fish.tbr"), QStringLiteral("Fish"), QStringLiteral("Name"));
    const TabellaRun over = Tabella({"render", report, "-o", Path("over.txt"), "--db", database, "--max-rows", "59"});
    EXPECT_EQ(over.exitCode, 1);
    EXPECT_TRUE(over.err.contains(QStringLiteral("Data set \"Fish\": the query returns more than 59 rows")))
        << over.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("over.txt"))));
    const TabellaRun exact = Tabella({"render", report, "-o", Path("exact.txt"), "--db", database, "--max-rows", "60"});
    EXPECT_EQ(exact.exitCode, 0) << exact.err.toStdString();

    // An endless query stops at the default limit instead of filling memory.
    const TabellaRun endless =
        Tabella({"render", report, "-o", Path("endless.txt"), "--db", database, "--dataset",
                 "Fish=WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x AS Name FROM n"});
    EXPECT_EQ(endless.exitCode, 1);
    EXPECT_TRUE(endless.err.contains(QStringLiteral("Data set \"Fish\": the query returns more than 1000000 rows")))
        << endless.err.toStdString();
}

// Every output format under a file-size limit (as `ulimit -f` sets it): the
// command exits 4 naming the file and the reason, claims nothing on standard
// output, and the files it would have replaced keep their bytes.
TEST_F(CommandLineTest, OutputOverAFileSizeLimitExitsFourAndKeepsTheOldFiles)
{
    const QString database = MakeDatabase(60);
    const QString report = SaveFishReport(QStringLiteral("fish.tbr"), QStringLiteral("Fish"), QStringLiteral("Name"));
    // For PNG the files kept and the file named in the message differ from the name given with -o:
    // both old pages must survive, and the first page is the one that fails.
    const struct {
        const char* output;
        QStringList kept;
        const char* failing;
    } cases[] = {
        {"fish.pdf", {"fish.pdf"}, "fish.pdf"},
        {"fish.txt", {"fish.txt"}, "fish.txt"},
        {"fish.html", {"fish.html"}, "fish.html"},
        {"fish.xlsx", {"fish.xlsx"}, "fish.xlsx"},
        {"fish.rtf", {"fish.rtf"}, "fish.rtf"},
        {"fish.png", {"fish-1.png", "fish-2.png"}, "fish-1.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        for (const QString& name : c.kept)
            ASSERT_TRUE(PutFileBytes(Path(name), "old " + name.toUtf8()));
        const TabellaRun run = RunProgram({"render", report, "-o", Path(c.output), "--db", database}, [] {
            // The soft limit is 1024 bytes. Going over it raises SIGXFSZ, whose default action
            // ends the process; the write fails with "File too large" only if the signal is
            // ignored or handled. A command that let the signal through would show as -1 here, not
            // 4.
            const rlimit limit{1024, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        EXPECT_EQ(run.exitCode, 4) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Cannot write %1: File too large").arg(Path(c.failing))))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        for (const QString& name : c.kept)
            EXPECT_TRUE(HoldsBytes(Path(name), "old " + name.toUtf8()));
    }
    // Looks for hidden files after all formats have run, since a temporary file abandoned by a
    // failed write would not be seen by the checks on the old files.
    for (const QString& file : FilesIn(dir.path()))
        EXPECT_FALSE(file.startsWith(QLatin1Char('.'))) << "left behind: " << file.toStdString();
}

// A full disk: a tiny file system, mounted where the system lets an ordinary
// user do so in a namespace of its own, is filled before the render.
TEST_F(CommandLineTest, OutputOnAFullDiskExitsFourAndKeepsTheOldFile)
{
    const QString database = MakeDatabase(60);
    const QString report = SaveFishReport(QStringLiteral("fish.tbr"), QStringLiteral("Fish"), QStringLiteral("Name"));
    const QString old = Path(QStringLiteral("old.pdf"));
    ASSERT_TRUE(PutFileBytes(old, "%PDF- the old document\n"));
    const QString mount = Path(QStringLiteral("disk"));
    // The directory has to exist before the script runs, as mount needs a mount point.
    ASSERT_TRUE(QDir().mkpath(mount));
    // sh -c SCRIPT sh DISK OLD COMMAND...
    const QString script = QStringLiteral(
        "disk=$1 old=$2\n"
        "shift 2\n"
        "mount -t tmpfs -o size=64k tmpfs \"$disk\" || exit 97\n"
        "cp \"$old\" \"$disk/out.pdf\" && { cat /dev/zero > \"$disk/filler\"; } 2>/dev/null\n"
        "\"$@\"\n"
        "code=$?\n"
        "cmp -s \"$old\" \"$disk/out.pdf\" && echo same\n"
        "ls -A \"$disk\"\n"
        "exit $code\n");
    // The "sh" after the script becomes its $0, so that the mount point arrives as $1 and the old
    // file as $2. Mapping the user to root inside the new namespace is what permits the mount.
    const TabellaRun run = RunProgram({"--user", "--map-root-user", "--mount", "sh", "-c", script, "sh", mount, old,
                                       kTabella, "render", report, "-o", mount + "/out.pdf", "--db", database},
                                      {}, QStringLiteral("unshare"));
    // A system may forbid such namespaces or lack unshare, which gives -1 because it cannot start.
    // These say nothing about the program under test, so the test is skipped and does not fail.
    if (run.exitCode == 97 || run.exitCode == -1 || run.err.contains(QStringLiteral("unshare:")))
        GTEST_SKIP() << "no tmpfs can be mounted here: " << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 4) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Cannot write %1/out.pdf: No space left on device").arg(mount)))
        << run.err.toStdString();
    // The whole output is compared: the old file unchanged, then the two files in the order ls
    // sorts them. A temporary file left on the disk or a success message from the command would
    // add a line.
    EXPECT_EQ(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList({"same", "filler", "out.pdf"}));
}

// A page of its own size with the paper number left at A4's prints on its
// own size: the engine's copy of the page keeps it.
TEST_F(CommandLineTest, ACustomPaperSizeIsPrintedAsItIs)
{
    QString report;
    {
        TestReport t;
        // The width and height are set without touching the paper number, in contrast to the A3
        // report above, which sets it to custom first.
        t.page->SetPaperWidth(100);
        t.page->SetPaperHeight(150);
        auto* title = t.AddBand<TfrxReportTitle>(QStringLiteral("ReportTitle1"), 0, 20);
        TestReport::AddMemo(title, QStringLiteral("Memo1"), QStringLiteral("100 x 150"));
        report = Path(QStringLiteral("paper.tbr"));
        SaveReportToFile(*t.report, report);
    }
    const TabellaRun run = Tabella({"render", report, "-o", Path("paper.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile dump(Path(QStringLiteral("paper.txt")));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    // The dump gives the page in units of 1/96 inch: 100 mm / 25.4 * 96 is 377.95 and 150 mm gives
    // 566.93.
    EXPECT_EQ(dump.readLine().trimmed(), QByteArray("Page 1 377.95 x 566.93"));
}

// A stored demo report with a text table and script events, as users render it.
// A stored demo report names an OnGetCellText procedure its script lacks:
// the report prints as before (the event does nothing) and says so.
TEST_F(CommandLineTest, AnEventWithoutItsProcedureIsAWarningOnly)
{
    const QString report = QStringLiteral(TABELLA_SOURCE_DIR "/demo/reports/CustomDBTextDemoReport.tbr");
    if (!QFile::exists(report))
        GTEST_SKIP() << "no stored demo report";
    const TabellaRun run = Tabella({"render", report, "--demo-data", "-o", Path("fish.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral(
        "tabella render: warning: DataTable.OnGetCellText names the procedure DataTableOnGetCellText, which the "
        "script does not contain; the event does nothing")))
        << run.err.toStdString();
    // Counting the warnings makes sure that the event is reported once and not again for each cell
    // or page, and that the demo report raises no other.
    EXPECT_EQ(run.err.count(QStringLiteral("warning:")), 1) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("fish.txt"))));
}

// The script check's warnings are said on standard error; the report prints.
TEST_F(CommandLineTest, ScriptWarningsDoNotStopTheReport)
{
    TestReport t;
    auto* title = t.AddBand<TfrxReportTitle>(QStringLiteral("Title"), 0, 20);
    TfrxMemoView* memo = TestReport::AddMemo(title, QStringLiteral("TitleMemo"), QStringLiteral("[Twice(2)]"));
    memo->SetOnBeforePrint(QStringLiteral("Shade"));
    t.report->SetScriptText(QStringLiteral("function Twice(N: Integer): Integer;\nbegin\nend;\n"
                                           "procedure Shade(var Sender: TfrxMemoView);\nbegin\nend;\n"
                                           "begin\nend."));
    const QString path = Path(QStringLiteral("warned.tbr"));
    SaveReportToFile(*t.report, path);
    const TabellaRun run = Tabella({"render", path, "-o", Path("warned.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err.count(QStringLiteral("tabella render: warning: script: Строка ")), 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Строка 1, столбец 10: предупреждение: функция 'Twice' не задаёт значение Result")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("процедура 'Shade' не подходит к событию OnBeforePrint объекта TitleMemo")))
        << run.err.toStdString();
    QFile dump(Path(QStringLiteral("warned.txt")));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    // Twice was still called: a result that was not set prints as 0 for an Integer function.
    EXPECT_TRUE(dump.readAll().contains("\"0\""));
}

// Renders a stored report whose table is filled by its script and checks the order of the cells in
// the dump. It is skipped where the demo report is not present.
TEST_F(CommandLineTest, RendersAStoredTableReport)
{
    const QString report = QStringLiteral(TABELLA_SOURCE_DIR "/demo/reports/CustomTextDemoReport.tbr");
    if (!QFile::exists(report))
        GTEST_SKIP() << "no stored demo report";
    const TabellaRun run = Tabella({"render", report, "-o", Path("text.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile dump(Path(QStringLiteral("text.txt")));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(dump.readAll()).split(QLatin1Char('\n'));
    // With a regular expression indexOf() wants the whole line to match, hence the two leading
    // spaces and the ".*" for the rest of it. The result is -1 when there is no such line, which
    // the next check turns into a failure before the index is used.
    const qsizetype table = lines.indexOf(QRegularExpression(QStringLiteral("  TfrxTableView frxTableView1 .*")));
    ASSERT_GE(table, 0);
    // The cells follow the table's line directly, indented by four spaces. The first number of the
    // text changes fastest, so "1-0" comes before "0-1".
    EXPECT_EQ(lines.mid(table + 1, 4), QStringList({"    \"0-0\"", "    \"1-0\"", "    \"0-1\"", "    \"1-1\""}));
}

} // namespace
