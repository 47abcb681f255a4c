// A report page (A4 at 96 pixels per inch, 793 x 1123) holding a 40 x 3 text
// grid: 120 wrapped, centred texts and 160 lines, drawn to an image and to
// PDF files.  And pages of word-wrapped notes (20 to 80 words in a 542-pixel
// column, Times New Roman 10 pt): measured on an image canvas and drawn to
// PDF by the canvas, beside the same notes drawn by QPainter's own wrapped
// text output.

#include "host/canvas/ImageCanvas.h"
#include "host/canvas/PrinterCanvas.h"
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iterator>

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

constexpr int kNotesWidth = 542;
constexpr int kNotesPerPage = 12;

// Note Index: 20 to 80 words of a small vocabulary, the same in every run.
QString Note(int index)
{
    static const char* const words[] = {"reef",  "fish",   "swims", "near",  "coral",  "rocks", "feeds",
                                        "on",    "small",  "crabs", "and",   "shrimp", "at",    "night",
                                        "its",   "fins",   "are",   "bright", "yellow", "with", "blue",
                                        "spots", "young",  "ones",  "hide",  "in",     "sea",   "grass",
                                        "adults", "live",  "alone", "or",    "pairs",  "over",  "sandy"};
    quint32 state = quint32(index) * 2654435761u + 1;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    QString note;
    for (int i = 0, count = 20 + int(next() % 61); i < count; ++i) {
        if (i > 0)
            note += QLatin1Char(' ');
        note += QLatin1String(words[next() % std::size(words)]);
    }
    return note + QLatin1Char('.');
}

// Notes measured on an image canvas (as a grown row is measured while a
// report is prepared), the heights summed.
void BM_NotesMeasured(benchmark::State& state)
{
    TImageCanvas canvas(10, 10);
    canvas.Font()->SetName(QStringLiteral("Times New Roman"));
    canvas.Font()->SetSize(10);
    int note = 0;
    long long height = 0;
    for (auto _ : state)
        height += canvas.TextHeightInWidth(Note(note++), kNotesWidth, DT_WORDBREAK);
    benchmark::DoNotOptimize(height);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NotesMeasured)->Unit(benchmark::kMicrosecond);

// Arg 0: the canvas draws the notes; 1: QPainter's own wrapped text output
// draws them on a bare PDF writer (the reference).  Pages of notes one under
// another, a PDF file per iteration.
void BM_NotesToPdf(benchmark::State& state)
{
    const bool raw = state.range(0) != 0;
    const int pages = 20;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.pdf"));
    for (auto _ : state) {
        int note = 0;
        if (raw) {
            QPdfWriter writer(path);
            writer.setResolution(96);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&writer);
            QFont font(QStringLiteral("Times New Roman"));
            font.setPixelSize(13);
            painter.setFont(font);
            for (int page = 0; page < pages; ++page) {
                if (page > 0)
                    writer.newPage();
                for (int i = 0; i < kNotesPerPage; ++i)
                    painter.drawText(QRect(kLeft, kTop + i * 86, kNotesWidth, 86), Qt::TextWordWrap, Note(note++));
            }
        } else {
            TfrxPrinterCanvas canvas(path);
            canvas.Brush()->SetStyle(bsClear);
            canvas.Font()->SetName(QStringLiteral("Times New Roman"));
            canvas.Font()->SetSize(10);
            for (int page = 0; page < pages; ++page) {
                if (page > 0)
                    canvas.NewPage();
                for (int i = 0; i < kNotesPerPage; ++i) {
                    QRect rect(kLeft, kTop + i * 86, kNotesWidth, 86);
                    canvas.DrawText(Note(note++), rect, DT_WORDBREAK);
                }
            }
            canvas.EndDoc();
        }
    }
    state.SetItemsProcessed(state.iterations() * pages * kNotesPerPage);
}
BENCHMARK(BM_NotesToPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
