/*
 * Prepares the process once for fuzzing reports and gives the targets shared helpers. libFuzzer
 * enters through LLVMFuzzerInitialize, and StartFuzzHost then creates the application before it
 * sets up the host, the script factory and the data sets. The data sets stay owned here, while
 * reports receive plain pointers to them.
 */
#include "FuzzHost.h"
#include "host/core/Report.h"
#include "host/core/ScriptInterface.h"
#include "host/data/DemoDataSets.h"
#include "host/engine/HostInit.h"
#include "host/script/PascalScript.h"
#include "host/script/Script.h"
#include "integration/frxTableViewReportReg.h"
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<TfrxDBDataset>>& DataSets()
{
    static std::vector<std::unique_ptr<TfrxDBDataset>> dataSets;
    return dataSets;
}

void OpenDataSets()
{
    const QString path = DefaultDemoDatabasePath();
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "fuzz: no sample database at %s; reports run without data sets\n",
                     qPrintable(path));
        // The list stays empty, so AddFuzzDataSets then adds nothing.
        return;
    }
    DataSets() = CreateDemoDataSets(path);
}

} // namespace

void StartFuzzHost(int* argc, char*** argv)
{
    // Drawing and text measuring need a platform, never a display.  The
    // application lives until the process ends: libFuzzer leaves by exit(),
    // when destroying it would race the other static objects.
    static QGuiApplication* application = nullptr;
    if (application)
        return;
    // The final zero keeps a platform already set in the environment. The application reads the
    // variable when it is constructed, so this comes first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    application = new QGuiApplication(*argc, *argv);
    InitializeHost();
    InitializeTableObjects();
    SetReportScriptFactory([](IScriptContext& context) {
        std::unique_ptr<IReportScript> script = CreatePascalScript(context);
        // The budget is set through TfsScript; a script of another type is passed on without one.
        if (auto* pascal = dynamic_cast<TfsScript*>(script.get()))
            pascal->SetStepBudget(kFuzzScriptSteps);
        return script;
    });
    OpenDataSets();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzHost(argc, argv);
    return 0;
}

void AddFuzzDataSets(TfrxReport& report)
{
    for (const auto& dataSet : DataSets())
        report.AddDataSet(dataSet.get());
}

void NoteError(const char* step, const Exception& error)
{
    // Read once, at the first call; later changes to the environment have no effect.
    static const bool verbose = qEnvironmentVariableIsSet("TABELLA_FUZZ_VERBOSE");
    if (verbose)
        std::fprintf(stderr, "fuzz: %s: %s\n", step, qUtf8Printable(error.Message()));
}

void FuzzFailure(const QString& what)
{
    std::fprintf(stderr, "fuzz: %s\n", qUtf8Printable(what));
    std::abort();
}
