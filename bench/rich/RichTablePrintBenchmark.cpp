// Printing formatted tables to PDF, timed, in a process of its own so that
// its memory is its own:
//
//   bench_rich_print band|repeat|grouped|raw-band|raw-repeat|raw-grouped RECORDS [OUT.pdf]
//
// The records are made on demand: a category in runs of 1 to 30 equal
// values, two short names and a note of 20 to 80 words.
//
//   band        a data band with one formatted table per record, as the fish
//               list of the demo: the two names in the first row, the note
//               in the second row across both columns, word-wrapped and
//               expandable; A4 with a page number in the footer.
//   repeat      the repeat-mode table of the demo's category report: one
//               copy per record in two page columns, the copy's group number
//               and the category merged automatically over equal values,
//               under a caption table repeated over the page columns.
//   grouped     a grouped listing: one repeat-mode copy per record down the
//               page (columns of 27, 40, 48 and 75 mm, text padding 3 units,
//               about 2 pt), each copy as high as its wrapped note, the
//               category drawn once over each run of equal ones and again
//               after a page break.
//   raw-band,   the same page content drawn straight onto QPdfWriter with
//   raw-repeat, QPainter (rows measured and placed by arithmetic, no report
//   raw-grouped objects), the yardstick.
//
// Prints the pages, the preparation and the export time (the raw program:
// drawing), their sum per record, and the process's peak resident memory.

#include "host/base/Errors.h"
#include "host/core/Band.h"
#include "host/core/DataSet.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/PdfExport.h"
#include "rich/RichTableView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Text() switches on a field's position in this list, so the order here and its case numbers must
// change together. A name that is not listed gives index -1, which Text() answers with an
// exception.
const QStringList kFields{QStringLiteral("Category"), QStringLiteral("Name"), QStringLiteral("Species"),
                          QStringLiteral("Notes")};

// Note() picks from these by index, with the array's own size as the range. The words decide how
// long the notes are and where they wrap, so changing the list changes row heights and page
// counts, and timings can no longer be compared with earlier ones.
const char* const kWords[] = {
    "reef",   "fish",   "swims",  "near",    "coral",  "rocks",  "feeds",   "on",      "small",   "crabs",
    "and",    "shrimp", "at",     "night",   "its",    "fins",   "are",     "bright",  "yellow",  "with",
    "blue",   "spots",  "young",  "ones",    "hide",   "in",     "sea",     "grass",   "adults",  "live",
    "alone",  "or",     "in",     "pairs",   "over",   "sandy",  "bottoms", "the",     "body",    "is",
    "long",   "and",    "flat",   "scales",  "shine",  "silver", "when",    "light",   "falls",   "through",
};

// A small deterministic generator: the same records in every run.
class TNoteGenerator {
public:
    explicit TNoteGenerator(quint32 seed) : m_state(seed) {}
    // A linear congruential step whose unsigned arithmetic wraps modulo 2^32. The low bits of such
    // a generator repeat in short cycles (the lowest just alternates) and the callers take small
    // remainders, so the low 8 bits are dropped; 24 remain, 0 to 16777215.
    quint32 Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }

private:
    quint32 m_state;
};

// Records made on demand: the data costs no memory of its own.  Category
// runs and notes are fixed by the record number.
class TGeneratedFish : public TfrxDataSet {
public:
    // The fixed seed makes a smaller set the beginning of a larger one. Each draw is a run length,
    // and the last run is cut off at count: drawn lengths of 3 and 4 with a count of 5 give
    // m_category 0, 0, 0, 1, 1.
    explicit TGeneratedFish(int count) : m_count(count)
    {
        SetUserName(QStringLiteral("Fish"));
        // The runs of equal categories: 1 to 30 records each.
        TNoteGenerator random(7);
        m_category.reserve(size_t(count));
        for (int run = 0; int(m_category.size()) < count; ++run)
            for (int n = int(random.Next() % 30) + 1; n > 0 && int(m_category.size()) < count; --n)
                m_category.push_back(run);
    }
    void First() override { m_recNo = 0; }
    void Next() override { ++m_recNo; }
    // With a count of 0 this is true right after First().
    bool Eof() const override { return m_recNo >= m_count; }
    int RecordCount() const override { return m_count; }
    int RecNo() const override { return m_recNo; }
    QStringList FieldNames() const override { return kFields; }
    QVariant Value(const QString& field) const override { return Text(m_recNo, kFields.indexOf(field)); }

