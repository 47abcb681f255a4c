// One million calls of the cell text handler of the text demo report, the
// way a table raises it once per cell per drawing.

#include "host/script/PascalScript.h"
#include <benchmark/benchmark.h>
#include <QObject>

namespace {

const char* const kScript = R"(procedure frxTableView1OnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
begin
  ACellText := IntToStr(ACellColumn) + '-' + IntToStr(ACellRow);
end;
begin
end.
)";

// A report with one data set whose fields all read "Angelfish".
class OneFieldContext : public IScriptContext {
public:
    QObject* FindScriptObject(const QString&) const override { return nullptr; }
    QVariant FieldValue(const QString&, const QString&) const override { return QStringLiteral("Angelfish"); }
};

void BM_GetCellTextCalls(benchmark::State& state)
{
    OneFieldContext context;
    QObject sender;
    auto script = CreatePascalScript(context);
    script->Compile(QString::fromLatin1(kScript));
    const QString name = QStringLiteral("frxTableView1OnGetCellText");
    int cell = 0;
    for (auto _ : state) {
        QVariantList params{QVariant::fromValue(&sender), cell % 7, cell / 7 % 5, QString()};
        script->Call(name, params);
        benchmark::DoNotOptimize(params[3]);
        ++cell;
    }
    state.counters["calls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetCellTextCalls)->Iterations(1'000'000)->Unit(benchmark::kMillisecond);

// A formatted table evaluates a cell expression once per cell and record.
void BM_CellExpression(benchmark::State& state)
{
    OneFieldContext context;
    auto script = CreatePascalScript(context);
    script->Compile(QString::fromLatin1(kScript));
    const QString expression = QStringLiteral("<BioLife.\"Common_Name\">");
    for (auto _ : state)
        benchmark::DoNotOptimize(script->Evaluate(expression));
    state.counters["evaluations/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CellExpression)->Iterations(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
