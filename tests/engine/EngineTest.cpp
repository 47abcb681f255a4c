// The engine's contract with the objects it prints: hook order, SplitPart
// heights and stored parts, bands moving to the next page, page footers,
// data bands over a data set, memo texts, errors and cancellation.

#include "EngineTestSupport.h"
#include "host/core/ReportFile.h"
#include "host/engine/EngineErrors.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Fixture for the preparation tests: each test builds a small design in t (or in a local
// TestReport per case), prepares it, and inspects the stored copies. TStepView records its hook
// calls in one log shared by its instances, so expectations about hooks depend on that log being
// empty at the start.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeHost();
        RegisterEngineTestClasses();
        // The log is static and outlives a test; entries left by an earlier test would break the
        // exact comparisons of hook order.
        TStepView::Log().clear();
    }

    // Keeps the order of the page's views, which the tests use to tell header, row and footer
    // memos apart by index. The pointers lead into the page and are not copies.
    static QList<TfrxMemoView*> Memos(const TfrxPreparedPage& page)
    {
        QList<TfrxMemoView*> result;
        for (TfrxView* view : page.Views())
            if (auto* memo = qobject_cast<TfrxMemoView*>(view))
                result.append(memo);
        return result;
    }

    // Collects the stored step views page by page, so the index in the result is the number of the
    // part when the design holds one step view. The prepared report must outlive the list.
    static QList<TStepView*> Parts(const TfrxPreparedReport& prepared)
    {
        QList<TStepView*> result;
        for (int i = 0; i < prepared.PageCount(); ++i)
            for (TfrxView* view : prepared.Page(i)->Views())
                if (auto* part = qobject_cast<TStepView*>(view))
                    result.append(part);
        return result;
    }

    TestReport t;
};

TEST_F(EngineTest, HooksRunInOrderAndAnObjectThatFitsIsNotSplit)
{
    auto* title = t.AddBand<TfrxReportTitle>(QStringLiteral("Title"), 0, 50);
    title->SetStretched(true);
    // A starts 5 below the band's top and needs 120 units but is designed 40 high, so the band has
    // to grow from 50 to 125. That still fits on one page, hence no split.
    TestReport::AddStepView(title, QStringLiteral("A"), 5, 120, 40);
    // B needs exactly its design height, the case in which nothing has to stretch.
    TestReport::AddStepView(title, QStringLiteral("B"), 0, 30, 30);

    const auto prepared = PrepareReport(*t.report);

    EXPECT_EQ(TStepView::Log(),
              QStringList({"A.PrepareForPrint", "A.FetchData", "A.CalcHeight", "B.PrepareForPrint",
                           "B.FetchData", "B.CalcHeight"}));
    ASSERT_EQ(prepared->PageCount(), 1);
    const auto parts = Parts(*prepared);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_DOUBLE_EQ(parts[0]->Top(), 5);
    EXPECT_DOUBLE_EQ(parts[0]->Height(), 120);  // stretched to its needed height
    // -1 is the value of a view whose SplitPart was not called; parts made by a split count from
    // 0.
    EXPECT_EQ(parts[0]->CurrentPart, -1);
    // The design object keeps its own geometry.
    EXPECT_DOUBLE_EQ(static_cast<TStepView*>(title->Views()[0])->Height(), 40);
}

