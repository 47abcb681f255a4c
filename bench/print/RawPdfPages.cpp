// The yardstick of the printing benchmark: the pages of the workload drawn
// straight onto a QPdfWriter, with no report objects, no engine and no
// layout beyond the arithmetic of fixed rows.  Reads the records from the
// workload's database one at a time.
//   bench_raw_pdf grid|list DATABASE OUT.pdf
// Prints the page count.

#include "PrintWorkload.h"
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace PrintWorkload;

namespace {

struct Record {
    QString texts[3];
};

// Walks the records in Id order with a single prepared query, holding one row at a time. Failure
// to open or prepare ends the process, so a constructed reader always has a usable query.
class RecordReader {
public:
    explicit RecordReader(const char* path)
    {
        // The query is prepared only if the open succeeded. Read-only mode also means that a
        // missing database is an error and not a new empty file.
        if (sqlite3_open_v2(path, &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(m_db, "SELECT Id, Name, City FROM Records ORDER BY Id", -1, &m_query, nullptr) !=
                SQLITE_OK) {
            std::fprintf(stderr, "bench_raw_pdf: %s\n", sqlite3_errmsg(m_db));
            std::exit(1);
        }
    }
    ~RecordReader()
    {
        // The statement goes first, because sqlite3_close refuses to close while one is
        // outstanding.
        sqlite3_finalize(m_query);
        sqlite3_close(m_db);
    }
    bool Next(Record& record)
    {
        if (sqlite3_step(m_query) != SQLITE_ROW)
            return false;
        // SQLite converts the integer Id to text here. The returned pointer is valid only until
        // the next step, so fromUtf8 has to copy it now; a NULL column becomes an empty string.
        for (int c = 0; c < 3; ++c)
            record.texts[c] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_query, c)));
        return true;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_query = nullptr;
};

QFont ListFont(bool bold)
{
    QFont font{QString::fromLatin1(kFontName)};
    font.setPixelSize(13);  // 10 pt at 96 dpi, as the report's font height -13
    font.setBold(bold);
    return font;
}

