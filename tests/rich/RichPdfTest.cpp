// The same formatted grids drawn on the PDF canvas and on an image: read
// back through pdftoppm at 96 dpi, the segments, double lines and fills
// land on the same pixels within one pixel.  Pen modes other than a plain
// copy are the raster targets' only: the PDF draws them as copies.

#include "RichTestSupport.h"
#include "SampleTable.h"
#include "host/canvas/PrinterCanvas.h"
#include "tests/canvas/CanvasTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

// The first page of a PDF at 96 pixels per inch without antialiasing, so
// that the canvas's pixels and the page's coincide.
QImage Rasterised(const QString& pdfPath)
{
    const QString prefix = pdfPath + QStringLiteral(".page");
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-aa"), QStringLiteral("no"),
                   QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-png"), QStringLiteral("-f"),
                   QStringLiteral("1"), QStringLiteral("-singlefile"), pdfPath, prefix});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        ADD_FAILURE() << "pdftoppm failed: " << process.readAllStandardError().toStdString();
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QRegion Grown(const QRegion& region)
{
    QRegion grown;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            grown += region.translated(dx, dy);
    return grown;
}

// Every pixel of each region has one of the other within one pixel.
testing::AssertionResult WithinOnePixel(const QRegion& onImage, const QRegion& onPdf)
{
    const QRegion missing = onImage.subtracted(Grown(onPdf));
    const QRegion extra = onPdf.subtracted(Grown(onImage));
    if (missing.isEmpty() && extra.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "only on the image: " << Describe(missing)
                                       << "\nonly in the PDF: " << Describe(extra);
}

struct TPlacedGrid {
    std::unique_ptr<TRichTableViewCellManager> grid;
    QPoint origin;
};

// Draws every grid at its origin, on the whole page.
void DrawAll(TCanvas& canvas, const std::vector<TPlacedGrid>& grids, QSize page)
{
    for (const TPlacedGrid& placed : grids)
        placed.grid->PaintTable(canvas, placed.origin.x(), placed.origin.y(), page.width(), page.height(), 1, 1);
}

class richPdf : public testing::Test {
protected:
    QString PdfPath() const { return m_dir.filePath(QStringLiteral("grids.pdf")); }
    QTemporaryDir m_dir;
};

TEST_F(richPdf, GridsLandOnTheSamePixelsAsOnAnImage)
{
    // The sample table, each join style and a grid of fills, across the page.
    std::vector<TPlacedGrid> grids;
    grids.push_back({MakeSampleTable(false), {20, 20}});
    int x = 20;
    for (const TJoinStyle& style : JoinStyles()) {
        auto grid = MakeRichGrid(2, 2, style.cellSize);
        style.apply(*grid);
        for (int i = 0; i < grid->Cells().Count(); ++i)
            qobject_cast<TRichTableViewCell*>(grid->Cells().Items(i))->Color = RGBColor(255, 255, 0);
        grids.push_back({std::move(grid), {x, 200}});
        x += int(2 * style.cellSize) + 12;
    }
    auto wide = MakeRichGrid(3, 2, 37.5); // sizes that round
    wide->OuterBorders()->SetWidth(3);
    wide->InnerBorders()->SetColor(clMaroon);
    wide->InnerBorders()->SetWidth(2);
    qobject_cast<TRichTableViewCell*>(wide->MergeCells(1, 0, 2, 1))->Color = clTeal;
    grids.push_back({std::move(wide), {20, 280}});

    TfrxPrinterCanvas pdf(PdfPath());
    const QSize page = pdf.PageSize();
    DrawAll(pdf, grids, page);
    pdf.EndDoc();
    TImageCanvas image(page.width(), page.height());
    DrawAll(image, grids, page);

    // pdftoppm rounds the page up to whole pixels (794 for A4's 793.7).
    const QImage rasterised = Rasterised(PdfPath()).copy(QRect(QPoint(0, 0), page));
    const TColor colours[] = {clBlack, clNavy, RGBColor(64, 64, 64), clMaroon, clTeal, RGBColor(255, 255, 0),
                              RGBColor(255, 240, 200), RGBColor(220, 230, 255), RGBColor(200, 255, 200),
                              RGBColor(255, 255, 160)};
    for (const TColor colour : colours) {
        SCOPED_TRACE(testing::Message() << "colour " << std::hex << colour);
        const QRegion onImage = RegionOf(image.Image(), colour);
        ASSERT_FALSE(onImage.isEmpty());
        EXPECT_TRUE(WithinOnePixel(onImage, RegionOf(rasterised, colour)));
    }
}

TEST_F(richPdf, PenModesDrawAsCopiesInThePdf)
{
    // Inverted twice, the outline's corners come back white on an image;
    // the PDF draws the lines as plain copies.
    std::vector<TPlacedGrid> inverted;
    inverted.push_back({MakeRichGrid(2, 2, 20), {30, 30}});
    inverted.back().grid->OuterBorders()->SetMode(pmNot);
    inverted.back().grid->InnerBorders()->SetMode(pmXor);
    inverted.back().grid->InnerBorders()->SetColor(clWhite);
    std::vector<TPlacedGrid> copied;
    copied.push_back({MakeRichGrid(2, 2, 20), {30, 30}});
    copied.back().grid->InnerBorders()->SetColor(clWhite);

    TfrxPrinterCanvas pdf(PdfPath());
    const QSize page = pdf.PageSize();
    DrawAll(pdf, inverted, page);
    pdf.EndDoc();
    TImageCanvas asCopies(page.width(), page.height());
    DrawAll(asCopies, copied, page);
    TImageCanvas raster(page.width(), page.height());
    DrawAll(raster, inverted, page);

    const QImage rasterised = Rasterised(PdfPath());
    EXPECT_TRUE(WithinOnePixel(RegionOf(asCopies.Image(), clBlack), RegionOf(rasterised, clBlack)));
    EXPECT_EQ(PixelAt(rasterised, 30, 30), clBlack);
    EXPECT_EQ(PixelAt(raster.Image(), 30, 30), clWhite) << "the raster target applies the mode";
    EXPECT_EQ(PixelAt(raster.Image(), 50, 40), clBlack) << "white xor white";
}

} // namespace
