/*
 * Checks that reports survive being written as XML and read back, and that bad input or a failed
 * save leaves existing data as it was. The sample report is built in memory, saved and loaded into
 * a second report, whose objects are then looked up by name. Small documents put together from
 * strings cover errors, nesting, number ranges and paper settings. Cloning and assigning are held
 * to the same results as the file. The linked view's class has to be registered before a document
 * that names it is loaded, which a static object here takes care of.
 */
#include "host/core/Band.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Picture.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "host/core/ComponentClone.h"
#include "host/core/ValueLimits.h"
#include "TestObjects.h"
#include "../support/WriteFailures.h"
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Registers the class from a constructor, so that one static object is enough for plain TEST cases
// that have no fixture.
struct RegisterTestClasses {
    RegisterTestClasses() { TfrxClassRegistry::Register<TTestLinkedView>(); }
};
const RegisterTestClasses registerTestClasses;

// A report with nested settings, children, a reference and streamed data.
void BuildSample(TfrxReport& report)
{
    report.SetName(QStringLiteral("Sample"));
    // Line breaks and Cyrillic letters in the script have to come through the file unchanged.
    report.SetScriptText(QStringLiteral("begin\n  // ничего\nend."));
    auto* page = new TfrxReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    page->SetOrientation(poLandscape);
    auto* band = new TfrxMasterData(page);
    band->SetName(QStringLiteral("MasterData1"));
    band->SetBounds(0, 40, 700, 37.8);
    band->SetDataSetName(QStringLiteral("Biolife query"));
    band->SetStretched(true);
    auto* memo = new TfrxMemoView(band);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetBounds(4, 0, 976, 36);
    memo->SetText(QStringLiteral("Выручка по месяцам\n[Page#]"));
    memo->Font()->SetName(QStringLiteral("Times New Roman"));
    memo->Font()->SetSize(18);
    memo->Font()->SetStyle(fsBold | fsItalic);
    memo->Frame()->SetTyp(ftLeft | ftRight | ftTop | ftBottom);
    memo->SetHAlign(haCenter);
    memo->SetColor(10218495);
    auto* linked = new TTestLinkedView(band);
    linked->SetName(QStringLiteral("Linked"));
    // The link is to a sibling, so it lies inside the band but outside the linked view itself. The
    // clone and fragment tests below depend on this.
    linked->SetBuddy(memo);
    // These values travel in the view's own stream rather than as ordinary attributes; 0.1 has no
    // exact binary form and -5 covers the sign.
    linked->Sizes = {133.54, 0.1, -5};
    linked->Note = QStringLiteral("заметка");
    // A real PNG is encoded here so that the loaded picture can be decoded and its size of 4 x 3
    // checked.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto* picture = new TfrxPictureView(band);
    picture->SetName(QStringLiteral("Picture1"));
    picture->SetPictureData(png);
}

} // namespace

TEST(ReportFile, LoadSaveLoadGivesAnIdenticalFile)
{
    TfrxReport original;
    BuildSample(original);
    const QByteArray first = SaveReportToXml(original);

    TfrxReport loaded;
    LoadReportFromXml(loaded, first);
    const QByteArray second = SaveReportToXml(loaded);
    EXPECT_EQ(QString::fromUtf8(first), QString::fromUtf8(second));

    // Equal files are not proof enough: a property dropped by the first save would be missing from
    // both. The loaded values are therefore compared with those the sample set.
    auto* memo = qobject_cast<TfrxMemoView*>(loaded.FindObject(QStringLiteral("Memo1")));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Text(), "Выручка по месяцам\n[Page#]");
    EXPECT_EQ(memo->Font()->Size(), 18);
    EXPECT_EQ(memo->Font()->Style(), fsBold | fsItalic);
    EXPECT_EQ(memo->HAlign(), haCenter);
    auto* linked = qobject_cast<TTestLinkedView*>(loaded.FindObject(QStringLiteral("Linked")));
    ASSERT_NE(linked, nullptr);
    // The file holds the buddy by name; after loading it must be the loaded report's own memo, not
    // merely one with equal contents.
    EXPECT_EQ(linked->Buddy(), memo);
    EXPECT_EQ(linked->Sizes, (QList<double>{133.54, 0.1, -5}));
    EXPECT_EQ(linked->Note, "заметка");
    auto* picture = qobject_cast<TfrxPictureView*>(loaded.FindObject(QStringLiteral("Picture1")));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Image().size(), QSize(4, 3));
    EXPECT_EQ(loaded.Pages().first()->Orientation(), poLandscape);
    EXPECT_EQ(loaded.ScriptText(), original.ScriptText());
}