// An object taller than the page on a band that may split: the first
// SplitPart gets the space below its top, the middle ones a whole page, the
// last one exactly what is left; each part is stored right after its split.
TEST_F(EngineTest, SplitPartGetsTheSpaceLeftAndEveryPartIsStored)
{
    struct Case {
        double titleHeight;  // space used above the splitting band
        double needed;
        double step;
    };
    // The last cases need whole steps of sizes that binary fractions do not
    // hold exactly: every step must still be drawn by some part.
    const Case cases[] = {{100, 2500, 100}, {333.3, 1500, 70}, {0, 900, 45}, {1000, 300, 20},
                          {17.3, 40 * 42.83, 42.83}, {0, 25 * 138.53, 138.53}};
    // Take {100, 2500, 100} on a page of, say, 1040 units: 940 are free and hold 9 steps, the next
    // page holds 10, and 600 units remain. The expected heights are 940, 1040 and 600 on 3 pages,
    // and 9 + 10 + 6 gives the 25 steps.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needed);
        // A fresh report per case, because the bands of the previous case would otherwise print
        // too. The log has to be cleared by hand for the same reason: SetUp runs once for the
        // whole loop.
        TestReport r;
        TStepView::Log().clear();
        r.AddBand<TfrxReportTitle>(QStringLiteral("Title"), 0, c.titleHeight);
        // The design top of 200 just places the band after the title. On paper it starts at
        // titleHeight, even where that is 1000.
        auto* data = r.AddBand<TfrxMasterData>(QStringLiteral("Data"), 200, c.step);
        // Without a data set the band prints RowCount times, here once, so the stored parts all
        // come from a single object.
        data->SetRowCount(1);
        data->SetStretched(true);
        data->SetAllowSplit(true);
        TestReport::AddStepView(data, QStringLiteral("S"), 0, c.needed, c.step);

        const auto prepared = PrepareReport(*r.report);
        const double pageHeight = r.page->PrintableHeight();

        // What the engine must ask for: the space below the object's top,
        // then whole pages, then what is left.
        QList<double> expected;
        double remaining = c.needed;
        double space = pageHeight - c.titleHeight;
        int pages = 1;
        while (remaining > space) {
            // The object draws whole steps, so a part uses up less than the space offered: 940
            // units with a step of 100 consume 900, and the other 40 stay blank.
            const double fitted = Trunc(space / c.step) * c.step;
            // When not even one step fits, nothing is stored on that page and the whole remainder
            // moves on, but the page still counts.
            if (fitted > 0) {
                // The full space is what SplitPart receives; how much of it is used is the
                // object's decision. That is why space is appended here while fitted is
                // subtracted.
                expected.append(space);
                remaining -= fitted;
            }
            space = pageHeight;
            ++pages;
        }
        // The rest is asked for as a last part only after a real split. An object that fits at
        // once, such as 900 units on an empty page, gets no SplitPart call and the list stays
        // empty.
        if (!expected.isEmpty())
            expected.append(remaining);

        const auto parts = Parts(*prepared);
        // An unsplit object is still stored once, hence the minimum of 1.
        ASSERT_EQ(parts.size(), std::max<qsizetype>(1, expected.size()));
        EXPECT_EQ(prepared->PageCount(), pages);
        // The heights accumulate in the object and each stored copy takes the list along, so the
        // last part holds the full history.
        const QList<double> asked = parts.last()->SplitHeights;
        ASSERT_EQ(asked.size(), expected.size());
        int steps = 0;
        for (qsizetype i = 0; i < asked.size(); ++i) {
            EXPECT_NEAR(asked[i], expected[i], 1e-5);
            // Trunc makes this sensitive to rounding: if a height for 15 steps arrives a hair too
            // small, it counts as 14 and the total below comes out one step short.
            steps += Trunc(asked[i] / c.step);
        }
        if (!asked.isEmpty()) {
            // Round, because the quotient of needed and step may itself lie slightly beside the
            // whole number.
            EXPECT_EQ(steps, Round(c.needed / c.step));
        }
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // Each part is the object as it was right after its own split.
            EXPECT_EQ(parts[i]->CurrentPart, expected.isEmpty() ? -1 : int(i));
            // With three splits the stored lists have 1, 2 and 3 entries. A longer list in an
            // early part would mean that it was copied too late.
            EXPECT_EQ(parts[i]->SplitHeights, asked.mid(0, i + 1));
            EXPECT_LE(parts[i]->Top() + parts[i]->Height(), pageHeight + 1e-5);
        }
        // The hooks before the splits run once, in order.
        EXPECT_EQ(TStepView::Log().mid(0, 3), QStringList({"S.PrepareForPrint", "S.FetchData", "S.CalcHeight"}));
        // A split adds one log entry and no other hook runs again, so the count is the three hooks
        // plus the number of splits.
        EXPECT_EQ(TStepView::Log().size(), 3 + expected.size());
    }
}

TEST_F(EngineTest, ObjectThatDoesNotSplitMovesToTheNextPageWithoutAPart)
{
    // The title takes 1000 units, which leaves less than one 60-unit step below it.
    t.AddBand<TfrxReportTitle>(QStringLiteral("Title"), 0, 1000);
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 1100, 30);
    data->SetRowCount(1);
    data->SetStretched(true);
    data->SetAllowSplit(true);
    // Nothing of a 60-unit step fits in the few units left on the first page.
    TestReport::AddStepView(data, QStringLiteral("S"), 0, 60, 60);

    const auto prepared = PrepareReport(*t.report);

    ASSERT_EQ(prepared->PageCount(), 2);
    const auto parts = Parts(*prepared);
    // A single part shows that no empty one was stored on the first page before the move.
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0]->Page(), prepared->Page(1));
    EXPECT_DOUBLE_EQ(parts[0]->Top(), 0);
    EXPECT_DOUBLE_EQ(parts[0]->Height(), 60);
}

