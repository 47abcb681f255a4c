// The printer canvas: PDF output with selectable, embedded text, the device
// resolution, and vector drawing read back through poppler's tools.

#include "CanvasTestSupport.h"
#include "../support/WriteFailures.h"
#include "host/base/Errors.h"
#include "host/canvas/PrinterCanvas.h"
#include "host/canvas/TextLayout.h"
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Runs a poppler tool and returns what it printed; fails the test when the
// tool is missing or fails (scripts/setup installs poppler-utils).
QString RunTool(const QString& program, const QStringList& arguments)
{
    // waitForFinished is false both when the program never started and when it ran past 30
    // seconds. The exit status is looked at before the exit code because the code means something
    // only after a normal exit.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        // A recorded failure does not stop the test, so callers go on with an empty string and
        // their own expectations have to cope with it.
        ADD_FAILURE() << program.toStdString() << " failed: "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The first page of a PDF at 96 pixels per inch, without antialiasing, so
// that device pixels and page pixels coincide.
QImage RenderFirstPage(const QString& pdfPath)
{
    // With -singlefile pdftoppm adds only the extension to the prefix and no page number, so
    // page.pdf is rendered to page.pdf.render.png beside it, inside the test's temporary
    // directory.
    const QString prefix = pdfPath + QStringLiteral(".render");
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-aa"), QStringLiteral("no"),
             QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-png"),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdfPath, prefix});
    // If nothing was rendered, the load gives a null image and the conversion keeps it null;
    // callers that read pixels assert on that first. The fixed format lets pixels and whole images
    // be compared whatever depth the PNG was saved in.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Gives each test a fresh temporary directory, removed with the fixture, so PdfPath names a file
// that does not exist until the test makes it.
class canvasPdf : public testing::Test {
protected:
    QString PdfPath() const { return m_dir.filePath(QStringLiteral("page.pdf")); }

    QTemporaryDir m_dir;
};

// Writes two pages in three faces, then checks the words through pdftotext and the font table
// through pdffonts. The inner block matters: the canvas leaving its scope is what finishes the
// file, so the tools must run after it.
TEST_F(canvasPdf, CyrillicTextIsSelectableAndItsFontsEmbedded)
{
    {
        TfrxPrinterCanvas canvas(PdfPath());
        canvas.TextOut(40, 40, QStringLiteral("Таблица отчёта: Итого 1 234,50"));
        canvas.Font()->SetName(QStringLiteral("Tahoma"));
        QRect rect(40, 100, 300, 100);
        canvas.DrawText(QStringLiteral("Съешь же ещё этих мягких французских булок"), rect,
                        DT_WORDBREAK | DT_CENTER);
        canvas.NewPage();
        canvas.Font()->SetName(QStringLiteral("Times New Roman"));
        canvas.TextOut(40, 40, QStringLiteral("Вторая страница"));
    }
    const QString text = RunTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), PdfPath(), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Таблица отчёта: Итого 1 234,50"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Съешь же ещё"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Вторая страница"))) << text.toStdString();
    // pdftotext ends every page with a form feed, the last one too, so two pages give two of them.
    EXPECT_EQ(text.count(u'\f'), 2) << "two pages";

    const QString fonts = RunTool(QStringLiteral("pdffonts"), {PdfPath()});
    // A substring is enough here: an embedded subset is listed with a tag before its name, as in
    // ABCDEF+LiberationSans.
    for (const char* face : {"LiberationSans", "DejaVuSans", "LiberationSerif"})
        EXPECT_TRUE(fonts.contains(QString::fromLatin1(face))) << fonts.toStdString();
    for (const QString& line : fonts.split(u'\n').mid(2, 3)) {
        const QStringList columns = line.simplified().split(u' ');
        ASSERT_GE(columns.size(), 5) << line.toStdString();
        // Counted from the right because the type, such as "CID TrueType", may itself contain a
        // space. The row ends with emb, sub, uni and the two numbers of the object ID, which puts
        // emb fifth from the end. With fewer than three fonts a short line gets here and the size
        // check above stops the test.
        EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes"))
            << "embedded: " << line.toStdString();
    }
}

struct DeviceCase {
    const char* name;
    // Makes the canvas; a device it draws on is kept alive in Device.
    std::function<std::unique_ptr<TCanvas>(const QString& path, std::shared_ptr<void>& device)> make;
    // Expected both from the canvas and from the device under its painter, so the two cannot drift
    // apart unnoticed.
    int pixelsPerInch;
    // Stands for two expectations at once: the canvas is a TfrxPrinterCanvas, and it reports
    // itself as vector.
    bool printerCanvas;
};

class CanvasDeviceTest : public testing::TestWithParam<DeviceCase> {
protected:
    QTemporaryDir m_dir;
};

TEST_P(CanvasDeviceTest, ReportsItsClassAndVerticalResolution)
{
    const DeviceCase& c = GetParam();
    // Declared before the canvas so that it is destroyed after it: some cases give the canvas only
    // a raw pointer to the device. The void pointer still deletes the real type, since shared_ptr
    // remembers the deleter it was made with.
    std::shared_ptr<void> device;
    std::unique_ptr<TCanvas> canvas = c.make(m_dir.filePath(QStringLiteral("out.pdf")), device);
    EXPECT_EQ(canvas->PixelsPerInchY(), c.pixelsPerInch);
    EXPECT_EQ(qobject_cast<TfrxPrinterCanvas*>(canvas.get()) != nullptr, c.printerCanvas);
    EXPECT_EQ(canvas->IsVector(), c.printerCanvas);
    EXPECT_EQ(canvas->Painter()->device()->logicalDpiY(), c.pixelsPerInch);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    canvas, CanvasDeviceTest,
    testing::Values(
        DeviceCase{"PdfFile",
                   [](const QString& path, auto&) { return std::make_unique<TfrxPrinterCanvas>(path); },
                   96, true},
        DeviceCase{"PdfFileAt300",
                   [](const QString& path, auto&) {
                       return std::make_unique<TfrxPrinterCanvas>(path, 300);
                   },
                   300, true},
        DeviceCase{"PdfWriter",
                   [](const QString& path, std::shared_ptr<void>& device) {
                       auto writer = std::make_shared<QPdfWriter>(path);
                       writer->setResolution(600);
                       // Hands ownership to the test body; without this the writer would die when
                       // the lambda returns and the canvas would keep a dangling pointer.
                       device = writer;
                       return std::make_unique<TfrxPrinterCanvas>(writer.get());
                   },
                   600, true},
        DeviceCase{"Printer",
                   [](const QString& path, std::shared_ptr<void>& device) {
                       auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
                       printer->setOutputFormat(QPrinter::PdfFormat);
                       printer->setOutputFileName(path);
                       // Set before the canvas exists, because QPrinter refuses to change its
                       // resolution while a painter is active on it.
                       printer->setResolution(1200);
                       device = printer;
                       return std::make_unique<TfrxPrinterCanvas>(printer.get());
                   },
                   1200, true},
        DeviceCase{"Image", [](const QString&, auto&) { return std::make_unique<TImageCanvas>(10, 10); },
                   96, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(canvasPdf, A4At96PerInchIsTheReportPage)
{
    TfrxPrinterCanvas canvas(PdfPath());
    // Qt counts A4 as 595 by 842 points; times 96/72 that is 793.3 by 1122.7, rounded to 793 by
    // 1123.
    EXPECT_EQ(canvas.PageSize(), QSize(793, 1123));
    canvas.EndDoc();
    canvas.Rectangle(0, 0, 10, 10); // after the end: ignored, no crash
}

// Dark pixels only, so that antialiasing differences do not count.
QRect InkBounds(const QImage& image)
{
    // Starts as a null rectangle, which the union ignores. An image without dark pixels therefore
    // returns an invalid rectangle, and the caller must check for that before comparing edges.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Preview and PDF agree: the same font measures the same and text lands on
// the same pixels, so a layout made on screen prints as shown.
TEST_F(canvasPdf, TextMeasuresAndLandsAsOnTheImage)
{
    const QString text = QStringLiteral("Итого: 1 234,56 — Total");
    TImageCanvas image(400, 120);
    QRect imageRect(40, 30, 300, 60);
    QRect pdfRect = imageRect;
    {
        // The PDF canvas lives only in this block so that its file is complete before it is
        // rendered below; the image canvas stays open and draws afterwards with its own copy of
        // the rectangle.
        TfrxPrinterCanvas pdf(PdfPath());
        for (TCanvas* canvas : {static_cast<TCanvas*>(&image), static_cast<TCanvas*>(&pdf)}) {
            canvas->Font()->SetName(QStringLiteral("Arial"));
            canvas->Font()->SetSize(12);
        }
        // Widths must match exactly, not within a pixel: a difference of one could already move a
        // line break between preview and print.
        for (const QString& sample : {text, QStringLiteral("W"), QStringLiteral("Съешь же ещё")})
            EXPECT_EQ(pdf.TextWidth(sample), image.TextWidth(sample)) << sample.toStdString();
        EXPECT_EQ(pdf.TextHeight(text), image.TextHeight(text));
        pdf.DrawText(text, pdfRect, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }
    image.DrawText(text, imageRect, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    const QRect onImage = InkBounds(image.Image());
    // Both sides have 96 pixels per inch and the same origin, so cutting the page to the image's
    // 400 by 120 makes the coordinates directly comparable.
    const QRect onPdf = InkBounds(RenderFirstPage(PdfPath()).copy(0, 0, 400, 120));
    ASSERT_TRUE(onImage.isValid());
    // One pixel of slack for each edge, because two different rasterizers draw the glyphs.
    EXPECT_LE(std::abs(onPdf.left() - onImage.left()), 1) << Describe(onPdf) << " vs " << Describe(onImage);
    EXPECT_LE(std::abs(onPdf.right() - onImage.right()), 1) << Describe(onPdf) << " vs " << Describe(onImage);
    EXPECT_LE(std::abs(onPdf.top() - onImage.top()), 1) << Describe(onPdf) << " vs " << Describe(onImage);
    EXPECT_LE(std::abs(onPdf.bottom() - onImage.bottom()), 1) << Describe(onPdf) << " vs " << Describe(onImage);
}

TEST_F(canvasPdf, AFileThatCannotBeCreatedIsAnError)
{
    const QString path = m_dir.filePath(QStringLiteral("missing/dir/out.pdf"));
    EXPECT_THROW(TfrxPrinterCanvas canvas(path), Exception);
}

// The file replaces the old one only when the document is whole: not when
// a write fails (EndDoc says why), not when drawing ends in an exception.
TEST_F(canvasPdf, TheOldFileStaysUnlessTheDocumentIsWritten)
{
    // Never parsed, only compared byte for byte, so it need not be a valid PDF.
    const QByteArray old = "%PDF- the old document";
    ASSERT_TRUE(PutFileBytes(PdfPath(), old));
    {
        TfrxPrinterCanvas canvas(PdfPath());
        canvas.TextOut(40, 40, QStringLiteral("Таблица"));
        // Set only after the canvas is made and drawn on, so the failure belongs to the end of the
        // document. Being declared later, the limit also goes away before the canvas does: the
        // canvas is then destroyed with writing possible again and must still leave the old file
        // alone.
        TFileSizeLimit limit(256);
        ASSERT_TRUE(limit.Active());
        try {
            canvas.EndDoc();
            ADD_FAILURE() << "written";
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot write %1: File too large").arg(PdfPath()));
        }
    }
    EXPECT_TRUE(HoldsBytes(PdfPath(), old));
    try {
        TfrxPrinterCanvas canvas(PdfPath());
        canvas.TextOut(40, 40, QStringLiteral("Таблица"));
        // Leaves the block by unwinding, without EndDoc. In the other tests a canvas that goes out
        // of scope normally does produce its file, so its destruction has to tell the two ways out
        // apart.
        throw Exception(QStringLiteral("drawing failed"));
    } catch (const Exception&) {
    }
    EXPECT_TRUE(HoldsBytes(PdfPath(), old));
    // Neither the failed write nor the abandoned document may leave a temporary file behind.
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList{QStringLiteral("page.pdf")});
}

struct VectorModeCase {
    const char* name;
    TPenMode mode;
};

// A table of cases, each writing its PDFs into a directory of its own.
template <class Case>
class PdfCaseTest : public testing::TestWithParam<Case> {
protected:
    QTemporaryDir m_dir;
};

using VectorPenModeTest = PdfCaseTest<VectorModeCase>;

// PDF has no raster operations: every pen mode draws a plain copy, and a
// cosmetic pen still draws a whole pixel.
TEST_P(VectorPenModeTest, DrawsAsCopy)
{
    const VectorModeCase& c = GetParam();
    const QString path = m_dir.filePath(QStringLiteral("mode.pdf"));
    {
        TfrxPrinterCanvas canvas(path);
        canvas.Brush()->SetColor(clBlue);
        // A blue ground under a red pen makes each mode distinguishable from a copy: on a raster
        // device Xor would give fuchsia, Not yellow, NotXor green, and Nop would leave the blue.
        canvas.FillRect(0, 0, 100, 100);
        canvas.Pen()->SetColor(clRed);
        canvas.Pen()->SetMode(c.mode);
        canvas.Pen()->SetWidth(0);
        canvas.MoveTo(10, 20);
        // The end point is excluded, so the line covers x 10 to 89 and pixel 90 keeps the
        // background.
        canvas.LineTo(90, 20);
        canvas.Brush()->SetStyle(bsClear);
        // Right and bottom are exclusive too: the outline runs over x 20 to 59 and y 40 to 69,
        // which makes (59,69) its last corner and (60,70) background.
        canvas.Rectangle(20, 40, 60, 70);
    }
    const QImage page = RenderFirstPage(path);
    ASSERT_FALSE(page.isNull());
    const auto at = [&](int x, int y) { return FromQColor(page.pixelColor(x, y)); };
    EXPECT_EQ(at(10, 20), clRed);
    EXPECT_EQ(at(89, 20), clRed);
    EXPECT_EQ(at(90, 20), clBlue) << "end point";
    EXPECT_EQ(at(50, 19), clBlue);
    EXPECT_EQ(at(50, 21), clBlue);
    EXPECT_EQ(at(20, 40), clRed);
    EXPECT_EQ(at(59, 69), clRed);
    EXPECT_EQ(at(60, 70), clBlue);
    EXPECT_EQ(at(40, 55), clBlue) << "clear brush";
}

INSTANTIATE_TEST_SUITE_P(canvas, VectorPenModeTest,
                         testing::Values(VectorModeCase{"Copy", pmCopy}, VectorModeCase{"Xor", pmXor},
                                         VectorModeCase{"Not", pmNot}, VectorModeCase{"Nop", pmNop},
                                         VectorModeCase{"NotXor", pmNotXor}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(canvasPdf, DottedLinesKeepTheirPattern)
{
    {
        TfrxPrinterCanvas canvas(PdfPath());
        canvas.Pen()->SetStyle(psDot);
        canvas.MoveTo(0, 10);
        canvas.LineTo(20, 10);
    }
    const QImage page = RenderFirstPage(PdfPath());
    ASSERT_FALSE(page.isNull());
    QString row;
    for (int x = 0; x < 20; ++x)
        row += FromQColor(page.pixelColor(x, 10)) == clBlack ? u'#' : u'.';
    // Dashes and gaps are three pixels each and start with the line; the fourth dash begins at 18
    // and is cut to two pixels by the excluded end at 20.
    EXPECT_EQ(row.toStdString(), "###...###...###...##");
}

// The decompressed streams of a PDF that draw text (its page contents).
QList<QByteArray> TextContentStreams(const QString& pdfPath)
{
    // Scans the raw bytes for stream and endstream instead of parsing objects, which is enough for
    // files written by these tests. An unreadable file gives an empty list, which the caller's
    // count rejects.
    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QList<QByteArray> streams;
    for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at)) {
        at += 7;
        const qsizetype end = bytes.indexOf("endstream", at);
        if (end < 0)
            break;
        // qUncompress wants the zlib data behind a big-endian size hint.
        QByteArray packed("\x00\x10\x00\x00", 4);
        // The length 4 is given explicitly because the hint contains zero bytes, at which a plain
        // string constructor would stop. It is only a first guess at the buffer size, so longer
        // content still unpacks.
        packed += bytes.mid(at, end - at);
        // Data that is not zlib unpacks to an empty array and so drops out at the next check,
        // where BT is the operator that opens a text object.
        const QByteArray content = qUncompress(packed);
        if (content.contains("BT\n"))
            streams.append(content);
        // Steps over the nine letters of endstream; otherwise the "stream" inside that word would
        // be taken for the start of the next one.
        at = end + 9;
    }
    return streams;
}

// Rows of a listing: a filled background, a rule and a coloured text each.
// The text takes the font's colour and its background the brush's; the
// page sets no fill colour that nothing is filled with.
TEST_F(canvasPdf, TextBetweenFillsKeepsItsColoursWithoutUnusedFillColours)
{
    // Thirty rows at a step of 30 end at 10 + 29 * 30 + 29 = 909, above the page's 1123, so
    // everything stays on one page and in one content stream.
    constexpr int kRows = 30;
    {
        TfrxPrinterCanvas canvas(PdfPath());
        canvas.Font()->SetName(QStringLiteral("Arial"));
        canvas.Font()->SetSize(14);
        canvas.Font()->SetColor(clRed);
        canvas.Brush()->SetColor(RGBColor(0xE0, 0xE0, 0xE0));
        for (int row = 0; row < kRows; ++row) {
            // For row 0 the fill covers y 10 to 37 and the rule lies on 39; row 1 starts at 40, so
            // rows never overlap.
            const int top = 10 + row * 30;
            canvas.FillRect(10, top, 400, top + 28);
            canvas.MoveTo(10, top + 29);
            canvas.LineTo(400, top + 29);
            QRect rect(20, top, 380, 28);
            canvas.DrawText(QStringLiteral("Row %1 WWWW").arg(row), rect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        }
    }
    const QList<QByteArray> streams = TextContentStreams(PdfPath());
    ASSERT_EQ(streams.size(), 1);
    EXPECT_EQ(streams[0].count("BT\n"), kRows);
    // A colour is set for each fill (background, rule, text background)
    // and for the text itself, not once more when the text follows a fill.
    EXPECT_LE(streams[0].count(" scn\n"), 4 * kRows);

    const QImage page = RenderFirstPage(PdfPath());
    ASSERT_FALSE(page.isNull());
    for (int row = 0; row < kRows; ++row) {
        const int top = 10 + row * 30;
        int red = 0;
        // Rendering has no antialiasing, so a pixel inside the row is either exactly the font's
        // red or exactly the brush's grey; anything else means a colour leaked from another
        // operation.
        int other = 0;
        for (int y = top + 1; y < top + 27; ++y)
            for (int x = 20; x < 390; ++x) {
                const TColor pixel = FromQColor(page.pixelColor(x, y));
                red += pixel == clRed;
                other += pixel != clRed && pixel != RGBColor(0xE0, 0xE0, 0xE0);
            }
        EXPECT_GT(red, 50) << "row " << row;
        EXPECT_EQ(other, 0) << "row " << row;
        for (int x = 10; x < 400; x += 50)
            EXPECT_EQ(FromQColor(page.pixelColor(x, top + 29)), clBlack) << "rule of row " << row << " at " << x;
    }
    const QString text = RunTool(QStringLiteral("pdftotext"), {PdfPath(), QStringLiteral("-")});
    for (int row = 0; row < kRows; ++row)
        EXPECT_TRUE(text.contains(QStringLiteral("Row %1 WWWW").arg(row))) << row;
}

// A word-wrapped text on the printer canvas lands as its lines drawn one by
// one, each shaped alone: the same words in the same boxes (pdftotext's
// positions) and the same rendered page, whether a line's glyphs are cut
// from the shaping of its whole paragraph or the line is shaped again (a
// last glyph kerned with the space after it, a combining mark); the text
// reads back as written.
struct WrappedPdfCase {
    const char* name;
    const char* face;
    int size;
    int resolution;
    QString text;
    unsigned align;
    // In pixels of the case's resolution, so the number alone does not tell the column: 283 at 96
    // per inch is about 2.9 inches, 250 at 300 only about 0.8.
    int width;
    // False means that the test does not look, not that no line may be cut.
    bool cutsLines; // some lines are expected to come from the paragraph's shaping
};

using WrappedPdfTest = PdfCaseTest<WrappedPdfCase>;

// Draws the text once wrapped and once line by line into a second file, then compares word boxes,
// rendered pages and the text read back. The line breaks come from BreakTextLines called with the
// wrapped canvas's own font and device, so that call has to stay equivalent to what DrawText does.
TEST_P(WrappedPdfTest, LinesLandAsEachShapedAlone)
{
    const WrappedPdfCase& c = GetParam();
    const QString wrappedPath = m_dir.filePath(QStringLiteral("wrapped.pdf"));
    const QString alonePath = m_dir.filePath(QStringLiteral("alone.pdf"));
    const auto setFont = [&](TCanvas& canvas) {
        canvas.Font()->SetName(QLatin1String(c.face));
        canvas.Font()->SetSize(c.size);
    };
    QList<TTextLine> lines;
    {
        TfrxPrinterCanvas canvas(wrappedPath, c.resolution);
        setFont(canvas);
        // Far taller than any of the texts needs, so the height plays no part in the result.
        QRect rect(30, 40, c.width, 4000);
        canvas.DrawText(c.text, rect, DT_WORDBREAK | DT_NOCLIP | c.align);
        // The same lines as the canvas found them, from the same device.
        const QFont font = canvas.Font()->ToQFont(canvas.PixelsPerInchY());
        // Belongs to the canvas, so the lines must be worked out before this block ends.
        QPaintDevice* device = canvas.Painter()->device();
        const QFontMetrics metrics(font, device);
        const TLineMeasure shape = [&](const QString& line) { return ShapeTextLine(line, font, device, metrics); };
        lines = BreakTextLines(c.text, metrics, c.width, true, false, shape, shape, TLineDetail::Glyphs);
    }
    // At least three lines, so that there is one that neither starts nor ends the paragraph.
    ASSERT_GT(lines.size(), 2);
    if (c.cutsLines) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const TTextLine& line) { return !line.glyphs.isEmpty(); }));
    }
    {
        TfrxPrinterCanvas canvas(alonePath, c.resolution);
        setFont(canvas);
        const int lineHeight = canvas.TextHeight(c.text);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Line i sits i line heights below 40, with the full column width kept so that right
            // and centred text aligns to the same edges as in the wrapped drawing.
            QRect rect(30, 40 + int(i) * lineHeight, c.width, lineHeight);
            canvas.DrawText(lines[i].text, rect, DT_NOCLIP | c.align);
        }
    }
    const auto boxes = [&](const QString& path) {
        QString xml = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        // Drops the head of the output, which describes the document and not its words.
        return xml.mid(xml.indexOf(QStringLiteral("<page")));
    };
    const QString wrappedBoxes = boxes(wrappedPath);
    // Guards the comparison that follows: two empty outputs would be equal as well.
    EXPECT_TRUE(wrappedBoxes.contains(QStringLiteral("<word"))) << wrappedBoxes.toStdString();
    EXPECT_EQ(wrappedBoxes.toStdString(), boxes(alonePath).toStdString());
    EXPECT_TRUE(RenderFirstPage(wrappedPath) == RenderFirstPage(alonePath));
    const QString read = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), wrappedPath, QStringLiteral("-")});
    // Simplifying turns the line breaks into single spaces, so the wrapped text compares with its
    // source. The source is composed because it spells some letters as a base and a mark: e
    // followed by U+0301 is expected back as one é.
    EXPECT_EQ(read.simplified().toStdString(), c.text.simplified().normalized(QString::NormalizationForm_C).toStdString());
}