TEST(ReportFile, DefaultsAreLeftOutAndNestedSettingsAreDotted)
{
    TfrxReport report;
    auto* page = new TfrxReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    auto* band = new TfrxReportTitle(page);
    band->SetName(QStringLiteral("ReportTitle1"));
    auto* memo = new TfrxMemoView(band);
    memo->SetName(QStringLiteral("Memo1"));
    // The only setting changed on the memo, so it is the only font attribute expected; colour and
    // alignment keep their defaults and must not appear.
    memo->Font()->SetName(QStringLiteral("Tahoma"));
    const QString xml = QString::fromUtf8(SaveReportToXml(report));
    EXPECT_TRUE(xml.contains(QStringLiteral("Font.Name=\"Tahoma\""))) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("Font.Color"))) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("HAlign"))) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("PropData"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("Version=\"1\""))) << xml.toStdString();
}

TEST(ReportFile, BrokenInputFailsWithOneClearMessageAndLeavesTheReport)
{
    struct Case {
        const char* what;
        QByteArray xml;
        const char* expected; // part of the message
    };
    // Left open on purpose: each case that starts with it adds its own closing tags, so the only
    // thing wrong is what the case is about.
    const QByteArray ok = "<TfrxReport Version=\"1\"><TfrxReportPage Name=\"Page1\">";
    // The expected text is a part of the message, and for the property that is not stored it is
    // the whole place as well: file, element, name and line. In the last case 4294967297 is 2^32 +
    // 1, which would quietly become 1 if it were cut to 32 bits.
    const Case cases[] = {
        {"bad xml", "<TfrxReport><TfrxReportPage Name=\"P\"></TfrxReport>", "line"},
        {"not a report", "<Foo/>", "root element"},
        {"future version", "<TfrxReport Version=\"99\"/>", "version"},
        {"unknown class", ok + "<TNoSuchView Name=\"X\"/></TfrxReportPage></TfrxReport>", "unknown class TNoSuchView"},
        {"unknown property", ok + "<TfrxReportTitle Name=\"B\" Bogus=\"1\"/></TfrxReportPage></TfrxReport>", "unknown property Bogus"},
        {"unknown nested property", ok + "<TfrxReportTitle Name=\"B\"><TfrxMemoView Name=\"M\" Font.Bogus=\"1\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>", "Font.Bogus"},
        {"bad number", ok + "<TfrxReportTitle Name=\"B\" Height=\"tall\"/></TfrxReportPage></TfrxReport>", "bad value \"tall\""},
        {"bad enumeration", ok + "<TfrxReportTitle Name=\"B\"><TfrxMemoView Name=\"M\" HAlign=\"haSideways\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>", "haSideways"},
        {"bad boolean", ok + "<TfrxReportTitle Name=\"B\" Stretched=\"maybe\"/></TfrxReportPage></TfrxReport>", "maybe"},
        {"bad hex", ok + "<TfrxReportTitle Name=\"B\"><TTestLinkedView Name=\"L\" PropData=\"0G\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>", "hexadecimal"},
        {"odd hex", ok + "<TfrxReportTitle Name=\"B\"><TTestLinkedView Name=\"L\" PropData=\"053\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>", "hexadecimal"},
        {"bad stream", ok + "<TfrxReportTitle Name=\"B\"><TTestLinkedView Name=\"L\" PropData=\"0453697A657301FF\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>", "offset"},
        {"missing reference", ok + "<TfrxReportTitle Name=\"B\"><TTestLinkedView Name=\"L\" Buddy=\"Ghost\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>", "missing object \"Ghost\""},
        {"property that is not stored", ok + "<TfrxReportTitle Name=\"B\"><TfrxMemoView Name=\"M\" Font.Size=\"12\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>",
         "broken.tbr: <TfrxMemoView Name=\"M\"> (line 1): property Font.Size cannot be set"},
        {"integer beyond int", ok + "<TfrxReportTitle Name=\"B\"><TTestLinkedView Name=\"L\" Counter=\"4294967297\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>",
         "bad value \"4294967297\" for property Counter: out of the range of int"},
    };
    for (const Case& c : cases) {
        TfrxReport report;
        auto* page = new TfrxReportPage(&report);
        // Something to lose: a loader that cleared the report before it had read the whole
        // document would fail the checks after the catch.
        page->SetName(QStringLiteral("Kept"));
        try {
            LoadReportFromXml(report, c.xml, QStringLiteral("broken.tbr"));
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EReadError& e) {
            // The file name must appear exactly once, even when the message already carries
            // details of the element and property.
            EXPECT_EQ(e.Message().count(QStringLiteral("broken.tbr")), 1) << c.what << ": " << e.what();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.expected))) << c.what << ": " << e.what();
        }
        // Stops the test here if the page is gone, since first() on an empty list is not allowed.
        ASSERT_EQ(report.Pages().size(), 1) << c.what;
        EXPECT_EQ(report.Pages().first()->Name(), "Kept") << c.what;
    }
}

