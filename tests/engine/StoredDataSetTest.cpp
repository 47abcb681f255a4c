// Data sets stored in a report file: reading the file runs no query, and
// preparing the report opens those stored as open.

#include "../support/TestDatabase.h"
#include "EngineTestSupport.h"
#include "host/core/ReportFile.h"
#include "host/data/DBDataset.h"
#include "host/engine/EngineErrors.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/core/ReportVariable.h"
#include "host/engine/ReportEngine.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test its own temporary folder with a small database of two records, Apple and Pear.
// StoredReport adds a report that has gone through XML, so that the tests see a data set in the
// state that reading a file leaves it in.
class StoredDataSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeHost();
        // A failed ASSERT in SetUp makes the framework skip the test body, so no test runs without
        // its folder or database.
        ASSERT_TRUE(dir.isValid());
        database = dir.filePath(QStringLiteral("shop.db"));
        ASSERT_EQ(WriteTestDatabase(database, {"CREATE TABLE Items (Id INTEGER, Name TEXT)",
                                               "INSERT INTO Items VALUES (1, 'Apple'), (2, 'Pear')"})
                      .toStdString(),
                  "");
    }

    // A report holding an open data set "Items" over DatabaseFile, read by a
    // memo on the title band (outside any data band), saved and read back.
    std::unique_ptr<TfrxReport> StoredReport(const QString& databaseFile)
    {
        // This report dies with the function. What the caller gets was built from the XML alone,
        // so nothing can reach it from the open data set except through the file.
        TestReport t;
        auto* items = new TfrxDBDataset(t.report.get());
        items->SetName(QStringLiteral("ItemsSet"));
        items->SetUserName(QStringLiteral("Items"));
        items->SetDatabaseName(database);
        items->SetTableName(QStringLiteral("Items"));
        items->Open();
        // Open needs a database that exists, so the data set is opened on the real one and pointed
        // at databaseFile afterwards. That way the file can say "open" about a database that is
        // missing.
        items->SetDatabaseName(databaseFile);
        auto* title = t.AddBand<TfrxReportTitle>(QStringLiteral("Title"), 0, 20);
        auto* memo = TestReport::AddMemo(title, QStringLiteral("FirstItem"), {});
        memo->SetDataSetName(QStringLiteral("Items"));
        memo->SetDataField(QStringLiteral("Name"));
        const QByteArray xml = SaveReportToXml(*t.report);
        // Guards the premise of the tests: had changing the database name stored the data set as
        // closed, preparing the report would have nothing to open.
        EXPECT_TRUE(xml.contains("Active=\"True\""));

        auto loaded = std::make_unique<TfrxReport>();
        LoadReportFromXml(*loaded, xml);
        return loaded;
    }

    static TfrxDBDataset* ItemsOf(const TfrxReport& report)
    {
        // The lookup goes by user name, "Items", not by the component name "ItemsSet". The cast
        // gives null when nothing is found or the class differs, so callers check for null first.
        return qobject_cast<TfrxDBDataset*>(report.FindDataSet(QStringLiteral("Items")));
    }

    QTemporaryDir dir;
    QString database;
};

TEST_F(StoredDataSet, OpensWhenTheReportIsPrepared)
{
    const auto report = StoredReport(database);
    TfrxDBDataset* items = ItemsOf(*report);
    ASSERT_NE(items, nullptr);
    // Active carries the state stored in the file, IsOpen tells whether the query has run. After
    // loading they differ, and that difference is what is checked here.
    EXPECT_TRUE(items->Active());
    EXPECT_FALSE(items->IsOpen());

    const auto prepared = PrepareReport(*report);
    // The engine prepares a copy: the copy's data set ran the query, the
    // report's own stays as reading the file left it.
    EXPECT_FALSE(items->IsOpen());
    ASSERT_NE(prepared->SourceReport(), nullptr);
    TfrxDBDataset* used = ItemsOf(*prepared->SourceReport());
    ASSERT_NE(used, nullptr);
    EXPECT_TRUE(used->IsOpen());
    QStringList texts;
    for (TfrxView* view : prepared->Page(0)->Views())
        if (auto* memo = qobject_cast<TfrxMemoView*>(view))
            texts.append(memo->Text());
    // The memo stands outside a data band, so it shows the record the data set is on after
    // opening, the first. Pear must not appear.
    EXPECT_EQ(texts, QStringList{QStringLiteral("Apple")});
}

