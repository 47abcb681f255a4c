// The packed form of component trees (prepared pages kept out of memory):
// what unpacks must be what a copy of the packed tree would be.

#include "TestObjects.h"
#include "host/core/Band.h"
#include "host/core/ComponentClone.h"
#include "host/core/ComponentPack.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/ReportFile.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Shared setup for the packing tests. The fixture owns the view that lies outside any packed tree,
// and it outlives the pages, which are local to the test bodies; a page made here therefore never
// holds a pointer to a destroyed view.
struct ComponentPack : ::testing::Test {
    void SetUp() override
    {
        // Runs before each test, so within one run the same two classes are registered repeatedly.
        TfrxClassRegistry::Register<TTestLinkedView>();
        TfrxClassRegistry::Register<TTestValuesView>();
    }

    // A page with a band of linked views: nested settings, references inside
    // and outside the tree, self-streamed sizes, texts short and long.
    std::unique_ptr<TfrxReportPage> MakePage(int views)
    {
        auto page = std::make_unique<TfrxReportPage>();
        page->SetName(QStringLiteral("Page1"));
        page->SetOrientation(poLandscape);
        page->SetPaperWidth(100);
        page->SetPaperHeight(150);
        auto* band = new TfrxMasterData(page.get());
        band->SetName(QStringLiteral("Band1"));
        // The height needs the full precision of a double: as a float it could not be told from
        // 0.1. The widths and heights of the views below are chosen the same way.
        band->SetBounds(0, 10.5, 700, 0.1 + 1e-13);
        TTestLinkedView* previous = nullptr;
        for (int i = 0; i < views; ++i) {
            auto* view = new TTestLinkedView(band);
            view->SetName(QStringLiteral("View%1").arg(i));
            view->SetBounds(i * 0.3, -i, 1e6 / 3, 17.000000001);
            // Odd views get the lowest int, written as a subtraction because 2147483648 does not
            // fit an int literal. Even views count down from the highest: 2147483647, 2147483645
            // and so on.
            view->SetCounter(i % 2 ? -2147483647 - 1 : 2147483647 - i);
            view->Font()->SetStyle(i % 3 ? TFontStyles(fsBold) : TFontStyles(fsItalic | fsUnderline));
            view->Font()->SetName(QStringLiteral("Шрифт %1").arg(i % 5));
            view->Frame()->SetTyp(TfrxFrameTypes(ftLeft | ftBottom));
            view->Sizes = {0.1 * i, 1e-300, 12345.678};
            // Even views have short notes that all differ, which is what fills the packer's text
            // table; odd ones share one long non-ASCII note.
            view->Note = i % 2 ? QString(200, QChar(u'ж')) : QStringLiteral("note %1").arg(i);
            // The first view refers to the fixture's view, which is not on the page, and each
            // later one to the view made just before it. One page thus holds both kinds of
            // reference.
            view->SetBuddy(i == 0 ? static_cast<TfrxComponent*>(&m_outside) : previous);
            previous = view;
        }
        auto* memo = new TfrxMemoView(band);
        memo->SetName(QStringLiteral("Memo1"));
        memo->SetText(QStringLiteral("line one\r\nline two"));
        memo->SetHAlign(haRight);
        return page;
    }

    TTestLinkedView m_outside;
};

TEST_F(ComponentPack, AnUnpackedTreeIsWhatACopyOfItWouldBe)
{
    // One packer serves all three sizes, so the later trees are packed with table entries left by
    // the earlier ones.
    TComponentPacker packer;
    // Enough distinct short texts to fill the packer's text table, so texts
    // beyond it are written out in full.
    for (int views : {1, 3, 2500}) {
        SCOPED_TRACE(views);
        const std::unique_ptr<TfrxReportPage> page = MakePage(views);
        const std::unique_ptr<TfrxComponent> copy(CloneComponent(*page, nullptr));
        const TPackedTree packed = packer.Pack(*page);
        const std::unique_ptr<TfrxComponent> unpacked(packer.Unpack(packed, nullptr));
        ASSERT_NE(unpacked, nullptr);
        // The clone is the reference: comparing the saved XML covers the whole tree at once, so
        // the checks that follow need to look just at where the references point.
        EXPECT_EQ(SaveComponentToXml(*unpacked), SaveComponentToXml(*copy));
        auto* first = qobject_cast<TTestLinkedView*>(unpacked->FindObject(QStringLiteral("View0")));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Buddy(), nullptr) << "a reference outside the tree is left empty";
        if (views > 1) {
            auto* second = qobject_cast<TTestLinkedView*>(unpacked->FindObject(QStringLiteral("View1")));
            EXPECT_EQ(second->Buddy(), first) << "a reference inside points into the unpacked tree";
        }
        // Unpacking twice gives two equal, separate trees.
        const std::unique_ptr<TfrxComponent> again(packer.Unpack(packed, nullptr));
        EXPECT_EQ(SaveComponentToXml(*again), SaveComponentToXml(*unpacked));
    }
}

