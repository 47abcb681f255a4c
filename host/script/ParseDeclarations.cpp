// The program, its declarations (var, const, type, routines) and its types.

#include "host/script/ParserImpl.h"
#include "host/script/ScriptObjects.h"
#include <algorithm>

namespace pscript {

namespace {

// Both bounds are inclusive and 64 bits wide, which the upper bound of Cardinal needs.
TypeRef Ranged(TypeKind kind, const char* name, qint64 low, qint64 high)
{
    TypeSpec spec;
    spec.kind = kind;
    spec.name = QString::fromLatin1(name);
    spec.hasRange = true;
    spec.low = low;
    spec.high = high;
    return MakeType(std::move(spec));
}

// Leaves hasRange unset. ParseIndexType and ParseSetType rely on this to refuse Integer, which has
// no bounds to size an array or set by.
TypeRef Named(TypeKind kind, const char* name)
{
    TypeSpec spec;
    spec.kind = kind;
    spec.name = QString::fromLatin1(name);
    return MakeType(std::move(spec));
}

// Built once on the first call and shared afterwards. The keys are upper case, so callers must
// look up with an upper-cased name.
const QHash<QString, TypeRef>& BasicTypes()
{
    static const QHash<QString, TypeRef> types = [] {
        QHash<QString, TypeRef> t;
        auto add = [&t](const TypeRef& type) { t.insert(type->name.toUpper(), type); };
        // These names share one kind and carry no range. Byte and the others below have bounds, so
        // array[Byte] is accepted where array[Integer] is refused.
        for (const char* n : {"Integer", "LongInt", "Int64", "UInt64", "NativeInt"})
            add(Named(TypeKind::Integer, n));
        add(Ranged(TypeKind::Integer, "Byte", 0, 255));
        add(Ranged(TypeKind::Integer, "ShortInt", -128, 127));
        add(Ranged(TypeKind::Integer, "Word", 0, 65535));
        add(Ranged(TypeKind::Integer, "SmallInt", -32768, 32767));
        add(Ranged(TypeKind::Integer, "Cardinal", 0, 4294967295LL));
        add(Ranged(TypeKind::Integer, "LongWord", 0, 4294967295LL));
        for (const char* n : {"Extended", "Double", "Single", "Real", "Currency"})
            add(Named(TypeKind::Float, n));
        for (const char* n : {"TDateTime", "TDate", "TTime"})
            add(Named(TypeKind::DateTime, n));
        for (const char* n : {"String", "AnsiString", "WideString", "UnicodeString", "ShortString", "TCaption"})
            add(Named(TypeKind::String, n));
        for (const char* n : {"Char", "WideChar", "AnsiChar"})
            add(Named(TypeKind::Char, n));
        add(Named(TypeKind::Boolean, "Boolean"));
        for (const char* n : {"Variant", "OLEVariant", "Pointer"})
            add(Named(TypeKind::Variant, n));
        return t;
    }();
    return types;
}

// Script classes of the engine itself, known as types.
bool IsEngineClass(const QString& upper)
{
    return ScriptObjects::IsClass(upper) || upper == QLatin1String("TSTRINGS") || upper == QLatin1String("TOBJECT");
}

} // namespace

QString ScriptDiagnostic::Text() const
{
    const QString text = (severity == Severity::Warning ? QStringLiteral("предупреждение: ") : QString()) + message;
    // Without a position the message stands alone, so its first letter is capitalised. An empty
    // message stays empty.
    if (line <= 0) // about the report, not a place in the script
        return text.left(1).toUpper() + text.mid(1);
    // The text is filled in last, so a "%1" that happens to be part of a message is not taken for
    // a placeholder.
    return QStringLiteral("Строка %1, столбец %2: %3").arg(line).arg(column).arg(text);
}

Parser::Parser(const QString& source, const SymbolEnvironment& environment, Diagnostics& diagnostics)
    : m_lexer(source), m_environment(environment), m_diagnostics(diagnostics)
{
    // Loads the first token. The parse methods expect m_tok to hold the token they start on and
    // leave it on the first one they did not use.
    Next();
}

// Records the problem and returns, so parsing carries on and later errors can be found as well.
void Parser::Error(int line, int column, const QString& message)
{
    for (const ScriptDiagnostic& d : m_diagnostics) // arguments read twice inside with report once
        if (d.line == line && d.column == column && d.message == message)
            return;
    m_diagnostics.push_back(ScriptDiagnostic{ScriptDiagnostic::Severity::Error, line, column, message});
}

void Parser::Warning(int line, int column, const QString& message)
{
    m_diagnostics.push_back(ScriptDiagnostic{ScriptDiagnostic::Severity::Warning, line, column, message});
}

// ---- the program ------------------------------------------------------------------

std::unique_ptr<CompiledProgram> Parser::ParseProgram()
{
    auto program = std::make_unique<CompiledProgram>();
    // m_program is a plain pointer to an object owned by the local unique_ptr, and the declaration
    // methods write through it.
    m_program = program.get();
    auto main = std::make_unique<Procedure>();
    main->name = MainBlockName();
    if (m_tok.kind == Tok::Program) {
        Next();
        ExpectIdentifier();
        Expect(Tok::Semicolon);
    }
    if (m_tok.kind == Tok::Uses) {
        Next();
        ExpectIdentifier();
        while (m_tok.kind == Tok::Comma) {
            Next();
            ExpectIdentifier();
        }
        Expect(Tok::Semicolon);
    }
    // Runs while m_scopes is empty, which is how the Declare methods know that a name is global.
    // The main block's scope must therefore be pushed afterwards.
    ParseDeclarations();
    m_frame = main.get();
    m_scopes.push_back(Scope{main.get(), 1, {}});
    // Text that ends here with no routine and no global name is accepted as a program that does
    // nothing. Once something is declared, a main block is required.
    if (m_tok.kind == Tok::End && program->procedures.empty() && program->globals.isEmpty()) {
        main->body = std::make_unique<BlockStmt>(1, std::vector<StmtPtr>{}); // an empty script
    } else {
        if (m_tok.kind != Tok::Begin)
            FailExpected(Describe(Tok::Begin));
        main->line = m_tok.line;
        m_maxNesting = 0;
        main->body = ParseCompound();
        Expect(Tok::Dot);
    }
    // Computed after the body is parsed, because parsing it can raise both the frame size and the
    // deepest nesting.
    main->frameCharge = FrameCharge(main->frameSize, m_maxNesting);
    m_scopes.clear();
    program->program.main = std::move(main);
    // Comes after the last declaration has been read and before the sort, so anything it reports
    // is put in order with the rest.
    ResolvePending();
    // The stable sort keeps problems at the same position in the order they were found.
    // CompileProgram depends on this order to throw the earliest error.
    std::stable_sort(m_diagnostics.begin(), m_diagnostics.end(), [](const ScriptDiagnostic& a, const ScriptDiagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    program->diagnostics = m_diagnostics;
    return program;
}

// No scope is open, so names are not looked up among any routine's locals. The whole text must be
// one expression: anything left after it is an error.
ExprPtr Parser::ParseStandaloneExpression(const CompiledProgram& program)
{
    m_program = const_cast<CompiledProgram*>(&program); // read only: expressions declare nothing
    ExprPtr expr = ParseExpression();
    if (m_tok.kind != Tok::End)
        FailExpected(Describe(Tok::End));
    ResolvePending();
    return expr;
}

std::vector<Parameter> Parser::ParseSignatureText()
{
    // An empty program stands in so that type look-ups have a globals table to search. It dies on
    // return, leaving m_program dangling, so the parser must not be used afterwards.
    CompiledProgram none;
    m_program = &none;
    std::vector<Parameter> parameters;
    // The parentheses may be absent, which gives an empty list. Passing false keeps
    // ParseParameters from declaring names, as there is no scope to hold them.
    if (m_tok.kind == Tok::LParen)
        ParseParameters(parameters, false);
    if (m_tok.kind == Tok::Semicolon)
        Next();
    if (m_tok.kind != Tok::End)
        FailExpected(Describe(Tok::End));
    return parameters;
}

// ---- symbols ---------------------------------------------------------------------

const Parser::Symbol* Parser::FindSymbol(const QString& upper, int* scopeLevel, Procedure** frame) const
{
    // Searches from the innermost scope outwards, so a local name hides an outer one. The level
    // and frame are written only on a hit, and the returned pointer leads into the scope's table,
    // so do not keep it across a new declaration there.
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        const auto it = scope->symbols.constFind(upper);
        if (it != scope->symbols.cend()) {
            *scopeLevel = scope->level;
            if (frame)
                *frame = scope->frame;
            return &it.value();
        }
    }
    return nullptr;
}

// Looks at the innermost scope alone, so a local may reuse an outer name. At global level routines
// are kept in a separate table, and both must be checked.
void Parser::CheckUnique(const Token& name)
{
    bool taken = false;
    if (!m_scopes.empty())
        taken = m_scopes.back().symbols.contains(name.upper);
    else
        taken = m_program->globals.contains(name.upper) || m_program->procedures.contains(name.upper);
    if (taken)
        FailAt(QStringLiteral("повторное объявление '%1'").arg(name.text), name.line, name.column);
}

// Slot numbers only grow and are not reused within a frame. m_frame must already be set.
int Parser::AllocateSlot() { return m_frame->frameSize++; }

void Parser::DeclareVariable(const Token& name, const TypeRef& type, ExprPtr initializer)
{
    // Checked before a slot is taken or an initialiser stored, so a duplicate name leaves nothing
    // half declared.
    CheckUnique(name);
    if (!m_scopes.empty()) {
        Symbol symbol;
        symbol.slot = m_scopes.back().frame->frameSize++;
        symbol.type = type;
        m_scopes.back().frame->locals.push_back(LocalInit{symbol.slot, type, std::move(initializer)});
        m_scopes.back().symbols.insert(name.upper, symbol);
        return;
    }
    GlobalSymbol symbol;
    // The slot is the index the type is about to get in globalTypes, so it must be read before the
    // push: the first global gets 0 and the next one 1.
    symbol.slot = int(m_program->program.globalTypes.size());
    symbol.type = type;
    m_program->program.globalTypes.push_back(type);
    m_program->program.globalInits.push_back(LocalInit{symbol.slot, type, std::move(initializer)});
    m_program->globals.insert(name.upper, symbol);
}

// A constant takes no slot, as its value is kept in the symbol itself.
void Parser::DeclareConstant(const Token& name, Value value, TypeRef type)
{
    CheckUnique(name);
    if (!m_scopes.empty()) {
        Symbol symbol;
        symbol.kind = Symbol::Kind::Constant;
        symbol.value = std::move(value);
        symbol.type = std::move(type);
        m_scopes.back().symbols.insert(name.upper, symbol);
        return;
    }
    GlobalSymbol symbol;
    symbol.kind = GlobalSymbol::Kind::Constant;
    symbol.value = std::move(value);
    symbol.type = std::move(type);
    m_program->globals.insert(name.upper, symbol);
}

void Parser::DeclareType(const Token& name, const TypeRef& type)
{
    CheckUnique(name);
    if (!m_scopes.empty()) {
        Symbol symbol;
        symbol.kind = Symbol::Kind::Type;
        symbol.type = type;
        m_scopes.back().symbols.insert(name.upper, symbol);
        return;
    }
    GlobalSymbol symbol;
    symbol.kind = GlobalSymbol::Kind::Type;
    symbol.type = type;
    m_program->globals.insert(name.upper, symbol);
}

bool Parser::IsClassName(const QString& upper) const
{
    return IsEngineClass(upper) || m_environment.FindClass(upper);
}

TypeRef Parser::ClassType(const QString& upper, const QString& name) const
{
    TypeSpec spec;
    spec.kind = TypeKind::Object;
    spec.name = name;
    // An engine class is accepted by IsClassName without asking the environment, so meta can be
    // null for it.
    spec.meta = m_environment.FindClass(upper);
    return MakeType(std::move(spec));
}

// ---- declarations ----------------------------------------------------------------

std::vector<Token> Parser::ParseNameList()
{
    // At least one name is required, and a comma must be followed by another.
    std::vector<Token> names{ExpectIdentifier()};
    while (m_tok.kind == Tok::Comma) {
        Next();
        names.push_back(ExpectIdentifier());
    }
    return names;
}

// Sections may come in any order and repeat. The loop stops at the first token that opens none of
// them, and the caller decides whether that token is legal.
void Parser::ParseDeclarations()
{
    for (;;) {
        switch (m_tok.kind) {
        case Tok::Var: ParseVarSection(); continue;
        case Tok::Const: ParseConstSection(); continue;
        case Tok::Procedure: ParseRoutine(false); continue;
        case Tok::Function: ParseRoutine(true); continue;
        default: break;
        }
        if (IsWord("TYPE")) {
            ParseTypeSection();
            continue;
        }
        break;
    }
}

void Parser::ParseVarSection()
{
    Next();
    while (m_tok.kind == Tok::Identifier) {
        std::vector<Token> names = ParseNameList();
        Expect(Tok::Colon);
        const TypeRef type = ParseType();
        ExprPtr initializer;
        if (m_tok.kind == Tok::Equal) {
            if (names.size() > 1)
                Fail(QStringLiteral("начальное значение можно задать только одной переменной"));
            const Token at = m_tok;
            Next();
            // The expression is read before the variable is declared, so in "x: Integer = x" the
            // right-hand x is not the new variable.
            initializer = ParseExpression();
            // A mismatch is recorded without stopping, so the variable is still declared and its
            // later uses do not fail as unknown names.
            if (!Assignable(type, initializer->Type()))
                Error(at.line, at.column, QStringLiteral("несовместимые типы: %1 и %2")
                                              .arg(TypeText(initializer->Type()), TypeText(type)));
        }
        Expect(Tok::Semicolon);
        // An initialiser can be moved once only. It goes to the last name, which is the sole name
        // whenever there is an initialiser.
        for (size_t i = 0; i < names.size(); ++i)
            DeclareVariable(names[i], type, i + 1 == names.size() ? std::move(initializer) : nullptr);
    }
}

void Parser::ParseConstSection()
{
    Next();
    while (m_tok.kind == Tok::Identifier) {
        const Token name = ExpectIdentifier();
        TypeRef type;
        if (m_tok.kind == Tok::Colon) {
            Next();
            type = ParseType();
        }
        Expect(Tok::Equal);
        ExprPtr value = ParseExpression();
        Expect(Tok::Semicolon);
        // "const N = 10" stores the value in the symbol, whereas "const N: Integer = 10" becomes a
        // variable with a slot and an initialiser. The second form therefore cannot start a
        // sub-range, since ParseType looks for constant symbols.
        if (!type && value->Constant())
            DeclareConstant(name, *value->Constant(), value->Type());
        else // typed or computed constants are initialised variables
            DeclareVariable(name, type ? type : BasicType(TypeKind::Variant), std::move(value));
    }
}

void Parser::ParseTypeSection()
{
    Next();
    while (m_tok.kind == Tok::Identifier) {
        const Token name = ExpectIdentifier();
        Expect(Tok::Equal);
        TypeRef type = ParseType();
        // An alias such as "type A = Integer" already has a name and keeps it. An unnamed type is
        // copied before it is renamed, and so is a record's layout, because both are held by
        // shared pointers.
        if (type->name.isEmpty()) { // the declared name is the type's name in messages
            TypeSpec named = *type;
            named.name = name.text;
            if (named.record) {
                auto layout = std::make_shared<RecordLayout>(*named.record);
                layout->name = name.text;
                named.record = layout;
            }
            type = MakeType(std::move(named));
        }
        Expect(Tok::Semicolon);
        // The name is declared after its definition has been read, so it does not yet stand for
        // the new type inside that definition.
        DeclareType(name, type);
    }
}

// Searches local scopes, globals, basic types and then the environment. The first declaration
// found decides even when it is not a type: a variable named Integer hides the basic type and
// gives null here.
const TypeSpec* Parser::FindTypeName(const QString& upper) const
{
    int level = 0;
    if (const Symbol* symbol = FindSymbol(upper, &level))
        return symbol->kind == Symbol::Kind::Type ? symbol->type.get() : nullptr;
    const auto global = m_program->globals.constFind(upper);
    if (global != m_program->globals.cend())
        return global->kind == GlobalSymbol::Kind::Type ? global->type.get() : nullptr;
    const auto basic = BasicTypes().constFind(upper);
    if (basic != BasicTypes().cend())
        return basic->get();
    return m_environment.FindType(upper);
}

TypeRef Parser::ParseType()
{
    // Held for the whole call because arrays, records and sets come back into ParseType for their
    // parts.
    NestingGuard guard(*this);
    if (m_tok.kind == Tok::Array)
        return ParseArrayType();
    if (m_tok.kind == Tok::LParen)
        return ParseEnumeration();
    if (IsWord("RECORD"))
        return ParseRecordType();
    if (IsWord("SET"))
        return ParseSetType();
    if (IsWord("CLASS"))
        Fail(QStringLiteral("объявления классов в сценарии не поддерживаются"));
    if (m_tok.kind == Tok::Identifier) {
        // A type name, unless a constant starts a sub-range (Low..High).
        int level = 0;
        const Symbol* symbol = FindSymbol(m_tok.upper, &level);
        const auto global = m_program->globals.constFind(m_tok.upper);
        // Follows the same order of scopes as FindTypeName: a local symbol settles the question
        // even when a global or host constant shares its name.
        const bool constant = symbol ? symbol->kind == Symbol::Kind::Constant
                                     : global != m_program->globals.cend()
                                           ? global->kind == GlobalSymbol::Kind::Constant
                                           : m_environment.FindConstant(m_tok.upper) != nullptr;
        if (!constant) {
            const Token name = m_tok;
            Next();
            return ParseNamedType(name);
        }
    }
    // Reached by a literal or a constant name. With "const N = 3", the type N..5 arrives here,
    // while Integer has already left through ParseNamedType.
    return ParseSubrange(ParseSimple());
}

TypeRef Parser::ParseNamedType(const Token& name)
{
    if (const TypeSpec* known = FindTypeName(name.upper)) {
        TypeRef type = MakeType(*known);
        // The length is read and then dropped, so String[20] is the same type as String.
        if (type->kind == TypeKind::String && m_tok.kind == Tok::LBracket) { // String[N]
            Next();
            ParseSimple();
            Expect(Tok::RBracket);
        }
        return type;
    }
    if (IsClassName(name.upper))
        return ClassType(name.upper, name.text);
    // Other class names of the host: any value, looked at when used.
    TypeSpec spec;
    // An unknown name is not an error. The result has a name but no details, and ParseSetType
    // recognises such a type by its Variant kind and non-empty name.
    spec.name = name.text;
    return MakeType(std::move(spec));
}

// Accepts integers, booleans and strings of exactly one character, so 'A' can be a bound but 'AB'
// and 1.5 cannot. The token passed in just tells where to report the error.
qint64 Parser::ConstantOrdinal(const Expr& e, const Token& at)
{
    const Value* c = e.Constant();
    if (!c || !(c->type == ValueType::Integer || c->type == ValueType::Boolean ||
                (c->type == ValueType::String && c->s.size() == 1)))
        FailAt(QStringLiteral("ожидается порядковая константа"), at.line, at.column);
    return Ordinal(*c);
}

// The caller has already read the low bound, since it takes an expression to find out whether ".."
// follows. If it does not, the text was no type at all.
TypeRef Parser::ParseSubrange(ExprPtr low)
{
    const Token at = m_tok;
    if (m_tok.kind != Tok::DotDot)
        FailExpected(QStringLiteral("тип"));
    Next();
    const Token highAt = m_tok;
    ExprPtr high = ParseSimple();
    TypeSpec spec;
    // The low bound decides the kind: 'a'..'z' gives Char and 1..9 gives Integer. The null check
    // must come first, because a bound that is not constant is rejected only further down.
    spec.kind = low->Constant() && low->Constant()->type == ValueType::String ? TypeKind::Char : TypeKind::Integer;
    spec.hasRange = true;
    spec.low = ConstantOrdinal(*low, at);
    spec.high = ConstantOrdinal(*high, highAt);
    // Equal bounds are allowed, so 3..3 is a range with one value.
    if (spec.high < spec.low)
        FailAt(QStringLiteral("нижняя граница диапазона больше верхней"), highAt.line, highAt.column);
    return MakeType(std::move(spec));
}

// Also declares the names as constants in the current scope. (Red, Green, Blue) gives the range
// 0..2 with Red = 0, Green = 1 and Blue = 2, and a name already used in that scope is refused.
TypeRef Parser::ParseEnumeration()
{
    Next();
    const std::vector<Token> tokens = ParseNameList();
    auto names = std::make_shared<QStringList>();
    for (const Token& token : tokens)
        names->push_back(token.text);
    Expect(Tok::RParen);
    TypeSpec spec;
    spec.kind = TypeKind::Integer;
    spec.hasRange = true;
    spec.low = 0;
    spec.high = qint64(names->size()) - 1;
    spec.enumNames = names;
    TypeRef type = MakeType(std::move(spec));
    for (size_t i = 0; i < tokens.size(); ++i)
        DeclareConstant(tokens[i], Value::Integer(qint64(i)), type);
    return type;
}

TypeRef Parser::ParseIndexType()
{
    if (m_tok.kind == Tok::Identifier) {
        if (const TypeSpec* known = FindTypeName(m_tok.upper)) {
            const Token at = m_tok;
            Next();
            // The basic Boolean carries no bounds, so it gets 0..1 here before the range test
            // below would refuse it.
            if (known->kind == TypeKind::Boolean)
                return Ranged(TypeKind::Boolean, "Boolean", 0, 1);
            if (!known->hasRange || !known->IsOrdinal())
                FailAt(QStringLiteral("индекс массива должен быть диапазоном или перечислением"), at.line, at.column);
            return MakeType(*known);
        }
    }
    // Literals arrive here, and so do identifiers that name no type, such as a constant used as
    // the low bound.
    return ParseSubrange(ParseSimple());
}

TypeRef Parser::ParseArrayType()
{
    Next();
    // Without brackets the array is dynamic: isStatic stays unset and no bounds are stored.
    if (m_tok.kind != Tok::LBracket) {
        Expect(Tok::Of);
        TypeSpec spec;
        spec.kind = TypeKind::Array;
        spec.element = ParseType();
        return MakeType(std::move(spec));
    }
    Next();
    std::vector<TypeRef> ranges{ParseIndexType()};
    while (m_tok.kind == Tok::Comma) {
        Next();
        ranges.push_back(ParseIndexType());
    }
    Expect(Tok::RBracket);
    Expect(Tok::Of);
    TypeRef element = ParseType();
    // array[A, B] of T is array[A] of array[B] of T.
    qint64 total = 1;
    // Wraps from the last range to the first. For array[1..2, 1..3] of T, the first pass makes an
    // array 1..3 of T with total 3, and the second makes an array 1..2 of that with total 6.
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        total *= (*range)->Count();
        // One dimension may have up to 1,000,000 elements and the dimensions together 10,000,000:
        // 1000 x 1000 x 10 passes, while 1000 x 1000 x 11 does not.
        if ((*range)->Count() > 1'000'000 || total > 10'000'000)
            Fail(QStringLiteral("неверные границы массива"));
        TypeSpec spec;
        spec.kind = TypeKind::Array;
        spec.isStatic = true;
        spec.low = (*range)->low;
        spec.high = (*range)->high;
        spec.element = element;
        element = MakeType(std::move(spec));
    }
    return element;
}

TypeRef Parser::ParseRecordType()
{
    Next();
    auto layout = std::make_shared<RecordLayout>();
    // The field list may be empty. Stopping at CASE lets a variant part reach its own message
    // below.
    while (m_tok.kind == Tok::Identifier && !IsWord("CASE")) {
        std::vector<Token> names = ParseNameList();
        Expect(Tok::Colon);
        const TypeRef type = ParseType();
        for (const Token& name : names) {
            // Compares upper-case names, so fields X and x clash. Names from the same list are
            // caught too, because each field is added before the next is checked.
            if (layout->Find(name.upper) >= 0)
                FailAt(QStringLiteral("повторное объявление '%1'").arg(name.text), name.line, name.column);
            layout->fields.push_back(RecordField{name.text, name.upper, type});
        }
        // The semicolon separates fields, so the last one before "end" may do without it.
        if (m_tok.kind != Tok::Semicolon)
            break;
        Next();
    }
    if (m_tok.kind == Tok::Case)
        Fail(QStringLiteral("вариантные записи не поддерживаются"));
    Expect(Tok::EndKw);
    TypeSpec spec;
    spec.kind = TypeKind::Record;
    spec.record = layout;
    return MakeType(std::move(spec));
}

TypeRef Parser::ParseSetType()
{
    Next();
    Expect(Tok::Of);
    const Token at = m_tok;
    TypeRef base = ParseType();
    TypeSpec spec;
    spec.kind = TypeKind::Set;
    // Char and Boolean have no bounds among the basic types, so they get 0..255 and 0..1 here.
    // They must be handled before the last branch, which refuses a type without a range.
    if (base->kind == TypeKind::Char && !base->hasRange) {
        base = Ranged(TypeKind::Char, "Char", 0, 255);
    } else if (base->kind == TypeKind::Boolean) {
        base = Ranged(TypeKind::Boolean, "Boolean", 0, 1);
    } else if (base->kind == TypeKind::Variant && !base->name.isEmpty()) {
        // A set of a host enumeration not known by name: any ordinals.
        base = {};
    } else if (!base->IsOrdinal() || !base->hasRange || base->low < 0 || base->high >= SetBits::kLimit) {
        // Byte fits these limits. ShortInt fails on its negative low bound, Word on its high
        // bound, and Integer for having no range.
        FailAt(QStringLiteral("множество может содержать только значения 0..255"), at.line, at.column);
    }
    spec.element = base;
    return MakeType(std::move(spec));
}

void Parser::ParseParameters(std::vector<Parameter>& parameters, bool declare)
{
    Expect(Tok::LParen);
    bool defaults = false;
    while (m_tok.kind != Tok::RParen) {
        ParamKind kind = ParamKind::Value;
        if (m_tok.kind == Tok::Var)
            kind = ParamKind::Var;
        else if (m_tok.kind == Tok::Out)
            kind = ParamKind::Out;
        else if (m_tok.kind == Tok::Const)
            kind = ParamKind::Const;
        if (kind != ParamKind::Value)
            Next();
        std::vector<Token> names = ParseNameList();
        // A parameter without a type accepts any value.
        TypeRef type = BasicType(TypeKind::Variant);
        QString typeName;
        if (m_tok.kind == Tok::Colon) {
            Next();
            // Must be taken before ParseType moves on. It is the first word of the type, so "array
            // of Integer" leaves "array" here.
            typeName = m_tok.text;
            type = ParseType();
        }
        Parameter parameter;
        parameter.kind = kind;
        parameter.type = type;
        parameter.typeName = typeName;
        if (m_tok.kind == Tok::Equal) {
            const Token at = m_tok;
            Next();
            ExprPtr value = ParseExpression();
            // A by-reference parameter needs a variable from the caller, which a default value
            // cannot supply.
            if (parameter.ByReference())
                FailAt(QStringLiteral("у var- и out-параметров не бывает значения по умолчанию"), at.line, at.column);
            if (names.size() > 1)
                FailAt(QStringLiteral("значение по умолчанию можно задать только одному параметру"), at.line, at.column);
            if (!value->Constant())
                FailAt(QStringLiteral("значение по умолчанию должно быть константой"), at.line, at.column);
            if (!Assignable(type, value->Type()))
                Error(at.line, at.column,
                      QStringLiteral("несовместимые типы: %1 и %2").arg(TypeText(value->Type()), TypeText(type)));
            parameter.hasDefault = true;
            parameter.defaultValue = *value->Constant();
            // From here on, later groups must have defaults too: "(a: Integer = 1; b: Integer)"
            // fails at b. ParseRoutine counts the required parameters on this basis.
            defaults = true;
        } else if (defaults) {
            FailAt(QStringLiteral("параметр '%1' без значения по умолчанию после параметров со значением")
                       .arg(names.front().text),
                   names.front().line, names.front().column);
        }
        for (const Token& name : names) {
            parameter.name = name.text;
            // Parameters take consecutive slots in written order. ParseRoutine calls this before
            // it adds the result or any local, so they come first in the frame.
            if (declare) {
                Scope& scope = m_scopes.back();
                if (scope.symbols.contains(name.upper))
                    FailAt(QStringLiteral("повторное объявление '%1'").arg(name.text), name.line, name.column);
                Symbol symbol;
                symbol.slot = scope.frame->frameSize++;
                symbol.type = type;
                symbol.constParameter = kind == ParamKind::Const;
                scope.symbols.insert(name.upper, symbol);
            }
            parameters.push_back(parameter);
        }
        if (m_tok.kind != Tok::Semicolon)
            break;
        Next();
    }
    Expect(Tok::RParen);
}

void Parser::ParseRoutine(bool isFunction)
{
    Next();
    const Token name = ExpectIdentifier();
    CheckUnique(name);
    // A top-level routine has level 1, and one nested in it has level 2.
    const int level = m_scopes.empty() ? 1 : m_scopes.back().level + 1;
    if (level > kMaxRoutineLevel)
        FailAt(QStringLiteral("слишком глубокая вложенность подпрограмм (более %1)").arg(kMaxRoutineLevel), name.line,
               name.column);
    auto owned = std::make_unique<Procedure>();
    // The program's list owns the routine, nested ones included. The plain pointer stays valid
    // when that list grows, since only the unique_ptr moves.
    Procedure* const routine = owned.get();
    routine->name = name.text;
    routine->line = name.line;
    routine->column = name.column;
    routine->level = level;
    routine->isFunction = isFunction;
    m_program->program.procedures.push_back(std::move(owned));
    // Visible to its own body and, for a nested one, to the rest of its parent.
    if (m_scopes.empty()) {
        m_program->procedures.insert(name.upper, routine);
    } else {
        Symbol symbol;
        symbol.kind = Symbol::Kind::Routine;
        symbol.routine = routine;
        m_scopes.back().symbols.insert(name.upper, symbol);
    }

    // The enclosing routine's reading state waits while this one is read.
    Procedure* const outerProcedure = m_procedure;
    Procedure* const outerFrame = m_frame;
    const int outerMaxNesting = m_maxNesting;
    std::vector<WithSubject> outerWith;
    // Empties the list of with subjects, so those of the surrounding code do not apply inside this
    // routine. The second swap at the end brings them back.
    outerWith.swap(m_with);
    m_procedure = routine;
    m_frame = routine;
    m_maxNesting = 0;
    // From now on the Declare methods put names into this routine, and routines found by
    // ParseDeclarations below become its nested ones.
    m_scopes.push_back(Scope{routine, level, {}});

    if (m_tok.kind == Tok::LParen)
        ParseParameters(routine->parameters, true);
    routine->requiredCount = 0;
    // One past the last parameter without a default: (a; b; c = 1) gives 2, and a list where every
    // parameter has a default gives 0.
    for (size_t i = 0; i < routine->parameters.size(); ++i)
        if (!routine->parameters[i].hasDefault)
            routine->requiredCount = i + 1;
    if (isFunction) {
        Expect(Tok::Colon);
        routine->resultType = ParseType();
        // The result slot follows the parameters and is also listed in locals, so it is
        // initialised in the same way as a declared variable.
        routine->resultSlot = routine->frameSize++;
        routine->locals.push_back(LocalInit{routine->resultSlot, routine->resultType, nullptr});
        Symbol result;
        result.slot = routine->resultSlot;
        result.type = routine->resultType;
        result.result = true;
        // A parameter called Result keeps the name. The slot for the function's value exists
        // either way.
        if (!m_scopes.back().symbols.contains(QStringLiteral("RESULT")))
            m_scopes.back().symbols.insert(QStringLiteral("RESULT"), result);
    }
    Expect(Tok::Semicolon);
    ParseDeclarations();
    if (m_tok.kind != Tok::Begin)
        FailExpected(Describe(Tok::Begin));
    routine->body = ParseCompound();
    // Must wait for the body, which can still add slots and raise the nesting depth.
    routine->frameCharge = FrameCharge(routine->frameSize, m_maxNesting);
    if (isFunction && !m_resultSetBy.contains(routine))
        Warning(name.line, name.column, QStringLiteral("функция '%1' не задаёт значение Result").arg(name.text));
    Expect(Tok::Semicolon);

    // Drops the routine's names while the Procedure itself lives on in the program. The saved
    // state is restored only on normal completion; a syntax error ends the whole parse, so nothing
    // reads it after that.
    m_scopes.pop_back();
    m_procedure = outerProcedure;
    m_frame = outerFrame;
    m_maxNesting = outerMaxNesting;
    m_with.swap(outerWith);
}

// ---- entry points -------------------------------------------------------------------

QString MainBlockName() { return QStringLiteral("(главный блок)"); }

std::unique_ptr<CompiledProgram> CompileProgram(const QString& source, const SymbolEnvironment& environment)
{
    Diagnostics diagnostics;
    Parser parser(source, environment, diagnostics);
    std::unique_ptr<CompiledProgram> program = parser.ParseProgram();
    // The list is sorted by position, so the error thrown is the first one in the text. Warnings
    // do not stop compilation and stay in program->diagnostics.
    for (const ScriptDiagnostic& d : program->diagnostics)
        if (d.IsError())
            throw SyntaxError(d.message, d.line, d.column);
    return program;
}

// Reports problems instead of throwing syntax errors. A program is returned even when the list
// contains errors, so callers must look at the diagnostics; null means that parsing broke off. The
// caller's list is replaced, not extended.
std::unique_ptr<CompiledProgram> CheckProgram(const QString& source, const SymbolEnvironment& environment,
                                              Diagnostics& diagnostics)
{
    // Declared outside the try block so that problems recorded before a syntax error survive the
    // parser.
    Diagnostics found;
    try {
        Parser parser(source, environment, found);
        std::unique_ptr<CompiledProgram> program = parser.ParseProgram();
        diagnostics = program->diagnostics;
        return program;
    } catch (const ESyntaxError& error) {
        found.push_back(ScriptDiagnostic{ScriptDiagnostic::Severity::Error, error.Line(), error.Column(), error.What()});
        // The exception skipped the sort in ParseProgram, so the list is put in order here.
        std::stable_sort(found.begin(), found.end(), [](const ScriptDiagnostic& a, const ScriptDiagnostic& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        diagnostics = found;
        return nullptr;
    }
}

ExprPtr CompileExpression(const QString& text, const CompiledProgram& program, const SymbolEnvironment& environment)
{
    Diagnostics diagnostics;
    Parser parser(text, environment, diagnostics);
    ExprPtr expr = parser.ParseStandaloneExpression(program);
    // This list is not sorted, so the error thrown is the first one recorded. Warnings about the
    // expression are dropped with it.
    for (const ScriptDiagnostic& d : diagnostics)
        if (d.IsError())
            throw SyntaxError(d.message, d.line, d.column);
    return expr;
}

std::vector<Parameter> ParseSignature(const QString& text, const SymbolEnvironment& environment)
{
    Diagnostics diagnostics;
    Parser parser(text, environment, diagnostics);
    // The parser is discarded straight after this call, as ParseSignatureText requires.
    return parser.ParseSignatureText();
}

} // namespace pscript
