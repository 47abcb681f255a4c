// Copies placed on a prepared page are packed as they are placed, most of
// them straight from the object they copy: what reads back must be what the
// live copy would have been, in placing order, wherever the page is asked
// for while it is being made.

#include "EngineTestSupport.h"
#include "host/core/ComponentPack.h"
#include "host/core/Picture.h"
#include "host/core/PropertyInfo.h"
#include "host/core/ReportFile.h"
#include "host/engine/ComponentCopy.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include <QBuffer>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>

namespace {

// A memo subclass that says nothing of how it is copied: copied live.
class TQuietMemo : public TfrxMemoView {
    Q_OBJECT
    Q_PROPERTY(int Extra READ Extra WRITE SetExtra)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,Font,Frame,Text,AllowExpressions,Extra")
public:
    explicit TQuietMemo(TfrxComponent* owner = nullptr) : TfrxMemoView(owner) {}
    int Extra() const { return m_extra; }
    void SetExtra(int value) { m_extra = value; }

private:
    int m_extra = 0;
};

QByteArray PngBytes()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class PreparedCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeHost();
        RegisterEngineTestClasses();
        TfrxClassRegistry::Register<TQuietMemo>();
    }

    // The band the sources stand on, in a report of their own.
    TestReport t;
    TfrxBand* band = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 0, 100);
};

