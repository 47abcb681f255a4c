/*
 * Checks components in memory, without report files: names, positions, links between objects, the
 * designing flag, copied properties and paper, then resource texts and the measuring and drawing
 * of memos. A component joins the tree by being constructed with its parent, so the tree tests
 * build downwards from report to page, band and views. The copying, paper and memo tests use
 * components that stand alone, with no report above them.
 */
#include "host/core/Band.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include "TestObjects.h"
#include "host/canvas/ImageCanvas.h"
#include <gtest/gtest.h>

TEST(ComponentModel, UniqueNamesTakeTheSmallestFreeNumber)
{
    TfrxReport report;
    auto* page = new TfrxReportPage(&report);
    page->AssignUniqueName();
    auto* band = new TfrxReportTitle(page);
    band->AssignUniqueName();
    auto* m1 = new TfrxMemoView(band);
    m1->AssignUniqueName();
    auto* m2 = new TfrxMemoView(band);
    m2->AssignUniqueName();
    EXPECT_EQ(page->Name(), "Page1");
    EXPECT_EQ(band->Name(), "ReportTitle1");
    EXPECT_EQ(m1->Name(), "Memo1");
    EXPECT_EQ(m2->Name(), "Memo2");
    // Gives the number 1 back while Memo2 still exists, so the next memo becomes Memo1; a plain
    // running counter would give Memo3.
    delete m1;
    auto* m3 = new TfrxMemoView(band);
    m3->AssignUniqueName();
    EXPECT_EQ(m3->Name(), "Memo1");
}

TEST(ComponentModel, TreeOrderPositionsAndReport)
{
    TfrxReport report;
    auto* page = new TfrxReportPage(&report);
    auto* band = new TfrxMasterData(page);
    band->SetTop(100);
    band->SetLeft(0);
    auto* a = new TfrxMemoView(band);
    auto* b = new TfrxMemoView(band);
    a->SetBounds(10, 5, 50, 20);
    EXPECT_EQ(band->Objects(), (QList<TfrxComponent*>{a, b}));
    EXPECT_DOUBLE_EQ(a->AbsLeft(), 10);
    // The band's top of 100 plus the memo's own 5; the left side is 0 plus 10 in the same way.
    EXPECT_DOUBLE_EQ(a->AbsTop(), 105);
    EXPECT_EQ(a->Report(), &report);
    EXPECT_EQ(a->Page(), page);
    // The test names none of these components, so a lookup by an empty name must not return the
    // first unnamed one.
    EXPECT_EQ(report.FindObject(QString()), nullptr);
}

TEST(ComponentModel, FreeNotificationClearsReferencesBothWays)
{
    TfrxReport report;
    auto* band = new TfrxReportTitle(new TfrxReportPage(&report));
    auto* holder = new TTestLinkedView(band);
    auto* target = new TTestLinkedView(band);
    holder->SetBuddy(target);
    delete target;
    EXPECT_EQ(holder->Buddy(), nullptr);

    // The watcher going first must not leave a dangling subscriber behind.
    auto* target2 = new TTestLinkedView(band);
    auto* holder2 = new TTestLinkedView(band);
    holder2->SetBuddy(target2);
    delete holder2;
    delete target2; // would touch freed memory if holder2 were still listed
}

TEST(ComponentModel, DesigningFlagIsInheritedAndPropagated)
{
    TfrxReport report;
    auto* page = new TfrxReportPage(&report);
    report.SetDesigning(true);
    EXPECT_TRUE(page->IsDesigning());
    // Created after the flag was set, so it has to take the flag from its parent, while the page
    // above existed already and had to be told.
    auto* band = new TfrxReportTitle(page);
    EXPECT_TRUE(band->IsDesigning());
    report.SetDesigning(false);
    EXPECT_FALSE(band->IsDesigning());
}