    // Seeds its own generator from the record number, so notes can be asked for in any order and
    // repeatedly with the same result; the report and the raw drawing thus print the same text.
    // The product wraps modulo 2^32.
    static QString Note(int record)
    {
        TNoteGenerator random(quint32(record) * 2654435761u + 1);
        const int words = 20 + int(random.Next() % 61);
        QString note;
        for (int i = 0; i < words; ++i) {
            if (i)
                note += QLatin1Char(' ');
            note += QLatin1String(kWords[random.Next() % std::size(kWords)]);
        }
        return note + QLatin1Char('.');
    }
    // The report gets here through Value() for the current record, the raw drawing with its own
    // loop index. The record must lie in 0 to m_count - 1, as m_category is indexed directly.
    QString Text(int record, int field) const
    {
        switch (field) {
        case 0: return QStringLiteral("Category %1").arg(m_category[size_t(record)] + 1);
        case 1: return QStringLiteral("Fish %1").arg(record + 1);
        // 7 and 1000 share no factor, so all numbers from 1 to 1000 come up before one repeats:
        // record 1 gives 8, record 143 gives 1001 % 1000 + 1 = 2.
        case 2: return QStringLiteral("Species %1").arg(record * 7 % 1000 + 1);
        case 3: return Note(record);
        default: throw Exception(QStringLiteral("Unknown field"));
        }
    }

private:
    int m_count;
    int m_recNo = 0;
    // Zero-based run number of each record, the one thing stored per record; Text() adds 1 for
    // display.
    std::vector<int> m_category;
};

// Gives all rows the same height; BandReport() then overrides its second one. The counts are set
// before the sizes because the size setters address columns and rows by index. Bounds and column
// widths are passed separately, so callers keep them in step, as in 245 + 299 = 544.
TfrxRichTableView* NewTable(TfrxComponent* band, const char* name, double left, double top, double width,
                            double height, const std::vector<double>& columns, double rowHeight, int rows = 1)
{
    auto* table = new TfrxRichTableView(band);
    table->SetName(QLatin1String(name));
    table->SetBounds(left, top, width, height);
    table->SetColumnCount(int(columns.size()));
    table->SetRowCount(rows);
    for (int i = 0; i < int(columns.size()); ++i)
        table->SetColumnWidth(i, columns[size_t(i)]);
    for (int i = 0; i < rows; ++i)
        table->SetRowHeight(i, rowHeight);
    return table;
}

// A text beginning with '<' is marked as an expression, so a literal caption must not start with
// that character. A null font leaves the cell's font name and size untouched and size is ignored;
// RepeatReport() does this for its records and sets the size on the table instead.
void SetCell(TRichTableViewCell* cell, const QString& text, const char* font, int size, TfrxHAlign hAlign,
             TfrxVAlign vAlign)
{
    cell->Text = text;
    cell->Expression = text.startsWith(QLatin1Char('<'));
    if (font) {
        cell->FontName = QLatin1String(font);
        cell->FontSize = size;
    }
    cell->HAlign = hAlign;
    cell->VAlign = vAlign;
}

TfrxReportPage* NewPage(TfrxReport& report)
{
    auto* page = new TfrxReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    page->SetDefaults();
    auto* footer = new TfrxPageFooter(page);
    footer->SetName(QStringLiteral("PageFooter1"));
    footer->SetBounds(0, 1000, page->PrintableWidth(), 22.68);
    auto* number = new TfrxMemoView(footer);
    number->SetName(QStringLiteral("Memo1"));
    // 642.52 + 75.59 = 718.11, the width of A4 less 10 mm margins in report units, so the
    // right-aligned number ends at the margin. TRawPdf::Footer() uses the same figures.
    number->SetBounds(642.52, 0, 75.59, 18.90);
    number->SetHAlign(haRight);
    number->SetText(QStringLiteral("[Page#]"));
    return page;
}