TEST_F(PreparedCopy, ACopyPackedFromItsSourceIsTheCopyItWouldHaveMade)
{
    struct Case {
        const char* what;
        std::function<TfrxView*(TfrxBand*)> make;
        bool straight;  // packed without a live copy
    };
    const Case cases[] = {
        {"printed memo with its own font, frame, fill and handlers", [](TfrxBand* b) {
             auto* memo = TestReport::AddMemo(b, QStringLiteral("Total"), QStringLiteral("Total: [Sum]"), 3, 20, 7, 90);
             memo->SetDisplayText(QStringLiteral("Total: 42"));
             memo->SetParentFont(false);
             memo->Font()->SetName(QStringLiteral("Liberation Serif"));
             memo->Font()->SetStyle(TFontStyles(fsBold | fsItalic));
             memo->Frame()->SetTyp(TfrxFrameTypes(ftLeft | ftTop));
             memo->Frame()->SetWidth(-0.0);
             memo->SetColor(clYellow);
             memo->SetHAlign(haRight);
             memo->SetWordWrap(false);
             memo->SetOnBeforePrint(QStringLiteral("TotalBefore"));
             return memo;
         }, true},
        {"memo never printed: its text as written", [](TfrxBand* b) {
             return TestReport::AddMemo(b, QStringLiteral("Plain"), QStringLiteral("[Line#] as written"));
         }, true},
        {"memo printed empty", [](TfrxBand* b) {
             auto* memo = TestReport::AddMemo(b, QStringLiteral("Empty"), QStringLiteral("[Nothing]"));
             memo->SetDisplayText(QString());
             memo->SetAllowExpressions(false);
             return memo;
         }, true},
        {"picture with its bytes", [](TfrxBand* b) {
             auto* picture = new TfrxPictureView(b);
             picture->SetName(QStringLiteral("Logo"));
             picture->SetBounds(1, 2, 30, 40);
             picture->SetPictureData(PngBytes());
             picture->SetCenter(true);
             picture->SetKeepAspectRatio(false);
             return picture;
         }, true},
        {"subclass without a copy rule of its own", [](TfrxBand* b) {
             auto* memo = new TQuietMemo(b);
             memo->SetName(QStringLiteral("Quiet"));
             memo->SetText(QStringLiteral("quiet [x]"));
             memo->SetDisplayText(QStringLiteral("quiet 1"));
             memo->SetExtra(-7);
             return memo;
         }, false},
        {"object with print-time state in its stream", [](TfrxBand* b) {
             TStepView* view = TestReport::AddStepView(b, QStringLiteral("Step"), 5, 300, 20);
             view->CurrentPart = 2;
             view->SplitHeights = {20, 40};
             return view;
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrxView* source = c.make(band);
        EXPECT_EQ(CopiedByPublishedProperties(source->metaObject()), c.straight);
        TfrxPreparedPage page;
        TComponentPacker packer;
        TPackedChildren children;
        PackForPreparedPage(packer, *source, 12.5, -0.0, page, children);
        EXPECT_TRUE(page.Objects().isEmpty()) << "no copy is left on the page";
        ASSERT_EQ(children.count, 1);
        packer.UnpackChildren(children, page);
        ASSERT_EQ(page.Objects().size(), 1);
        const TfrxComponent* unpacked = page.Objects().front();

        const std::unique_ptr<TfrxComponent> live(CopyForPreparedPage(*source, nullptr));
        live->SetLeft(12.5);
        live->SetTop(-0.0);
        EXPECT_EQ(SaveComponentToXml(*unpacked), SaveComponentToXml(*live));
        EXPECT_EQ(unpacked->Left(), 12.5);
        EXPECT_TRUE(std::signbit(unpacked->Top())) << "the place is taken as given";
        if (const auto* memo = qobject_cast<const TfrxMemoView*>(unpacked)) {
            const auto* from = qobject_cast<const TfrxMemoView*>(source);
            EXPECT_EQ(memo->Text(), from->DisplayText());
            EXPECT_FALSE(memo->AllowExpressions());
        }
        delete source;
    }
}

// Copies packed one by one become the page's objects in placing order, the
// references inside each copy pointing into it and none outside it.
TEST_F(PreparedCopy, CopiesPackedOneByOneKeepTheirOrderAndTheirOwnReferences)
{
    TfrxMemoView* first = TestReport::AddMemo(band, QStringLiteral("First"), QStringLiteral("one"));
    TStepView* linked = TestReport::AddStepView(band, QStringLiteral("Linked"), 0, 10, 10);
    auto* inner = new TStepView(linked);
    inner->SetName(QStringLiteral("Inner"));
    linked->SetBuddy(inner);
    inner->SetBuddy(first);  // outside the copied tree
    TfrxMemoView* last = TestReport::AddMemo(band, QStringLiteral("Last"), QStringLiteral("two"));

    TfrxPreparedPage page;
    TComponentPacker packer;
    TPackedChildren children;
    for (int round = 0; round < 2; ++round)
        for (const TfrxView* source : {static_cast<TfrxView*>(first), static_cast<TfrxView*>(linked),
                                       static_cast<TfrxView*>(last)})
            PackForPreparedPage(packer, *source, 10.0 * round, 1, page, children);
    EXPECT_EQ(children.count, 6);
    EXPECT_EQ(children.objects, 8);
    // The page itself packed first, with a band of its own before the copies.
    auto* header = new TfrxPageHeader(&page);
    header->SetName(QStringLiteral("Header"));
    const TPackedTree packed = packer.Pack(page, &children);
    const std::unique_ptr<TfrxComponent> unpacked(packer.Unpack(packed, nullptr));

    const QList<TfrxComponent*> objects = unpacked->Objects();
    ASSERT_EQ(objects.size(), 7);
    const QStringList names{"Header", "First", "Linked", "Last", "First", "Linked", "Last"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(objects[i]->Name(), names[i]) << i;
        if (i > 0) {
            EXPECT_EQ(objects[i]->Left(), i <= 3 ? 0 : 10) << i;
        }
    }
    for (int i : {2, 5}) {
        auto* copy = qobject_cast<TStepView*>(objects[i]);
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->Objects().size(), 1);
        auto* copyInner = qobject_cast<TStepView*>(copy->Objects().front());
        EXPECT_EQ(copy->Buddy(), copyInner) << "a reference inside the copy points into it";
        EXPECT_EQ(copyInner->Buddy(), nullptr) << "a reference outside the copy is left empty";
    }
    // The same children unpacked under a page of their own.
    TfrxPreparedPage again;
    packer.UnpackChildren(children, again);
    ASSERT_EQ(again.Objects().size(), 6);
    EXPECT_EQ(qobject_cast<TStepView*>(again.Objects()[4])->Buddy(), again.Objects()[4]->Objects().front());
}

// The page being made may be asked for at any time (a preview showing it,
// a progress handler): from then on it holds its copies as objects, and the
// pages come out as they do when nobody asks.
TEST_F(PreparedCopy, AskingForThePageBeingMadeChangesNoPage)
{
    band->SetHeight(90);
    static_cast<TfrxDataBand*>(band)->SetRowCount(60);
    TestReport::AddMemo(band, QStringLiteral("Line"), QStringLiteral("Line [Line#]"));
    TStepView* step = TestReport::AddStepView(band, QStringLiteral("Step"), 30, 20, 20);
    step->SetStretchMode(smDontStretch);
    auto* footer = t.AddBand<TfrxPageFooter>(QStringLiteral("Footer"), 800, 30);
    TestReport::AddMemo(footer, QStringLiteral("Number"), QStringLiteral("Page [Page#]"));

    const auto quiet = PrepareReport(*t.report);
    TfrxPreparedReport* asking = nullptr;
    int asked = 0;
    TfrxPrepareOptions options;
    options.progress = [&](int pages) {
        // The page just finished, and the one before on every other call.
        ++asked;
        asking->Page(pages - 1)->Views();
        if (pages > 1 && pages % 2 == 0)
            asking->Page(pages - 2)->Views();
    };
    TfrxPreparedReport prepared;
    asking = &prepared;
    TfrxReportEngine engine(*t.report, options);
    engine.Prepare(prepared);

    ASSERT_GT(quiet->PageCount(), 3);
    EXPECT_GE(asked, quiet->PageCount());
    ASSERT_EQ(prepared.PageCount(), quiet->PageCount());
    EXPECT_EQ(prepared.SaveToXml(), quiet->SaveToXml());

    // A page asked for while copies are still added to it shows them, and
    // stores them in order.
    TfrxPreparedReport pages;
    TfrxPreparedPage* open = pages.AddPage(*t.page);
    TfrxMemoView* memo = TestReport::AddMemo(band, QStringLiteral("Added"), QStringLiteral("first"));
    pages.AddObject(*open, *memo, 1, 1);
    ASSERT_EQ(pages.Page(0), open);
    ASSERT_EQ(open->Views().size(), 1);
    memo->SetText(QStringLiteral("second"));
    pages.AddObject(*open, *memo, 2, 2);
    const QByteArray shown = SaveComponentToXml(*open);
    ASSERT_EQ(open->Views().size(), 2) << "a copy added after the page was asked for is on it";
    EXPECT_EQ(qobject_cast<TfrxMemoView*>(open->Views()[1])->Text(), QStringLiteral("second"));
    pages.AddPage(*t.page);
    EXPECT_EQ(SaveComponentToXml(*pages.Page(0)), shown);
}

// Pages read back make the objects of pages read long before again instead
// of new ones: whatever those held, each page must read back as it was made,
// in any order.
TEST_F(PreparedCopy, ObjectsMadeAgainForLaterPagesKeepNothingOfTheirEarlierPage)
{
    const int pages = 3 * TfrxPreparedReport::kLivePages + 2;
    // Odd pages set many values away from a new object's, even ones leave
    // them as they are, so objects move between both kinds of page.
    const auto make = [&](TfrxPreparedReport& prepared) {
        for (int p = 0; p < pages; ++p) {
            TfrxPreparedPage* page = prepared.AddPage(*t.page);
            for (int k = 0; k < 5; ++k) {
                TfrxMemoView memo;
                memo.SetBounds(10, 20, 100, 30);
                memo.SetText(QStringLiteral("page %1 memo %2").arg(p).arg(k));
                if (p % 2) {
                    memo.SetName(QStringLiteral("Odd%1").arg(k));
                    memo.SetColor(clYellow);
                    memo.SetHAlign(haRight);
                    memo.SetWordWrap(false);
                    memo.SetParentFont(false);
                    memo.Font()->SetStyle(TFontStyles(fsBold));
                    memo.Frame()->SetTyp(TfrxFrameTypes(ftLeft));
                    memo.SetOnAfterPrint(QStringLiteral("OddAfter"));
                    memo.SetVisible(k != 2);
                }
                prepared.AddObject(*page, memo, k, p);
            }
            TfrxPictureView picture;
            if (p % 2)
                picture.SetPictureData(PngBytes());
            prepared.AddObject(*page, picture, 0, 0);
            TStepView step;
            step.SetName(p % 2 ? QStringLiteral("Step") : QString());
            step.CurrentPart = p;
            prepared.AddObject(*page, step, 0, 0);
        }
    };
    std::vector<QByteArray> expected;
    for (int p = 0; p < pages; ++p) {
        // Each page as the first one read, from objects made new.
        TfrxPreparedReport fresh;
        make(fresh);
        expected.push_back(SaveComponentToXml(*fresh.Page(p)));
    }
    TfrxPreparedReport prepared;
    make(prepared);
    std::vector<int> order;
    for (int p = 0; p < pages; ++p)
        order.push_back(p);
    for (int p = pages - 1; p >= 0; --p)
        order.push_back(p);
    for (int p : {0, pages / 2, 1, pages - 2, 3, 0})
        order.push_back(p);
    for (int p : order) {
        const TfrxPreparedPage* page = prepared.Page(p);
        ASSERT_EQ(SaveComponentToXml(*page), expected[size_t(p)]) << p;
        const auto* picture = qobject_cast<const TfrxPictureView*>(page->Views()[5]);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Image().isNull(), p % 2 == 0) << p;
    }
}

} // namespace

#include "PreparedCopyTest.moc"
