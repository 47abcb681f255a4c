// The four demo data sets over the generated sample database, checked against
// the records the generator was given.

#include "DataTestSupport.h"
#include "demo/data/DemoRecords.h"
#include "host/base/Errors.h"
#include "host/data/DemoDataSets.h"
#include "host/data/SqlConnection.h"
#include "host/data/SqliteDataSets.h"
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {
// Compares the four demo data sets with the record lists the database was generated from: counts
// for each set, single values for fish and events. The fixture creates the sets anew for each test
// and owns them; Get looks one up by user name, and the tests then step through it with First,
// Next and Eof. The category query is compared with the plain BioLife table, as it must hold the
// same records in another order. The tests without the fixture cover the choice of the database
// path and a missing file.
class DemoDataSetsTest : public ::testing::Test {
protected:
    // The sets that start active are opened here, so a missing database throws now and the test
    // body does not run.
    void SetUp() override { m_dataSets = CreateDemoDataSets(DemoDatabase()); }

    // The reference stays valid only while m_dataSets holds the set. An unknown name throws, so a
    // typing error fails the test with that name in the message.
    TfrxDBDataset& Get(const char* userName)
    {
        for (auto& ds : m_dataSets)
            if (ds->UserName() == QString::fromUtf8(userName))
                return *ds;
        throw Exception(QStringLiteral("no demo data set ") + QString::fromUtf8(userName));
    }

    std::vector<std::unique_ptr<TfrxDBDataset>> m_dataSets;
};

TEST_F(DemoDataSetsTest, FourDataSetsWithTheirNamesStateAndRecordCounts)
{
    struct Case {
        const char* userName;
        const char* componentName;
        bool active;
        size_t records;
    };
    // The order matters, since the sets are compared by index. Customers is the one that starts
    // closed.
    const Case cases[] = {
        {"BioLife", "frxDBDataset1", true, FishRecords().size()},
        {"Events", "frxDBDataset2", true, EventRecords().size()},
        {"Biolife query", "dsBiolifeQuery", true, FishRecords().size()},
        {"Customers", "frxDBDataset3", false, CustomerRecords().size()},
    };
    // Stops the test on a wrong count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(m_dataSets.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].userName);
        TfrxDBDataset& ds = *m_dataSets[i];
        EXPECT_EQ(ds.UserName(), QString::fromUtf8(cases[i].userName));
        EXPECT_EQ(ds.Name(), QString::fromUtf8(cases[i].componentName));
        EXPECT_EQ(ds.Active(), cases[i].active);
        EXPECT_EQ(TfrxDataSet::FindGlobal(ds.UserName()), &ds);
        ds.First();  // opens the closed one
        EXPECT_TRUE(ds.Active());
        EXPECT_EQ(size_t(ds.RecordCount()), cases[i].records);
        // Counts by moving the cursor, so RecordCount and the walk have to agree with the source
        // independently.
        EXPECT_EQ(size_t(Walk(ds, ds.FieldNames().first()).size()), cases[i].records);
    }
    // One connection to the file serves all four.
    EXPECT_EQ(TfrxSqlConnection::UseCount(SqliteConnectionName(DemoDatabase())), 4);
}

TEST_F(DemoDataSetsTest, BioLifeHoldsTheSourceRecordsInTheirOrder)
{
    TfrxDBDataset& bio = Get("BioLife");
    EXPECT_EQ(bio.FieldNames(), (QStringList{"Species No", "Category", "Common_Name", "Species Name",
                                             "Length (cm)", "Notes", "Graphic"}));
    const auto fish = FishRecords();
    int i = 0;
    for (bio.First(); !bio.Eof(); bio.Next(), ++i) {
        // Guards fish[i] against surplus rows; the comparison after the loop catches missing ones.
        ASSERT_LT(size_t(i), fish.size());
        SCOPED_TRACE(fish[i].commonName);
        EXPECT_EQ(bio.Value("Species No").toInt(), fish[i].speciesNo);
        EXPECT_EQ(bio.Value("Category").toString(), QString::fromUtf8(fish[i].category));
        EXPECT_EQ(bio.Value("Common_Name").toString(), QString::fromUtf8(fish[i].commonName));
        // Written in lower case on purpose: the column is "Species Name", so field lookup must
        // ignore case.
        EXPECT_EQ(bio.Value("species name").toString(), QString::fromUtf8(fish[i].speciesName));
        EXPECT_DOUBLE_EQ(bio.Value("Length (cm)").toDouble(), fish[i].lengthCm);
        EXPECT_EQ(bio.Value("Notes").toString(), QString::fromUtf8(fish[i].notes));
        const QVariant graphic = bio.Value("Graphic");
        // A blob has to arrive as raw bytes; converted to text, the PNG data would be damaged.
        EXPECT_EQ(graphic.typeId(), QMetaType::QByteArray);
        const QImage picture = QImage::fromData(graphic.toByteArray(), "PNG");
        // Data that cannot be decoded gives a null image of size 0 x 0, so this also checks that
        // the PNG is readable.
        EXPECT_EQ(picture.size(), QSize(170, 130));
    }
    EXPECT_EQ(size_t(i), fish.size());
}

