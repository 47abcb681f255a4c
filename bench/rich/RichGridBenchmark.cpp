// A formatted grid of 50 columns and 200 rows (10,000 cells) as a report
// prints one: a double outline of width 2, a double line under every tenth
// row, a merged heading every twentieth row, banded fills, some hatched
// cells, and a short text in every cell (Arg 0: no texts, to tell lines and
// fills from text).  It is drawn on a page of its own size (1201 x 3201
// pixels at 96 per inch) to an image and to a PDF document in memory.

#include "host/canvas/ImageCanvas.h"
#include "host/canvas/PrinterCanvas.h"
#include "rich/frxRichTableViewClasses.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kColumns = 50;
constexpr int kRows = 200;
constexpr double kColumnWidth = 24;
constexpr double kRowHeight = 16;
constexpr int kWidth = int(kColumns * kColumnWidth) + 1;
constexpr int kHeight = int(kRows * kRowHeight) + 1;

std::unique_ptr<TRichTableViewCellManager> MakeGrid(bool texts)
{
    auto grid = std::make_unique<TRichTableViewCellManager>();
    grid->SetColumnCount(kColumns);
    grid->SetRowCount(kRows);
    grid->Columns().SetAllSizes(kColumnWidth);
    grid->Rows().SetAllSizes(kRowHeight);
    grid->OuterBorders()->SetWidth(2);
    grid->OuterBorders()->SetDouble(true);
    grid->InnerBorders()->SetColor(RGBColor(96, 96, 96));
    for (int row = 10; row < kRows; row += 10)
        for (int column = 0; column < kColumns; ++column) {
            TRichTableViewBorder* line = grid->FindBorder(column, row, false);
            line->SetDouble(true);
            line->SetColor(clNavy);
        }
    for (int row = 0; row < kRows; row += 20)
        for (int column = 0; column + 5 <= kColumns; column += 5)
            grid->MergeCells(column, row, column + 4, row);
    for (int i = 0; i < grid->Cells().Count(); ++i) {
        auto* cell = qobject_cast<TRichTableViewCell*>(grid->Cells().Items(i));
        if (cell->Row % 20 == 0) {
            cell->Color = RGBColor(255, 240, 200);
            cell->HAlign = haCenter;
            cell->FontName = QStringLiteral("Arial");
            cell->FontSize = 8;
            cell->FontStyles = fsBold;
        } else if (cell->Row % 2 == 1) {
            cell->Color = RGBColor(235, 235, 235);
        }
        if ((cell->Column + cell->Row) % 17 == 0) {
            cell->Style = bsBDiagonal;
            cell->Color = clSilver;
        }
        cell->HAlign = cell->Column % 3 == 0 ? haLeft : haRight;
        cell->VAlign = vaCenter;
        if (texts)
            cell->Text = cell->Merged ? QStringLiteral("Группа %1").arg(cell->Row / 20 + 1)
                                      : QString::number(cell->Row * 37 + cell->Column);
    }
    return grid;
}

struct TDrawing {
    std::unique_ptr<TRichTableViewCellManager> grid;
    TFont font;
    explicit TDrawing(bool texts) : grid(MakeGrid(texts))
    {
        font.SetName(QStringLiteral("Arial"));
        font.SetSize(7);
        grid->SetDefaultFont(&font);
    }
    void Paint(TCanvas& canvas) { grid->PaintTable(canvas, 0, 0, kWidth, kHeight, 1, 1); }
};

// Arg: 1 with texts, 0 without.
void BM_GridToPageImage(benchmark::State& state)
{
    TDrawing drawing(state.range(0) != 0);
    TImageCanvas canvas(kWidth, kHeight);
    for (auto _ : state)
        drawing.Paint(canvas);
    benchmark::DoNotOptimize(canvas.Pixel(1, 1));
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_GridToPageImage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A whole PDF document of one page, written into memory and finished.
void BM_GridToPdf(benchmark::State& state)
{
    TDrawing drawing(state.range(0) != 0);
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(96);
        writer.setPageSize(QPageSize(QSizeF(kWidth * 72.0 / 96, kHeight * 72.0 / 96), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        {
            TfrxPrinterCanvas canvas(&writer);
            drawing.Paint(canvas);
            canvas.EndDoc();
        }
        bytes = buffer.size();
    }
    state.counters["bytes"] = double(bytes);
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_GridToPdf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One change of the inner lines' colour restyles every inner segment.
void BM_RestyleInnerLines(benchmark::State& state)
{
    auto grid = MakeGrid(false);
    bool red = false;
    for (auto _ : state) {
        red = !red;
        grid->InnerBorders()->SetColor(red ? clRed : clBlack);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RestyleInnerLines)->Unit(benchmark::kMillisecond);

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
