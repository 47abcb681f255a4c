// tabella design and preview run in the test's process with windows driven
// offscreen: they check their arguments, files and data as render does, a
// report that fails before its first page is shown opens no preview and
// exits 1 (one that fails later keeps the pages made and exits 1 too), and
// the data options reach the designer's data tree.

#include "../engine/EngineTestSupport.h"
#include "../support/TestDatabase.h"
#include "Commands.h"
#include "WindowCommands.h"
#include "host/core/ReportFile.h"
#include "host/engine/HostInit.h"
#include "host/ui/DataTree.h"
#include "host/ui/DesignerSettings.h"
#include "host/ui/PreviewWindow.h"
#include "host/ui/ReportDesigner.h"
#include "host/ui/UiErrors.h"
#include "table/TableView.h"
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Notes and closes whatever modal window the command opens.
struct WindowCloser {
    WindowCloser()
    {
        // The command blocks in its window's modal loop, so the window can only be reached from a
        // timer that fires inside that loop. A tick with no modal window, or with one of another
        // type, does nothing. The timer is a member, so the connection ends with the object the
        // lambda points to.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* preview = qobject_cast<TPreviewWindow*>(modal)) {
                previewPages = preview->PageCount();
                suggestedExport = preview->SuggestedExportPath(QStringLiteral("xlsx"));
                preview->accept();
            } else if (auto* designer = qobject_cast<TReportDesigner*>(modal)) {
                ++designers;
                fileName = designer->FileName();
                // Names are appended, never replaced, so a test that opens a second designer has
                // to clear the list first.
                for (int i = 0; i < designer->DataTree()->topLevelItemCount(); ++i)
                    dataSets.append(designer->DataTree()->topLevelItem(i)->text(0));
                designer->reject();
            }
        });
        // It keeps ticking after a window is closed, so one closer serves several commands in a
        // row.
        timer.start(20);
    }
    QTimer timer;
    // Stays -1 until a preview is seen, which tells "no window" from a preview with 0 pages.
    int previewPages = -1;
    QString suggestedExport;
    int designers = 0;
    QString fileName;
    QStringList dataSets;
};

class WindowCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(dir.isValid());
        InitializeHost();
        // The hook points to this fixture, which lives for one test only, so TearDown has to take
        // it out again.
        SetErrorMessageHook([this](QWidget*, const QString& m) { messages.append(m); });
        // The windows read the designer's settings; never the user's.
        DesignerSettings::UseFile(Path(QStringLiteral("designer.conf")));
    }
    void TearDown() override
    {
        SetErrorMessageHook({});
        DesignerSettings::UseFile(QString());
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Returns the full path so that a call can stand directly in a command's argument list.
    QString SaveReport(const QString& name, TfrxReport& report) const
    {
        SaveReportToFile(report, Path(name));
        return Path(name);
    }
    // Two record bands, optionally over a data set and with a table whose
    // text event runs Script's procedure "Text".
    QString SaveListReport(const QString& name, const QString& dataSet = {}, const QString& script = {})
    {
        TestReport t;
        auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("MasterData1"), 0, 40);
        // Two rows of 40 fit on one page, which the preview test counts on.
        data->SetRowCount(2);
        data->SetDataSetName(dataSet);
        TestReport::AddMemo(data, QStringLiteral("Memo1"), QStringLiteral("Строка [Line#]"));
        if (!script.isEmpty()) {
            t.report->SetScriptText(script);
            auto* table = new TfrxTableView(data);
            table->SetName(QStringLiteral("Table1"));
            // 30 high from the top of a band of 40, so the table stays inside its band.
            table->SetBounds(320, 0, 200, 30);
            table->SetOnGetCellText(QStringLiteral("Text"));
        }
        return SaveReport(name, *t.report);
    }

    // Deleted with its files when the fixture goes, so a path from Path() is good for one test
    // only.
    QTemporaryDir dir;
    QStringList messages;
};

TEST_F(WindowCommands, ArgumentAndFileErrorsGiveRendersExitCodesWithoutAWindow)
{
    // A sound report, so each case that names it can fail only for its other arguments.
    const QString good = SaveListReport(QStringLiteral("good.tbr"));
    // A missing report is tried with preview only: design accepts a name with no file yet, as
    // DesignOffersTheDataOfTheOptions shows.
    const struct {
        int (*run)(const QStringList&);
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {RunPreview, {}, kExitUsage},
        {RunPreview, {good, QStringLiteral("--colour")}, kExitUsage},
        {RunDesign, {good, Path(QStringLiteral("other.tbr"))}, kExitUsage},
        {RunPreview, {good, QStringLiteral("--dataset"), QStringLiteral("A=SELECT 1")}, kExitUsage},
        {RunPreview, {good, QStringLiteral("--max-rows"), QStringLiteral("0")}, kExitUsage},
        {RunPreview, {Path(QStringLiteral("missing.tbr"))}, kExitBadInput},
        {RunDesign, {dir.path()}, kExitBadInput},
        {RunDesign, {good, QStringLiteral("--db"), Path(QStringLiteral("none.db"))}, kExitBadInput},
    };
    // Closes a window opened by mistake, so the test fails on the checks below instead of waiting
    // in the modal loop.
    WindowCloser closer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(c.run(c.arguments), c.exitCode);
    }
    EXPECT_EQ(closer.previewPages, -1);
    EXPECT_EQ(closer.designers, 0);
    EXPECT_TRUE(messages.isEmpty()) << "said on standard error, not in boxes";
}