// A document of Levels elements, each inside the one before: the report,
// its page, then memos.
QByteArray NestedDocument(int levels)
{
    QByteArray xml = "<TfrxReport Version=\"1\"><TfrxReportPage Name=\"Page1\">";
    // Starts at 2 because the report and the page are the first two levels: 64 levels means 62
    // memos, closed again by the loop below.
    for (int i = 2; i < levels; ++i)
        xml += "<TfrxMemoView>";
    for (int i = 2; i < levels; ++i)
        xml += "</TfrxMemoView>";
    return xml + "</TfrxReportPage></TfrxReport>";
}

// Loads into a report of its own and returns the error message, or an empty string when the
// document loads. Exceptions other than EReadError pass through to the test.
std::string LoadError(const QByteArray& xml)
{
    TfrxReport report;
    try {
        LoadReportFromXml(report, xml, QStringLiteral("r.tbr"));
    } catch (const EReadError& e) {
        return e.Message().toStdString();
    }
    return {};
}

TEST(ReportFile, NestingIsBoundedForReportsAndFragments)
{
    // The limit itself still loads; one level more is the first to fail.
    EXPECT_EQ(LoadError(NestedDocument(kMaxReportNesting)), "");
    for (int levels : {kMaxReportNesting + 1, 20000}) {
        SCOPED_TRACE(levels);
        const std::string error = LoadError(NestedDocument(levels));
        EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
    }

    // Pasting reads fragments with the same loader.
    QByteArray fragment;
    // The elements are never closed. Getting the nesting message, not one about missing end tags,
    // shows that depth is checked on the way down, before the end of the input is reached.
    for (int i = 0; i < 20000; ++i)
        fragment += "<TfrxMemoView>";
    TfrxReport report;
    auto* page = new TfrxReportPage(&report);
    try {
        // Deletes the component in case it loads after all, so that the page stays empty for the
        // next check.
        delete LoadComponentFromXml(fragment, page);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("nested deeper"))) << e.what();
    }
    // A refused fragment leaves no half-built components under the page it was meant for.
    EXPECT_TRUE(page->Objects().isEmpty());
}

