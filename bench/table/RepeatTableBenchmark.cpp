// A repeat-mode text table over a generated in-memory data set of 10,000
// and 100,000 records: one copy of a 3 x 1 grid per record, one page column
// of 52 copies to a page, so the table is split into about 190 and 1,900
// parts.  Measures preparing the report and exporting it to PDF; the peak
// resident memory of the process is printed at the end (run one size per
// process with --benchmark_filter to see each size's peak).

#include "host/base/Errors.h"
#include "host/core/Band.h"
#include "host/core/DataSet.h"
#include "host/core/Page.h"
#include "host/core/Registry.h"
#include "host/core/Report.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/PdfExport.h"
#include "table/TableView.h"
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const QStringList kFields{QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("City")};

// Values made on demand: the data costs no memory of its own.
class GeneratedRecords : public TfrxDataSet {
public:
    explicit GeneratedRecords(int count) : m_count(count) { SetUserName(QStringLiteral("Generated")); }
    void First() override { m_recNo = 0; }
    void Next() override { ++m_recNo; }
    bool Eof() const override { return m_recNo >= m_count; }
    int RecordCount() const override { return m_count; }
    int RecNo() const override { return m_recNo; }
    QStringList FieldNames() const override { return kFields; }
    QVariant Value(const QString& field) const override
    {
        switch (kFields.indexOf(field)) {
        case 0: return m_recNo + 1;
        case 1: return QStringLiteral("Record number %1").arg(m_recNo + 1);
        case 2: return QStringLiteral("City %1").arg(m_recNo % 97);
        default: throw Exception(QStringLiteral("Unknown field %1").arg(field));
        }
    }

private:
    int m_count;
    int m_recNo = 0;
};

// Takes each cell's text from the field of its column, as an OnGetCellData
// handler would, without timing a script engine.
class FieldTableView : public TfrxTableView {
    Q_OBJECT
public:
    using TfrxTableView::TfrxTableView;
    void DoGetCellData(int column, int, QString& text) override
    {
        if (TfrxDataSet* data = DataSet())
            text = data->Value(kFields[column % kFields.size()]).toString();
    }
};

std::unique_ptr<TfrxReport> MakeRepeatReport()
{
    auto report = std::make_unique<TfrxReport>();
    auto* page = new TfrxReportPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    page->SetDefaults();
    auto* title = new TfrxReportTitle(page);
    title->SetName(QStringLiteral("ReportTitle1"));
    title->SetBounds(0, 0, page->PrintableWidth(), 40);
    title->SetStretched(true);
    title->SetAllowSplit(true);
    auto* table = new FieldTableView(title);
    table->SetName(QStringLiteral("Records"));
    table->SetBounds(0, 0, 600, 20);
    table->SetColumnCount(3);
    table->Columns().SetSize(0, 80);
    table->Columns().SetSize(1, 320);
    table->Columns().SetSize(2, 200);
    table->Rows().SetSize(0, 20);
    table->SetStretchMode(smMaxHeight);
    table->SetDataSetName(QStringLiteral("Generated"));
    table->RepeatMode()->SetEnabled(true);
    table->RepeatMode()->SetTableColumnCount(1);
    return report;
}

// One run: the engine's preparation, then the PDF export of every page;
// the two phases are also reported on their own.
void BM_RepeatTablePrepareAndExportPdf(benchmark::State& state)
{
    GeneratedRecords records(int(state.range(0)));
    const auto report = MakeRepeatReport();
    report->AddDataSet(&records);
    QTemporaryDir dir;
    double prepareMs = 0, exportMs = 0;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const auto prepared = PrepareReport(*report);
        prepareMs += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        ExportToPdf(*prepared, dir.filePath(QStringLiteral("repeat.pdf")));
        exportMs += double(clock.nsecsElapsed()) / 1e6;
        pages = prepared->PageCount();
    }
    state.counters["parts"] = pages; // one part of the table per page
    state.counters["prepare_ms"] = benchmark::Counter(prepareMs, benchmark::Counter::kAvgIterations);
    state.counters["pdf_ms"] = benchmark::Counter(exportMs, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_RepeatTablePrepareAndExportPdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    InitializeHost();
    TfrxClassRegistry::Register<FieldTableView>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}

#include "RepeatTableBenchmark.moc"
