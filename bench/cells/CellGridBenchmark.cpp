// The cell model on N x N grids (N = 50, 100, 200): building the grid
// (columns first, then rows, as a formatted table does), deleting every
// column one at a time, inserting and deleting a column in the middle of a
// grid with merged cells, merging and unmerging a block, copying the model,
// writing and reading its stored form, and finding the covering cell of
// every position.  Time per iteration; the grids live in memory only.

#include "cells/CellManager.h"
#include "host/core/Filer.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<TCellManager> Grid(int size)
{
    auto manager = std::make_unique<TCellManager>();
    manager->SetColumnCount(size);
    manager->SetRowCount(size);
    return manager;
}

// Merged 2 x 2 blocks along the diagonal, a tenth of the grid apart.
void MergeDiagonal(TCellManager& manager)
{
    const int size = manager.ColumnCount();
    for (int i = 0; i + 1 < size; i += std::max(2, size / 10))
        manager.MergeCells(i, i, i + 1, i + 1);
}

class TModelHolder : public TPersistent {
public:
    explicit TModelHolder(TCellManager& manager) : m_manager(manager) {}
    void DefineProperties(TFiler& filer) override { DefineBordersAndCells(filer, m_manager); }

private:
    TCellManager& m_manager;
};

void BM_BuildGrid(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Grid(int(state.range(0))));
}
BENCHMARK(BM_BuildGrid)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The whole workload: build, then delete column 0 until none is left.
void BM_BuildAndDeleteEveryColumn(benchmark::State& state)
{
    const int size = int(state.range(0));
    for (auto _ : state) {
        const auto manager = Grid(size);
        for (int i = 0; i < size; ++i)
            manager->DeleteColumns(0, 1);
        benchmark::DoNotOptimize(manager->Cells().Count());
    }
}
BENCHMARK(BM_BuildAndDeleteEveryColumn)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The same from the last column, and every row from the middle.
void BM_BuildAndDeleteFromTheEnd(benchmark::State& state)
{
    const int size = int(state.range(0));
    for (auto _ : state) {
        const auto manager = Grid(size);
        for (int i = size - 1; i >= 0; --i)
            manager->DeleteColumns(i, 1);
        benchmark::DoNotOptimize(manager->Cells().Count());
    }
}
BENCHMARK(BM_BuildAndDeleteFromTheEnd)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_BuildAndDeleteRowsFromTheMiddle(benchmark::State& state)
{
    const int size = int(state.range(0));
    for (auto _ : state) {
        const auto manager = Grid(size);
        while (manager->RowCount() > 0)
            manager->DeleteRows(manager->RowCount() / 2, 1);
        benchmark::DoNotOptimize(manager->Cells().Count());
    }
}
BENCHMARK(BM_BuildAndDeleteRowsFromTheMiddle)->Arg(100)->Unit(benchmark::kMillisecond);

// One editor command and its undoing: a column inserted in the middle of a
// grid with merged cells, then deleted.
void BM_InsertAndDeleteAColumn(benchmark::State& state)
{
    const auto manager = Grid(int(state.range(0)));
    MergeDiagonal(*manager);
    const int middle = manager->ColumnCount() / 2;
    for (auto _ : state) {
        manager->InsertColumns(middle, 1, 30);
        manager->DeleteColumns(middle, 1);
    }
}
BENCHMARK(BM_InsertAndDeleteAColumn)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_MergeAndUnmergeABlock(benchmark::State& state)
{
    const auto manager = Grid(int(state.range(0)));
    const int last = manager->ColumnCount() / 4;
    for (auto _ : state) {
        manager->MergeCells(0, 0, last, last);
        manager->UnmergeCell(0, 0);
    }
}
BENCHMARK(BM_MergeAndUnmergeABlock)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_CopyFrom(benchmark::State& state)
{
    const auto source = Grid(int(state.range(0)));
    MergeDiagonal(*source);
    for (auto _ : state) {
        TCellManager copy;
        copy.CopyFrom(*source);
        benchmark::DoNotOptimize(copy.Cells().Count());
    }
}
BENCHMARK(BM_CopyFrom)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_WriteStoredForm(benchmark::State& state)
{
    const auto manager = Grid(int(state.range(0)));
    MergeDiagonal(*manager);
    TModelHolder holder(*manager);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteDefinedProperties(holder));
}
BENCHMARK(BM_WriteStoredForm)->Arg(100)->Unit(benchmark::kMillisecond);

// Reading into a grid of the stored size, as a table loads.
void BM_ReadStoredForm(benchmark::State& state)
{
    const auto source = Grid(int(state.range(0)));
    MergeDiagonal(*source);
    TModelHolder sourceHolder(*source);
    const QByteArray stored = WriteDefinedProperties(sourceHolder);
    const auto target = Grid(int(state.range(0)));
    TModelHolder holder(*target);
    for (auto _ : state)
        ReadDefinedProperties(holder, stored);
}
BENCHMARK(BM_ReadStoredForm)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_FindCoveringCellEverywhere(benchmark::State& state)
{
    const auto manager = Grid(int(state.range(0)));
    MergeDiagonal(*manager);
    const TCellList& cells = manager->Cells();
    for (auto _ : state)
        for (int c = 0; c < manager->ColumnCount(); ++c)
            for (int r = 0; r < manager->RowCount(); ++r) {
                TCell* cell = nullptr;
                benchmark::DoNotOptimize(cells.FindCoveringCell(c, r, cell));
            }
}
BENCHMARK(BM_FindCoveringCellEverywhere)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
