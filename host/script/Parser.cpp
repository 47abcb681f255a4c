/*
 * Turns script text into a tree of statement and expression nodes by recursive descent, in one
 * pass with one token of lookahead. Declarations fill the program's symbol tables and assign
 * storage slots, and bodies parsed later look names up there. A name not yet known when it is met
 * is put on a pending list, which is settled after the last token, so routines may be used before
 * they are declared. Syntax errors are thrown as SyntaxError with a position, and parsing does not
 * resume after one.
 */
#include "host/script/Parser.h"
#include "host/script/Library.h"
#include "host/script/ScriptMessages.h"
#include <algorithm>
#include <optional>

namespace pscript {

namespace {

// Limits how deeply the guarded parsing methods may recurse: level 500 is accepted, level 501 is a
// syntax error.
constexpr int kMaxNesting = 500;

// A name inside the current routine. A constant carries a value and keeps slot at -1, since it
// takes no storage; a parameter or variable carries a slot and a type.
struct LocalSymbol {
    bool isConstant = false;
    int slot = -1;
    TypeSpec type;
    Value value;
};

// A call whose routine was unknown when it was read, with the position for a later error. The node
// belongs to the tree; moving its owning pointer does not change its address, but the node has to
// live until ResolvePending has run.
struct PendingCall {
    CallExpr* call;
    int line;
    int column;
};

// A bare name that matched nothing so far. It may be a routine declared further down or an outside
// object, which ResolvePending decides. The pointer does not own the node.
struct PendingIdent {
    DeferredExpr* expr;
    int line;
    int column;
};

// Maps upper-case type names to kinds, so lookups must pass the upper form of a token. Many names
// share one kind: Byte and Int64 are both plain Integer here, and Char is a String. The table is
// built once, on first use.
const QHash<QString, TypeKind>& BasicTypes()
{
    static const QHash<QString, TypeKind> types = [] {
        QHash<QString, TypeKind> t;
        for (const char* n : {"INTEGER", "BYTE", "WORD", "CARDINAL", "LONGINT", "LONGWORD", "SMALLINT", "SHORTINT",
                              "INT64", "UINT64", "NATIVEINT"})
            t.insert(QString::fromLatin1(n), TypeKind::Integer);
        for (const char* n : {"EXTENDED", "DOUBLE", "SINGLE", "REAL", "CURRENCY"})
            t.insert(QString::fromLatin1(n), TypeKind::Float);
        for (const char* n : {"TDATETIME", "TDATE", "TTIME"})
            t.insert(QString::fromLatin1(n), TypeKind::DateTime);
        for (const char* n : {"STRING", "ANSISTRING", "WIDESTRING", "UNICODESTRING", "SHORTSTRING", "CHAR",
                              "WIDECHAR", "ANSICHAR", "TCAPTION"})
            t.insert(QString::fromLatin1(n), TypeKind::String);
        t.insert(QStringLiteral("BOOLEAN"), TypeKind::Boolean);
        for (const char* n : {"VARIANT", "OLEVARIANT", "TOBJECT", "POINTER"})
            t.insert(QString::fromLatin1(n), TypeKind::Variant);
        return t;
    }();
    return types;
}

// Decides which token ParseSequence reports as missing. In x := 1 y := 2 the second identifier
// could begin a statement, so a semicolon is reported rather than end.
bool StartsStatement(Tok kind)
{
    switch (kind) {
    case Tok::Identifier:
    case Tok::Begin:
    case Tok::If:
    case Tok::Case:
    case Tok::For:
    case Tok::While:
    case Tok::Repeat: return true;
    default: return false;
    }
}

// Holds the state of one parse. m_tok is the current, not yet consumed token: methods look at it
// and call Next once it is accepted.
class Parser {
public:
    // Reads the first token, so m_tok is valid before any parsing method runs. The environment is
    // kept by reference and has to outlive the parser.
    Parser(const QString& source, const SymbolEnvironment& environment)
        : m_lexer(source), m_environment(environment)
    {
        Next();
    }

    std::unique_ptr<CompiledProgram> ParseProgram();
    ExprPtr ParseStandaloneExpression(const CompiledProgram& program);

private:
    // ---- tokens
    void Next() { m_tok = m_lexer.Next(); }
    [[noreturn]] void Fail(const QString& what) const { throw SyntaxError(what, m_tok.line, m_tok.column); }
    [[noreturn]] void FailAt(const QString& what, int line, int column) const { throw SyntaxError(what, line, column); }
    [[noreturn]] void FailExpected(const QString& expected) const { Fail(ExpectedText(expected, Describe(m_tok))); }
    void Expect(Tok kind)
    {
        if (m_tok.kind != kind)
            FailExpected(Describe(kind));
        Next();
    }
    // Copies the token before advancing, because Next overwrites m_tok and callers still need its
    // text and position.
    Token ExpectIdentifier()
    {
        if (m_tok.kind != Tok::Identifier)
            FailExpected(Describe(Tok::Identifier));
        Token t = m_tok;
        Next();
        return t;
    }

    // ---- declarations
    void ParseVarSection();
    void ParseConstSection();
    void ParseRoutine(bool isFunction);
    TypeSpec ParseType();
    void DeclareVariable(const Token& name, const TypeSpec& type, ExprPtr initializer);
    void DeclareConstant(const Token& name, Value value);
    // Inside a routine only its own names are compared, so a local may hide a global or a routine.
    // Outside, variables, constants and routines share one set of names.
    void CheckUnique(const Token& name) const;

    // ---- statements
    StmtPtr ParseStatement();
    std::vector<StmtPtr> ParseSequence(Tok terminator, std::optional<Tok> alternative = std::nullopt);
    StmtPtr ParseTry();
    StmtPtr ParseRaise();
    StmtPtr ParseCompound();
    StmtPtr ParseIf();
    StmtPtr ParseCase();
    StmtPtr ParseFor();
    StmtPtr ParseWhile();
    StmtPtr ParseRepeat();
    StmtPtr ParseSpecial(const Token& name);
    StmtPtr ParseBody();