// The design height of 136 is 34 for the names plus 102 for the note. RawBand() takes the same 34
// and 136 as fixed numbers, so a change here has to be made there too.
std::unique_ptr<TfrxReport> BandReport()
{
    auto report = std::make_unique<TfrxReport>();
    TfrxReportPage* page = NewPage(*report);
    auto* data = new TfrxMasterData(page);
    data->SetName(QStringLiteral("MasterData1"));
    data->SetBounds(0, 20, page->PrintableWidth(), 136);
    data->SetDataSetName(QStringLiteral("Fish"));
    data->SetStretched(true);
    TfrxRichTableView* table = NewTable(data, "Record", 0, 0, 544, 136, {245, 299}, 34, 2);
    table->SetRowHeight(1, 102);
    SetCell(table->GetCell(0, 0), QStringLiteral("<Fish.\"Name\">"), "Times New Roman", 12, haCenter, vaCenter);
    SetCell(table->GetCell(1, 0), QStringLiteral("<Fish.\"Species\">"), "Times New Roman", 12, haCenter, vaCenter);
    // Covers columns 0 and 1 of row 1 and returns the merged cell. The cast relies on the table's
    // cell manager creating TRichTableViewCell objects.
    auto* notes = static_cast<TRichTableViewCell*>(table->CellManager().MergeCells(0, 1, 1, 1));
    SetCell(notes, QStringLiteral("<Fish.\"Notes\">"), "Times New Roman", 10, haLeft, vaTop);
    notes->WordWrap = true;
    notes->Expandable = true;
    return report;
}

// The data band has a row count of 1 and no data set: the table inside it is bound to Fish and
// makes the copies. Captions and records share the column widths and the left offset of 8, which
// keeps each caption above its column.
std::unique_ptr<TfrxReport> RepeatReport()
{
    auto report = std::make_unique<TfrxReport>();
    TfrxReportPage* page = NewPage(*report);
    const std::vector<double> columns{46.08, 152.67, 157.25};
    auto* title = new TfrxReportTitle(page);
    title->SetName(QStringLiteral("ReportTitle1"));
    title->SetBounds(0, 0, page->PrintableWidth(), 62);
    TfrxRichTableView* captions = NewTable(title, "Captions", 8, 12, 356, 50, columns, 50);
    captions->RepeatMode()->SetEnabled(true);
    captions->RepeatMode()->SetTableColumnCount(2);
    captions->RepeatMode()->SetRecordCount(2);
    // The first caption lies outside Latin-1, hence fromUtf8 below.
    const char* texts[] = {"№", "Category", "Common name"};
    for (int c = 0; c < 3; ++c) {
        SetCell(captions->GetCell(c, 0), QString::fromUtf8(texts[c]), "Tahoma", 12, haCenter, vaCenter);
        // 15000804 is 0xE4E4E4, equal parts of red, green and blue; RawRepeat() fills its captions
        // with the same grey.
        captions->GetCell(c, 0)->Color = TColor(15000804);
    }
    auto* data = new TfrxMasterData(page);
    data->SetName(QStringLiteral("MasterData1"));
    data->SetBounds(0, 80, page->PrintableWidth(), 58);
    data->SetRowCount(1);
    data->SetStretched(true);
    // Thousands of copies go over many pages: the band may split (the
    // demo's few records fit on its one page).
    data->SetAllowSplit(true);
    TfrxRichTableView* records = NewTable(data, "Records", 8, 0, 356, 58, columns, 58);
    records->RepeatMode()->SetEnabled(true);
    records->Font()->SetSize(11);
    records->SetDataSetName(QStringLiteral("Fish"));
    records->SetStretchMode(smMaxHeight);
    SetCell(records->GetCell(0, 0), QStringLiteral("<Count,1>"), nullptr, 0, haCenter, vaCenter);
    records->GetCell(0, 0)->AutoMerge = true;
    SetCell(records->GetCell(1, 0), QStringLiteral("<Fish.\"Category\">"), nullptr, 0, haLeft, vaCenter);
    records->GetCell(1, 0)->AutoMerge = true;
    records->GetCell(1, 0)->TextMargins()->Left = 5;
    SetCell(records->GetCell(2, 0), QStringLiteral("<Fish.\"Name\">"), nullptr, 0, haLeft, vaCenter);
    records->GetCell(2, 0)->TextMargins()->Left = 5;
    return report;
}