TEST_F(EngineTest, BandsThatDoNotFitGoToTheNextPageBelowThePageHeader)
{
    auto* header = t.AddBand<TfrxPageHeader>(QStringLiteral("PageHeader"), 0, 40);
    TestReport::AddMemo(header, QStringLiteral("HeaderMemo"), QStringLiteral("Header [Page#]"));
    auto* footer = t.AddBand<TfrxPageFooter>(QStringLiteral("PageFooter"), 500, 30);
    // The total is known only when the last page is done, yet the footer of the first page must
    // already show it in the result. The memo lies 5 units down in its band, which the check of
    // its top adds again.
    TestReport::AddMemo(footer, QStringLiteral("FooterMemo"), QStringLiteral("[Page#] of [TotalPages#]"), 5);
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 100, 50);
    data->SetRowCount(60);
    TestReport::AddMemo(data, QStringLiteral("LineMemo"), QStringLiteral("Line [Line#]"));

    const auto prepared = PrepareReport(*t.report);

    const double pageHeight = t.page->PrintableHeight();
    // The cast drops the partial row: with a page of 1040 units, 970 / 50 gives 19 rows.
    const int perPage = int((pageHeight - 40 - 30) / 50);
    // Division rounded up: 60 rows at 19 a page give (60 + 18) / 19 = 4 pages, the last one with 3
    // rows.
    const int pages = (60 + perPage - 1) / perPage;
    ASSERT_EQ(prepared->PageCount(), pages);
    int line = 0;
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        const auto memos = Memos(*prepared->Page(p));
        ASSERT_GE(memos.size(), 2);
        EXPECT_EQ(memos.first()->Text(), QStringLiteral("Header %1").arg(p + 1));
        EXPECT_DOUBLE_EQ(memos.first()->Top(), 0);
        // The page footer stands at the bottom of the printable area.
        EXPECT_EQ(memos.last()->Text(), QStringLiteral("%1 of %2").arg(p + 1).arg(pages));
        EXPECT_DOUBLE_EQ(memos.last()->Top(), pageHeight - 30 + 5);
        // The first memo is the page header's and the last the page footer's, so the rows lie
        // between them. The line counter runs on across pages, which catches a row lost or printed
        // twice at a page break.
        for (qsizetype i = 1; i + 1 < memos.size(); ++i) {
            ++line;
            EXPECT_EQ(memos[i]->Text(), QStringLiteral("Line %1").arg(line));
            EXPECT_DOUBLE_EQ(memos[i]->Top(), 40 + 50 * (i - 1));
            EXPECT_LE(memos[i]->Top() + 50, pageHeight - 30);
            // A stored memo holds finished text, so evaluation is switched off in the copy.
            EXPECT_FALSE(memos[i]->AllowExpressions());
        }
    }
    EXPECT_EQ(line, 60);
}