    // ---- expressions
    ExprPtr ParseExpression();
    // Shared loop for a level of left-associative binary operators. The operand method parses the
    // next tighter level, and operatorOf returns nothing for a token that does not belong to this
    // one.
    ExprPtr ParseLevel(ExprPtr (Parser::*operand)(), std::optional<BinaryOp> (*operatorOf)(Tok));
    ExprPtr ParseSimple();
    ExprPtr ParseTerm();
    ExprPtr ParseFactor();
    ExprPtr ParseDesignator(const Token& name);
    ExprPtr ParseBase(const Token& name);
    ExprPtr ParseSuffixes(ExprPtr base);
    ExprList ParseArguments();
    ExprPtr ParseBracket();
    ExprPtr ParseFieldReference();
    ExprPtr MakeCall(const Token& name, Procedure* callee, ExprList args);
    void CheckCall(const Procedure& callee, const ExprList& args, int line, int column) const;
    void ResolvePending();

    // Counts one level for as long as it is in scope. ParseSequence, ParseBody, ParseExpression
    // and ParseFactor each hold one, so x := 1 in a begin block reaches level 3: the sequence, the
    // expression and the factor.
    class NestingGuard {
    public:
        explicit NestingGuard(Parser& p) : m_p(p)
        {
            if (++m_p.m_nesting > kMaxNesting)
                m_p.Fail(QStringLiteral("слишком глубокая вложенность (более %1 уровней)").arg(kMaxNesting));
            // Keeps the peak after the levels unwind; FrameCharge takes it together with the frame
            // size.
            m_p.m_maxNesting = std::max(m_p.m_maxNesting, m_p.m_nesting);
        }
        ~NestingGuard() { --m_p.m_nesting; }

    private:
        Parser& m_p;
    };

