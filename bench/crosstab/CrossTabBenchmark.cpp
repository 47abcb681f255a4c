// 1,000,000 records of a category (40 values), a length class (25 values)
// and a price as decimal text, aggregated into 1,000 crossings: the exact
// cross-tab (sum and average of the price, count) beside a reference that
// parses the price as a double and sums it in a std::unordered_map.  Both
// read the same texts; the cross-tab also builds its sorted result with
// totals.  Counters: crossings, and the growth of the peak resident size
// during the first run (a cross-tab keeping records would grow by hundreds
// of megabytes).

#include "crosstab/CrossTabAggregator.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unordered_map>

namespace {

constexpr int kRecords = 1'000'000;
constexpr int kCategories = 40;
constexpr int kClasses = 25;

struct Records {
    std::vector<QString> Categories;
    std::vector<QString> Classes;
    std::vector<QString> Prices;
    std::vector<int> Category;
    std::vector<int> Class;
    std::vector<int> Price;
};

const Records& Data()
{
    static const Records records = [] {
        Records r;
        for (int i = 0; i < kCategories; ++i)
            r.Categories.push_back(QStringLiteral("Category %1").arg(i));
        for (int i = 0; i < kClasses; ++i)
            r.Classes.push_back(QString::number(i * 10));
        for (int i = 0; i < 9973; ++i)
            r.Prices.push_back(QString::number(i / 100) + u'.' + QString::number(i % 100).rightJustified(2, u'0'));
        quint32 seed = 12345;
        for (int i = 0; i < kRecords; ++i) {
            seed = seed * 1664525u + 1013904223u;
            r.Category.push_back(int(seed >> 8) % kCategories);
            r.Class.push_back(int(seed >> 16) % kClasses);
            r.Price.push_back(int(seed >> 4) % int(r.Prices.size()));
        }
        return r;
    }();
    return records;
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_CrossTabExact(benchmark::State& state)
{
    const Records& r = Data();
    const TCrossTabFields fields{{{QStringLiteral("Category"), soAscending}},
                                 {{QStringLiteral("Class"), soAscending}},
                                 {{QStringLiteral("Price"), caSum, {}},
                                  {QStringLiteral("Price"), caAverage, QStringLiteral("0.00")},
                                  {QStringLiteral("Price"), caCount, {}}}};
    const long before = PeakKilobytes();
    qsizetype crossings = 0;
    for (auto _ : state) {
        CrossTabAggregator aggregator(fields);
        std::optional<QString> values[3];
        for (int i = 0; i < kRecords; ++i) {
            const QString& price = r.Prices[r.Price[i]];
            values[0] = price;
            values[1] = price;
            values[2] = price;
            aggregator.AddRecord({&r.Categories[r.Category[i]], 1}, {&r.Classes[r.Class[i]], 1}, values);
        }
        const CrossTabResult result = aggregator.Result({});
        benchmark::DoNotOptimize(result.Text(result.RowCount() - 1, result.ColumnCount() - 1, 0));
        crossings = aggregator.CrossingCount();
    }
    state.counters["crossings"] = double(crossings);
    state.counters["peak_growth_MB"] = double(PeakKilobytes() - before) / 1024.0;
}

void BM_DoubleHashReference(benchmark::State& state)
{
    const Records& r = Data();
    const long before = PeakKilobytes();
    size_t crossings = 0;
    for (auto _ : state) {
        struct Sum {
            double Total = 0;
            long long Count = 0;
        };
        std::unordered_map<quint64, Sum> sums;
        for (int i = 0; i < kRecords; ++i) {
            const quint64 key = qHash(r.Categories[r.Category[i]]) ^ (quint64(qHash(r.Classes[r.Class[i]])) << 1);
            Sum& sum = sums[key];
            sum.Total += r.Prices[r.Price[i]].toDouble();
            ++sum.Count;
        }
        benchmark::DoNotOptimize(sums.size());
        crossings = sums.size();
    }
    state.counters["crossings"] = double(crossings);
    state.counters["peak_growth_MB"] = double(PeakKilobytes() - before) / 1024.0;
}

} // namespace

BENCHMARK(BM_CrossTabExact)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DoubleHashReference)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    Data(); // the records exist before any peak is measured
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