TEST_F(EngineTest, BandsComeInReportOrder)
{
    struct Case {
        int rows;
        QStringList page1;
    };
    const Case cases[] = {
        {2, {"Title", "PageHeader", "Header", "Row 1", "Row 2", "Footer", "Summary", "PageFooter"}},
        // No records: the data band's header and footer stay away.
        {0, {"Title", "PageHeader", "Summary", "PageFooter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        TestReport r;
        // Added out of order: the design position decides.
        TestReport::AddMemo(r.AddBand<TfrxReportSummary>(QStringLiteral("S"), 400, 20), QStringLiteral("M"), QStringLiteral("Summary"));
        TestReport::AddMemo(r.AddBand<TfrxFooter>(QStringLiteral("F"), 300, 20), QStringLiteral("M"), QStringLiteral("Footer"));
        auto* data = r.AddBand<TfrxMasterData>(QStringLiteral("D"), 200, 20);
        data->SetRowCount(c.rows);
        TestReport::AddMemo(data, QStringLiteral("M"), QStringLiteral("Row [Line#]"));
        TestReport::AddMemo(r.AddBand<TfrxHeader>(QStringLiteral("H"), 150, 20), QStringLiteral("M"), QStringLiteral("Header"));
        TestReport::AddMemo(r.AddBand<TfrxPageFooter>(QStringLiteral("PF"), 500, 20), QStringLiteral("M"), QStringLiteral("PageFooter"));
        TestReport::AddMemo(r.AddBand<TfrxPageHeader>(QStringLiteral("PH"), 50, 20), QStringLiteral("M"), QStringLiteral("PageHeader"));
        TestReport::AddMemo(r.AddBand<TfrxReportTitle>(QStringLiteral("T"), 0, 20), QStringLiteral("M"), QStringLiteral("Title"));
        // A second design page starts a page of its own.
        auto* second = new TfrxReportPage(r.report.get());
        second->SetName(QStringLiteral("Page2"));
        auto* title2 = new TfrxReportTitle(second);
        title2->SetName(QStringLiteral("T2"));
        title2->SetBounds(0, 0, 700, 20);
        TestReport::AddMemo(title2, QStringLiteral("M"), QStringLiteral("Second [Page#]"));

        const auto prepared = PrepareReport(*r.report);

        ASSERT_EQ(prepared->PageCount(), 2);
        QStringList texts;
        // Starts below zero so that the first memo, which stands at 0, passes the strict
        // comparison.
        double previousTop = -1;
        for (TfrxMemoView* memo : Memos(*prepared->Page(0))) {
            texts.append(memo->Text());
            EXPECT_GT(memo->Top(), previousTop);
            previousTop = memo->Top();
        }
        EXPECT_EQ(texts, c.page1);
        const auto second2 = Memos(*prepared->Page(1));
        ASSERT_EQ(second2.size(), 1);
        // Page numbers run on over design pages: the second design page begins at 2, not at 1
        // again.
        EXPECT_EQ(second2[0]->Text(), QStringLiteral("Second 2"));
    }
}

TEST_F(EngineTest, BandTallerThanAPageGetsAPageOfItsOwn)
{
    TestReport::AddMemo(t.AddBand<TfrxReportTitle>(QStringLiteral("Title"), 0, 20), QStringLiteral("M"), QStringLiteral("Title"));
    // Each row is 100 units taller than the page and may not split. The title holds the first
    // page, so the three rows take pages 2 to 4 and run past their bottoms.
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 100, t.page->PrintableHeight() + 100);
    data->SetRowCount(3);
    TestReport::AddMemo(data, QStringLiteral("M"), QStringLiteral("Row [Line#]"));
    // A band that may split, after the last oversized one ran past the bottom.
    auto* split = t.AddBand<TfrxMasterData>(QStringLiteral("Split"), 2000, 30);
    split->SetRowCount(1);
    split->SetStretched(true);
    split->SetAllowSplit(true);
    TestReport::AddStepView(split, QStringLiteral("S"), 0, 50, 10);

    const auto prepared = PrepareReport(*t.report);

    ASSERT_EQ(prepared->PageCount(), 5);
    const auto parts = Parts(*prepared);
    ASSERT_EQ(parts.size(), 1);
    // Index 4 is the fifth page, the one after the last oversized row.
    EXPECT_EQ(parts[0]->Page(), prepared->Page(4));
    EXPECT_DOUBLE_EQ(parts[0]->Top(), 0);
    EXPECT_DOUBLE_EQ(parts[0]->Height(), 50);
    EXPECT_EQ(Memos(*prepared->Page(0)).size(), 1);
    for (int p = 1; p < 4; ++p) {
        const auto memos = Memos(*prepared->Page(p));
        ASSERT_EQ(memos.size(), 1);
        EXPECT_EQ(memos[0]->Text(), QStringLiteral("Row %1").arg(p));
        EXPECT_DOUBLE_EQ(memos[0]->Top(), 0);
    }
}

TEST_F(EngineTest, MasterDataPrintsEveryRecordAfterItsHeaderAndStretches)
{
    TMemoryDataSet fish(QStringLiteral("Fish"), {"Name", "Notes"},
                        {{"Angelfish", "Short."},
                         {"Barracuda", QString(QStringLiteral("Long notes that wrap. ")).repeated(20)},
                         {"Cod", "Short."}});
    t.report->AddDataSet(&fish);
    auto* header = t.AddBand<TfrxHeader>(QStringLiteral("Header"), 50, 25);
    TestReport::AddMemo(header, QStringLiteral("Caption"), QStringLiteral("Fish list"));
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 100, 20);
    data->SetDataSetName(QStringLiteral("Fish"));
    data->SetStretched(true);
    auto* name = TestReport::AddMemo(data, QStringLiteral("NameMemo"), {});
    name->SetDataSetName(QStringLiteral("Fish"));
    name->SetDataField(QStringLiteral("Name"));
    // Placed at left 310 and kept narrow, so that the repeated sentence wraps over many lines.
    auto* notes = TestReport::AddMemo(data, QStringLiteral("NotesMemo"), {}, 0, 20, 310, 200);
    notes->SetDataSetName(QStringLiteral("Fish"));
    notes->SetDataField(QStringLiteral("Notes"));
    // The memo takes the height of its text, which in turn stretches the band. It can also end up
    // lower than its design height of 20.
    notes->SetStretchMode(smActualHeight);

    const auto prepared = PrepareReport(*t.report);

    ASSERT_EQ(prepared->PageCount(), 1);
    const auto memos = Memos(*prepared->Page(0));
    // One caption, then a name and a notes memo for each of the three records. Record i therefore
    // sits at 1 + 2 * i and 2 + 2 * i.
    ASSERT_EQ(memos.size(), 7);
    EXPECT_EQ(memos[0]->Text(), QStringLiteral("Fish list"));
    const QStringList names = {"Angelfish", "Barracuda", "Cod"};
    double top = 25;
    for (int i = 0; i < 3; ++i) {
        TfrxMemoView* nameCopy = memos[1 + 2 * i];
        TfrxMemoView* notesCopy = memos[2 + 2 * i];
        EXPECT_EQ(nameCopy->Text(), names[i]);
        EXPECT_DOUBLE_EQ(nameCopy->Top(), top);
        EXPECT_DOUBLE_EQ(notesCopy->Top(), top);
        EXPECT_DOUBLE_EQ(notesCopy->Left(), 310);
        // A stretched band grows but does not shrink below its design height, so a short note
        // still moves the next row down by 20.
        top += std::max(20.0, notesCopy->Height());
    }
    // The long notes made their band taller than the design height.
    EXPECT_GT(memos[4]->Height(), 60);
    // 25 for the header, 20 for the Angelfish row, then the stretched Barracuda row; memos[5] is
    // the name of the third record.
    EXPECT_DOUBLE_EQ(memos[5]->Top(), 25 + 20 + memos[4]->Height());
}

