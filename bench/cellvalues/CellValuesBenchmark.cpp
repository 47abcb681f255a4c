// One value set of a table with many columns and a few rows, filled the way a
// text table captures a copy (row by row, column by column), then every
// position looked up and marked the way drawing and the formatted table's
// merging use it, and the set written to and read from its stored form.
// The argument is the number of positions; the complexity fit shows how
// each operation grows with it.

#include "cells/CellValues.h"
#include "host/core/ComponentStream.h"
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int kRows = 2;

void Fill(TCellValues& values, int positions)
{
    const int columns = positions / kRows;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < columns; ++c)
            values.AddValue(c, r, QStringLiteral("text"));
}

void BM_Fill(benchmark::State& state)
{
    const int positions = int(state.range(0));
    for (auto _ : state) {
        TCellValues values;
        Fill(values, positions);
        benchmark::DoNotOptimize(values.Count());
    }
    state.SetComplexityN(positions);
}

void BM_LookUp(benchmark::State& state)
{
    const int positions = int(state.range(0));
    const int columns = positions / kRows;
    TCellValues values;
    Fill(values, positions);
    for (auto _ : state) {
        // What a formatted table's merging does: read, blank and mark.
        qint64 length = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < columns; ++c) {
                length += values.GetText(c, r).size() + values.GetData(c, r);
                values.SetText(c, r, QStringLiteral("text"));
                values.SetData(c, r, 0);
            }
        benchmark::DoNotOptimize(length);
    }
    state.SetComplexityN(positions);
}

// A freshly filled set each time, as a prepared report is saved once.
void BM_Write(benchmark::State& state)
{
    const int positions = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TCellValues values;
        Fill(values, positions);
        state.ResumeTiming();
        QByteArray bytes;
        TWriter writer(bytes);
        values.WriteValues(writer);
        benchmark::DoNotOptimize(bytes.size());
    }
    state.SetComplexityN(positions);
}

void BM_Read(benchmark::State& state)
{
    const int positions = int(state.range(0));
    TCellValues values;
    Fill(values, positions);
    QByteArray bytes;
    TWriter writer(bytes);
    values.WriteValues(writer);
    for (auto _ : state) {
        TCellValues read;
        TReader reader(bytes);
        read.ReadValues(reader);
        benchmark::DoNotOptimize(read.Count());
    }
    state.SetComplexityN(positions);
}

// 1,000 to 100,000 positions by default; larger sizes through
// --benchmark_filter and the TABELLA_BENCH_MAX_POSITIONS environment value.
void Sizes(benchmark::internal::Benchmark* bench)
{
    const char* max = std::getenv("TABELLA_BENCH_MAX_POSITIONS");
    const long limit = max ? std::atol(max) : 100000;
    for (long n = 1000; n <= limit; n *= 10)
        bench->Arg(n);
    bench->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK(BM_Fill)->Apply(Sizes);
BENCHMARK(BM_LookUp)->Apply(Sizes);
BENCHMARK(BM_Write)->Apply(Sizes);
BENCHMARK(BM_Read)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
