/*
 * Takes the table module through start-up, use and shut-down, and reads the outcome from the
 * host's shared object registry and resource texts. After InitializeTableObjects both table
 * classes are listed with their pictures and report XML naming them loads; after
 * FinalizeTableObjects the classes leave the list while the hint texts stay. Registry and
 * resources are reached through static calls, so what one test leaves behind is there for the
 * next, and the first test closes with a shut-down. The hint document is checked apart, as one
 * string.
 */
#include "host/core/Registry.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "integration/PropertyHints.h"
#include "integration/TableRegistration.h"
#include "rich/RichTableView.h"
#include "table/TableView.h"
#include <gtest/gtest.h>

namespace {

// Compares meta-object addresses, so an entry for a base or derived class is no match.
bool InPalette(const QMetaObject* meta)
{
    for (const auto& item : TfrxObjectRegistry::Objects())
        if (item.meta == meta)
            return true;
    return false;
}

} // namespace

TEST(Registration, StartUpOffersTheTableAndShutDownTakesItBack)
{
    InitializeTableObjects();
    ASSERT_TRUE(InPalette(&TfrxTableView::staticMetaObject));
    ASSERT_TRUE(InPalette(&TfrxRichTableView::staticMetaObject));
    // Slot 0 takes the text table's picture, slot 1 the formatted table's. Both get filled, since
    // the asserts above have found both classes in the list.
    QImage bitmaps[2];
    for (const auto& item : TfrxObjectRegistry::Objects()) {
        const bool text = item.meta == &TfrxTableView::staticMetaObject;
        if (!text && item.meta != &TfrxRichTableView::staticMetaObject)
            continue;
        SCOPED_TRACE(item.meta->className());
        EXPECT_EQ(item.bitmap.size(), QSize(16, 16));
        EXPECT_EQ(item.bitmap.depth(), 24);
        EXPECT_TRUE(item.category.isEmpty());
        bitmaps[text ? 0 : 1] = item.bitmap;
    }
    // Each with its own picture.
    EXPECT_NE(bitmaps[0], bitmaps[1]);
    EXPECT_EQ(bitmaps[1], RichTableViewBitmap());

    // A report file holding the table loads.
    TfrxReport report;
    LoadReportFromXml(report,
                      "<TfrxReport Version=\"1\"><TfrxReportPage Name=\"Page1\"><TfrxReportTitle "
                      "Name=\"ReportTitle1\" Height=\"100\"><TfrxTableView Name=\"T\" Width=\"300\"/>"
                      "</TfrxReportTitle></TfrxReportPage></TfrxReport>");
    // qobject_cast gives null both for an object that was not found and for one of another class,
    // so one check covers the two.
    EXPECT_NE(qobject_cast<TfrxTableView*>(report.FindObject(QStringLiteral("T"))), nullptr);
    LoadReportFromXml(report,
                      "<TfrxReport Version=\"1\"><TfrxReportPage Name=\"Page1\"><TfrxReportTitle "
                      "Name=\"ReportTitle1\" Height=\"100\"><TfrxRichTableView Name=\"R\" Width=\"300\"/>"
                      "</TfrxReportTitle></TfrxReportPage></TfrxReport>");
    EXPECT_NE(qobject_cast<TfrxRichTableView*>(report.FindObject(QStringLiteral("R"))), nullptr);

    // Hints and signatures are the host's now.
    EXPECT_EQ(TfrxResources::Get(QStringLiteral("propColor.TBorderParams")), "Цвет границ таблицы");
    EXPECT_EQ(TfrxResources::Get(QStringLiteral("propEnabled.TTableRepeatMode")),
              "Указывает включен ли режим повторения таблиц при печати");
    EXPECT_TRUE(TfrxResources::Contains(QStringLiteral("TfrxGetCellTextEvent")));

    FinalizeTableObjects();
    EXPECT_FALSE(InPalette(&TfrxTableView::staticMetaObject));
    EXPECT_FALSE(InPalette(&TfrxRichTableView::staticMetaObject));
    // Shut-down is expected to leave resource texts in place but to drop the text table's picture.
    EXPECT_TRUE(TfrxResources::Contains(QStringLiteral("propOptions")));
    EXPECT_TRUE(TableViewBitmap().isNull());
    InitializeTableObjects(); // a later start-up works again
    EXPECT_TRUE(InPalette(&TfrxTableView::staticMetaObject));
    EXPECT_TRUE(InPalette(&TfrxRichTableView::staticMetaObject));
    FinalizeTableObjects();
}

TEST(Registration, HintDocumentIsOneLineWithTwentyEightHints)
{
    const QString& doc = PropertyHintDocument();
    EXPECT_TRUE(doc.startsWith(QStringLiteral("<?xml version=\"1.1\" encoding=\"utf-8\"?><Resources CodePage=\"1251\">")));
    EXPECT_TRUE(doc.endsWith(QStringLiteral("</Resources> ")));
    EXPECT_FALSE(doc.contains(QLatin1Char('\n')));
    // The count of opening tags catches a hint lost or doubled in the single line.
    EXPECT_EQ(doc.count(QStringLiteral("<StrRes ")), 28);
    // Row count has a hint per class; column count one for every class.
    EXPECT_TRUE(doc.contains(QStringLiteral("Name=\"propRowCount.TfrxTableView\"")));
    EXPECT_TRUE(doc.contains(QStringLiteral("Name=\"propRowCount.TfrxRichTableView\"")));
    EXPECT_TRUE(doc.contains(QStringLiteral("Name=\"propColumnCount\" Text=\"Количество столбцов в таблице\"")));
}
