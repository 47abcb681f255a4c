#pragma once
// Turns script text into the node tree of Nodes.h, resolving every
// identifier it can while reading: variables to slots, constants to values,
// routines to their procedure or library function.

#include "host/script/Lexer.h"
#include "host/script/Nodes.h"
#include <QHash>

namespace pscript {

// What the engine knows beyond the program: constants (colours, enumeration
// values) and type names (enumerations, sets).
class SymbolEnvironment {
public:
    virtual ~SymbolEnvironment() = default;
    virtual const Value* FindConstant(const QString& upperName) const = 0;
    virtual const TypeSpec* FindType(const QString& upperName) const = 0;
};

struct GlobalSymbol {
    bool isConstant = false;
    int slot = -1;
    TypeSpec type;
    Value value;
};

struct CompiledProgram {
    Program program;
    QHash<QString, GlobalSymbol> globals;  // by upper-case name
    QHash<QString, Procedure*> procedures; // by upper-case name
};

// The name the main begin ... end. block carries in error messages.
QString MainBlockName();

std::unique_ptr<CompiledProgram> CompileProgram(const QString& source, const SymbolEnvironment& environment);
ExprPtr CompileExpression(const QString& text, const CompiledProgram& program, const SymbolEnvironment& environment);

} // namespace pscript