TEST(ReportFile, FloatPropertiesMustBeFiniteLengths)
{
    struct Case {
        const char* attribute;
        const char* expected; // empty: loads
    };
    // The limits are inclusive: -10000000 loads and -10000000.5 does not. Infinity is reported as
    // not finite rather than as too large, and NaN needs that check because it compares false with
    // any bound. Very small values such as 1e-300 are accepted.
    const Case cases[] = {
        {"Left=\"nan\"", "bad value \"nan\" for property Left: is not a finite number"},
        {"Top=\"inf\"", "bad value \"inf\" for property Top: is not a finite number"},
        {"Width=\"-inf\"", "for property Width: is not a finite number"},
        {"Height=\"1e300\"", "bad value \"1e300\" for property Height: is beyond +-10000000"},
        {"Left=\"-10000000.5\"", "is beyond +-10000000"},
        {"Frame.Width=\"1e308\"", "for property Frame.Width: is beyond"},
        {"Left=\"-10000000\"", ""},
        {"Width=\"1e-300\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        const QByteArray xml = QByteArray("<TfrxReport><TfrxReportPage Name=\"P\"><TfrxReportTitle Name=\"B\">"
                                          "<TfrxMemoView Name=\"M\" ") +
                               c.attribute + "/></TfrxReportTitle></TfrxReportPage></TfrxReport>";
        const std::string error = LoadError(xml);
        if (*c.expected == 0)
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// Returns the first page, or null if there is none or it is of another class, so callers check
// before using it. The page still belongs to the report and is valid only as long as the report
// is.
TfrxReportPage* OnlyPage(const TfrxReport& report)
{
    return report.Pages().isEmpty() ? nullptr : qobject_cast<TfrxReportPage*>(report.Pages().first());
}

TEST(ReportFile, PagesKeepTheirPaperWhateverTheOrderOfItsSettings)
{
    struct Case {
        const char* attributes;
        double width;
        double height;
    };
    // A side that is written wins wherever it stands among the attributes, and landscape does not
    // swap it. A side that is missing comes from the paper number and orientation: number 8 is 297
    // x 420, so with a written width of 100 the page is 100 x 420. Number 256 brings no size of
    // its own, which leaves a new page's 210 x 297.
    const Case cases[] = {
        {"PaperWidth=\"100\" PaperHeight=\"150\"", 100, 150},
        {"PaperWidth=\"100\" PaperHeight=\"150\" PaperSize=\"9\"", 100, 150},
        {"PaperSize=\"9\" PaperWidth=\"100\" PaperHeight=\"150\"", 100, 150},
        {"PaperHeight=\"150\" PaperWidth=\"100\" Orientation=\"poLandscape\"", 100, 150},
        {"PaperSize=\"8\"", 297, 420},
        {"PaperSize=\"8\" Orientation=\"poLandscape\"", 420, 297},
        {"Orientation=\"poLandscape\"", 297, 210},
        {"PaperWidth=\"100\" PaperSize=\"8\"", 100, 420},
        {"PaperSize=\"256\"", 210, 297},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const QByteArray xml = QByteArray("<TfrxReport><TfrxReportPage Name=\"P\" ") + c.attributes +
                               "/></TfrxReport>";
        TfrxReport report;
        LoadReportFromXml(report, xml);
        const TfrxReportPage* page = OnlyPage(report);
        ASSERT_NE(page, nullptr);
        EXPECT_DOUBLE_EQ(page->PaperWidth(), c.width);
        EXPECT_DOUBLE_EQ(page->PaperHeight(), c.height);
        // The width in drawing units has to follow the paper, also when the paper was set by a
        // document.
        EXPECT_DOUBLE_EQ(page->Width(), c.width * TfrxReportPage::kUnitsPerMm);
    }
}

TEST(ReportFile, ASavedPageReadsBackOnItsPaper)
{
    // Pages whose width or height equals a new page's (210 x 297) while their
    // paper number and orientation would give another when it is missing.
    const char* const cases[] = {
        "Orientation=\"poLandscape\" PaperWidth=\"210\"",
        "PaperHeight=\"297\" Orientation=\"poLandscape\"",
        "PaperSize=\"8\" PaperWidth=\"210\"",
        "PaperHeight=\"297\" PaperSize=\"8\"",
        "PaperSize=\"1\" PaperWidth=\"210\" PaperHeight=\"297\"",
        "PaperSize=\"256\" Orientation=\"poLandscape\" PaperHeight=\"297\"",
        "Orientation=\"poLandscape\" PaperSize=\"11\" PaperWidth=\"210\"",
        "Orientation=\"poLandscape\"",
        "PaperSize=\"8\"",
    };
    for (const char* attributes : cases) {
        SCOPED_TRACE(attributes);
        TfrxReport report;
        LoadReportFromXml(report, QByteArray("<TfrxReport><TfrxReportPage Name=\"P\" ") + attributes +
                                      "/></TfrxReport>");
        const TfrxReportPage* page = OnlyPage(report);
        ASSERT_NE(page, nullptr);
        // Leaving out values equal to a new page's is not enough here. In the first case the width
        // is 210, like a new page's, but without it a landscape A4 page would read back 297 wide,
        // so the save has to write it.
        const QByteArray saved = SaveReportToXml(report);
        TfrxReport loaded;
        LoadReportFromXml(loaded, saved);
        const TfrxReportPage* copy = OnlyPage(loaded);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Orientation(), page->Orientation());
        EXPECT_EQ(copy->PaperSize(), page->PaperSize());
        EXPECT_DOUBLE_EQ(copy->PaperWidth(), page->PaperWidth());
        EXPECT_DOUBLE_EQ(copy->PaperHeight(), page->PaperHeight());
        // Saving the loaded copy again gives the same bytes, so repeated saves do not drift.
        EXPECT_EQ(SaveReportToXml(loaded), saved);
    }
    // A page that reads back on its own paper still leaves a new page's value out.
    TfrxReport a5;
    LoadReportFromXml(a5, "<TfrxReport><TfrxReportPage Name=\"P\" PaperSize=\"11\" "
                          "Orientation=\"poLandscape\"/></TfrxReport>");
    EXPECT_FALSE(SaveReportToXml(a5).contains("PaperWidth")) << "210, as A5 landscape gives";
    // The height is written because 148 differs from a new page's 297, although the paper number
    // and orientation would give it too.
    EXPECT_TRUE(SaveReportToXml(a5).contains("PaperHeight=\"148\""));
}

TEST(ComponentClone, CopiesOfAPageKeepItsCustomPaper)
{
    TfrxReport report;
    auto* page = new TfrxReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    page->SetOrientation(poLandscape);
    page->SetPaperWidth(100);
    page->SetPaperHeight(150); // the paper number stays A4's
    // Makes sure the trap is set: a copy that rebuilt its paper from the number and orientation
    // alone would come out 297 x 210, not 100 x 150.
    ASSERT_EQ(page->PaperSize(), TfrxReportPage::kA4);

    TfrxReport loaded;
    LoadReportFromXml(loaded, SaveReportToXml(report));
    std::unique_ptr<TfrxComponent> cloned(CloneComponent(*page, nullptr));
    TfrxReportPage assigned;
    assigned.Assign(page);
    // Three ways to copy the same page, all held to one result; the label names the way in a
    // failure message.
    const std::pair<const char*, const TfrxReportPage*> copies[] = {
        {"file", OnlyPage(loaded)},
        {"copy", qobject_cast<TfrxReportPage*>(cloned.get())},
        {"assigned", &assigned},
    };
    for (const auto& [what, copy] : copies) {
        SCOPED_TRACE(what);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Orientation(), poLandscape);
        EXPECT_DOUBLE_EQ(copy->PaperWidth(), 100);
        EXPECT_DOUBLE_EQ(copy->PaperHeight(), 150);
        // The height in drawing units is derived from the paper, so it is compared with the source
        // page's own.
        EXPECT_DOUBLE_EQ(copy->Height(), page->Height());
    }
}

