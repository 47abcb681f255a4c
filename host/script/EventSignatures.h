#pragma once
// The check of event handlers against their events' signatures: a report
// object's event property names a procedure of the script, and the host
// knows what the event passes ("(Sender: TfrxTableView; ACellColumn,
// ACellRow: Integer; var ACellText: String)").  They agree when the number
// of parameters, their var or value kind and their types agree; names do
// not matter, and a Sender of a class derived from the event's one agrees.
// A disagreement is a warning: the report still prepares.

#include "host/script/Parser.h"

class TfsClassRegistry;

namespace pscript {

struct ExpectedHandler {
    QString objectName; // for the message: "frxTableView1"
    QString eventName;  // "OnGetCellText"
    QString handler;    // the procedure the event property names
    QString signature;  // "(Sender: ...; var S: String);", with or without "PascalScript="; empty: not compared
};

void CheckEventHandlers(const CompiledProgram& program, const std::vector<ExpectedHandler>& handlers,
                        const SymbolEnvironment& environment, const TfsClassRegistry& classes,
                        Diagnostics& diagnostics);

} // namespace pscript