TEST_F(WindowCommands, APreviewThatFailsShowsItsErrorOpensNoWindowAndExitsOne)
{
    if (!HostHasScriptEngine())
        GTEST_SKIP() << "built without a script engine";
    const struct {
        QString report;
        // Regular expressions that must each be found in the one message. The script's faulty
        // assignment is its third line, after "procedure" and "begin", hence "3"; the word before
        // it may be in either language.
        QStringList inMessage;
    } cases[] = {
        {SaveListReport(QStringLiteral("whales.tbr"), QStringLiteral("Whales")), {"MasterData1", "Whales"}},
        // Runs only while the page is drawn, after a preparation without error.
        {SaveListReport(QStringLiteral("types.tbr"), {},
                        QStringLiteral("procedure Text(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; "
                                       "var ACellText: String);\nbegin\n  ACellText := ACellText + 1.5;\nend;\n"
                                       "begin\nend.")),
         {"Table1", "Text", "(line|строка) 3"}},
    };
    WindowCloser closer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report.toStdString());
        // Each case expects exactly one message, so those of the case before must go.
        messages.clear();
        EXPECT_EQ(RunPreview({c.report}), kExitFailed);
        // Fatal, because first() below needs a list that is not empty.
        ASSERT_EQ(messages.size(), 1);
        for (const QString& pattern : c.inMessage)
            EXPECT_TRUE(messages.first().contains(QRegularExpression(pattern))) << messages.first().toStdString();
    }
    EXPECT_EQ(closer.previewPages, -1) << "no half-drawn pages";

    const QString good = SaveListReport(QStringLiteral("good.tbr"));
    // The same closer now does catch a preview, so the -1 above means that none was opened and not
    // that the closer missed it.
    EXPECT_EQ(RunPreview({good}), kExitOk);
    EXPECT_EQ(closer.previewPages, 1);
    // Its exports are suggested beside the report.
    EXPECT_EQ(closer.suggestedExport, Path(QStringLiteral("good.xlsx")));
}

// A script error past the first page: the preview opens on the pages made,
// says the error once (in its box, and on standard error) and exits 1.
TEST_F(WindowCommands, APreviewThatFailsAfterItsFirstPageKeepsItsPagesAndExitsOne)
{
    if (!HostHasScriptEngine())
        GTEST_SKIP() << "built without a script engine";
    TestReport t;
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("MasterData1"), 0, 100);
    // The error comes at row 25 of 40. For two finished pages that row has to fall on the third,
    // which holds while 9 to 12 rows of 100 fit a page; a change of page size or band height can
    // break the count.
    data->SetRowCount(40);
    data->SetOnBeforePrint(QStringLiteral("Check"));
    TestReport::AddMemo(data, QStringLiteral("Memo1"), QStringLiteral("Строка [Line#]"));
    t.report->SetScriptText(QStringLiteral("procedure Check(Sender: TfrxComponent);\nbegin\n"
                                           "  if <Line#> = 25 then\n    raise Exception.Create('запись 25');\n"
                                           "end;\nbegin\nend."));
    const QString report = SaveReport(QStringLiteral("late.tbr"), *t.report);
    // Both values change only when a preview that has finished preparing is seen.
    int pages = -1;
    bool preparing = true;
    // WindowCloser would accept the preview on its first tick, perhaps before row 25 is reached;
    // this timer waits until Preparing() is false.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* preview = qobject_cast<TPreviewWindow*>(QApplication::activeModalWidget());
            preview && !preview->Preparing()) {
            preparing = false;
            pages = preview->PageCount();
            preview->accept();
        }
    });
    // An interval of 0 fires on each pass of the event loop.
    closer.start(0);
    EXPECT_EQ(RunPreview({report}), kExitFailed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("запись 25"))) << messages.first().toStdString();
    EXPECT_FALSE(preparing);
    EXPECT_EQ(pages, 2) << "the pages finished before the one that failed";
}

TEST_F(WindowCommands, DesignOffersTheDataOfTheOptions)
{
    const QString database = Path(QStringLiteral("shop.db"));
    // An empty string means success; otherwise the error text shows up in the failure.
    ASSERT_EQ(WriteTestDatabase(database, {"CREATE TABLE Orders (Id INTEGER, Customer TEXT)",
                                           "CREATE TABLE Items (Id INTEGER)"}),
              QString());
    // Only a name: no file is written, and the designer must still open under it.
    const QString fresh = Path(QStringLiteral("new.tbr"));
    WindowCloser closer;
    EXPECT_EQ(RunDesign({fresh, QStringLiteral("--db"), database}), kExitOk);
    EXPECT_EQ(closer.designers, 1);
    EXPECT_EQ(closer.fileName, fresh);
    EXPECT_TRUE(closer.dataSets.contains(QStringLiteral("Orders"))) << closer.dataSets.join(',').toStdString();
    EXPECT_TRUE(closer.dataSets.contains(QStringLiteral("Items")));

    // Otherwise "Items" from the first run would still be listed and fail the last check on it.
    closer.dataSets.clear();
    // No report is named this time. The data set is called by the text before the equals sign,
    // space included, and once a query is given the plain table Items is no longer offered.
    EXPECT_EQ(RunDesign({QStringLiteral("--db"), database, QStringLiteral("--dataset"),
                         QStringLiteral("Big orders=SELECT * FROM Orders WHERE Id > 10")}),
              kExitOk);
    EXPECT_TRUE(closer.dataSets.contains(QStringLiteral("Big orders")));
    EXPECT_FALSE(closer.dataSets.contains(QStringLiteral("Items")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

} // namespace
