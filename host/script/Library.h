#pragma once
// The run-time library a script calls by name: conversions, strings, numbers
// and dates.  Nothing here reaches files, processes or the network.

#include "host/script/Nodes.h"

namespace pscript {

struct Builtin {
    const char* name;
    int minArgs;
    int maxArgs;
    BuiltinFunction function;
};

// The routine with that upper-case name, or nullptr.
const Builtin* FindBuiltin(const QString& upperName);

// FormatFloat and Format, exposed for their own tests.
QString FormatFloat(const QString& format, double value);
QString FormatText(const QString& format, const std::vector<Value>& args);

} // namespace pscript
