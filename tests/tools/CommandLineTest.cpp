// The tabella command line, run as users run it: help, argument errors, input
// errors with their exit codes and messages, and renders over SQLite data.

#include "../engine/EngineTestSupport.h"
#include "host/core/ReportFile.h"
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TabellaRun {
    int exitCode = -1;
    QString out;
    QString err;
};

TabellaRun Tabella(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(TABELLA_BINARY_DIR "/bin/tabella"), arguments);
    TabellaRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A SQLite file with a table of fish, in insertion order.
    QString MakeDatabase(int rows)
    {
        const QString path = Path(QStringLiteral("fish.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cli-test"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(QStringLiteral("CREATE TABLE Fish (Id INTEGER, Name TEXT)")));
            db.transaction();
            query.prepare(QStringLiteral("INSERT INTO Fish VALUES (?, ?)"));
            for (int i = 1; i <= rows; ++i) {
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
        if (!script.isEmpty())
            t.report->SetScriptText(script);
        auto* footer = t.AddBand<TfrxPageFooter>(QStringLiteral("PageFooter1"), 900, 20);
        TestReport::AddMemo(footer, QStringLiteral("PageMemo"), QStringLiteral("Page [Page#]"));
        auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("MasterData1"), 50, 40);
        data->SetDataSetName(dataSet);
        auto* memo = TestReport::AddMemo(data, QStringLiteral("FishMemo"), {});
        memo->SetDataSetName(dataSet);
        memo->SetDataField(field);
        const QString path = Path(name);
        SaveReportToFile(*t.report, path);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(CommandLineTest, HelpDocumentsTheCommandsAndOptions)
{
    const TabellaRun general = Tabella({QStringLiteral("--help")});
    EXPECT_EQ(general.exitCode, 0);
    EXPECT_TRUE(general.out.contains(QStringLiteral("render")));
    const TabellaRun render = Tabella({QStringLiteral("render"), QStringLiteral("--help")});
    EXPECT_EQ(render.exitCode, 0);
    for (const char* option : {"-o", "--dpi", "--db", "--dataset", "--demo-data", "OUT-1.png"})
        EXPECT_TRUE(render.out.contains(QString::fromLatin1(option))) << option;
    for (const char* command : {"design", "preview"}) {
        EXPECT_TRUE(general.out.contains(QString::fromLatin1(command))) << command;
        const TabellaRun help = Tabella({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.contains(QStringLiteral("--demo-data"))) << command;
    }
}

TEST_F(CommandLineTest, WrongArgumentsAreUsageErrors)
{
    const QString report = SaveFishReport(QStringLiteral("r.tbr"), QStringLiteral("Fish"), QStringLiteral("Name"));
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{}, "Usage"},
        {{"paint"}, "unknown command \"paint\""},
        {{"render"}, "no report file given"},
        {{"render", report}, "no output file given"},
        {{"render", report, "-o", "out.doc"}, ".pdf, .png or .txt"},
        {{"render", report, "-o", "out.pdf", "--dpi", "300"}, "--dpi applies to PNG"},
        {{"render", report, "-o", "out.png", "--dpi", "0"}, "--dpi takes a whole number"},
        {{"render", report, "-o", "out.png", "--dpi", "1201"}, "--dpi takes a whole number from 1 to 1200"},
        {{"render", report, "-o", "out.png", "--dpi"}, "--dpi needs a value"},
        {{"render", report, "-o", "out.pdf", "--dataset", "A=SELECT 1"}, "--dataset needs --db"},
        {{"render", report, "-o", "out.pdf", "--db", "x.db", "--dataset", "=SELECT 1"}, "--dataset"},
        {{"render", report, "-o", "out.pdf", "--colour"}, "unknown option \"--colour\""},
        {{"preview"}, "tabella preview"},
        {{"preview", report, "--colour"}, "unknown option \"--colour\""},
        {{"design", report, "other.tbr"}, "tabella design"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const TabellaRun run = Tabella(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.message))) << run.err.toStdString();
    }
}