TEST_F(DemoDataSetsTest, CategoriesRepeatAndTheQueryOrdersThem)
{
    const QVariantList tableOrder = Walk(Get("BioLife"), QStringLiteral("Category"));
    const QVariantList queryOrder = Walk(Get("Biolife query"), QStringLiteral("Category"));
    QStringList table, query;
    for (const QVariant& v : tableOrder)
        table.append(v.toString());
    for (const QVariant& v : queryOrder)
        query.append(v.toString());

    QStringList sorted = table;
    std::stable_sort(sorted.begin(), sorted.end());
    // If the table were already sorted, the query could return it unchanged and the comparison
    // would prove nothing.
    EXPECT_NE(table, sorted) << "the table must not already be in category order";
    EXPECT_TRUE(std::is_sorted(query.begin(), query.end()));
    EXPECT_EQ(query, sorted);
    // Demands more than two records per category on average: 10 records, for example, could have
    // at most 4 categories.
    EXPECT_LT(QSet<QString>(table.begin(), table.end()).size(), table.size() / 2);

    // The same records, only reordered.
    QVariantList tableIds = Walk(Get("BioLife"), QStringLiteral("Species No"));
    QVariantList queryIds = Walk(Get("Biolife query"), QStringLiteral("Species No"));
    // QVariant has no less-than operator in Qt 6, so the numbers are compared as int.
    auto byInt = [](const QVariant& a, const QVariant& b) { return a.toInt() < b.toInt(); };
    std::sort(tableIds.begin(), tableIds.end(), byInt);
    std::sort(queryIds.begin(), queryIds.end(), byInt);
    EXPECT_EQ(tableIds, queryIds);
}

TEST_F(DemoDataSetsTest, EventsHaveIsoDatesTimesAndPhotos)
{
    TfrxDBDataset& events = Get("Events");
    const auto source = EventRecords();
    int i = 0;
    for (events.First(); !events.Eof(); events.Next(), ++i) {
        SCOPED_TRACE(source[i].name);
        EXPECT_EQ(events.Value("Event_No").toInt(), source[i].eventNo);
        EXPECT_EQ(events.Value("Event_Name").toString(), QString::fromUtf8(source[i].name));
        EXPECT_TRUE(QDate::fromString(events.Value("Event_Date").toString(), Qt::ISODate).isValid());
        // The format asks for two digits on each side and nothing after them, so "9:30" or a time
        // with seconds would be invalid.
        EXPECT_TRUE(QTime::fromString(events.Value("Event_Time").toString(), QStringLiteral("hh:mm")).isValid());
        EXPECT_EQ(events.Value("Event_Description").toString(), QString::fromUtf8(source[i].description));
        const QImage photo = QImage::fromData(events.Value("Event_Photo").toByteArray(), "PNG");
        EXPECT_FALSE(photo.isNull());
    }
    EXPECT_EQ(size_t(i), source.size());
}

TEST_F(DemoDataSetsTest, PicturesDifferFromRecordToRecord)
{
    const QVariantList graphics = Walk(Get("BioLife"), QStringLiteral("Graphic"));
    QSet<QByteArray> distinct;
    for (const QVariant& g : graphics)
        distinct.insert(g.toByteArray());
    // The set drops equal pictures, so equal sizes mean that no two records share one.
    EXPECT_EQ(distinct.size(), graphics.size());
}

TEST_F(DemoDataSetsTest, OwnedByAComponentWhenAdded)
{
    // Releases the fixture's sets first, so that the added ones do not meet others with the same
    // user names.
    m_dataSets.clear();
    TfrxComponent owner;
    // These pointers are borrowed: the sets are children of owner and must not be deleted here.
    const QList<TfrxDBDataset*> added = AddDemoDataSets(&owner, DemoDatabase());
    ASSERT_EQ(added.size(), 4);
    for (TfrxDBDataset* ds : added)
        EXPECT_EQ(ds->Parent(), &owner);
    EXPECT_EQ(owner.Objects().size(), 4);
}

TEST(DemoDatabasePath, EnvironmentFirstThenBesideTheExecutables)
{
    // The environment belongs to the whole process, so the value is put back at the end. An unset
    // variable reads as empty and is then left unset.
    const QByteArray saved = qgetenv("TABELLA_DEMO_DB");
    qputenv("TABELLA_DEMO_DB", "/somewhere/else.db");
    EXPECT_EQ(DefaultDemoDatabasePath(), QStringLiteral("/somewhere/else.db"));
    qunsetenv("TABELLA_DEMO_DB");
    // cleanPath resolves the step upwards: with the executable in /x/bin the result is
    // /x/demo/demo.db.
    EXPECT_EQ(DefaultDemoDatabasePath(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../demo/demo.db")));
    if (!saved.isEmpty())
        qputenv("TABELLA_DEMO_DB", saved);
}

TEST(DemoDatabasePath, MissingDatabaseIsReportedAndNotCreated)
{
    const QString missing = QDir::tempPath() + QStringLiteral("/tabella-no-such-demo.db");
    QFile::remove(missing);
    try {
        // BioLife starts active and is the first to be opened, so creating the sets already fails
        // and the message names it.
        CreateDemoDataSets(missing);
        FAIL() << "opening a missing database must fail";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"BioLife\""))) << e.what();
        EXPECT_TRUE(e.Message().contains(missing)) << e.what();
    }
    // SQLite by default creates a file that it is asked to open, and an empty database would hide
    // the wrong path.
    EXPECT_FALSE(QFile::exists(missing));
}
} // namespace