constexpr double kGroupedColumns[] = {102.05, 151.18, 181.42, 283.46}; // 27, 40, 48, 75 mm
constexpr int kGroupedPadding = 3;                                      // about 2 pt
constexpr double kGroupedRow = 20;

std::unique_ptr<TfrxReport> GroupedReport()
{
    auto report = std::make_unique<TfrxReport>();
    TfrxReportPage* page = NewPage(*report);
    auto* data = new TfrxMasterData(page);
    data->SetName(QStringLiteral("MasterData1"));
    data->SetBounds(0, 0, page->PrintableWidth(), kGroupedRow);
    data->SetRowCount(1);
    data->SetStretched(true);
    data->SetAllowSplit(true);
    TfrxRichTableView* records =
        NewTable(data, "Records", 0, 0, 718.11, kGroupedRow, std::vector<double>(std::begin(kGroupedColumns),
                                                                                 std::end(kGroupedColumns)),
                 kGroupedRow);
    records->RepeatMode()->SetEnabled(true);
    records->RepeatMode()->SetTableColumnCount(1);
    records->SetDataSetName(QStringLiteral("Fish"));
    records->SetGroupedListing(true);
    records->SetRepeatGroupValue(true);
    const char* fields[] = {"Category", "Name", "Species", "Notes"};
    for (int c = 0; c < 4; ++c) {
        TRichTableViewCell* cell = records->GetCell(c, 0);
        SetCell(cell, QStringLiteral("<Fish.\"%1\">").arg(QLatin1String(fields[c])), "Arial", 9,
                c == 0 ? haCenter : haLeft, c == 0 ? vaCenter : vaTop);
        TTextMargins& margins = *cell->TextMargins();
        margins.Left = margins.Top = margins.Right = margins.Bottom = kGroupedPadding;
    }
    records->GetCell(0, 0)->AutoMerge = true;
    records->GetCell(3, 0)->WordWrap = true;
    records->GetCell(3, 0)->Expandable = true;
    return report;
}

// ---------------------------------------------------------------- the yardstick

// The printable area of A4 with 10 mm margins, in report units (96 per inch).
constexpr double kUnitsPerMm = 96 / 25.4;
// Left and top are 37.8, the width 718.1, the height 1046.9 and the bottom 1084.7. The margins are
// included here because TRawPdf sets those of the writer to 0.
const QRectF kPrintable(10 * kUnitsPerMm, 10 * kUnitsPerMm, 190 * kUnitsPerMm, 277 * kUnitsPerMm);
// Height of the footer band in NewPage(), kept free at the bottom of the raw pages.
constexpr double kFooter = 22.68;

// The writer is declared before the painter so that it is destroyed after it: the painter's
// destructor ends the painting and needs a living device. The PDF is complete only once that has
// happened.
struct TRawPdf {
    QPdfWriter writer;
    QPainter painter;
    // Beginning to paint opens the first page, so the count starts at 1.
    int pages = 1;
    explicit TRawPdf(const QString& path) : writer(path)
    {
        // The page layout is settled before painting begins. At 96 dots per inch one painter unit
        // equals one report unit, so the reports' measurements can be used unchanged.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(96);
        painter.begin(&writer);
        painter.setPen(QPen(Qt::black, 0));
    }
    void Footer()
    {
        painter.setFont(QFont(QStringLiteral("Arial"), 10));
        painter.drawText(QRectF(kPrintable.left() + 642.52, kPrintable.bottom() - kFooter, 75.59, 18.9),
                         Qt::AlignRight | Qt::AlignTop, QString::number(pages));
    }
    // The number is drawn first because painting goes to the following sheet after newPage(). The
    // last page never comes through here, so RawBand() and RawRepeat() end with a Footer() of
    // their own. Footer() leaves its font set, and callers must select theirs again.
    void NewPage()
    {
        Footer();
        writer.newPage();
        ++pages;
    }
};

// The rows of the raw programs are where the report puts them, found by
// arithmetic: a font of N points is N x 96 / 72 pixels rounded, as the report
// sizes its fonts; a cell's text lies inside the cell's one-pixel lines and
// its padding, its edges rounded to whole pixels (halves to even) as the
// report's cells round theirs; a wrapped text breaks into lines as the report
// breaks it (WrapWords); a text is as high as its lines, each the font's
// whole-pixel line height; and a band is never lower than its design height.
QFont RawFont(const char* family, int points)
{
    QFont font{QLatin1String(family)};
    font.setPixelSize(int(std::nearbyint(points * 96 / 72.0)));
    return font;
}

