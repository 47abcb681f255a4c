// One export of a generated report, timed, in a process of its own so that
// its memory is its own:
//
//   bench_export html|rtf|xlsx|xlsx-pages|pdf RECORDS
//
// The report: a page header memo, a page footer with the page number, and a
// repeated text table of one 4 x 1 copy per record (an id, a name, a city
// and an amount that reads as a number), about 50 copies to a page, split
// over the pages.  Prints the preparation and export times, the resident
// memory before the export and its peak during it, and the file's size.

#include "host/base/Errors.h"
#include "host/core/Band.h"
#include "host/core/DataSet.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Registry.h"
#include "host/core/Report.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/HtmlExport.h"
#include "host/export/PdfExport.h"
#include "host/export/RtfExport.h"
#include "host/export/XlsxExport.h"
#include "table/TableView.h"
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const QStringList kColumns{QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Amount")};

// Records made on demand: the data costs no memory of its own.
class TGeneratedOrders : public TfrxDataSet {
public:
    explicit TGeneratedOrders(int count) : m_count(count) { SetUserName(QStringLiteral("Orders")); }
    void First() override { m_recNo = 0; }
    void Next() override { ++m_recNo; }
    bool Eof() const override { return m_recNo >= m_count; }
    int RecordCount() const override { return m_count; }
    int RecNo() const override { return m_recNo; }
    QStringList FieldNames() const override { return kColumns; }
    QVariant Value(const QString& field) const override
    {
        switch (kColumns.indexOf(field)) {
        case 0: return m_recNo + 1;
        case 1: return QStringLiteral("Заказ № %1 <срочный> & \"важный\"").arg(m_recNo + 1);
        case 2: return QStringLiteral("Город %1").arg(m_recNo % 97);
        case 3: return QString::number((m_recNo % 1000) * 1.25);
        default: throw Exception(QStringLiteral("Unknown field %1").arg(field));
        }
    }

private:
    int m_count;
    int m_recNo = 0;
};

// Each cell's text from the field of its column, as an OnGetCellData
// handler would give it, without timing a script engine.
class TOrderTable : public TfrxTableView {
    Q_OBJECT
public:
    using TfrxTableView::TfrxTableView;
    void DoGetCellData(int column, int, QString& text) override
    {
        if (TfrxDataSet* data = DataSet())
            text = data->Value(kColumns[column % kColumns.size()]).toString();
    }
};

std::unique_ptr<TfrxReport> MakeReport()
{
    auto report = std::make_unique<TfrxReport>();
    auto* page = new TfrxReportPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    page->SetDefaults();
    auto* header = new TfrxPageHeader(page);
    header->SetName(QStringLiteral("PageHeader1"));
    header->SetBounds(0, 0, page->PrintableWidth(), 24);
    auto* caption = new TfrxMemoView(header);
    caption->SetName(QStringLiteral("Caption"));
    caption->SetBounds(0, 0, 680, 20);
    caption->SetText(QStringLiteral("Заказы"));
    caption->SetColor(clSilver);
    caption->Frame()->SetTyp(ftBottom);
    auto* footer = new TfrxPageFooter(page);
    footer->SetName(QStringLiteral("PageFooter1"));
    footer->SetBounds(0, 1000, page->PrintableWidth(), 22);
    auto* number = new TfrxMemoView(footer);
    number->SetName(QStringLiteral("PageNumber"));
    number->SetBounds(600, 0, 80, 18);
    number->SetHAlign(haRight);
    number->SetText(QStringLiteral("[Page#]"));
    auto* title = new TfrxReportTitle(page);
    title->SetName(QStringLiteral("ReportTitle1"));
    title->SetBounds(0, 30, page->PrintableWidth(), 40);
    title->SetStretched(true);
    title->SetAllowSplit(true);
    auto* table = new TOrderTable(title);
    table->SetName(QStringLiteral("Orders"));
    table->SetBounds(0, 0, 680, 20);
    table->SetColumnCount(4);
    const double widths[] = {60, 340, 160, 120};
    for (int c = 0; c < 4; ++c)
        table->Columns().SetSize(c, widths[c]);
    table->Rows().SetSize(0, 20);
    table->SetStretchMode(smMaxHeight);
    table->SetDataSetName(QStringLiteral("Orders"));
    table->RepeatMode()->SetEnabled(true);
    table->RepeatMode()->SetTableColumnCount(1);
    return report;
}

// Resident memory now and at its peak since the last reset, in MB.
double StatusMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_export html|rtf|xlsx|xlsx-pages|pdf RECORDS\n");
        return 2;
    }
    const QString format = QString::fromLatin1(argv[1]);
    const int records = std::atoi(argv[2]);
    InitializeHost();
    TfrxClassRegistry::Register<TOrderTable>();
    TGeneratedOrders orders(records);
    const auto report = MakeReport();
    report->AddDataSet(&orders);

    QElapsedTimer clock;
    clock.start();
    const auto prepared = PrepareReport(*report);
    const double prepareSeconds = clock.nsecsElapsed() / 1e9;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orders.") + format.section(QLatin1Char('-'), 0, 0));
    ResetPeak();
    const double before = StatusMegabytes("VmRSS:");
    clock.restart();
    if (format == QLatin1String("html"))
        ExportToHtml(*prepared, path);
    else if (format == QLatin1String("rtf"))
        ExportToRtf(*prepared, path);
    else if (format == QLatin1String("xlsx"))
        ExportToXlsx(*prepared, path);
    else if (format == QLatin1String("xlsx-pages"))
        ExportToXlsx(*prepared, path, {.sheetPerPage = true});
    else if (format == QLatin1String("pdf"))
        ExportToPdf(*prepared, path);
    else {
        std::fprintf(stderr, "unknown format %s\n", argv[1]);
        return 2;
    }
    const double exportSeconds = clock.nsecsElapsed() / 1e9;
    const double peak = StatusMegabytes("VmHWM:");
    std::printf("%-10s %7d records %5d pages: prepare %6.2f s, export %6.2f s (%5.1f us/record), "
                "resident %6.1f MB before, peak %6.1f MB (+%5.1f), file %6.1f MB\n",
                argv[1], records, prepared->PageCount(), prepareSeconds, exportSeconds,
                exportSeconds * 1e6 / std::max(1, records), before, peak, peak - before,
                QFileInfo(path).size() / 1048576.0);
    return 0;
}

#include "ExportBenchmark.moc"