TEST_F(EngineTest, ReferencesOutsideACopiedObjectAreDroppedAndDefinedPropertiesKept)
{
    auto* title = t.AddBand<TfrxReportTitle>(QStringLiteral("Title"), 0, 100);
    auto* other = TestReport::AddMemo(title, QStringLiteral("Other"), QStringLiteral("x"));
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 200, 60);
    data->SetRowCount(1);
    data->SetAllowSplit(true);
    data->SetStretched(true);
    auto* view = TestReport::AddStepView(data, QStringLiteral("S"), 0, 2000, 100);
    // The buddy lies on another band, outside the object being copied. A part that kept the
    // reference would point at an object that is not stored with it.
    view->SetBuddy(other);

    const auto prepared = PrepareReport(*t.report);

    const auto parts = Parts(*prepared);
    ASSERT_GE(parts.size(), 2);
    for (TStepView* part : parts) {
        EXPECT_EQ(part->Buddy(), nullptr);
        // The list of heights does survive the copy, so dropping the reference does not cost the
        // part its other state.
        EXPECT_FALSE(part->SplitHeights.isEmpty());
    }
    EXPECT_EQ(view->Buddy(), other);
}

TEST_F(EngineTest, EngineStateIsVisibleToObjectsOnlyWhilePreparing)
{
    // What the object saw is kept outside it: the engine prepares a copy.
    struct Seen {
        bool running = false;
        double width = 0;
    };
    // Static, because a member function of a local class cannot use automatic variables of the
    // enclosing function. It is reset below, since the value would otherwise carry over when the
    // test runs again in the same process.
    static Seen seen;
    seen = {};
    // Probe declares no meta object of its own, so it reports that of TfrxView. The registry
    // therefore builds its copies through the TfrxView entry, which is replaced for the duration
    // of this preparation.
    struct Probe : TfrxView {
        using TfrxView::TfrxView;
        void FetchData() override
        {
            seen.running = Report()->EngineRunning();
            seen.width = Report()->EnginePageWidth();
        }
    };
    auto* title = t.AddBand<TfrxReportTitle>(QStringLiteral("Title"), 0, 40);
    (new Probe(title))->SetName(QStringLiteral("Probe"));
    TfrxClassRegistry::Register(&TfrxView::staticMetaObject, [](TfrxComponent* o) { return new Probe(o); });

    const auto prepared = PrepareReport(*t.report);
    // The registry is shared by the whole program. The normal factory goes back in before the
    // first check, so a failed assertion cannot leave later tests creating probes.
    TfrxClassRegistry::Register(&TfrxView::staticMetaObject, [](TfrxComponent* o) { return new TfrxView(o); });

    EXPECT_TRUE(seen.running);
    EXPECT_DOUBLE_EQ(seen.width, t.page->PrintableWidth());
    EXPECT_FALSE(t.report->EngineRunning());
    EXPECT_EQ(t.report->Engine(), nullptr);
    ASSERT_NE(prepared->SourceReport(), nullptr);
    // The prepared report carries a source report of its own, and that one must not look as if it
    // were still being prepared either.
    EXPECT_FALSE(prepared->SourceReport()->EngineRunning());
}