int RoundPixel(double value)
{
    return int(std::nearbyint(value));
}

// The lines of a word-wrapped text: each the longest run of whole words
// (the spaces between them included) whose advance, rounded to whole
// pixels, is at most Width, a wider word alone; the spaces at a break go
// with neither line.  Advances are read from the text shaped once: the run
// tried first ends at the last word end before the width, and only its
// neighbours are measured.
QStringList WrapWords(const QString& text, const QFont& font, QPaintDevice* device, int width)
{
    QTextLayout layout(text, font, device);
    layout.setCacheEnabled(true); // the advances are read from the one shaping
    layout.beginLayout();
    const QTextLine shaped = layout.createLine();
    layout.endLayout();
    const auto space = [&](qsizetype i) { return text[i] == QLatin1Char(' '); };
    const auto nextEnd = [&](qsizetype from) {
        while (from < text.size() && space(from))
            ++from;
        while (from < text.size() && !space(from))
            ++from;
        return from;
    };
    // The word end at or before At (none: Pos).
    const auto endBefore = [&](qsizetype pos, qsizetype at) {
        while (at > pos && at < text.size() && !space(at))
            --at;
        while (at > pos && space(at - 1))
            --at;
        return at;
    };
    QStringList lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qreal start = shaped.cursorToX(int(pos));
        const auto fits = [&](qsizetype end) { return qRound(shaped.cursorToX(int(end)) - start) <= width; };
        const qsizetype first = nextEnd(pos);
        const int atWidth = shaped.xToCursor(start + width, QTextLine::CursorOnCharacter);
        qsizetype end = std::max(first, endBefore(pos, atWidth));
        while (end > first && !fits(end))
            end = endBefore(pos, end - 1);
        while (end < text.size() && fits(nextEnd(end)))
            end = nextEnd(end);
        lines.append(text.mid(pos, end - pos));
        pos = end;
        while (pos < text.size() && space(pos))
            ++pos;
    }
    return lines;
}

// Lines one under the other from Top, each at the font's whole-pixel line
// height, left-aligned at Left.
void DrawLines(QPainter& painter, const QStringList& lines, const QFontMetrics& metrics, double left, double top)
{
    for (int i = 0; i < int(lines.size()); ++i)
        painter.drawText(QPointF(left, top + i * metrics.height() + metrics.ascent()), lines[i]);
}

void RawBand(TRawPdf& pdf, const TGeneratedFish& fish, int records)
{
    QPainter& p = pdf.painter;
    const QFont names = RawFont("Times New Roman", 12);
    const QFont notes = RawFont("Times New Roman", 10);
    const QFontMetrics noteMetrics(notes, &pdf.writer);
    // The notes cell spans the table's 544 units inside its one-pixel lines;
    // its row is its text and those two lines high; the band holding the
    // table is at least 136 high.
    constexpr int kNoteWidth = 544 - 2;
    constexpr double kBand = 136;
    double y = kPrintable.top();
    const double left = kPrintable.left();
    for (int i = 0; i < records; ++i) {
        const QStringList lines = WrapWords(fish.Text(i, 3), notes, &pdf.writer, kNoteWidth);
        const double noteHeight = double(lines.size()) * noteMetrics.height() + 2;
        const double height = 34 + noteHeight;
        const double band = std::max(height, kBand);
        if (y + band > kPrintable.bottom() - kFooter) {
            pdf.NewPage();
            y = kPrintable.top();
        }
        p.drawRect(QRectF(left, y, 544, height));
        p.drawLine(QPointF(left, y + 34), QPointF(left + 544, y + 34));
        p.drawLine(QPointF(left + 245, y), QPointF(left + 245, y + 34));
        p.setFont(names);
        p.drawText(QRectF(left, y, 245, 34), Qt::AlignCenter, fish.Text(i, 1));
        p.drawText(QRectF(left + 245, y, 299, 34), Qt::AlignCenter, fish.Text(i, 2));
        p.setFont(notes);
        DrawLines(p, lines, noteMetrics, left + 1, y + 35);
        y += band;
    }
    pdf.Footer();
}