TEST_F(StoredDataSet, AFailingStoredDataSetFailsThePreparationByName)
{
    const QString missing = dir.filePath(QStringLiteral("gone.db"));
    std::unique_ptr<TfrxReport> report;
    // The variable is declared outside the macro, because the assignment runs in a block of its
    // own and the report is needed below.
    ASSERT_NO_THROW(report = StoredReport(missing));  // reading the file tries nothing
    try {
        PrepareReport(*report);
        // Reached only if nothing was thrown; without it a preparation that succeeds would pass
        // unnoticed.
        ADD_FAILURE() << "prepared";
    } catch (const EReportError& e) {
        // Two names are involved: the exception carries the component name, while its message
        // quotes the user name that bands and memos refer to.
        EXPECT_EQ(e.ObjectName(), QStringLiteral("ItemsSet"));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"Items\""))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("gone.db"))) << e.Message().toStdString();
    }
    // Opening a database file that does not exist can create an empty one; the failed preparation
    // must not leave such a file.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(StoredDataSet, UnknownDataSetMessageNamesTheKnownOnes)
{
    const auto report = StoredReport(database);
    auto* page = report->Pages().first();
    // The band goes on the page of the loaded report and asks for a user name that no data set
    // has. The message must start with the band's name, so that the user can find the object to
    // correct.
    auto* data = new TfrxMasterData(page);
    data->SetName(QStringLiteral("MasterData1"));
    data->SetDataSetName(QStringLiteral("Whales"));
    try {
        PrepareReport(*report);
        ADD_FAILURE() << "prepared";
    } catch (const EReportError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("MasterData1: unknown data set \"Whales\"")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("the data sets are \"Items\""))) << e.Message().toStdString();
    }
}

// A data band over a query of Items; its memo prints each record's Name.
std::unique_ptr<TfrxReport> QueryReport(const QString& database, const QString& sql)
{
    // Unlike StoredReport, this one neither opens the data set nor goes through XML: the query
    // first runs when the report is prepared.
    TestReport t;
    auto* items = new TfrxDBDataset(t.report.get());
    items->SetName(QStringLiteral("ItemsSet"));
    items->SetUserName(QStringLiteral("Items"));
    items->SetDatabaseName(database);
    items->SetSQL(sql);
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("MasterData1"), 0, 20);
    data->SetDataSetName(QStringLiteral("Items"));
    auto* memo = TestReport::AddMemo(data, QStringLiteral("ItemName"), {});
    memo->SetDataSetName(QStringLiteral("Items"));
    memo->SetDataField(QStringLiteral("Name"));
    // The report is a member of a local object, which a return statement does not move by itself,
    // and a unique_ptr cannot be copied.
    return std::move(t.report);
}

// Collects texts page by page in the order of the views. A prepared report without pages gives an
// empty list.
QStringList MemoTexts(const TfrxPreparedReport& prepared)
{
    QStringList texts;
    for (int i = 0; i < prepared.PageCount(); ++i)
        for (TfrxView* view : prepared.Page(i)->Views())
            if (auto* memo = qobject_cast<TfrxMemoView*>(view))
                texts.append(memo->Text());
    return texts;
}

TEST_F(StoredDataSet, QueryParametersTakeTheReportVariablesOfTheirNames)
{
    const auto report = QueryReport(database, QStringLiteral("SELECT Name FROM Items WHERE Id >= :FirstId"));
    // Names are matched without regard to case.
    report->SetVariable(QStringLiteral("firstid"), QStringLiteral("2"));
    EXPECT_EQ(MemoTexts(*PrepareReport(*report)), QStringList{QStringLiteral("Pear")});
    // Without a value the preparation fails, naming the data set and the parameter.
    delete report->FindVariable(QStringLiteral("FirstId"));
    report->FindDataSet(QStringLiteral("Items"))->Close();
    try {
        PrepareReport(*report);
        ADD_FAILURE() << "prepared";
    } catch (const EReportError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Data set \"Items\": the query parameter \":FirstId\" has no value")))
            << e.Message().toStdString();
    }
}

TEST_F(StoredDataSet, ACancelStopsAQueryStillComputing)
{
    // Sorting an endless series returns no row before it ends.
    const auto report = QueryReport(
        database, QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                                 "SELECT x AS Name FROM n ORDER BY x DESC"));
    // Should the cancel not reach the query, the time limit ends the test.
    const TfrxQueryLimits saved = TfrxDBDataset::Limits();
    // The limits are static and so shared with the other tests. They are put back right after the
    // preparation and before the first ASSERT, which would leave the function early;
    // EXPECT_NO_THROW keeps an exception from skipping that step.
    TfrxQueryLimits limits = saved;
    limits.maxSeconds = 20;
    TfrxDBDataset::SetLimits(limits);
    QElapsedTimer clock;
    clock.start();
    TfrxPrepareOptions options;
    // Turns true after 300 ms and stays true, so it does not matter how often or when it is asked.
    options.cancelRequested = [&] { return clock.elapsed() > 300; };
    std::unique_ptr<TfrxPreparedReport> prepared;
    EXPECT_NO_THROW(prepared = PrepareReport(*report, options));
    TfrxDBDataset::SetLimits(saved);
    ASSERT_TRUE(prepared);
    EXPECT_TRUE(prepared->Cancelled());
    // The bound lies between the cancel at 0.3 seconds and the time limit at 20, so a query ended
    // by the limit fails here.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(MemoTexts(*prepared).isEmpty());
}

} // namespace
