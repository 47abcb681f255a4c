// A report page (A4 at 96 pixels per inch, 793 x 1123) holding a 40 x 3 text
// grid: 120 wrapped, centred texts and 160 lines, drawn to an image and to
// PDF files.

#include "host/canvas/ImageCanvas.h"
#include "host/canvas/PrinterCanvas.h"
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int kPageWidth = 793;
constexpr int kPageHeight = 1123;
constexpr int kRows = 40;
constexpr int kColumns = 3;
constexpr int kLeft = 38;
constexpr int kTop = 38;
constexpr int kColumnWidth = 239;
constexpr int kRowHeight = 26;

// One cell's text: top-aligned, or vertically centred as the text table
// centres wrapped text (measure, move the rectangle, draw unclipped).
void DrawCellText(TCanvas& canvas, const QString& text, QRect cell, bool centred)
{
    const unsigned flags = DT_WORDBREAK | DT_CENTER;
    if (centred) {
        QRect measured = cell;
        const int height = canvas.DrawText(text, measured, flags | DT_CALCRECT);
        cell.translate(0, (cell.height() - height) / 2);
        canvas.DrawText(text, cell, flags | DT_NOCLIP);
    } else {
        canvas.DrawText(text, cell, flags);
    }
}

// Draws one page of the grid: per row its top line and the left line of each
// cell (4 x 40 = 160 lines), the closing frame, and one text per cell.
void DrawPage(TCanvas& canvas, int page, bool centred = false)
{
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->SetName(QStringLiteral("Arial"));
    canvas.Font()->SetSize(8);
    const int right = kLeft + kColumns * kColumnWidth;
    const int bottom = kTop + kRows * kRowHeight;
    for (int row = 0; row < kRows; ++row) {
        const int top = kTop + row * kRowHeight;
        canvas.MoveTo(kLeft, top);
        canvas.LineTo(right, top);
        for (int column = 0; column < kColumns; ++column) {
            const int left = kLeft + column * kColumnWidth;
            canvas.MoveTo(left, top);
            canvas.LineTo(left, top + kRowHeight);
            DrawCellText(canvas,
                         QStringLiteral("Стр. %1, строка %2, колонка %3: итог 1 234,56")
                             .arg(page + 1)
                             .arg(row + 1)
                             .arg(column + 1),
                         QRect(left + 2, top + 1, kColumnWidth - 4, kRowHeight - 2), centred);
        }
    }
    canvas.Rectangle(kLeft, kTop, right + 1, bottom + 1);
}

// Arg 1: texts vertically centred (measured, then drawn).
void BM_PageToImage(benchmark::State& state)
{
    TImageCanvas canvas(kPageWidth, kPageHeight);
    for (auto _ : state) {
        canvas.Brush()->SetColor(clWhite);
        canvas.FillRect(0, 0, kPageWidth, kPageHeight);
        DrawPage(canvas, 0, state.range(0) != 0);
    }
    benchmark::DoNotOptimize(canvas.Pixel(kLeft, kTop));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageToImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Whole PDF files of Pages pages each, written and closed per iteration.
void BM_PdfFile(benchmark::State& state)
{
    const int pages = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.pdf"));
    for (auto _ : state) {
        TfrxPrinterCanvas canvas(path);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                canvas.NewPage();
            DrawPage(canvas, page);
        }
        canvas.EndDoc();
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
    state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_PdfFile)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
