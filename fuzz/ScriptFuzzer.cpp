// Feeds arbitrary text to the script engine as a report's script: compiles
// it, runs its main block, then calls every procedure it declares with the
// argument lists the table events pass (object, canvas, cell, text,
// alignments, font), each call within the fuzz step budget.  The script sees
// the report's objects (a text table and a memo on a page) and the demo data
// sets.  Errors of the script may only be Exceptions.

#include "FuzzHost.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Band.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include "table/EventArguments.h"
#include "table/TableView.h"
#include <QRegularExpression>
#include <QSet>
#include <cstdint>

namespace {

// A report whose script reaches a table, a memo and a canvas.
struct ScriptFixture {
    TfrxReport report;
    TfrxTableView* table;
    TfrxMemoView* memo;
    TImageCanvas canvas{200, 120};

    ScriptFixture()
    {
        auto* page = new TfrxReportPage(&report);
        page->SetName(QStringLiteral("Page1"));
        auto* band = new TfrxReportTitle(page);
        band->SetName(QStringLiteral("ReportTitle1"));
        band->SetBounds(0, 0, 700, 100);
        table = new TfrxTableView(band);
        table->SetName(QStringLiteral("Table1"));
        table->SetBounds(0, 0, 300, 60);
        table->SetColumnCount(3);
        table->SetRowCount(2);
        memo = new TfrxMemoView(band);
        memo->SetName(QStringLiteral("Memo1"));
        memo->SetBounds(400, 0, 200, 20);
        AddFuzzDataSets(report);
    }

    // The argument lists of the table events, and none at all.
    QList<QVariantList> EventArguments()
    {
        const QVariant sender = ObjectArgument(table);
        return {
            {},
            {sender},
            {sender, 1, 2, QStringLiteral("Fish")},
            {sender, 0, 1, 2},
            {sender, 0, EnumArgument(0), 2, 3},
            {sender, ObjectArgument(&canvas), 1, 0, 10, 20, 110, 60},
            {sender, 1, 0, QStringLiteral("Fish"), EnumArgument(0), EnumArgument(0), true,
             ObjectArgument(table->Font())},
        };
    }
};

// The routines the text declares, each once, in order.
QStringList DeclaredRoutines(const QString& source)
{
    static const QRegularExpression declaration(
        QStringLiteral("\\b(?:procedure|function)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    QSet<QString> seen;
    for (auto it = declaration.globalMatch(source); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!seen.contains(name.toUpper()) && names.size() < 16) {
            seen.insert(name.toUpper());
            names.append(name);
        }
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ScriptFixture fixture;
    fixture.report.SetScriptText(source);
    try {
        fixture.report.CompileScript();
    } catch (const Exception& e) {
        NoteError("compile", e);
        return 0;
    }
    try {
        fixture.report.RunScriptMain();
    } catch (const Exception& e) {
        NoteError("main block", e);
    }
    for (const QString& name : DeclaredRoutines(source)) {
        for (QVariantList arguments : fixture.EventArguments()) {
            try {
                fixture.report.CallScriptEvent(name, arguments, true);
            } catch (const Exception& e) {
                NoteError("call", e);
            }
        }
    }
    return 0;
}