// The designer shows the report it prepared: a preparation changes nothing
// of it, neither what its objects store nor what they draw, even when the
// script and the objects' hooks change the objects they run on.
TEST_F(EngineTest, PreparingLeavesTheDesignAsItWas)
{
    if (!HostHasScriptEngine())
        GTEST_SKIP() << "built without a script engine";
    TMemoryDataSet fish(QStringLiteral("Fish"), {"Name", "Length"}, {{"Angelfish", 30}, {"Cod", 120}});
    t.report->AddDataSet(&fish);
    t.report->SetScriptText(QStringLiteral("begin\n  Title.Text := 'Changed by the script';\nend."));
    auto* header = t.AddBand<TfrxReportTitle>(QStringLiteral("Header"), 0, 30);
    auto* title = TestReport::AddMemo(header, QStringLiteral("Title"), QStringLiteral("Fish list"));
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 50, 20);
    data->SetDataSetName(QStringLiteral("Fish"));
    data->SetStretched(true);
    auto* length = TestReport::AddMemo(data, QStringLiteral("Length"),
                                       QStringLiteral("Length: [<Fish.\"Length\"> * 10] mm"), 0, 5);
    length->SetStretchMode(smActualHeight);
    auto* step = TestReport::AddStepView(data, QStringLiteral("Steps"), 0, 45, 10);
    // Taken after the last change to the design, so any later difference comes from the
    // preparation.
    const QByteArray before = SaveReportToXml(*t.report);

    const auto prepared = PrepareReport(*t.report);
    // Proves that the script and the expressions (30 * 10 = 300) really did their work; otherwise
    // an unchanged design would show nothing.
    ASSERT_EQ(Memos(*prepared->Page(0)).at(0)->Text(), QStringLiteral("Changed by the script"));
    ASSERT_EQ(Memos(*prepared->Page(0)).at(1)->Text(), QStringLiteral("Length: 300 mm"));

    EXPECT_EQ(QString::fromUtf8(SaveReportToXml(*t.report)), QString::fromUtf8(before));
    EXPECT_EQ(title->Text(), QStringLiteral("Fish list"));
    EXPECT_EQ(length->DisplayText(), length->Text()) << "the workspace draws the expression";
    // The XML covers what is stored. These checks add the state a hook could leave in the live
    // objects: display text, stretched height and split history.
    EXPECT_EQ(length->Height(), 5);
    EXPECT_EQ(step->CurrentPart, -1);
    EXPECT_TRUE(step->SplitHeights.isEmpty());
    EXPECT_EQ(t.report->Engine(), nullptr);

    // A second preparation starts from the same design.
    const auto again = PrepareReport(*t.report);
    EXPECT_EQ(again->PageCount(), prepared->PageCount());
    EXPECT_EQ(Memos(*again->Page(0)).at(1)->Text(), QStringLiteral("Length: 300 mm"));
    EXPECT_EQ(QString::fromUtf8(SaveReportToXml(*t.report)), QString::fromUtf8(before));
}

// A preparation that fails leaves no pages behind, and a report that was
// prepared before keeps its design too.
TEST_F(EngineTest, AFailedPreparationLeavesNoPages)
{
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
    data->SetRowCount(200);
    data->SetDataSetName(QStringLiteral("Missing"));
    TfrxPreparedReport prepared;
    // A page is put in beforehand, so a count of 0 afterwards shows that the failure also clears
    // what was there, not merely that nothing was added.
    prepared.AddPage(*t.page);
    // The engine is called directly because the result must still be at hand after the throw;
    // PrepareReport would return nothing to look at.
    TfrxReportEngine engine(*t.report);
    EXPECT_THROW(engine.Prepare(prepared), EReportError);
    EXPECT_EQ(prepared.PageCount(), 0);
    EXPECT_EQ(prepared.SourceReport(), nullptr);
}

TEST_F(EngineTest, ErrorsNameTheObject)
{
    struct Case {
        const char* dataSetOfBand;
        const char* fieldOfMemo;
        const char* objectName;
    };
    // In the first case the band's data set does not exist, so the band is named. In the second
    // the band is fine and the memo's field is missing, so the memo is named.
    const Case cases[] = {{"Missing", "Name", "Data"}, {"Fish", "Missing", "NameMemo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectName);
        TestReport r;
        TMemoryDataSet fish(QStringLiteral("Fish"), {"Name"}, {{"Angelfish"}});
        r.report->AddDataSet(&fish);
        auto* data = r.AddBand<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
        data->SetDataSetName(QString::fromLatin1(c.dataSetOfBand));
        auto* memo = TestReport::AddMemo(data, QStringLiteral("NameMemo"), {});
        memo->SetDataSetName(QStringLiteral("Fish"));
        memo->SetDataField(QString::fromLatin1(c.fieldOfMemo));
        try {
            PrepareReport(*r.report);
            ADD_FAILURE() << "no error";
        } catch (const EReportError& e) {
            EXPECT_EQ(e.ObjectName(), QString::fromLatin1(c.objectName));
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Missing"))) << e.Message().toStdString();
        }
        // The engine must detach on the error path too, or the report would count as running from
        // then on.
        EXPECT_FALSE(r.report->EngineRunning());
    }
}

TEST_F(EngineTest, ProgressCountsPagesAndCancellingKeepsThePagesMade)
{
    // Two bands of 500 fit on a page, so 20 rows would make 10 pages if nothing stopped them.
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 0, 500);
    data->SetRowCount(20);
    TestReport::AddMemo(data, QStringLiteral("M"), QStringLiteral("[Line#]"));

    QList<int> progress;
    TfrxPrepareOptions options;
    options.progress = [&](int pages) { progress.append(pages); };
    // Turns true with the third progress call, so the request depends on pages made and not on
    // time.
    options.cancelRequested = [&] { return progress.size() >= 3; };
    const auto prepared = PrepareReport(*t.report, options);

    EXPECT_TRUE(prepared->Cancelled());
    EXPECT_EQ(progress, QList<int>({1, 2, 3}));
    // A range and not an exact count: a page already begun when the request is noticed may be kept
    // as well.
    EXPECT_GE(prepared->PageCount(), 3);
    EXPECT_LT(prepared->PageCount(), 10);
    EXPECT_FALSE(t.report->EngineRunning());
}

