// tabella: the command line of the report host.

#include "CommandOutput.h"
#include "Commands.h"
#include "Display.h"
#include <QApplication>
#include <QGuiApplication>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>

namespace {

// Qt's note about a missing runtime directory says nothing to a user of the
// command line; everything else passes through.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    if (type != QtFatalMsg && IsPlatformProbeMessage(context))
        return;
    PrintError(qFormatLogMessage(type, context, message) + QLatin1Char('\n'));
}

// Runs the command; what no command caught (an allocation that failed
// outside the steps that report their own) ends it with a message and
// exit code 1 instead of an abort.
int RunCommand(const TabellaCommand& command, const QStringList& arguments, int& argc, char** argv)
{
    try {
        // Commands without windows draw off screen, display or not.
        if (!command.needsWidgets && !std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::unique_ptr<QGuiApplication> app;
        if (command.needsWidgets) {
            ChooseWindowPlatform();
            app = std::make_unique<QApplication>(argc, argv);
        } else {
            app = std::make_unique<QGuiApplication>(argc, argv);
        }
        return command.run(arguments);
    } catch (const std::bad_alloc&) {
        PrintError(QStringLiteral("tabella %1: not enough memory\n").arg(command.name));
    } catch (const std::exception& e) {
        PrintError(QStringLiteral("tabella %1: %2\n").arg(command.name, QString::fromLocal8Bit(e.what())));
    }
    return kExitFailed;
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(FilterQtMessages);
    // Under a file-size limit a write past it fails with "File too large"
    // and is reported, instead of the signal killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    if (arguments.isEmpty()) {
        PrintError(GeneralHelp());
        return kExitUsage;
    }
    const QString name = arguments.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        PrintOut(GeneralHelp());
        return kExitOk;
    }
    const TabellaCommand* command = FindTabellaCommand(name);
    if (!command) {
        PrintError(QStringLiteral("tabella: unknown command \"%1\"\n\n%2").arg(name, GeneralHelp()));
        return kExitUsage;
    }
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        PrintOut(command->help);
        return kExitOk;
    }
    return RunCommand(*command, arguments, argc, argv);
}