TEST(ReportFile, PaperMustBePositiveAndOfASizeAPrinterCouldHold)
{
    for (const char* attribute : {"PaperWidth=\"0\"", "PaperHeight=\"-297\"", "PaperWidth=\"0.5\"",
                                  "PaperHeight=\"1000000\"", "PaperWidth=\"nan\""}) {
        SCOPED_TRACE(attribute);
        const std::string error = LoadError(QByteArray("<TfrxReport><TfrxReportPage Name=\"P\" ") + attribute +
                                            "/></TfrxReport>");
        // Cuts the property name out of the attribute, up to the equals sign: PaperWidth="0" makes
        // the search text "PaperWidth: ".
        EXPECT_NE(error.find(std::string(attribute, std::strchr(attribute, '=')) + ": "), std::string::npos)
            << error;
    }
    TfrxReportPage page;
    EXPECT_THROW(page.SetPaperWidth(0), Exception);
    EXPECT_THROW(page.SetPaperHeight(std::numeric_limits<double>::infinity()), Exception);
    // A refused value leaves the page as it was, still 210 wide.
    EXPECT_DOUBLE_EQ(page.PaperWidth(), 210);
    // Both limits are themselves allowed values.
    page.SetPaperWidth(kMinPaperMm);
    page.SetPaperHeight(kMaxPaperMm);
    EXPECT_DOUBLE_EQ(page.PaperHeight(), kMaxPaperMm);
}

