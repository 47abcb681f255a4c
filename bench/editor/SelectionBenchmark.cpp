// Selecting in the grid control of a Size x Size table: every cell and
// segment (Ctrl+A, Ctrl+Shift+A), a Shift-click over the whole table, and
// one repaint with everything selected.  The reference appends the same
// cells to a plain list and sets their flags: the least any selection
// must do.  Also the snapshots an undo step takes, beside writing the
// model's stored form.

#include "editor/frxRichTableViewControl.h"

#include <QApplication>
#include <QImage>
#include <QList>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<TfrxRichTableViewControl> Control(int size)
{
    auto control = std::make_unique<TfrxRichTableViewControl>();
    control->CellManager().Columns().AddSizes(size, 20);
    control->CellManager().Rows().AddSizes(size, 10);
    control->SyncCounts();
    control->resize(size * 20 + 1, size * 10 + 1);
    return control;
}

void PlainListOfAllCells(benchmark::State& state)
{
    auto control = Control(int(state.range(0)));
    const TCellList& cells = control->CellManager().Cells();
    for (auto _ : state) {
        QList<TRichTableViewCell*> list;
        for (int i = 0; i < cells.Count(); ++i) {
            auto* cell = qobject_cast<TRichTableViewCell*>(cells.Items(i));
            if (!cell->Hidden) {
                cell->Selected = true;
                list.append(cell);
            }
        }
        benchmark::DoNotOptimize(list.size());
        for (TRichTableViewCell* cell : list)
            cell->Selected = false;
    }
}

void SelectAllCells(benchmark::State& state)
{
    auto control = Control(int(state.range(0)));
    for (auto _ : state) {
        control->SelectAll(true, false);
        benchmark::DoNotOptimize(control->SelectedCells().Count());
        control->ClearSelection();
    }
}

void SelectAllCellsAndSegments(benchmark::State& state)
{
    auto control = Control(int(state.range(0)));
    for (auto _ : state) {
        control->SelectAll(true, true);
        benchmark::DoNotOptimize(control->SelectedBorders().Count());
        control->ClearSelection();
    }
}

void ShiftClickOverTheTable(benchmark::State& state)
{
    const int size = int(state.range(0));
    auto control = Control(size);
    for (auto _ : state) {
        control->MouseDown(Qt::LeftButton, ssLeft, 10, 5);
        control->MouseDown(Qt::LeftButton, ssLeft | ssShift, size * 20 - 10, size * 10 - 5);
        benchmark::DoNotOptimize(control->SelectedCells().Count());
    }
}

void RepaintWithEverythingSelected(benchmark::State& state)
{
    auto control = Control(int(state.range(0)));
    control->SelectAll(true, true);
    QImage image(control->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        control->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}

// What an undo step keeps: a snapshot of the model, and putting it back,
// beside writing the stored form of the same model.
void TakeSnapshot(benchmark::State& state)
{
    auto control = Control(int(state.range(0)));
    for (auto _ : state) {
        const TGridSnapshot snapshot = control->TakeSnapshot();
        benchmark::DoNotOptimize(snapshot.IsEmpty());
    }
}

void RestoreSnapshot(benchmark::State& state)
{
    auto control = Control(int(state.range(0)));
    const TGridSnapshot snapshot = control->TakeSnapshot();
    for (auto _ : state)
        control->RestoreSnapshot(snapshot);
}

void WriteStoredForm(benchmark::State& state)
{
    auto control = Control(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(control->StoredForm().size());
}

BENCHMARK(TakeSnapshot)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(RestoreSnapshot)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteStoredForm)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainListOfAllCells)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectAllCells)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectAllCellsAndSegments)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(ShiftClickOverTheTable)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintWithEverythingSelected)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