void RawRepeat(TRawPdf& pdf, const TGeneratedFish& fish, int records)
{
    QPainter& p = pdf.painter;
    const double widths[] = {46.08, 152.67, 157.25};
    const QFont captions(QStringLiteral("Tahoma"), 12);
    const QFont cells(QStringLiteral("Arial"), 11);
    const double left = kPrintable.left() + 8;
    auto drawCopy = [&](double x, double y, const QString texts[3], bool topLine) {
        double cx = x;
        for (int c = 0; c < 3; ++c) {
            const QRectF cell(cx, y, widths[c], 58);
            p.drawLine(cell.topLeft(), cell.bottomLeft());
            if (topLine || c == 2)
                p.drawLine(cell.topLeft(), cell.topRight());
            // The inset of 5 is the left text margin these two cells have in RepeatReport(); the
            // number is centred without one.
            p.drawText(cell.adjusted(c ? 5 : 0, 0, 0, 0), (c ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter,
                       texts[c]);
            cx += widths[c];
        }
        p.drawLine(QPointF(cx, y), QPointF(cx, y + 58));
        p.drawLine(QPointF(x, y + 58), QPointF(cx, y + 58));
    };
    int record = 0;
    int group = 0;
    QString previous;
    bool first = true;
    // One pass per page. The captions take 62 off the first page only.
    while (record < records) {
        double top = kPrintable.top();
        if (first) {
            p.setFont(captions);
            const char* texts[] = {"№", "Category", "Common name"};
            for (int copy = 0; copy < 2; ++copy) {
                double x = left + copy * 356;
                for (int c = 0; c < 3; ++c) {
                    p.fillRect(QRectF(x, top + 12, widths[c], 50), QColor(0xE4, 0xE4, 0xE4));
                    p.drawRect(QRectF(x, top + 12, widths[c], 50));
                    p.drawText(QRectF(x, top + 12, widths[c], 50), Qt::AlignCenter, QString::fromUtf8(texts[c]));
                    x += widths[c];
                }
            }
            top += 62;
            first = false;
        }
        // The captions or Footer() have left another font set.
        p.setFont(cells);
        // Whole copies above the footer: (1024.2 - 62) / 58 = 16.6 gives 16 rows on the first
        // page, 1024.2 / 58 = 17.7 gives 17 on later ones, so 32 and then 34 records in two
        // columns.
        const int rows = int((kPrintable.bottom() - kFooter - top) / 58);
        for (int column = 0; column < 2 && record < records; ++column)
            for (int row = 0; row < rows && record < records; ++row, ++record) {
                const QString category = fish.Text(record, 0);
                // A run starts where the category differs from the record before, and adding the
                // bool raises group by 1. Only that copy gets the number and the category as text.
                // Since previous outlives the page loop, a run that continues in the next column
                // or page is not numbered again.
                const bool starts = record == 0 || category != previous;
                group += starts;
                previous = category;
                const QString texts[3] = {starts ? QString::number(group) : QString(), starts ? category : QString(),
                                          fish.Text(record, 1)};
                drawCopy(left + column * 356, top + row * 58.0, texts, starts || row == 0);
            }
        // An exactly filled last page is not followed by an empty one.
        if (record < records)
            pdf.NewPage();
    }
    pdf.Footer();
}

void RawGrouped(TRawPdf& pdf, const TGeneratedFish& fish, int records)
{
    QPainter& p = pdf.painter;
    const QFont font = RawFont("Arial", 9);
    const QFontMetrics metrics(font, &pdf.writer);
    p.setFont(font);
    const double pad = kGroupedPadding;
    const double left = kPrintable.left();
    const double bottom = kPrintable.bottom() - kFooter;
    double x[5] = {left};
    double edge[5] = {0};
    for (int c = 0; c < 4; ++c) {
        x[c + 1] = x[c] + kGroupedColumns[c];
        edge[c + 1] = edge[c] + kGroupedColumns[c];
    }
    // The notes text lies inside the cell's left line and, in the last
    // column, its right line, and the padding; the row is the text, the
    // padding and the lines above and below high, at least the design row.
    const int noteWidth = RoundPixel(edge[4] - 1 - pad) - RoundPixel(edge[3] + 1 + pad);
    const double noteLeft = left + RoundPixel(edge[3] + 1 + pad);
    // The category of the run on this page: drawn once over its copies when
    // the run or the page ends.
    double runTop = kPrintable.top();
    QString run;
    const auto endRun = [&](double runBottom) {
        const QRectF area(x[0], runTop, x[1] - x[0], runBottom - runTop);
        p.drawLine(area.topLeft(), area.topRight());
        p.drawLine(area.bottomLeft(), area.bottomRight());
        p.drawText(area.adjusted(pad, pad, -pad, -pad), Qt::AlignCenter, run);
    };
    double y = kPrintable.top();
    for (int i = 0; i < records; ++i) {
        const QStringList lines = WrapWords(fish.Text(i, 3), font, &pdf.writer, noteWidth);
        const double height = std::max(kGroupedRow, double(lines.size()) * metrics.height() + 2 * pad + 2);
        const QString category = fish.Text(i, 0);
        if (y + height > bottom) {
            endRun(y);
            pdf.NewPage();
            p.setFont(font);
            y = runTop = kPrintable.top();
        } else if (i > 0 && category != run) {
            endRun(y);
            runTop = y;
        }
        run = category;
        for (int c = 0; c <= 4; ++c)
            p.drawLine(QPointF(x[c], y), QPointF(x[c], y + height));
        p.drawLine(QPointF(x[1], y), QPointF(x[4], y));
        p.drawLine(QPointF(x[1], y + height), QPointF(x[4], y + height));
        p.drawText(QRectF(x[1], y, kGroupedColumns[1], height).adjusted(pad, pad, -pad, -pad), Qt::AlignLeft,
                   fish.Text(i, 1));
        p.drawText(QRectF(x[2], y, kGroupedColumns[2], height).adjusted(pad, pad, -pad, -pad), Qt::AlignLeft,
                   fish.Text(i, 2));
        DrawLines(p, lines, metrics, noteLeft, y + 1 + pad);
        y += height;
    }
    endRun(y);
    pdf.Footer();
}

double PeakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The kernel gives the peak in kB. mid(6) cuts off the label, so 204800 kB becomes 200. Where
    // there is no such file or line the result is -1.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: bench_rich_print band|repeat|grouped|raw-band|raw-repeat|raw-grouped RECORDS [OUT.pdf]\n");
        return 2;
    }
    const QString mode = QString::fromLatin1(argv[1]);
    const int records = std::atoi(argv[2]);
    QTemporaryDir dir;
    const QString path = argc == 4 ? QString::fromLocal8Bit(argv[3]) : dir.filePath(QStringLiteral("out.pdf"));
    TGeneratedFish fish(records);
    QElapsedTimer clock;
    clock.start();
    double prepareSeconds = 0;
    int pages = 0;
    try {
        if (mode.startsWith(QLatin1String("raw-"))) {
            TRawPdf pdf(path);
            if (mode == QLatin1String("raw-band"))
                RawBand(pdf, fish, records);
            else if (mode == QLatin1String("raw-grouped"))
                RawGrouped(pdf, fish, records);
            else
                RawRepeat(pdf, fish, records);
            pages = pdf.pages;
        } else {
            InitializeHost();
            const auto report = mode == QLatin1String("band")      ? BandReport()
                                 : mode == QLatin1String("grouped") ? GroupedReport()
                                                                    : RepeatReport();
            report->AddDataSet(&fish);
            const auto prepared = PrepareReport(*report);
            prepareSeconds = clock.nsecsElapsed() / 1e9;
            pages = prepared->PageCount();
            ExportToPdf(*prepared, path);
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_rich_print: %s\n", qPrintable(e.Message()));
        return 1;
    }
    const double total = clock.nsecsElapsed() / 1e9;
    std::printf("%-10s %7d records %6d pages: prepare %6.2f s, export %6.2f s, total %6.2f s "
                "(%5.1f us/record), peak %6.1f MB\n",
                argv[1], records, pages, prepareSeconds, total - prepareSeconds, total,
                total * 1e6 / std::max(1, records), PeakMegabytes());
    return 0;
}
