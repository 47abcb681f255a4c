#pragma once
// The sub-commands of the tabella program.  Each entry of the table names a
// command, says what it does and how it is called, and runs it with the
// arguments after its name.  Commands that show windows ask for a full
// widget application; the others run without a display.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Exit codes shared by all commands.
enum TabellaExitCode {
    kExitOk = 0,
    kExitFailed = 1,        // the report could not be prepared (script, expression, data)
    kExitUsage = 2,         // wrong arguments
    kExitBadInput = 3,      // a report or database file is missing, unreadable or broken
    kExitCannotWrite = 4,   // the output could not be written
    kExitNoDisplay = 5,     // a command that shows a window found no display
};

struct TabellaCommand {
    QString name;
    QString summary;  // one line for the general help
    QString help;     // the command's own --help
    bool needsWidgets = false;
    std::function<int(const QStringList& arguments)> run;
};

// Every command, in the order the general help lists them.
const std::vector<TabellaCommand>& TabellaCommands();
const TabellaCommand* FindTabellaCommand(const QString& name);
// The text of "tabella --help".
QString GeneralHelp();