// Fonts and frames are copied whole and kept once in the packer's table,
// values equal to a new object's are left out; each copy must still get its
// own values, past the end of the table too, a negative zero included.
TEST_F(ComponentPack, EveryObjectKeepsItsOwnValuesFontAndFrame)
{
    // The two settings are plain function pointers, which the lambdas below convert to because
    // they capture nothing. Each maps a view's index to its value.
    struct Case {
        const char* what;
        int views;
        double (*frameWidth)(int);
        int (*fontHeight)(int);
    };
    const Case cases[] = {
        {"a few settings shared by many objects", 40, [](int i) { return i % 2 ? 1.5 : 0.25; },
         [](int i) { return i % 3 ? -13 : -20; }},
        {"more distinct settings than the table keeps", 2500, [](int i) { return 0.125 * i; },
         [](int i) { return -1 - i; }},
        {"a negative zero is not a zero", 6, [](int i) { return i % 2 ? -0.0 : 0.0; }, [](int) { return 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new packer for each case, so the table starts without the settings of the case before.
        TComponentPacker packer;
        TfrxReportPage page;
        page.SetName(QStringLiteral("Page1"));
        for (int i = 0; i < c.views; ++i) {
            auto* view = new TTestLinkedView(&page);
            view->SetName(QStringLiteral("View%1").arg(i));
            // The fields change at different steps: the font name at 4, its style at 5, its colour
            // at 7, the frame's edges at 3. Settings taken over from the wrong object therefore
            // tend to show up in at least one field.
            view->Font()->SetHeight(c.fontHeight(i));
            view->Font()->SetName(i % 4 ? QStringLiteral("Liberation Sans") : QStringLiteral("Liberation Serif"));
            view->Font()->SetStyle(i % 5 ? TFontStyles() : TFontStyles(fsBold | fsStrikeOut));
            view->Font()->SetColor(i % 7 ? clBlack : clRed);
            view->Frame()->SetWidth(c.frameWidth(i));
            view->Frame()->SetTyp(i % 3 ? TfrxFrameTypes(ftTop) : TfrxFrameTypes(ftLeft | ftRight));
            view->Frame()->SetStyle(i % 2 ? fsDot : fsSolid);
            view->Frame()->SetColor(i % 6 ? clBlack : clBlue);
            // The frame's width serves as the left position too, so the negative zero case tests a
            // plain property of the view as well as a field of its frame.
            view->SetLeft(c.frameWidth(i));
            // Odd views get 0 and even ones i + 1, so a value of 0 must come back as 0 and not as
            // that of the view before it.
            view->SetCounter(i % 2 ? 0 : i + 1);
            view->SetColor(i % 3 ? clNone : clGreen);
        }
        const std::unique_ptr<TfrxComponent> copy(CloneComponent(page, nullptr));
        const TPackedTree packed = packer.Pack(page);
        const std::unique_ptr<TfrxComponent> unpacked(packer.Unpack(packed, nullptr));
        // Clone and unpacked tree are both held against the original page rather than against each
        // other, so an error common to both would still be noticed.
        for (const TfrxComponent* made : {copy.get(), unpacked.get()}) {
            ASSERT_EQ(made->Objects().size(), page.Objects().size());
            for (qsizetype i = 0; i < page.Objects().size(); ++i) {
                const auto* from = static_cast<const TfrxView*>(page.Objects()[i]);
                const auto* to = qobject_cast<const TfrxView*>(made->Objects()[i]);
                ASSERT_NE(to, nullptr);
                SCOPED_TRACE(from->Name().toStdString());
                EXPECT_TRUE(*to->Font() == *from->Font());
                EXPECT_EQ(to->Frame()->Width(), from->Frame()->Width());
                // Since -0.0 == 0.0 is true, the comparison before this one cannot see a lost
                // sign; signbit can. The same holds for the left position further down.
                EXPECT_EQ(std::signbit(to->Frame()->Width()), std::signbit(from->Frame()->Width()));
                EXPECT_EQ(to->Frame()->Typ(), from->Frame()->Typ());
                EXPECT_EQ(to->Frame()->Style(), from->Frame()->Style());
                EXPECT_EQ(to->Frame()->Color(), from->Frame()->Color());
                EXPECT_EQ(to->Left(), from->Left());
                EXPECT_EQ(std::signbit(to->Left()), std::signbit(from->Left()));
                EXPECT_EQ(to->Color(), from->Color());
                EXPECT_EQ(to->Name(), from->Name());
                EXPECT_EQ(static_cast<const TTestLinkedView*>(to)->Counter(),
                          static_cast<const TTestLinkedView*>(from)->Counter());
            }
        }
        // A packer that wrote other trees first has other table entries.
        TComponentPacker other;
        const std::unique_ptr<TfrxReportPage> before = MakePage(3);
        (void)other.Pack(*before);
        // The same page is packed after another tree, so its entries land elsewhere in the table.
        // The same packer must do both steps, and the tree has to come out equal to the one from
        // the first packer.
        const std::unique_ptr<TfrxComponent> again(other.Unpack(other.Pack(page), nullptr));
        EXPECT_EQ(SaveComponentToXml(*again), SaveComponentToXml(*unpacked));
    }
}

// Values are read and written in their own types, without QVariant: each
// width and sign must come back whole, at its limits, and a new object's
// value (left out) as well as any other.
TEST_F(ComponentPack, EveryValueTypeComesBackWholeAtItsLimits)
{
    struct Case {
        const char* what;
        // Changes the values of a view that has just been made. Properties a case does not set
        // keep a new object's value, so both kinds are packed together.
        void (*set)(TTestValuesView&);
    };
    const Case cases[] = {
        {"a new object's values", [](TTestValuesView&) {}},
        {"lowest", [](TTestValuesView& v) {
             v.SetShort(std::numeric_limits<short>::min());
             v.SetUShort(0);
             v.SetByte(0);
             v.SetUInt(0);
             v.SetLong(std::numeric_limits<qlonglong>::min());
             v.SetULong(0);
             // The lowest float is the negated maximum: numeric_limits<float>::min() is the
             // smallest positive normal value.
             v.SetSingle(-std::numeric_limits<float>::max());
             v.SetFlag(false);
             v.SetBytes(QByteArray());
             v.SetWords(QString());
             v.SetBrushStyle(bsClear);
             v.SetColor(TColor(0x80000000));
         }},
        {"highest", [](TTestValuesView& v) {
             v.SetShort(std::numeric_limits<short>::max());
             v.SetUShort(std::numeric_limits<ushort>::max());
             v.SetByte(std::numeric_limits<uchar>::max());
             v.SetUInt(std::numeric_limits<uint>::max());
             v.SetLong(std::numeric_limits<qlonglong>::max());
             v.SetULong(std::numeric_limits<qulonglong>::max());
             // The smallest positive float there is; any rounding on the way would turn it into
             // zero.
             v.SetSingle(std::numeric_limits<float>::denorm_min());
             // The length is given because the first byte is zero. Without it the constructor
             // would stop there and the array would be empty.
             v.SetBytes(QByteArray("\0\xff\x80", 3));
             v.SetWords(QString(300, QChar(u'ё')));
             v.SetColor(TColor(0x7fffffff));
         }},
        {"negative zero and minus one", [](TTestValuesView& v) {
             v.SetShort(-1);
             v.SetLong(-1);
             v.SetSingle(-0.0f);
             v.SetLeft(-0.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrxReportPage page;
        auto* source = new TTestValuesView(&page);
        source->SetName(QStringLiteral("Values"));
        c.set(*source);
        TComponentPacker packer;
        const std::unique_ptr<TfrxComponent> copy(CloneComponent(page, nullptr));
        const std::unique_ptr<TfrxComponent> unpacked(packer.Unpack(packer.Pack(page), nullptr));
        // Values are compared exactly, without tolerance, and signbit is used for the two
        // floating-point properties that one case sets to negative zero.
        for (const TfrxComponent* made : {copy.get(), unpacked.get()}) {
            ASSERT_EQ(made->Objects().size(), 1);
            const auto* to = qobject_cast<const TTestValuesView*>(made->Objects().front());
            ASSERT_NE(to, nullptr);
            EXPECT_EQ(to->Short(), source->Short());
            EXPECT_EQ(to->UShort(), source->UShort());
            EXPECT_EQ(to->Byte(), source->Byte());
            EXPECT_EQ(to->UInt(), source->UInt());
            EXPECT_EQ(to->Long(), source->Long());
            EXPECT_EQ(to->ULong(), source->ULong());
            EXPECT_EQ(to->Single(), source->Single());
            EXPECT_EQ(std::signbit(to->Single()), std::signbit(source->Single()));
            EXPECT_EQ(std::signbit(to->Left()), std::signbit(source->Left()));
            EXPECT_EQ(to->Flag(), source->Flag());
            EXPECT_EQ(to->Bytes(), source->Bytes());
            EXPECT_EQ(to->Words(), source->Words());
            EXPECT_EQ(to->BrushStyle(), source->BrushStyle());
            EXPECT_EQ(to->Color(), source->Color());
        }
    }
}

TEST_F(ComponentPack, DamagedBytesAreRefusedWithAnError)
{
    TComponentPacker packer;
    const std::unique_ptr<TfrxReportPage> page = MakePage(3);
    const TPackedTree packed = packer.Pack(*page);
    // Cuts to nothing, to one byte, to half and to all but the last byte. The packer that wrote
    // the tree reads it back, so the missing bytes are the one reason for the refusal.
    for (qsizetype cut : {qsizetype(0), qsizetype(1), packed.bytes.size() / 2, packed.bytes.size() - 1}) {
        TPackedTree damaged = packed;
        damaged.bytes.truncate(cut);
        // Holding the result in a unique_ptr frees the tree if Unpack should return one instead of
        // throwing.
        EXPECT_THROW(std::unique_ptr<TfrxComponent>(packer.Unpack(damaged, nullptr)), Exception) << cut;
    }
    TComponentPacker other;
    // The bytes are whole this time, but a new packer has none of the table entries they refer to.
    // Whoever keeps a packed tree must keep its packer as well.
    EXPECT_THROW(std::unique_ptr<TfrxComponent>(other.Unpack(packed, nullptr)), Exception)
        << "a packer reads only what it wrote";
}

} // namespace