const QString kNotes = QStringLiteral(
    "reef fish swims near coral rocks and feeds on small crabs and shrimp at night; its fins are bright "
    "yellow with blue spots, young ones hide in sea grass and adults live alone or in pairs over sandy "
    "bottoms. The body is long and flat, scales shine silver when light falls through the water.");

// The cases that expect no cut lines are those with kerned line ends and combining marks. In the
// last one the long word is wider than its 90 pixel column, and since the text must read back
// unchanged it has to stay in one piece.
INSTANTIATE_TEST_SUITE_P(
    canvas, WrappedPdfTest,
    testing::Values(
        WrappedPdfCase{"Notes", "Times New Roman", 10, 96, kNotes, DT_LEFT, 283, true},
        WrappedPdfCase{"NotesRightAt300", "Times New Roman", 10, 300, kNotes, DT_RIGHT, 250, true},
        WrappedPdfCase{"KerningAtTheEnds", "Arial", 12, 96,
                       QStringLiteral("LAY AVA To Wa Yo T. AV Vy A AVA Ta LT Yo Wa AV LAY AVA To Wa Yo T. AV Vy"),
                       DT_RIGHT, 120, false},
        WrappedPdfCase{"CyrillicCentred", "Tahoma", 11, 96,
                       QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. ТАК ГАУ Г. У А "
                                      "Съешь же ещё этих мягких французских булок, да выпей чаю."),
                       DT_CENTER, 190, true},
        WrappedPdfCase{"FallbackFace", "Times New Roman", 10, 96,
                       QStringLiteral("reef fish \u0561\u0562\u0563 swims near coral \u0564\u0565\u0566 rocks and "
                                      "feeds on small crabs \u0567\u0568 and shrimp at night \u0569\u056A\u056B "
                                      "its fins are bright yellow with blue spots"),
                       DT_LEFT, 150, true},
        WrappedPdfCase{"MarksAndALongWord", "Arial", 10, 96,
                       QStringLiteral("cafe\u0301 re\u0301sume\u0301 nai\u0308ve a Supercalifragilisticexpialidocious "
                                      "word among short ones e\u0301 n\u0303 and so on to the end"),
                       DT_LEFT, 90, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
