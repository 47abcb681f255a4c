// Preparation and PDF export of a generated list: three memos per record on
// a master data band, for 1,000 and 10,000 records.  Reports the time per
// iteration and the pages made; peak memory of the process is printed once
// at the end (getrusage).

#include "host/core/Band.h"
#include "host/core/DataSet.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/PdfExport.h"
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Values made on demand: the data costs no memory of its own.
class GeneratedDataSet : public TfrxDataSet {
public:
    // The user name is the link to the report: the band and the memos in MakeListReport ask for
    // "Generated" by name, so the two spellings must stay equal.
    explicit GeneratedDataSet(int count) : m_count(count) { SetUserName(QStringLiteral("Generated")); }
    void First() override { m_recNo = 0; }
    void Next() override { ++m_recNo; }
    // The position is zero-based: with a count of 1000 the records are 0 to 999, and the end is
    // reached when Next moves to 1000. A count of 0 is at its end straight after First.
    bool Eof() const override { return m_recNo >= m_count; }
    int RecordCount() const override { return m_count; }
    int RecNo() const override { return m_recNo; }
    QStringList FieldNames() const override { return {"Id", "Name", "Notes"}; }
    // Each value is worked out from the current position, so nothing is stored per record. The
    // texts count from one: position 0 gives Id 1 and "Record number 1". A field outside the three
    // names throws.
    QVariant Value(const QString& field) const override
    {
        if (field == QLatin1String("Id"))
            return m_recNo + 1;
        if (field == QLatin1String("Name"))
            return QStringLiteral("Record number %1").arg(m_recNo + 1);
        if (field == QLatin1String("Notes"))
            return QStringLiteral("Notes of record %1, long enough to need a line of its own.").arg(m_recNo + 1);
        throw Exception(QStringLiteral("Unknown field %1").arg(field));
    }

private:
    int m_count;
    int m_recNo = 0;
};

std::unique_ptr<TfrxReport> MakeListReport()
{
    auto report = std::make_unique<TfrxReport>();
    auto* page = new TfrxReportPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    page->SetDefaults();
    auto* footer = new TfrxPageFooter(page);
    footer->SetName(QStringLiteral("PageFooter1"));
    footer->SetBounds(0, 500, page->PrintableWidth(), 22.68);
    auto* number = new TfrxMemoView(footer);
    number->SetName(QStringLiteral("PageNumber"));
    number->SetBounds(642.52, 0, 75.59, 18.9);
    number->SetText(QStringLiteral("[Page#]"));
    auto* data = new TfrxMasterData(page);
    data->SetName(QStringLiteral("MasterData1"));
    data->SetBounds(0, 100, page->PrintableWidth(), 20);
    data->SetDataSetName(QStringLiteral("Generated"));
    // Positions leave a gap of 10 between neighbours: Id ends at 60 and Name starts at 70, Name
    // ends at 270 and Notes starts at 280, ending at 710. The field name also forms the memo's
    // name, such as MemoId.
    const struct {
        const char* field;
        double left, width;
    } columns[] = {{"Id", 0, 60}, {"Name", 70, 200}, {"Notes", 280, 430}};
    for (const auto& column : columns) {
        auto* memo = new TfrxMemoView(data);
        memo->SetName(QStringLiteral("Memo%1").arg(QLatin1String(column.field)));
        memo->SetBounds(column.left, 0, column.width, 20);
        memo->SetDataSetName(QStringLiteral("Generated"));
        memo->SetDataField(QString::fromLatin1(column.field));
    }
    return report;
}

// The data set and the report are made once, outside the timed loop, so an iteration covers
// preparing the pages and freeing them again. The data set is declared before the report because
// the report is given its address and must not outlive it.
void BM_Prepare(benchmark::State& state)
{
    GeneratedDataSet data(int(state.range(0)));
    const auto report = MakeListReport();
    report->AddDataSet(&data);
    int pages = 0;
    for (auto _ : state) {
        const auto prepared = PrepareReport(*report);
        pages = prepared->PageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    // A rate counter is divided by the elapsed time, so it takes the total over the whole run:
    // 1,000 records in 20 iterations count as 20,000.
    state.counters["records/s"] = benchmark::Counter(double(state.range(0)) * state.iterations(),
                                                     benchmark::Counter::kIsRate);
}

// Times preparation and export together; setting the result against BM_Prepare for the same record
// count shows roughly what the export adds. Each iteration writes to the same path, so the
// directory holds one PDF however many iterations run.
void BM_PrepareAndExportPdf(benchmark::State& state)
{
    GeneratedDataSet data(int(state.range(0)));
    const auto report = MakeListReport();
    report->AddDataSet(&data);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const auto prepared = PrepareReport(*report);
        ExportToPdf(*prepared, path);
        pages = prepared->PageCount();
    }
    state.counters["pages"] = pages;
    state.counters["records/s"] = benchmark::Counter(double(state.range(0)) * state.iterations(),
                                                     benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Prepare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareAndExportPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QGuiApplication, which picks its platform plugin when constructed. A
    // value already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    InitializeHost();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024. It is the highest value of
    // the whole process, so it covers every benchmark that ran; run one alone with
    // --benchmark_filter to see its own peak.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