TEST(ReportFile, SavingGoesThroughATemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.tbr"));
    TfrxReport report;
    BuildSample(report);
    SaveReportToFile(report, path);
    TfrxReport loaded;
    LoadReportFromFile(loaded, path);
    EXPECT_NE(loaded.FindObject(QStringLiteral("Memo1")), nullptr);
    // A save that cannot happen reports the file and keeps the old one.
    EXPECT_THROW(SaveReportToFile(report, dir.filePath(QStringLiteral("no/such/dir/r.tbr"))), Exception);
    EXPECT_THROW(LoadReportFromFile(loaded, dir.filePath(QStringLiteral("missing.tbr"))), EReadError);
    // The failed save and the failed load have added nothing to the directory, and no temporary
    // file remains after the good save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("r.tbr")});
}

// The report grew past what the disk takes (here a file-size limit): the
// save fails naming the file and the reason, and the file saved before is
// still there, byte for byte.
TEST(ReportFile, ASaveThatDoesNotFitKeepsTheSavedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.tbr"));
    TfrxReport report;
    BuildSample(report);
    SaveReportToFile(report, path);
    const QByteArray saved = FileBytes(path);
    ASSERT_FALSE(saved.isEmpty());

    // Adds as many spaces as the saved file has bytes, so the new file cannot fit in the old one's
    // size.
    report.SetScriptText(report.ScriptText() + QString(saved.size(), QLatin1Char(' ')));
    try {
        // Set to exactly the old file's size and held only within this block, so the saved bytes
        // are read back after the object is gone.
        TFileSizeLimit limit(rlim_t(saved.size()));
        // Without a working limit the save would simply succeed and the test would say nothing
        // about a full disk.
        ASSERT_TRUE(limit.Active());
        SaveReportToFile(report, path);
        ADD_FAILURE() << "saved";
    } catch (const EFileWriteError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot write %1: File too large").arg(path));
    }
    EXPECT_TRUE(HoldsBytes(path, saved));
    // The partly written temporary file must be gone too, leaving only the report.
    EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("r.tbr")});
}

TEST(ReportFile, ComponentFragmentsResolveReferencesInTheTargetReport)
{
    TfrxReport report;
    BuildSample(report);
    auto* linked = report.FindObject(QStringLiteral("Linked"));
    // Only the linked view is saved, so the fragment names Memo1 without containing it.
    const QByteArray fragment = SaveComponentToXml(*linked);
    auto* band = report.FindObject(QStringLiteral("MasterData1"));
    auto* copy = qobject_cast<TTestLinkedView*>(LoadComponentFromXml(fragment, band));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), band);
    // The name is looked up in the report that receives the fragment, which gives the memo already
    // there.
    EXPECT_EQ(copy->Buddy(), report.FindObject(QStringLiteral("Memo1")));
    EXPECT_EQ(copy->Sizes, (QList<double>{133.54, 0.1, -5}));
}

TEST(ComponentClone, CopiesWhatAFileWouldCarryAndMapsInnerReferences)
{
    TfrxReport report;
    BuildSample(report);
    auto* band = report.FindObject(QStringLiteral("MasterData1"));
    TfrxReport target;
    auto* targetPage = new TfrxReportPage(&target);

    // The band with its children: the reference from Linked to Memo1 lies
    // inside it and follows the copy.
    auto* copy = CloneComponent(*band, targetPage);
    auto* linked = qobject_cast<TTestLinkedView*>(copy->FindObject(QStringLiteral("Linked")));
    ASSERT_NE(linked, nullptr);
    // Looked up from the copy, not from the source report: both hold a Memo1, and the link must
    // lead to the copied one.
    EXPECT_EQ(linked->Buddy(), copy->FindObject(QStringLiteral("Memo1")));
    EXPECT_EQ(linked->Sizes, (QList<double>{133.54, 0.1, -5}));
    EXPECT_EQ(linked->Note, "заметка");
    // The texts match although the two bands stand in different reports, so nothing a file would
    // carry was lost or added.
    EXPECT_EQ(SaveComponentToXml(*copy), SaveComponentToXml(*band));

    // Alone, the reference points outside the copy: dropped unless kept.
    auto* source = report.FindObject(QStringLiteral("Linked"));
    auto* alone = qobject_cast<TTestLinkedView*>(CloneComponent(*source, targetPage));
    EXPECT_EQ(alone->Buddy(), nullptr);
    // With the last argument true the link is kept as it is, so a view in the target report points
    // at a memo in the source report.
    auto* kept = qobject_cast<TTestLinkedView*>(CloneComponent(*source, targetPage, true));
    EXPECT_EQ(kept->Buddy(), report.FindObject(QStringLiteral("Memo1")));
}
