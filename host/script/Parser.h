#pragma once
// Turns script text into the node tree of Nodes.h, resolving every
// identifier it can while reading (variables to slots, constants to values,
// routines to their procedure or library function) and checking what needs
// only the script: undeclared identifiers, the number and kind of
// arguments, assignments of incompatible types, functions that never set
// their result.

#include "host/script/Diagnostics.h"
#include "host/script/Lexer.h"
#include "host/script/Nodes.h"
#include <QHash>

namespace pscript {

// What the engine knows beyond the program.
class SymbolEnvironment {
public:
    virtual ~SymbolEnvironment() = default;
    // Colours and enumeration values.
    virtual const Value* FindConstant(const QString& upperName) const = 0;
    // Enumerations and sets of the host.
    virtual const TypeSpec* FindType(const QString& upperName) const = 0;
    // A class registered for scripts, or nullptr.
    virtual const QMetaObject* FindClass(const QString& upperName) const = 0;
    // Whether the report has a named object (component, data set) of that name now.
    virtual bool IsReportObject(const QString& name) const = 0;
};

struct GlobalSymbol {
    enum class Kind : std::uint8_t { Variable, Constant, Type };
    Kind kind = Kind::Variable;
    int slot = -1;
    TypeRef type;
    Value value;
};

struct CompiledProgram {
    Program program;
    QHash<QString, GlobalSymbol> globals;  // by upper-case name
    QHash<QString, Procedure*> procedures; // the program's own routines (not nested ones), by upper-case name
    Diagnostics diagnostics;               // errors and warnings, in the order of the text
};

// The name the main begin ... end. block carries in error messages.
QString MainBlockName();

// Reads and checks a program; the first error (syntax or check) is thrown
// as ESyntaxError, warnings stay in the program's diagnostics.
std::unique_ptr<CompiledProgram> CompileProgram(const QString& source, const SymbolEnvironment& environment);
// Reads and checks a program without throwing: every diagnostic, and the
// program when it could be read to its end.
std::unique_ptr<CompiledProgram> CheckProgram(const QString& source, const SymbolEnvironment& environment,
                                              Diagnostics& diagnostics);
ExprPtr CompileExpression(const QString& text, const CompiledProgram& program, const SymbolEnvironment& environment);

// The parameters of an event signature "(Sender: TfrxTableView; var S: String)",
// with the type names as written; throws ESyntaxError.
std::vector<Parameter> ParseSignature(const QString& text, const SymbolEnvironment& environment);

} // namespace pscript
