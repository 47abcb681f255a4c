#pragma once
// The run-time library a script calls by name: conversions, strings,
// numbers, dates and variants.  Nothing here reaches files, processes or
// the network.  Each routine declares what its arguments must be; the
// engine checks them before the call (and the script check before running),
// and every error a routine raises names it.

#include "host/script/Types.h"
#include "host/script/Value.h"
#include <vector>

namespace pscript {

class Machine;

using BuiltinFunction = Value (*)(Machine& m, Value* args, int count);

// One letter per parameter: S string, C character, I integer, N number,
// D date-time (a number), B Boolean, L ordinal (integer, character or
// Boolean), A array, Z string or array, T set, O object, V anything.  A lower-case letter is
// optional (only trailing ones); '&' before a letter makes it a var
// parameter, whose argument must be a variable and receives the result.
struct Builtin {
    const char* name;
    const char* params;
    TypeKind result;
    BuiltinFunction function;

    int MinArgs() const;
    int MaxArgs() const;
    // The letter (upper case) of parameter I, and whether it is a var parameter.
    char Kind(int i) const;
    bool IsVar(int i) const;
};

// The routine with that upper-case name, or nullptr.
const Builtin* FindBuiltin(const QString& upperName);

// Argument I (of parameter letter Kind) as the routine expects it; raises
// "аргумент N: ..." when it does not fit.
Value CheckArgument(char kind, int i, Value value);
// Whether a value is already what a parameter of letter Kind takes.
inline bool ArgumentFits(char kind, const Value& v)
{
    switch (kind) {
    case 'S': return v.type == ValueType::String;
    case 'I': return v.type == ValueType::Integer;
    case 'N':
    case 'D': return v.IsNumber();
    case 'B': return v.type == ValueType::Boolean;
    case 'V': return true;
    default: return false;
    }
}
// The static check of argument I: an empty text when a value of that type
// fits, otherwise what was expected ("Integer").
QString ExpectedArgument(const Builtin& builtin, int i, const TypeRef& type);

// The tables of the library's parts, for the lookup.
struct BuiltinTable {
    const Builtin* begin;
    const Builtin* end;
};
BuiltinTable StringBuiltins();
BuiltinTable DateBuiltins();
BuiltinTable MathBuiltins();
BuiltinTable ConversionBuiltins();

// The texts of the system's formats, exposed for their own tests.
QString FormatFloat(const QString& format, double value);
QString FormatText(const QString& format, const std::vector<Value>& args);
QString FormatDateTime(const QString& format, double days);

} // namespace pscript