TEST(ComponentModel, AssignCopiesPublishedPropertiesButNotTheName)
{
    TfrxMemoView a, b;
    a.SetName(QStringLiteral("A"));
    b.SetName(QStringLiteral("B"));
    a.SetText(QStringLiteral("Привет"));
    a.SetBounds(1, 2, 3, 4);
    a.Font()->SetName(QStringLiteral("Times New Roman"));
    a.Frame()->SetTyp(ftLeft | ftTop);
    b.Assign(&a);
    EXPECT_EQ(b.Name(), "B");
    EXPECT_EQ(b.Text(), "Привет");
    EXPECT_DOUBLE_EQ(b.Height(), 4);
    EXPECT_EQ(b.Font()->Name(), "Times New Roman");
    // The font's values are copied into b's own font object. If both memos held one object, a
    // later change to either would show in the other.
    EXPECT_NE(b.Font(), a.Font());
    EXPECT_EQ(b.Frame()->Typ(), ftLeft | ftTop);
}

TEST(ComponentModel, PageOrientationAndPaperSize)
{
    TfrxReportPage page;
    EXPECT_NEAR(page.Width(), 210 * 96 / 25.4, 1e-9);
    page.SetOrientation(poLandscape);
    EXPECT_DOUBLE_EQ(page.PaperWidth(), 297);
    EXPECT_DOUBLE_EQ(page.PaperHeight(), 210);
    page.SetPaperSize(TfrxReportPage::kA4);
    // Choosing a paper keeps the orientation: A4 is 210 x 297, and the landscape page still has
    // the long side as its width.
    EXPECT_DOUBLE_EQ(page.PaperWidth(), 297);
    EXPECT_NEAR(page.PrintableWidth(), 277 * 96 / 25.4, 1e-9);
}

TEST(ComponentModel, ResourcesReadHintDocuments)
{
    // The texts are read by the encoding in the XML declaration, whatever CodePage says, and the
    // space after the closing tag is accepted.
    TfrxResources::LoadFromXml(
        "<?xml version=\"1.1\" encoding=\"utf-8\"?><Resources CodePage=\"1251\">"
        "<StrRes Name=\"propX\" Text=\"Первая\"/><StrRes Name=\"propY.TFoo\" Text=\"Вторая\"/>"
        "</Resources> ");
    EXPECT_EQ(TfrxResources::Get(QStringLiteral("propX")), "Первая");
    EXPECT_EQ(TfrxResources::Get(QStringLiteral("propY.TFoo")), "Вторая");
    EXPECT_THROW(TfrxResources::LoadFromXml("<Resources><StrRes"), EReadError);
}

TEST(ComponentModel, StretchingMemosMeasureTheirTextAsDrawn)
{
    TfrxMemoView memo;
    memo.SetBounds(0, 0, 200, 10);
    memo.SetText(QStringLiteral("один\nдва\nтри"));
    EXPECT_DOUBLE_EQ(memo.CalcHeight(), 10) << "a memo that does not stretch keeps its height";
    memo.SetStretchMode(smActualHeight);
    // Arial 10 pt is 15 pixels a line at 96 pixels per inch, plus the gaps.
    EXPECT_DOUBLE_EQ(memo.CalcHeight(), 3 * 15 + 2 * TfrxMemoView::kGapY);
    // Sixty words with no line break between them, so the extra height has to come from wrapping
    // at the memo's width of 200.
    memo.SetText(QString(60, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("word ")));
    EXPECT_GT(memo.CalcHeight(), 2 * 15);
}

TEST(ComponentModel, MemoTextLeavesTheBackgroundAsPainted)
{
    TImageCanvas canvas(120, 30);
    canvas.Brush()->SetColor(clBlue); // left behind by an earlier object
    TfrxMemoView memo;
    memo.SetBounds(0, 0, 120, 30);
    memo.SetText(QStringLiteral("Текст"));
    memo.DrawView(&canvas, 1, 1, 0, 0);
    int blue = 0, dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            const TColor c = canvas.Pixel(x, y);
            blue += c == clBlue;
            dark += c == clBlack;
        }
    EXPECT_EQ(blue, 0);
    // Shows that the text was really drawn; an empty canvas would pass the check for blue as well.
    EXPECT_GT(dark, 0);
}