// Draws rows at computed positions and starts a page whenever the current one is full. Any layout
// string other than "grid" is drawn as the list.
class PageWriter {
public:
    PageWriter(const QString& path, const QString& layout) : m_file(path), m_grid(layout == QLatin1String("grid"))
    {
        if (!m_file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "bench_raw_pdf: cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        // Resolution and page layout are set before the painter is created, because starting to
        // paint opens the first page. At 96 dpi one painter unit equals one report unit, and with
        // zero page margins the origin is the paper's corner, so kMargin is added by hand
        // throughout.
        m_writer->setResolution(96);
        m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        m_painter = std::make_unique<QPainter>(m_writer.get());
        m_painter->setPen(QPen(Qt::black, 1));
        m_rowHeight = m_grid ? kRowHeight : kListRowHeight;
        const double printable = kPaperHeight - 2 * kMargin;
        const double reserved = m_grid ? kRowHeight : kFooterHeight;  // the header row or the footer
        // Truncation keeps only whole rows. The grid has (277 - 6) / 6 = 45.17, so 45 rows; the
        // list has (1046.93 - 22.68) / 20 = 51.2, so 51.
        m_rowsPerPage = int((printable - reserved) / m_rowHeight);
    }

    int Run(RecordReader& reader)
    {
        Record record;
        // Starting as if a page were full makes the first record open page one through the same
        // branch as later pages.
        int onPage = m_rowsPerPage;
        int line = 0;
        while (reader.Next(record)) {
            if (onPage == m_rowsPerPage) {
                StartPage();
                onPage = 0;
            }
            // On a grid page the first row is at 10 + 6 = 16 mm and the 45th at 280 mm, ending at
            // 286, inside the 287 mm limit.
            const double top = kMargin + (m_grid ? kRowHeight : 0) + onPage * m_rowHeight;
            if (m_grid) {
                DrawGridRow(top, record.texts, false);
            } else {
                DrawListRow(top, record.texts);
                // The count runs on across pages, so the second list page starts at 52.
                // DrawListRow must come first, as it sets up the metrics that DrawRightAligned
                // reads.
                const QString number = QString::number(++line);
                DrawRightAligned(top, number);
            }
            ++onPage;
        }
        // An empty table still yields one page, with its header row or page number.
        if (m_pages == 0)
            StartPage();
        // Ending the painter completes the PDF while the writer and its file still exist.
        m_painter->end();
        return m_pages;
    }

private:
    void StartPage()
    {
        // The painter has already opened the first page, so newPage is called only from the second
        // one on; otherwise the document would begin with a blank page.
        if (m_pages > 0)
            m_writer->newPage();
        ++m_pages;
        if (m_grid) {
            const QString captions[3] = {QLatin1String(kCaptions[0]), QLatin1String(kCaptions[1]),
                                         QLatin1String(kCaptions[2])};
            DrawGridRow(kMargin, captions, true);
        } else {
            // DrawRightAligned dereferences m_metrics, which is empty until the first UseFont.
            UseFont(false);
            const QString number = QStringLiteral("Page %1").arg(m_pages);
            DrawRightAligned(kPaperHeight - kMargin - kFooterHeight, number);
        }
    }

    // A memo's text at its right edge, two units in, one down.
    void DrawRightAligned(double top, const QString& text)
    {
        m_painter->drawText(
            QPointF(kPaperWidth - kMargin - m_metrics->horizontalAdvance(text) - 2, top + 1 + m_metrics->ascent()), text);
    }

    void UseFont(bool bold)
    {
        // The font is changed only when the weight does, which on a grid page means once for the
        // header and once for the rows. The empty-metrics test forces the first call through even
        // though m_bold already equals false.
        if (!m_metrics || m_bold != bold) {
            m_bold = bold;
            m_painter->setFont(ListFont(bold));
            m_metrics.emplace(ListFont(bold), m_writer.get());
        }
    }

    void DrawGridRow(double top, const QString (&texts)[3], bool bold)
    {
        UseFont(bold);
        double left = kMargin;
        // Centres the box of ascent plus descent in the row. With ascent 12, descent 3 and height
        // 22.68 the baseline is 15.84 below the top, leaving 3.84 above and below the text.
        const double baseline = top + (m_rowHeight + m_metrics->ascent() - m_metrics->descent()) / 2;
        // One rectangle outlines the row and the loop adds the two inner lines, so no column edge
        // within a row is drawn twice.
        m_painter->drawRect(QRectF(left, top, kColumnWidths[0] + kColumnWidths[1] + kColumnWidths[2], m_rowHeight));
        for (int c = 0; c < 3; ++c) {
            if (c > 0)
                m_painter->drawLine(QPointF(left, top), QPointF(left, top + m_rowHeight));
            m_painter->drawText(QPointF(left, baseline), texts[c]);
            left += kColumnWidths[c];
        }
    }

    void DrawListRow(double top, const QString (&texts)[3])
    {
        UseFont(false);
        double left = kMargin;
        for (int c = 0; c < 3; ++c) {
            m_painter->drawText(QPointF(left + 2, top + 1 + m_metrics->ascent()), texts[c]);
            left += kListWidths[c];
        }
    }

    // Members are destroyed in reverse order: the painter, then the writer it paints on, then the
    // file the writer outputs to. Keep this order of declaration.
    QFile m_file;
    bool m_grid;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::optional<QFontMetricsF> m_metrics;
    bool m_bold = false;
    double m_rowHeight = 0;
    int m_rowsPerPage = 0;
    int m_pages = 0;
};

} // namespace

// Returns 2 for a wrong argument count; a database or output file that can't be opened exits with
// 1. The platform default must be set before QGuiApplication reads it, and the application must
// exist before fonts are used.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_raw_pdf grid|list DATABASE OUT.pdf\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    // The reader is built before the writer, so a bad database ends the run before the output file
    // is opened and truncated.
    RecordReader reader(argv[2]);
    PageWriter writer(QString::fromLocal8Bit(argv[3]), QString::fromLatin1(argv[1]));
    const int pages = writer.Run(reader);
    std::printf("%s (%d pages)\n", argv[3], pages);
    return 0;
}
