// tabella-demo: the demo window, or with --render-all DIR the stored demo
// reports written as PDF files (for machines without a display).

#include "demo/DemoRender.h"
#include "demo/Main.h"
#include "host/engine/HostInit.h"
#include "host/ui/QtTranslations.h"
#include "integration/TableRegistration.h"
#include <QApplication>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string_view>

namespace {

// Shut-down of the table objects once the window is gone, also when the
// program leaves by an exception.
class TableObjectsInUse {
public:
    TableObjectsInUse() { InitializeTableObjects(); }
    ~TableObjectsInUse() { FinalizeTableObjects(); }
    TableObjectsInUse(const TableObjectsInUse&) = delete;
    TableObjectsInUse& operator=(const TableObjectsInUse&) = delete;
};

int Usage()
{
    std::fputs("usage: tabella-demo [--render-all DIR]\n", stderr);
    return 2;
}

int RunDemo(int argc, char* argv[])
{
    // Rendering needs no display: without a platform chosen it draws off
    // screen, so it works on machines that have none.
    const bool rendering = argc > 1 && std::string_view(argv[1]) == "--render-all";
    if (rendering && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QString renderDirectory;
    if (!arguments.isEmpty()) {
        if (arguments.size() != 2 || arguments.first() != QStringLiteral("--render-all"))
            return Usage();
        renderDirectory = arguments.at(1);
    }

    InitializeHost();
    const TableObjectsInUse tables;
    if (!renderDirectory.isEmpty())
        return RunRenderAll(renderDirectory);

    int code = 0;
    {
        LoadQtTranslations();
        TDemoForm form;
        form.show();
        code = app.exec();
    }
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    // Windows catch what their handlers raise (GuardedCall); this is for what
    // fails outside them, an allocation above all, which would otherwise abort.
    // Under a file-size limit a save past it fails with "File too large" and
    // is shown, instead of the signal killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return RunDemo(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("tabella-demo: not enough memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tabella-demo: %s\n", e.what());
    }
    return 1;
}