TEST_F(CommandLineTest, InputAndReportErrorsNameWhatFailed)
{
    const QString database = MakeDatabase(3);
    QFile broken(Path(QStringLiteral("broken.tbr")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<?xml version=\"1.0\"?>\n<TfrxReport Version=\"1\">\n <TfrxReportPage Name=\"Page1\">\n");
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
        t.report->SetScriptText(QStringLiteral(
            "function Ratio(A: Integer): Integer;\nbegin\n  Result := 10 div A;\nend;\nbegin\nend."));
        auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("MasterData1"), 0, 20);
        data->SetRowCount(2);
        TestReport::AddMemo(data, QStringLiteral("RatioMemo"), QStringLiteral("[Ratio(0)]"));
        failingCall = Path(QStringLiteral("d.tbr"));
        SaveReportToFile(*t.report, failingCall);
    }

    const QString out = Path(QStringLiteral("out.pdf"));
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
        {{"render", noField, "-o", out, "--db", Path("none.db")}, 3, {"none.db"}},
        {{"render", noField, "-o", out, "--db", database, "--dataset", "Fish=SELECT * FROM Nowhere"}, 3, {"Fish"}},
        {{"render", badScript, "-o", out, "--db", database}, 1, {"Script error", "(line|строка) 3"}},
        {{"render", failingCall, "-o", out}, 1, {"RatioMemo", "Ratio", "(line|строка) 3"}},
        {{"render", noDataSet, "-o", Path("no/such/dir/out.pdf"), "--db", database,
          "--dataset", "Whales=SELECT Name FROM Fish"}, 4, {"out.pdf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const TabellaRun run = Tabella(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        for (const QString& pattern : c.inMessage) {
            const QRegularExpression expected(pattern, QRegularExpression::CaseInsensitiveOption);
            EXPECT_TRUE(run.err.contains(expected)) << pattern.toStdString() << " in " << run.err.toStdString();
        }
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(CommandLineTest, RendersQueriesOverASqliteFileToEveryFormat)
{
    const QString database = MakeDatabase(60);
    const QString report = SaveFishReport(QStringLiteral("fish.tbr"), QStringLiteral("Big fish"), QStringLiteral("Name"));
    const QStringList data = {"--db", database, "--dataset", "Big fish=SELECT Name FROM Fish WHERE Id > 10 ORDER BY Id DESC"};

    const TabellaRun text = Tabella(QStringList{"render", report, "-o", Path("fish.txt")} + data);
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    QFile dump(Path(QStringLiteral("fish.txt")));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(dump.readAll());
    qsizetype at = 0;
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
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("fish.png"))));

    // Without --dataset every table is a data set of its own name.
    const QString tables = SaveFishReport(QStringLiteral("tables.tbr"), QStringLiteral("Fish"), QStringLiteral("Name"));
    const TabellaRun pdf = Tabella({"render", tables, "-o", Path("fish.pdf"), "--db", database});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    QFile file(Path(QStringLiteral("fish.pdf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}

TEST_F(CommandLineTest, DemoDataRegistersTheSampleDataSets)
{
    const QString report = SaveFishReport(QStringLiteral("biolife.tbr"), QStringLiteral("Biolife query"),
                                          QStringLiteral("Common_Name"));
    const TabellaRun run = Tabella({"render", report, "-o", Path("biolife.txt"), "--demo-data"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("biolife.txt")));

    // A data set of the user's own under a demo name wins over the demo one.
    const QString database = MakeDatabase(2);
    const QString own = SaveFishReport(QStringLiteral("own.tbr"), QStringLiteral("BioLife"), QStringLiteral("Common_Name"));
    const TabellaRun mixed = Tabella({"render", own, "-o", Path("own.txt"), "--demo-data", "--db", database,
                                      "--dataset", "BioLife=SELECT Name AS Common_Name FROM Fish"});
    ASSERT_EQ(mixed.exitCode, 0) << mixed.err.toStdString();
    QFile dump(Path(QStringLiteral("own.txt")));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dump.readAll().contains("\"Fish number 2\""));
}

// A stored demo report with a text table and script events, as users render it.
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
    const qsizetype table = lines.indexOf(QRegularExpression(QStringLiteral("  TfrxTableView frxTableView1 .*")));
    ASSERT_GE(table, 0);
    EXPECT_EQ(lines.mid(table + 1, 4), QStringList({"    \"0-0\"", "    \"1-0\"", "    \"0-1\"", "    \"1-1\""}));
}

} // namespace
