/*
 * Keeps the table of sub-commands, built on first use, and answers both the lookup by name and the
 * general help from it, so a new entry appears in both.
 */
#include "Commands.h"
#include "RenderCommand.h"
#include "WindowCommands.h"

const std::vector<TabellaCommand>& TabellaCommands()
{
    static const std::vector<TabellaCommand> commands = {
        {QStringLiteral("render"), QStringLiteral("prepare a report and export it to PDF, PNG or text"),
         RenderHelp(), false, RunRender},
        {QStringLiteral("design"), QStringLiteral("open a report (or a new one) in the designer"),
         DesignHelp(), true, RunDesign},
        {QStringLiteral("preview"), QStringLiteral("prepare a report and show it in the preview"),
         PreviewHelp(), true, RunPreview},
    };
    return commands;
}

const TabellaCommand* FindTabellaCommand(const QString& name)
{
    // The match is exact, case included. The pointer handed out stays valid because the table is
    // static and const.
    for (const TabellaCommand& command : TabellaCommands())
        if (command.name == name)
            return &command;
    return nullptr;
}

QString GeneralHelp()
{
    QString text = QStringLiteral(
        "Usage: tabella <command> [options]\n"
        "       tabella <command> --help\n"
        "\n"
        "Commands:\n");
    // Names are padded to 8 characters to line up the summaries: "render" gets two spaces, then
    // the two of the format. A name longer than 8 would push its summary to the right.
    for (const TabellaCommand& command : TabellaCommands())
        text += QStringLiteral("  %1  %2\n").arg(command.name.leftJustified(8), command.summary);
    text += QStringLiteral(
        "\n"
        "Exit codes: 0 done; 1 the report could not be prepared (script, expression\n"
        "or data error); 2 wrong arguments; 3 a report or database file is missing,\n"
        "unreadable or broken; 4 the output could not be written; 5 no display for\n"
        "the window of design or preview.\n");
    return text;
}