// Finished pages are told once each, those of the counting pass of a report
// with a page total not at all; an error keeps the pages finished when asked.
TEST_F(EngineTest, FinishedPagesAreToldOnceAndCanOutliveAnError)
{
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 0, 500);
    data->SetRowCount(20);
    auto* memo = TestReport::AddMemo(data, QStringLiteral("M"), QStringLiteral("[Line#]"));
    for (const char* text : {"[Line#]", "[Page#] of [TotalPages#]"}) {
        SCOPED_TRACE(text);
        memo->SetText(QString::fromUtf8(text));
        QList<int> finished;
        int progress = 0;
        TfrxPrepareOptions options;
        options.pageFinished = [&](int pages) { finished.append(pages); };
        options.progress = [&](int) { ++progress; };
        const auto prepared = PrepareReport(*t.report, options);
        EXPECT_EQ(finished, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(progress, memo->Text().contains(QStringLiteral("TotalPages")) ? 20 : 10);
    }

    // The fifth page is more than allowed: four finished pages stay, with
    // the report their objects draw in, and the error is still thrown.  (A
    // report with a page total would meet it in its counting pass, before
    // any page is kept.)
    memo->SetText(QStringLiteral("[Line#]"));
    for (const bool keep : {false, true}) {
        TfrxPreparedReport prepared;
        TfrxPrepareOptions options;
        options.maxPages = 4;
        options.keepPagesOnError = keep;
        TfrxReportEngine engine(*t.report, options);
        EXPECT_THROW(engine.Prepare(prepared), EReportError);
        EXPECT_EQ(prepared.PageCount(), keep ? 4 : 0);
        EXPECT_EQ(prepared.Cancelled(), keep);
        EXPECT_EQ(prepared.SourceReport() != nullptr, keep);
        EXPECT_FALSE(t.report->EngineRunning());
        if (keep) {
            EXPECT_EQ(Memos(*prepared.Page(3)).size(), 2);
        }
    }
}

// A small file must not keep the engine busy for hours: a band printed
// 2^31 times, or pages without end, stop with a message.
TEST_F(EngineTest, BandRowsAndPagesAreBounded)
{
    {
        TestReport r;
        // A band of height 0 does not fill a page, so the page limit would not stop it; the limit
        // on rows has to.
        auto* data = r.AddBand<TfrxMasterData>(QStringLiteral("Data"), 0, 0);
        data->SetRowCount(2147483647);
        try {
            PrepareReport(*r.report);
            ADD_FAILURE() << "no error";
        } catch (const EReportError& e) {
            EXPECT_EQ(e.ObjectName(), QStringLiteral("Data"));
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Data: RowCount 2147483647 is more than the 1000000 rows a band may print"));
        }
    }
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 0, 500);
    data->SetRowCount(20);
    TfrxPrepareOptions options;
    // The 20 rows need 10 pages, well over this limit.
    options.maxPages = 4;
    try {
        PrepareReport(*t.report, options);
        ADD_FAILURE() << "no error";
    } catch (const EReportError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("the report has more than 4 pages, the limit for one preparation"));
    }
    EXPECT_FALSE(t.report->EngineRunning());
    // Two bands a page: exactly the limit is allowed.
    options.maxPages = 10;
    // The limit is inclusive, and the report can be prepared again after the failed attempt.
    EXPECT_EQ(PrepareReport(*t.report, options)->PageCount(), 10);
}