    Lexer m_lexer;
    const SymbolEnvironment& m_environment;
    Token m_tok;
    // Not owned. ParseProgram points it at the program being built, ParseStandaloneExpression at
    // the finished one passed in.
    CompiledProgram* m_program = nullptr;
    Procedure* m_procedure = nullptr; // the routine being read, null outside routines
    // Parameters, variables and constants of the routine being read, keyed by upper-case name.
    // Emptied on entering and leaving a routine.
    QHash<QString, LocalSymbol> m_locals;
    std::vector<PendingCall> m_pendingCalls;
    std::vector<PendingIdent> m_pendingIdents;
    // Number of loop bodies around the current statement; Break and Continue are refused at zero.
    int m_loopDepth = 0;
    // Number of except parts around the current statement; a raise without an operand is refused
    // at zero.
    int m_exceptDepth = 0;
    int m_nesting = 0;
    int m_maxNesting = 0; // deepest nesting in the routine being read: its temporaries
    // Declared type of the variable that ParseBase found last, or null after a constant, call or
    // other name. It points into a symbol table and should be read at once, because parsing
    // another name replaces it.
    const TypeSpec* m_lastVariableType = nullptr;
};

// ---- program -------------------------------------------------------------------

std::unique_ptr<CompiledProgram> Parser::ParseProgram()
{
    auto program = std::make_unique<CompiledProgram>();
    m_program = program.get();
    auto main = std::make_unique<Procedure>();
    main->name = MainBlockName();
    if (m_tok.kind == Tok::Program) {
        Next();
        ExpectIdentifier();
        Expect(Tok::Semicolon);
    }
    // The unit names only have to be identifiers; they are read and dropped.
    if (m_tok.kind == Tok::Uses) {
        Next();
        ExpectIdentifier();
        while (m_tok.kind == Tok::Comma) {
            Next();
            ExpectIdentifier();
        }
        Expect(Tok::Semicolon);
    }
    // Sections may come in any order and any number of times. The continue statements restart the
    // loop, while the break in default leaves only the switch, so the second break is needed to
    // end the loop.
    for (;;) {
        switch (m_tok.kind) {
        case Tok::Var: ParseVarSection(); continue;
        case Tok::Const: ParseConstSection(); continue;
        case Tok::Procedure: ParseRoutine(false); continue;
        case Tok::Function: ParseRoutine(true); continue;
        default: break;
        }
        break;
    }
    // Text with no declarations and no main block is accepted as a program that does nothing. Once
    // a variable, constant or routine has been declared, begin is required.
    if (m_tok.kind == Tok::End && program->procedures.empty() && program->globals.isEmpty()) {
        main->body = std::make_unique<BlockStmt>(1, std::vector<StmtPtr>{}); // an empty script
    } else {
        if (m_tok.kind != Tok::Begin)
            FailExpected(Describe(Tok::Begin));
        main->line = m_tok.line;
        // Starts the count afresh, so the main block is not charged for nesting in routines or
        // global initializers read earlier.
        m_maxNesting = 0;
        main->body = ParseCompound();
        main->frameCharge = FrameCharge(main->frameSize, m_maxNesting);
        Expect(Tok::Dot);
    }
    program->program.main = std::move(main);
    // Must come after the last declaration has been read, since only then is a name missing from
    // the table truly undeclared.
    ResolvePending();
    return program;
}

// Parses one expression against a finished program. m_procedure stays null, so names resolve to
// globals and routines, not to locals. The whole text must be used up, so a second expression
// after the first is an error.
ExprPtr Parser::ParseStandaloneExpression(const CompiledProgram& program)
{
    m_program = const_cast<CompiledProgram*>(&program); // read only: expressions declare nothing
    ExprPtr expr = ParseExpression();
    if (m_tok.kind != Tok::End)
        FailExpected(Describe(Tok::End));
    ResolvePending();
    return expr;
}

// Settles the names left open while reading. A call with an argument list must match a declared
// routine; a bare name falls back to a named object if no routine has it.
void Parser::ResolvePending()
{
    for (const PendingCall& pending : m_pendingCalls) {
        Procedure* callee = m_program->procedures.value(pending.call->Name().toUpper());
        if (!callee)
            FailAt(QStringLiteral("неизвестный идентификатор '%1'").arg(pending.call->Name()), pending.line,
                   pending.column);
        // The argument check was put off together with the lookup, because the parameter list was
        // not known when the call was read.
        CheckCall(*callee, pending.call->Args(), pending.line, pending.column);
        pending.call->Bind(callee);
    }
    for (const PendingIdent& pending : m_pendingIdents) {
        const QString& name = pending.expr->Name();
        // A bare name stands for a call without arguments, so a routine that has parameters fails
        // in CheckCall here.
        if (Procedure* callee = m_program->procedures.value(name.toUpper())) {
            CheckCall(*callee, {}, pending.line, pending.column);
            auto call = std::make_unique<CallExpr>(pending.line, name, ExprList{});
            call->Bind(callee);
            pending.expr->Resolve(std::move(call));
        } else {
            pending.expr->Resolve(std::make_unique<NamedObjectExpr>(pending.line, name));
        }
    }
    // The raw pointers are not needed once every entry is settled.
    m_pendingCalls.clear();
    m_pendingIdents.clear();
}

// ---- declarations -----------------------------------------------------------------

void Parser::CheckUnique(const Token& name) const
{
    const bool taken = m_procedure ? m_locals.contains(name.upper)
                                   : m_program->globals.contains(name.upper) ||
                                         m_program->procedures.contains(name.upper);
    if (taken)
        FailAt(QStringLiteral("повторное объявление '%1'").arg(name.text), name.line, name.column);
}

// Reserves storage for one variable and makes its name visible, in the routine's frame or among
// the globals depending on m_procedure. The initializer may be null.
void Parser::DeclareVariable(const Token& name, const TypeSpec& type, ExprPtr initializer)
{
    CheckUnique(name);
    if (m_procedure) {
        LocalSymbol symbol;
        symbol.slot = m_procedure->frameSize++;
        symbol.type = type;
        m_procedure->locals.push_back(LocalInit{symbol.slot, type, std::move(initializer)});
        m_locals.insert(name.upper, symbol);
        return;
    }
    GlobalSymbol symbol;
    // The slot is the index at which the type is appended on the lines below, so globalTypes and
    // the slots have to grow together.
    symbol.slot = int(m_program->program.globalTypes.size());
    symbol.type = type;
    m_program->program.globalTypes.push_back(type);
    m_program->program.globalInits.push_back(LocalInit{symbol.slot, type, std::move(initializer)});
    m_program->globals.insert(name.upper, symbol);
}

// Stores the value in the symbol table without taking a slot; ParseBase puts it into a ConstExpr
// at each use.
void Parser::DeclareConstant(const Token& name, Value value)
{
    CheckUnique(name);
    if (m_procedure) {
        LocalSymbol symbol;
        symbol.isConstant = true;
        symbol.value = std::move(value);
        m_locals.insert(name.upper, symbol);
        return;
    }
    GlobalSymbol symbol;
    symbol.isConstant = true;
    symbol.value = std::move(value);
    m_program->globals.insert(name.upper, symbol);
}

// Reads groups such as a, b: Integer; until a token other than an identifier appears. The names
// are gathered first because their type comes after the whole list.
void Parser::ParseVarSection()
{
    Next();
    while (m_tok.kind == Tok::Identifier) {
        std::vector<Token> names{ExpectIdentifier()};
        while (m_tok.kind == Tok::Comma) {
            Next();
            names.push_back(ExpectIdentifier());
        }
        Expect(Tok::Colon);
        const TypeSpec type = ParseType();
        ExprPtr initializer;
        // The initializer is parsed before the name is declared, so in it the name still has the
        // meaning it had before.
        if (m_tok.kind == Tok::Equal) {
            if (names.size() > 1)
                Fail(QStringLiteral("начальное значение можно задать только одной переменной"));
            Next();
            initializer = ParseExpression();
        }
        Expect(Tok::Semicolon);
        // An initializer is present only when there is a single name, so giving it to the last one
        // gives it to that name. Every variable in the group takes the next slot in written order.
        for (size_t i = 0; i < names.size(); ++i)
            DeclareVariable(names[i], type, i + 1 == names.size() ? std::move(initializer) : nullptr);
    }
}

// Reads name = value pairs with an optional type. Only an untyped literal value, including a
// folded one such as -5, is kept as a true constant.
void Parser::ParseConstSection()
{
    Next();
    while (m_tok.kind == Tok::Identifier) {
        const Token name = ExpectIdentifier();
        std::optional<TypeSpec> type;
        if (m_tok.kind == Tok::Colon) {
            Next();
            type = ParseType();
        }
        Expect(Tok::Equal);
        ExprPtr value = ParseExpression();
        Expect(Tok::Semicolon);
        if (!type && value->Constant())
            DeclareConstant(name, *value->Constant());
        else // typed or computed constants are initialised variables
            DeclareVariable(name, type.value_or(TypeSpec{}), std::move(value));
    }
}

// Reads a type at the current token. A name found neither among the basic types nor in the
// environment is no error and yields a default TypeSpec.
TypeSpec Parser::ParseType()
{
    TypeSpec type;
    if (m_tok.kind == Tok::Array) {
        Next();
        type.kind = TypeKind::Array;
        if (m_tok.kind == Tok::LBracket) {
            Next();
            // Reads one array bound. A named integer constant is as good as a literal, since
            // ParseBase turns it into a ConstExpr: with const N = 10, array[1..N] has the bounds 1
            // and 10.
            auto bound = [this]() {
                ExprPtr e = ParseSimple();
                if (!e->Constant() || e->Constant()->type != ValueType::Integer)
                    Fail(QStringLiteral("ожидается целая константа"));
                return e->Constant()->i;
            };
            type.isStatic = true;
            type.low = bound();
            Expect(Tok::DotDot);
            type.high = bound();
            // Both ends are included, so the size is high - low + 1 and at most 1,000,000:
            // 0..999999 passes with a difference of 999999, 0..1000000 is refused. Equal bounds
            // give one element.
            if (type.high < type.low || type.high - type.low >= 1'000'000)
                Fail(QStringLiteral("неверные границы массива"));
            Expect(Tok::RBracket);
        }
        Expect(Tok::Of);
        // The recursion handles nested arrays: array of array of Integer gives an Array whose
        // element is an Array of Integer.
        type.element = std::make_shared<TypeSpec>(ParseType());
        return type;
    }
    const Token name = ExpectIdentifier();
    const auto basic = BasicTypes().constFind(name.upper);
    if (basic != BasicTypes().cend()) {
        type.kind = basic.value();
        if (type.kind == TypeKind::String && m_tok.kind == Tok::LBracket) { // String[N]
            Next();
            ParseSimple();
            Expect(Tok::RBracket);
        }
        return type;
    }
    if (const TypeSpec* known = m_environment.FindType(name.upper))
        return *known;
    return type; // class names and other types: any value
}

// Reads the heading, the local sections and the body of one routine. Slots are handed out in the
// order parameters, result, locals: for function F(a, b: Integer): Integer with a local c, that is
// a, b, result, c in consecutive slots.
void Parser::ParseRoutine(bool isFunction)
{
    Next();
    const Token name = ExpectIdentifier();
    CheckUnique(name);
    auto procedure = std::make_unique<Procedure>();
    procedure->name = name.text;
    procedure->line = name.line;
    procedure->isFunction = isFunction;
    // From here on declarations go to the routine's tables. The name itself was checked before
    // this line, against the global names.
    m_procedure = procedure.get();
    m_locals.clear();
    // Covers everything up to the end of the body, so nesting in local initializers counts towards
    // this routine's charge too.
    m_maxNesting = 0;
    m_program->procedures.insert(name.upper, procedure.get()); // visible to its own body
    // Taken before ownership passes to the program on the next line, which empties the unique
    // pointer.
    Procedure* const raw = procedure.get();
    m_program->program.procedures.push_back(std::move(procedure));

    if (m_tok.kind == Tok::LParen) {
        Next();
        while (m_tok.kind != Tok::RParen) {
            bool byReference = false;
            // Both var and out mark the parameter as by reference, which makes CheckCall demand an
            // lvalue. The const word is accepted and leaves no trace in the parameter.
            if (m_tok.kind == Tok::Var || m_tok.kind == Tok::Out) {
                byReference = true;
                Next();
            } else if (m_tok.kind == Tok::Const) {
                Next();
            }
            std::vector<Token> names{ExpectIdentifier()};
            while (m_tok.kind == Tok::Comma) {
                Next();
                names.push_back(ExpectIdentifier());
            }
            TypeSpec type;
            if (m_tok.kind == Tok::Colon) {
                Next();
                type = ParseType();
            }
            for (const Token& param : names) {
                if (m_locals.contains(param.upper))
                    FailAt(QStringLiteral("повторное объявление '%1'").arg(param.text), param.line, param.column);
                LocalSymbol symbol;
                symbol.slot = raw->frameSize++;
                symbol.type = type;
                m_locals.insert(param.upper, symbol);
                raw->parameters.push_back(Parameter{param.text, byReference, type});
            }
            if (m_tok.kind != Tok::Semicolon)
                break;
            Next();
        }
        Expect(Tok::RParen);
    }
    if (isFunction) {
        Expect(Tok::Colon);
        raw->resultType = ParseType();
        // The result takes a slot right after the parameters and is listed among the locals, with
        // no initializer.
        raw->resultSlot = raw->frameSize++;
        raw->locals.push_back(LocalInit{raw->resultSlot, raw->resultType, nullptr});
        LocalSymbol result;
        result.slot = raw->resultSlot;
        result.type = raw->resultType;
        // A parameter called Result keeps that name. The function value can then still be set by
        // assigning to the function's name or by Exit with a value.
        if (!m_locals.contains(QStringLiteral("RESULT")))
            m_locals.insert(QStringLiteral("RESULT"), result);
    }
    Expect(Tok::Semicolon);
    for (;;) {
        if (m_tok.kind == Tok::Var)
            ParseVarSection();
        else if (m_tok.kind == Tok::Const)
            ParseConstSection();
        else
            break;
    }
    if (m_tok.kind != Tok::Begin)
        FailExpected(Describe(Tok::Begin));
    raw->body = ParseCompound();
    // Computed once the body is parsed, when frameSize includes all the locals and m_maxNesting
    // has its final peak.
    raw->frameCharge = FrameCharge(raw->frameSize, m_maxNesting);
    Expect(Tok::Semicolon);
    // Needed before the next section is read: CheckUnique, DeclareVariable and DeclareConstant
    // choose the local or global table by this pointer.
    m_procedure = nullptr;
    m_locals.clear();
}

// ---- statements -------------------------------------------------------------------

StmtPtr Parser::ParseCompound()
{
    const int line = m_tok.line;
    Expect(Tok::Begin);
    auto body = ParseSequence(Tok::EndKw);
    Expect(Tok::EndKw);
    return std::make_unique<BlockStmt>(line, std::move(body));
}

// Reads statements separated by semicolons and stops without consuming the closing token. A
// semicolon before end is harmless: the empty statement after it is null and is not stored.
std::vector<StmtPtr> Parser::ParseSequence(Tok terminator, std::optional<Tok> alternative)
{
    NestingGuard guard(*this);
    std::vector<StmtPtr> body;
    for (;;) {
        if (StmtPtr stmt = ParseStatement())
            body.push_back(std::move(stmt));
        if (m_tok.kind == Tok::Semicolon) {
            Next();
            continue;
        }
        // Reached when no semicolon follows a statement, so the list has to end here. An absent
        // alternative is unequal to any token kind.
        if (m_tok.kind != terminator && m_tok.kind != alternative)
            FailExpected(Describe(StartsStatement(m_tok.kind) ? Tok::Semicolon : terminator));
        return body;
    }
}

// Reads one nested statement and may return null when the body is empty. Its own guard makes
// chains such as if a then if b then count towards the nesting limit even without begin.
StmtPtr Parser::ParseBody()
{
    NestingGuard guard(*this);
    return ParseStatement();
}

// Chooses the parser by the first token. For an identifier, library statements are tried first,
// then an assignment, and what remains has to be a call.
StmtPtr Parser::ParseStatement()
{
    switch (m_tok.kind) {
    case Tok::Begin: return ParseCompound();
    case Tok::If: return ParseIf();
    case Tok::Case: return ParseCase();
    case Tok::For: return ParseFor();
    case Tok::While: return ParseWhile();
    case Tok::Repeat: return ParseRepeat();
    case Tok::Try: return ParseTry();
    case Tok::Raise: return ParseRaise();
    case Tok::Except:
    case Tok::Finally:
    case Tok::Semicolon:
    case Tok::EndKw:
    case Tok::Else:
    case Tok::Until:
    case Tok::End: return nullptr; // empty statement; the caller names what it expected
    case Tok::Identifier: break;
    default: FailExpected(QStringLiteral("оператор"));
    }
    const Token name = m_tok;
    Next();
    if (StmtPtr special = ParseSpecial(name))
        return special;
    ExprPtr target;
    // The function's own name is its result only when := follows. In any other position it is
    // looked up as a routine, which is how recursion is written.
    if (m_procedure && m_procedure->isFunction && name.upper == m_procedure->name.toUpper() &&
        m_tok.kind == Tok::Assign) {
        target = std::make_unique<LocalExpr>(name.line, m_procedure->resultSlot, m_procedure->resultType);
    } else {
        target = ParseDesignator(name);
    }
    if (m_tok.kind == Tok::Assign) {
        // A name that matches nothing could still become a routine or an object later, but neither
        // can be assigned to, so this is reported at once instead of waiting for ResolvePending.
        if (dynamic_cast<DeferredExpr*>(target.get()))
            FailAt(QStringLiteral("неизвестный идентификатор '%1'").arg(name.text), name.line, name.column);
        if (!target->IsLValue())
            FailAt(QStringLiteral("левая часть присваивания должна быть переменной или свойством"), name.line,
                   name.column);
        Next();
        return std::make_unique<AssignStmt>(name.line, std::move(target), ParseExpression());
    }
    // A statement that is not an assignment must call something.
    if (target->Constant() || dynamic_cast<LocalExpr*>(target.get()) || dynamic_cast<GlobalExpr*>(target.get()) ||
        dynamic_cast<IndexExpr*>(target.get()))
        FailExpected(Describe(Tok::Assign));
    return std::make_unique<ExprStmt>(name.line, std::move(target));
}

// Entered with the name consumed and the token after it current. A null result means nothing more
// was consumed, and the caller then treats the name as an ordinary designator.
StmtPtr Parser::ParseSpecial(const Token& name)
{
    // Library statements, unless the program declares the name itself.
    if (m_locals.contains(name.upper) || m_program->globals.contains(name.upper) ||
        m_program->procedures.contains(name.upper))
        return nullptr;
    const QString& n = name.upper;
    if (n == QLatin1String("EXIT")) {
        ExprPtr result;
        if (m_tok.kind == Tok::LParen) {
            Next();
            // The value needs a result slot to go into, which only a function has.
            if (!m_procedure || !m_procedure->isFunction)
                Fail(QStringLiteral("Exit со значением допустим только в функции"));
            result = ParseExpression();
            Expect(Tok::RParen);
            return std::make_unique<JumpStmt>(name.line, Flow::Exit, std::move(result), m_procedure->resultSlot,
                                              m_procedure->resultType);
        }
        return std::make_unique<JumpStmt>(name.line, Flow::Exit);
    }
    if (n == QLatin1String("BREAK") || n == QLatin1String("CONTINUE")) {
        if (m_loopDepth == 0)
            FailAt(QStringLiteral("%1 вне цикла").arg(name.text), name.line, name.column);
        return std::make_unique<JumpStmt>(name.line, n == QLatin1String("BREAK") ? Flow::Break : Flow::Continue);
    }
    const bool inc = n == QLatin1String("INC"), dec = n == QLatin1String("DEC");
    const bool setLength = n == QLatin1String("SETLENGTH");
    if (!inc && !dec && !setLength)
        return nullptr;
    Expect(Tok::LParen);
    // Cleared so that a type left by an earlier expression is not taken for that of the target.
    m_lastVariableType = nullptr;
    const Token at = m_tok;
    ExprPtr target = ParseExpression();
    // Saved before the second argument is parsed, because ParseBase overwrites the field: in
    // SetLength(a, n) it would describe n afterwards.
    const TypeSpec* targetType = m_lastVariableType;
    if (!target->IsLValue())
        FailAt(QStringLiteral("аргумент %1 должен быть переменной").arg(name.text), at.line, at.column);
    ExprPtr amount;
    // SetLength must have a second argument, so a missing comma is an error there; for Inc and Dec
    // amount stays null when it is left out.
    if (m_tok.kind == Tok::Comma || setLength) {
        Expect(Tok::Comma);
        amount = ParseExpression();
    }
    Expect(Tok::RParen);
    if (setLength) {
        // For a declared as array of Integer this is the Integer type; when no element type is
        // known, a default TypeSpec is passed.
        const TypeSpec element = targetType && targetType->element ? *targetType->element : TypeSpec{};
        return std::make_unique<SetLengthStmt>(name.line, std::move(target), std::move(amount), element);
    }
    return std::make_unique<IncStmt>(name.line, std::move(target), std::move(amount), dec);
}

StmtPtr Parser::ParseTry()
{
    const int line = m_tok.line;
    Next();
    auto body = ParseSequence(Tok::Except, Tok::Finally);
    // Must be read before Next, which replaces the keyword that tells the two forms apart.
    const bool isFinally = m_tok.kind == Tok::Finally;
    Next();
    if (!isFinally)
        ++m_exceptDepth;
    auto handler = ParseSequence(Tok::EndKw);
    if (!isFinally)
        --m_exceptDepth;
    Expect(Tok::EndKw);
    return std::make_unique<TryStmt>(line, std::move(body), std::move(handler), isFinally);
}

// Accepts a bare raise inside an except part, or Class.Create with exactly one message. The token
// after a bare raise is not consumed, so the enclosing sequence checks it.
StmtPtr Parser::ParseRaise()
{
    const Token at = m_tok;
    Next();
    if (m_tok.kind != Tok::Identifier) {
        if (m_exceptDepth == 0)
            FailAt(QStringLiteral("raise без исключения допустим только в блоке except"), at.line, at.column);
        return std::make_unique<RaiseStmt>(at.line, nullptr);
    }
    ExpectIdentifier(); // the exception class: every class raises the same kind of error here
    Expect(Tok::Dot);
    if (m_tok.upper != QLatin1String("CREATE"))
        FailExpected(QStringLiteral("'Create'"));
    const Token create = m_tok;
    Next();
    ExprList args = ParseArguments();
    if (args.size() != 1)
        FailAt(QStringLiteral("Create ожидает одно сообщение"), create.line, create.column);
    return std::make_unique<RaiseStmt>(at.line, std::move(args.front()));
}

// Either branch may be null. Because the inner statement is read in full first, an else attaches
// to the closest if that has none yet.
StmtPtr Parser::ParseIf()
{
    const int line = m_tok.line;
    Next();
    ExprPtr condition = ParseExpression();
    Expect(Tok::Then);
    StmtPtr then = ParseBody();
    StmtPtr otherwise;
    if (m_tok.kind == Tok::Else) {
        Next();
        otherwise = ParseBody();
    }
    return std::make_unique<IfStmt>(line, std::move(condition), std::move(then), std::move(otherwise));
}

// Reads branches until else or end. With 1, 3..5: x the loop stores label 1 with a null last, then
// label 3 with last 5, and both share the body x.
StmtPtr Parser::ParseCase()
{
    const int line = m_tok.line;
    Next();
    ExprPtr selector = ParseExpression();
    Expect(Tok::Of);
    std::vector<CaseStmt::Branch> branches;
    StmtPtr otherwise;
    while (m_tok.kind != Tok::EndKw && m_tok.kind != Tok::Else) {
        CaseStmt::Branch branch;
        for (;;) {
            CaseStmt::Label label;
            label.first = ParseExpression();
            if (m_tok.kind == Tok::DotDot) {
                Next();
                label.last = ParseExpression();
            }
            branch.labels.push_back(std::move(label));
            if (m_tok.kind != Tok::Comma)
                break;
            Next();
        }
        Expect(Tok::Colon);
        branch.body = ParseBody();
        branches.push_back(std::move(branch));
        // Between branches a semicolon is required; without one the next token must be else or
        // end.
        if (m_tok.kind == Tok::Semicolon)
            Next();
        else if (m_tok.kind != Tok::EndKw && m_tok.kind != Tok::Else)
            FailExpected(Describe(Tok::Semicolon));
    }
    // A semicolon ends an if inside the last branch, so in 1: if a then x; else y the else is
    // taken here and belongs to the case.
    if (m_tok.kind == Tok::Else) {
        const int elseLine = m_tok.line;
        Next();
        otherwise = std::make_unique<BlockStmt>(elseLine, ParseSequence(Tok::EndKw));
    }
    Expect(Tok::EndKw);
    return std::make_unique<CaseStmt>(line, std::move(selector), std::move(branches), std::move(otherwise));
}

StmtPtr Parser::ParseFor()
{
    const int line = m_tok.line;
    Next();
    const Token name = ExpectIdentifier();
    // ParseBase stops after the name, so for a[1] := 0 fails at the bracket, and a constant or a
    // routine fails the test below.
    ExprPtr variable = ParseBase(name);
    if (!dynamic_cast<LocalExpr*>(variable.get()) && !dynamic_cast<GlobalExpr*>(variable.get()))
        FailAt(QStringLiteral("ожидается переменная цикла"), name.line, name.column);
    Expect(Tok::Assign);
    ExprPtr from = ParseExpression();
    bool down = false;
    if (m_tok.kind == Tok::Downto)
        down = true;
    else if (m_tok.kind != Tok::To)
        FailExpected(Describe(Tok::To));
    Next();
    ExprPtr to = ParseExpression();
    Expect(Tok::Do);
    ++m_loopDepth;
    StmtPtr body = ParseBody();
    --m_loopDepth;
    return std::make_unique<ForStmt>(line, std::move(variable), std::move(from), std::move(to), down, std::move(body));
}

StmtPtr Parser::ParseWhile()
{
    const int line = m_tok.line;
    Next();
    ExprPtr condition = ParseExpression();
    Expect(Tok::Do);
    ++m_loopDepth;
    StmtPtr body = ParseBody();
    --m_loopDepth;
    return std::make_unique<WhileStmt>(line, std::move(condition), std::move(body));
}

// Statements up to until form the body, so begin and end are not needed. The condition is read
// after the loop depth has been restored.
StmtPtr Parser::ParseRepeat()
{
    const int line = m_tok.line;
    Next();
    ++m_loopDepth;
    auto body = ParseSequence(Tok::Until);
    --m_loopDepth;
    Expect(Tok::Until);
    return std::make_unique<RepeatStmt>(line, std::move(body), ParseExpression());
}

// ---- expressions ------------------------------------------------------------------

ExprPtr Parser::ParseExpression()
{
    // Relational operators bind loosest, and at most one is taken per expression. In a > 1 and b >
    // 2 the operator and binds tighter, giving a > (1 and b) with a second > left over, so each
    // comparison needs parentheses.
    NestingGuard guard(*this);
    ExprPtr left = ParseSimple();
    BinaryOp op;
    switch (m_tok.kind) {
    case Tok::Equal: op = BinaryOp::Equal; break;
    case Tok::NotEqual: op = BinaryOp::NotEqual; break;
    case Tok::Less: op = BinaryOp::Less; break;
    case Tok::Greater: op = BinaryOp::Greater; break;
    case Tok::LessEqual: op = BinaryOp::LessEqual; break;
    case Tok::GreaterEqual: op = BinaryOp::GreaterEqual; break;
    case Tok::In: op = BinaryOp::In; break;
    default: return left;
    }
    const int line = m_tok.line;
    Next();
    return std::make_unique<BinaryExpr>(line, op, std::move(left), ParseSimple());
}

// Operators of the looser arithmetic level; an empty result ends the loop in ParseLevel.
std::optional<BinaryOp> AddingOperator(Tok kind)
{
    switch (kind) {
    case Tok::Plus: return BinaryOp::Add;
    case Tok::Minus: return BinaryOp::Subtract;
    case Tok::Or: return BinaryOp::Or;
    case Tok::Xor: return BinaryOp::Xor;
    default: return std::nullopt;
    }
}

// Operators of the tighter level. The operator and stands here beside multiplication, so a or b
// and c is read as a or (b and c).
std::optional<BinaryOp> MultiplyingOperator(Tok kind)
{
    switch (kind) {
    case Tok::Star: return BinaryOp::Multiply;
    case Tok::Slash: return BinaryOp::Divide;
    case Tok::Div: return BinaryOp::IntDiv;
    case Tok::Mod: return BinaryOp::Mod;
    case Tok::And: return BinaryOp::And;
    case Tok::Shl: return BinaryOp::Shl;
    case Tok::Shr: return BinaryOp::Shr;
    default: return std::nullopt;
    }
}

ExprPtr Parser::ParseLevel(ExprPtr (Parser::*operand)(), std::optional<BinaryOp> (*operatorOf)(Tok))
{
    ExprPtr left = (this->*operand)();
    while (const std::optional<BinaryOp> op = operatorOf(m_tok.kind)) {
        const int line = m_tok.line;
        Next();
        // The tree so far becomes the left operand: 10 - 3 - 2 is built as (10 - 3) - 2, which
        // gives 5 and not 9.
        left = std::make_unique<BinaryExpr>(line, *op, std::move(left), (this->*operand)());
    }
    return left;
}

ExprPtr Parser::ParseSimple() { return ParseLevel(&Parser::ParseTerm, AddingOperator); }

ExprPtr Parser::ParseTerm() { return ParseLevel(&Parser::ParseFactor, MultiplyingOperator); }

// Reads an operand with its prefix operators. These apply to the next factor only, so not a = b
// means (not a) = b. Parentheses and names may carry member and index suffixes; literals may not.
ExprPtr Parser::ParseFactor()
{
    NestingGuard guard(*this);
    const Token t = m_tok;
    switch (t.kind) {
    case Tok::Integer: Next(); return std::make_unique<ConstExpr>(t.line, Value::Integer(t.integer));
    case Tok::Float: Next(); return std::make_unique<ConstExpr>(t.line, Value::Float(t.real));
    case Tok::String: Next(); return std::make_unique<ConstExpr>(t.line, Value::String(t.text));
    case Tok::Nil: Next(); return std::make_unique<ConstExpr>(t.line, Value::Object(nullptr));
    case Tok::Not: Next(); return std::make_unique<UnaryExpr>(t.line, UnaryOp::Not, ParseFactor());
    case Tok::Plus: Next(); return ParseFactor();
    case Tok::Minus: {
        Next();
        ExprPtr operand = ParseFactor();
        // A named constant is folded as well, because it arrives as a ConstExpr: with const N = 5,
        // the factor -N becomes the literal -5.
        if (const Value* c = operand->Constant()) { // fold literals such as -1 (case labels, bounds)
            if (c->type == ValueType::Integer)
                return std::make_unique<ConstExpr>(t.line, Value::Integer(-c->i));
            if (c->type == ValueType::Float)
                return std::make_unique<ConstExpr>(t.line, Value::Float(-c->f));
        }
        return std::make_unique<UnaryExpr>(t.line, UnaryOp::Negate, std::move(operand));
    }
    case Tok::LParen: {
        Next();
        ExprPtr inner = ParseExpression();
        Expect(Tok::RParen);
        return ParseSuffixes(std::move(inner));
    }
    case Tok::LBracket: return ParseBracket();
    // At the start of an operand < opens a field reference. As a comparison it comes after an
    // operand, where ParseExpression takes it, so the two uses do not collide.
    case Tok::Less: return ParseFieldReference();
    case Tok::Identifier: Next(); return ParseDesignator(t);
    default: FailExpected(QStringLiteral("выражение"));
    }
}

ExprPtr Parser::ParseFieldReference()
{
    const Token at = m_tok;
    QString dataSet, field;
    // The inside of the reference is read by the lexer from the offset of the < token, not as
    // ordinary tokens. The Next that follows fetches the first token after it.
    m_lexer.ReadFieldReference(at.offset, dataSet, field);
    Next();
    return std::make_unique<FieldExpr>(at.line, dataSet, field);
}

// Reads a list of single values and ranges: [1, 3..5] gives two elements, the first with a null
// last. The list may be empty.
ExprPtr Parser::ParseBracket()
{
    const int line = m_tok.line;
    Next();
    std::vector<BracketExpr::Element> elements;
    while (m_tok.kind != Tok::RBracket) {
        BracketExpr::Element element;
        element.first = ParseExpression();
        if (m_tok.kind == Tok::DotDot) {
            Next();
            element.last = ParseExpression();
        }
        elements.push_back(std::move(element));
        if (m_tok.kind != Tok::Comma)
            break;
        Next();
    }
    Expect(Tok::RBracket);
    return std::make_unique<BracketExpr>(line, std::move(elements));
}

// Used where parentheses are required or already seen. An empty pair gives an empty list.
ExprList Parser::ParseArguments()
{
    ExprList args;
    Expect(Tok::LParen);
    while (m_tok.kind != Tok::RParen) {
        args.push_back(ParseExpression());
        if (m_tok.kind != Tok::Comma)
            break;
        Next();
    }
    Expect(Tok::RParen);
    return args;
}

// Requires the exact number of arguments and an lvalue for each by-reference parameter. Argument
// types are not compared here. Positions in the message count from 1.
void Parser::CheckCall(const Procedure& callee, const ExprList& args, int line, int column) const
{
    if (args.size() != callee.parameters.size())
        FailAt(QStringLiteral("неверное число аргументов при вызове '%1': ожидалось %2, передано %3")
                   .arg(callee.name).arg(callee.parameters.size()).arg(args.size()),
               line, column);
    for (size_t i = 0; i < args.size(); ++i)
        if (callee.parameters[i].byReference && !args[i]->IsLValue())
            FailAt(QStringLiteral("аргумент %1 процедуры '%2' (var %3) должен быть переменной")
                       .arg(i + 1).arg(callee.name, callee.parameters[i].name),
                   line, column);
}

// Builds a call and binds it at once if the routine is known. A null callee puts it on the pending
// list with its position, and ResolvePending then does the same check and binding.
ExprPtr Parser::MakeCall(const Token& name, Procedure* callee, ExprList args)
{
    auto call = std::make_unique<CallExpr>(name.line, name.text, std::move(args));
    if (callee) {
        CheckCall(*callee, call->Args(), name.line, name.column);
        call->Bind(callee);
    } else {
        m_pendingCalls.push_back(PendingCall{call.get(), name.line, name.column});
    }
    return call;
}

// Resolves one name without suffixes. The order sets what hides what: locals, globals, routines,
// builtins, True and False, environment constants. A script can therefore redefine a builtin by
// declaring the same name.
ExprPtr Parser::ParseBase(const Token& name)
{
    m_lastVariableType = nullptr;
    const auto local = m_locals.constFind(name.upper);
    if (m_procedure && local != m_locals.cend()) {
        if (local->isConstant)
            return std::make_unique<ConstExpr>(name.line, local->value);
        m_lastVariableType = &local->type;
        return std::make_unique<LocalExpr>(name.line, local->slot, local->type);
    }
    const auto global = m_program->globals.constFind(name.upper);
    if (global != m_program->globals.cend()) {
        if (global->isConstant)
            return std::make_unique<ConstExpr>(name.line, global->value);
        m_lastVariableType = &global->type;
        return std::make_unique<GlobalExpr>(name.line, global->slot, global->type);
    }
    if (Procedure* callee = m_program->procedures.value(name.upper))
        return MakeCall(name, callee, m_tok.kind == Tok::LParen ? ParseArguments() : ExprList{});
    if (const Builtin* builtin = FindBuiltin(name.upper)) {
        ExprList args = m_tok.kind == Tok::LParen ? ParseArguments() : ExprList{};
        // Optional arguments make the allowed count a range, and the message shows a single number
        // when both ends are equal and min..max otherwise.
        if (int(args.size()) < builtin->minArgs || int(args.size()) > builtin->maxArgs)
            FailAt(QStringLiteral("неверное число аргументов при вызове '%1': ожидалось %2, передано %3")
                       .arg(QString::fromLatin1(builtin->name))
                       .arg(builtin->minArgs == builtin->maxArgs
                                ? QString::number(builtin->minArgs)
                                : QStringLiteral("%1..%2").arg(builtin->minArgs).arg(builtin->maxArgs))
                       .arg(args.size()),
                   name.line, name.column);
        return std::make_unique<BuiltinExpr>(name.line, builtin->function, std::move(args));
    }
    if (name.upper == QLatin1String("TRUE") || name.upper == QLatin1String("FALSE"))
        return std::make_unique<ConstExpr>(name.line, Value::Boolean(name.upper == QLatin1String("TRUE")));
    if (const Value* constant = m_environment.FindConstant(name.upper))
        return std::make_unique<ConstExpr>(name.line, *constant);
    if (m_tok.kind == Tok::LParen)
        return MakeCall(name, nullptr, ParseArguments()); // a routine declared further down
    // The raw pointer is recorded before the node is handed to the caller, so ResolvePending can
    // complete it in place wherever it ends up in the tree.
    auto deferred = std::make_unique<DeferredExpr>(name.line, name.text);
    m_pendingIdents.push_back(PendingIdent{deferred.get(), name.line, name.column});
    return deferred;
}

ExprPtr Parser::ParseDesignator(const Token& name)
{
    return ParseSuffixes(ParseBase(name));
}

// Wraps the base in one node per suffix, from left to right: a.b[1] becomes an index into member b
// of a. Returns at the first token that is neither a dot nor an opening bracket.
ExprPtr Parser::ParseSuffixes(ExprPtr base)
{
    for (;;) {
        if (m_tok.kind == Tok::Dot) {
            Next();
            const Token member = m_tok;
            // After a dot a token of another kind is accepted too, provided it carries upper-case
            // text.
            if (member.kind != Tok::Identifier && member.upper.isEmpty())
                FailExpected(Describe(Tok::Identifier));
            Next();
            m_lastVariableType = nullptr;
            // Recorded separately because x.f and x.f() both produce an empty argument list.
            const bool hasArgs = m_tok.kind == Tok::LParen;
            ExprList args = hasArgs ? ParseArguments() : ExprList{};
            base = std::make_unique<MemberExpr>(member.line, std::move(base), member.text, std::move(args), hasArgs);
        } else if (m_tok.kind == Tok::LBracket) {
            const int line = m_tok.line;
            Next();
            for (;;) {
                m_lastVariableType = nullptr;
                // Each index after a comma wraps the previous result, so a[1, 2] builds the same
                // nodes as a[1][2].
                base = std::make_unique<IndexExpr>(line, std::move(base), ParseExpression());
                if (m_tok.kind != Tok::Comma)
                    break;
                Next();
            }
            Expect(Tok::RBracket);
        } else {
            return base;
        }
    }
}

} // namespace

// Parentheses and a space cannot occur in an identifier, so no routine in a script can have this
// name.
QString MainBlockName() { return QStringLiteral("(главный блок)"); }

// Each call uses a fresh parser, so no state carries over between programs. On a syntax error the
// exception leaves this function and no partial program is returned.
std::unique_ptr<CompiledProgram> CompileProgram(const QString& source, const SymbolEnvironment& environment)
{
    Parser parser(source, environment);
    return parser.ParseProgram();
}

// Global slots and routines in the returned tree are those of the given program, so the expression
// has a meaning only together with it.
ExprPtr CompileExpression(const QString& text, const CompiledProgram& program, const SymbolEnvironment& environment)
{
    Parser parser(text, environment);
    return parser.ParseStandaloneExpression(program);
}

} // namespace pscript