TEST_F(EngineTest, MemoExpressionsAreEvaluatedPerRecordAndScriptErrorsComeFirst)
{
    if (!HostHasScriptEngine())
        GTEST_SKIP() << "built without a script engine";
    TMemoryDataSet fish(QStringLiteral("Fish"), {"Name", "Length"}, {{"Angelfish", 30}, {"Cod", 120}});
    t.report->AddDataSet(&fish);
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
    data->SetDataSetName(QStringLiteral("Fish"));
    TestReport::AddMemo(data, QStringLiteral("Sentence"),
                        QStringLiteral("[<Fish.\"Name\">] is [<Fish.\"Length\"> * 10] mm long"));

    const auto prepared = PrepareReport(*t.report);
    const auto memos = Memos(*prepared->Page(0));
    ASSERT_EQ(memos.size(), 2);
    EXPECT_EQ(memos[0]->Text(), QStringLiteral("Angelfish is 300 mm long"));
    EXPECT_EQ(memos[1]->Text(), QStringLiteral("Cod is 1200 mm long"));

    // A syntax error is reported before any page is made.
    t.report->SetScriptText(QStringLiteral("var x: Integer;\nbegin\n  x := ;\nend."));
    int pages = 0;
    TfrxPrepareOptions options;
    options.progress = [&](int) { ++pages; };
    try {
        PrepareReport(*t.report, options);
        ADD_FAILURE() << "no error";
    } catch (const EReportError& e) {
        EXPECT_EQ(e.Line(), 3) << e.Message().toStdString();
        // The text may come in English or Russian, so either word for the line is accepted.
        EXPECT_TRUE(e.Message().contains(QRegularExpression(QStringLiteral("(line|строка) 3"),
                                                            QRegularExpression::CaseInsensitiveOption)))
            << e.Message().toStdString();
    }
    EXPECT_EQ(pages, 0);

    // An expression that fails names its memo.
    t.report->SetScriptText(QStringLiteral("begin\nend."));
    TestReport::AddMemo(data, QStringLiteral("Broken"), QStringLiteral("[NoSuchFunction(1)]"));
    try {
        PrepareReport(*t.report);
        ADD_FAILURE() << "no error";
    } catch (const EReportError& e) {
        EXPECT_EQ(e.ObjectName(), QStringLiteral("Broken"));
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Broken: "))) << e.Message().toStdString();
    }
}

} // namespace

namespace {

// Pages kept in their stored form read back as they were made, in any order
// and as often as asked, also far more pages than are kept as objects.
TEST_F(EngineTest, StoredPagesReadBackAsTheyWereMadeInAnyOrder)
{
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 100, 90);
    // At 11 rows of 90 units a page this makes 37 pages.
    data->SetRowCount(400);
    TestReport::AddMemo(data, QStringLiteral("LineMemo"), QStringLiteral("Line [Line#]"));
    const auto prepared = PrepareReport(*t.report);
    const int pages = prepared->PageCount();
    // The checks below mean something only if pages had to leave memory and be read back, so the
    // report must be well beyond the number kept as objects.
    ASSERT_GT(pages, 3 * TfrxPreparedReport::kLivePages);

    // Forward: every line once, in order.
    QList<QByteArray> forward;
    int line = 0;
    for (int i = 0; i < pages; ++i) {
        const QList<TfrxMemoView*> memos = Memos(*prepared->Page(i));
        ASSERT_FALSE(memos.isEmpty()) << i;
        for (const TfrxMemoView* memo : memos)
            EXPECT_EQ(memo->Text(), QStringLiteral("Line %1").arg(++line));
        // The XML text is kept instead of the page pointer, because it stays valid whatever
        // happens to the page object and compares the stored properties in one go.
        forward.append(SaveComponentToXml(*prepared->Page(i)));
    }
    EXPECT_EQ(line, 400);
    // Backward and jumping about: the same pages.
    for (int i = pages - 1; i >= 0; --i)
        EXPECT_EQ(SaveComponentToXml(*prepared->Page(i)), forward[i]) << i;
    // Page 0 comes first and last, so it is fetched again after jumps to other pages.
    for (int i : {0, pages / 2, 1, pages - 1, 0})
        EXPECT_EQ(SaveComponentToXml(*prepared->Page(i)), forward[i]) << i;
    // A file of them reads back into the same stored pages.
    const QByteArray xml = prepared->SaveToXml();
    TfrxPreparedReport loaded;
    loaded.LoadFromXml(xml);
    ASSERT_EQ(loaded.PageCount(), pages);
    // Reading starts at the end, so a loaded page must not depend on the earlier ones having been
    // read first.
    for (int i = pages - 1; i >= 0; --i)
        EXPECT_EQ(SaveComponentToXml(*loaded.Page(i)), forward[i]) << i;
    // Saving the loaded report must give the same bytes, which shows that a round trip neither
    // loses nor adds anything.
    EXPECT_EQ(loaded.SaveToXml(), xml);
}

} // namespace
