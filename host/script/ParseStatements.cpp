// Statements.

#include "host/script/ParserImpl.h"

namespace pscript {

namespace {

// Picks the wording of the error in ParseSequence. After x := 1 y := 2 the current token is an
// identifier, which is listed here, so the message asks for a semicolon; a stray closing
// parenthesis is not listed, so it asks for the terminator instead.
bool StartsStatement(Tok kind)
{
    switch (kind) {
    case Tok::Identifier:
    case Tok::Begin:
    case Tok::If:
    case Tok::Case:
    case Tok::For:
    case Tok::While:
    case Tok::Repeat:
    case Tok::With:
    case Tok::Try:
    case Tok::Raise: return true;
    default: return false;
    }
}

// dynamic_cast on a null pointer gives null, so a null expression counts as no variable. ParseFor
// uses this to accept a loop variable, ParseStatement to reject a statement that merely names one.
bool IsVariable(const Expr* e)
{
    return dynamic_cast<const LocalExpr*>(e) || dynamic_cast<const GlobalExpr*>(e) ||
           dynamic_cast<const OuterLocalExpr*>(e);
}

} // namespace

StmtPtr Parser::ParseCompound()
{
    const int line = m_tok.line;
    Expect(Tok::Begin);
    auto body = ParseSequence(Tok::EndKw);
    Expect(Tok::EndKw);
    return std::make_unique<BlockStmt>(line, std::move(body));
}

// Collects statements until the terminator or the alternative and returns with that token still
// current. The caller has to consume it, and ParseTry depends on this to see whether it stopped at
// except or finally. Empty statements come back as null and are dropped, so begin ;; end yields an
// empty body.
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
        // An empty alternative compares unequal to every token kind, so with one terminator only
        // that token ends the list.
        if (m_tok.kind != terminator && m_tok.kind != alternative)
            FailExpected(Describe(StartsStatement(m_tok.kind) ? Tok::Semicolon : terminator));
        return body;
    }
}

// Reads the single statement after then, else, do or a case label. The result may be null for an
// empty body, as in while a do; so the nodes built from it must accept a null statement.
StmtPtr Parser::ParseBody()
{
    NestingGuard guard(*this);
    return ParseStatement();
}

// Dispatches on the first token. A token that may follow an empty statement is left unconsumed and
// gives null; an identifier needs the token after it to tell a library statement, an assignment
// and a call apart.
StmtPtr Parser::ParseStatement()
{
    switch (m_tok.kind) {
    case Tok::Begin: return ParseCompound();
    case Tok::If: return ParseIf();
    case Tok::Case: return ParseCase();
    case Tok::For: return ParseFor();
    case Tok::While: return ParseWhile();
    case Tok::Repeat: return ParseRepeat();
    case Tok::With: return ParseWith();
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
    // Cleared so that a mark left by an earlier designator is not applied to this target.
    // ParseAssignment reads both fields afterwards.
    m_designatorResultOf = nullptr;
    m_designatorSymbol = nullptr;
    // Inside function F, F := 1 stores into the result slot. Without the := the name goes through
    // ParseDesignator like any other, which keeps a statement such as F(1) a call.
    if (m_procedure && m_procedure->isFunction && name.upper == m_procedure->name.toUpper() &&
        m_tok.kind == Tok::Assign) {
        target = std::make_unique<LocalExpr>(name.line, m_procedure->resultSlot, m_procedure->resultType);
        m_designatorResultOf = m_procedure;
    } else {
        target = ParseDesignator(name);
    }
    if (m_tok.kind == Tok::Assign)
        return ParseAssignment(name, std::move(target));
    // A statement that is not an assignment must call something.
    if (target->Constant() || IsVariable(target.get()) || dynamic_cast<IndexExpr*>(target.get()) ||
        dynamic_cast<RecordFieldExpr*>(target.get()))
        FailExpected(Describe(Tok::Assign));
    return std::make_unique<ExprStmt>(name.line, std::move(target));
}

// Entered with := still current. The target is checked before that token is consumed, so an error
// about the left side is raised before the right side is read.
StmtPtr Parser::ParseAssignment(const Token& name, ExprPtr target)
{
    // Within a with block an unresolved bare name may still turn out to be a member of a subject,
    // so it is rejected here only when no with is open.
    if (auto* deferred = dynamic_cast<DeferredExpr*>(target.get()); deferred && !deferred->HasArgs() && m_with.empty())
        FailAt(QStringLiteral("неизвестный идентификатор '%1'").arg(name.text), name.line, name.column);
    if (!target->IsLValue())
        FailAt(QStringLiteral("левая часть присваивания должна быть переменной или свойством"), name.line, name.column);
    if (m_designatorSymbol && m_designatorSymbol->constParameter)
        Error(name.line, name.column, QStringLiteral("параметр-константу '%1' нельзя изменить").arg(name.text));
    // Noted only after the target has passed the lvalue test, for assignments through the
    // function's own name as well as through a designator that set the mark.
    if (m_designatorResultOf)
        NoteResultUse(m_designatorResultOf);
    Next();
    ExprPtr value = ParseExpression();
    // Has to run before the next line, which moves both expressions into the node.
    CheckAssignable(*target, *value, name.line, name.column);
    return std::make_unique<AssignStmt>(name.line, std::move(target), std::move(value));
}

// The message names the value's type first and the target's second, the reverse of the parameter
// order.
void Parser::CheckAssignable(const Expr& target, const Expr& value, int line, int column)
{
    if (!Assignable(target.Type(), value.Type()))
        Error(line, column,
              QStringLiteral("несовместимые типы: %1 и %2").arg(TypeText(value.Type()), TypeText(target.Type())));
}

// Returns null for a name that is not a library statement, and does so before consuming any token,
// so ParseStatement can go on to parse the same name as a designator.
StmtPtr Parser::ParseSpecial(const Token& name)
{
    // Library statements, unless the program declares the name itself.
    int level = 0;
    if (FindSymbol(name.upper, &level) || m_program->globals.contains(name.upper) ||
        m_program->procedures.contains(name.upper))
        return nullptr;
    const QString& n = name.upper;
    if (n == QLatin1String("EXIT")) {
        if (m_tok.kind == Tok::LParen) {
            Next();
            if (!m_procedure || !m_procedure->isFunction)
                Fail(QStringLiteral("Exit со значением допустим только в функции"));
            // Kept so that a type mismatch is reported at the start of the value, not at the token
            // after the closing parenthesis.
            const Token at = m_tok;
            ExprPtr result = ParseExpression();
            Expect(Tok::RParen);
            if (!Assignable(m_procedure->resultType, result->Type()))
                Error(at.line, at.column, QStringLiteral("несовместимые типы: %1 и %2")
                                              .arg(TypeText(result->Type()), TypeText(m_procedure->resultType)));
            // Exit with a value sets the function result just as an assignment to it does, so it
            // counts as a use of the result.
            NoteResultUse(m_procedure);
            return std::make_unique<JumpStmt>(name.line, Flow::Exit, std::move(result), m_procedure->resultSlot,
                                              m_procedure->resultType);
        }
        return std::make_unique<JumpStmt>(name.line, Flow::Exit);
    }
    if (n == QLatin1String("BREAK") || n == QLatin1String("CONTINUE")) {
        // ParseFor, ParseWhile and ParseRepeat raise this counter around their bodies; zero means
        // no loop encloses the statement.
        if (m_loopDepth == 0)
            FailAt(QStringLiteral("%1 вне цикла").arg(name.text), name.line, name.column);
        return std::make_unique<JumpStmt>(name.line, n == QLatin1String("BREAK") ? Flow::Break : Flow::Continue);
    }
    const bool inc = n == QLatin1String("INC"), dec = n == QLatin1String("DEC");
    const bool setLength = n == QLatin1String("SETLENGTH");
    const bool include = n == QLatin1String("INCLUDE"), exclude = n == QLatin1String("EXCLUDE");
    if (!inc && !dec && !setLength && !include && !exclude)
        return nullptr;
    Expect(Tok::LParen);
    const Token at = m_tok;
    // Reset for the same reason as in ParseStatement: after the target is parsed, a non-null mark
    // must belong to this argument.
    m_designatorResultOf = nullptr;
    m_designatorSymbol = nullptr;
    ExprPtr target = ParseExpression();
    if (!target->IsLValue())
        FailAt(QStringLiteral("аргумент %1 должен быть переменной").arg(name.text), at.line, at.column);
    if (m_designatorResultOf)
        NoteResultUse(m_designatorResultOf);
    ExprPtr amount;
    // The second argument is optional for Inc and Dec, where amount stays null, and mandatory for
    // the others: Expect then reports the missing comma in SetLength(a).
    if (m_tok.kind == Tok::Comma || setLength || include || exclude) {
        Expect(Tok::Comma);
        amount = ParseExpression();
    }
    Expect(Tok::RParen);
    const TypeRef& type = target->Type();
    if (setLength) {
        // A target without a type skips this check, as it does in the checks for Include, Exclude,
        // Inc and Dec below.
        if (type && type->kind != TypeKind::Array && type->kind != TypeKind::String && type->kind != TypeKind::Variant)
            Error(at.line, at.column, QStringLiteral("SetLength применим к строке или массиву, а не к %1").arg(TypeText(type)));
        // Chooses the type of the elements: none for a string, Integer for an array of Integer,
        // and Variant when the target has no type or its type names no element. It is worked out
        // before target is moved, because type is a reference obtained from target.
        TypeRef element = type && type->kind == TypeKind::String ? TypeRef{}
                          : type && type->element                ? type->element
                                                                 : BasicType(TypeKind::Variant);
        return std::make_unique<SetLengthStmt>(name.line, std::move(target), std::move(amount), std::move(element));
    }
    if (include || exclude) {
        if (type && type->kind != TypeKind::Set && type->kind != TypeKind::Variant)
            Error(at.line, at.column, QStringLiteral("%1 применим к множеству, а не к %2").arg(name.text, TypeText(type)));
        return std::make_unique<IncludeStmt>(name.line, std::move(target), std::move(amount), exclude);
    }
    if (type && !type->IsOrdinal() && type->kind != TypeKind::Variant)
        Error(at.line, at.column, QStringLiteral("%1 применим к порядковому значению, а не к %2").arg(name.text, TypeText(type)));
    return std::make_unique<IncStmt>(name.line, std::move(target), std::move(amount), dec);
}

// The body may end at either except or finally. The except form is handed on with its keyword
// already consumed; the finally form is finished here, and the last constructor argument, true,
// marks it.
StmtPtr Parser::ParseTry()
{
    const int line = m_tok.line;
    Next();
    auto body = ParseSequence(Tok::Except, Tok::Finally);
    if (m_tok.kind == Tok::Except) {
        Next();
        return ParseExceptPart(line, std::move(body));
    }
    Next();
    auto handler = ParseSequence(Tok::EndKw);
    Expect(Tok::EndKw);
    return std::make_unique<TryStmt>(line, std::move(body), std::move(handler), true);
}

// Handles both forms of the except part: a plain statement list, or a series of on clauses with an
// optional else. Takes the start line and finished body from ParseTry and consumes the closing
// end.
StmtPtr Parser::ParseExceptPart(int line, std::vector<StmtPtr> body)
{
    ++m_exceptDepth;
    // Lowers the depth on both return paths and when a syntax error is thrown. While it is above
    // zero, ParseRaise accepts a raise without an operand.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{m_exceptDepth};
    // The word on has no token kind of its own here and is compared as text. Only the first word
    // after except decides which form is read.
    if (!IsWord("ON")) {
        auto handler = ParseSequence(Tok::EndKw);
        Expect(Tok::EndKw);
        return std::make_unique<TryStmt>(line, std::move(body), std::move(handler), false);
    }
    std::vector<TryStmt::Handler> handlers;
    while (IsWord("ON")) {
        Next();
        // Whether the first identifier is a variable or the class shows only at the next token. In
        // on E: EConvertError do the colon moves E into variable; in on EConvertError do variable
        // stays blank.
        Token variable;
        Token className = ExpectIdentifier();
        if (m_tok.kind == Tok::Colon) {
            variable = className;
            Next();
            className = ExpectIdentifier();
        }
        const ExceptionClass* exceptionClass = FindExceptionClass(className.upper);
        if (!exceptionClass)
            FailAt(QStringLiteral("неизвестный класс исключения '%1'").arg(className.text), className.line,
                   className.column);
        Expect(Tok::Do);
        TryStmt::Handler handler;
        handler.exceptionClass = exceptionClass;
        if (!variable.text.isEmpty()) {
            // The exception variable gets a frame slot and a scope of its own around this one
            // body. Popping the scope afterwards lets the next clause reuse the name and keeps it
            // hidden from the else part.
            handler.slot = AllocateSlot();
            Scope block{m_frame, m_scopes.back().level, {}};
            Symbol symbol;
            symbol.slot = handler.slot;
            symbol.type = ClassType(className.upper, className.text);
            block.symbols.insert(variable.upper, symbol);
            m_scopes.push_back(std::move(block));
            handler.body = ParseBody();
            m_scopes.pop_back();
        } else {
            handler.body = ParseBody();
        }
        handlers.push_back(std::move(handler));
        // The semicolon between clauses is optional. Whatever follows must be another on, else or
        // end, otherwise the Expect below fails.
        if (m_tok.kind == Tok::Semicolon)
            Next();
    }
    std::vector<StmtPtr> otherwise;
    if (m_tok.kind == Tok::Else) {
        Next();
        otherwise = ParseSequence(Tok::EndKw);
    }
    Expect(Tok::EndKw);
    return std::make_unique<TryStmt>(line, std::move(body), std::move(handlers), std::move(otherwise));
}

// Tells apart three forms: a bare raise, Class.Create or Class.CreateFmt with a message, and a
// raise of an arbitrary expression.
StmtPtr Parser::ParseRaise()
{
    const Token at = m_tok;
    Next();
    // These tokens can follow a finished statement, so there is no operand. They are left in place
    // for the enclosing parser.
    if (m_tok.kind == Tok::Semicolon || m_tok.kind == Tok::EndKw || m_tok.kind == Tok::Else ||
        m_tok.kind == Tok::Until || m_tok.kind == Tok::End) {
        if (m_exceptDepth == 0)
            FailAt(QStringLiteral("raise без исключения допустим только в блоке except"), at.line, at.column);
        return std::make_unique<RaiseStmt>(at.line);
    }
    if (m_tok.kind == Tok::Identifier) {
        // Recognising Class.Create takes three tokens, more than the single lookahead gives. The
        // lexer is copied while the identifier is current, so restoring the lexer and m_tok
        // together rewinds to exactly this point when the form does not match.
        const Lexer lexer = m_lexer;
        const Token className = m_tok;
        Next();
        if (m_tok.kind == Tok::Dot) {
            Next();
            const Token create = m_tok;
            const bool formatted = create.upper == QLatin1String("CREATEFMT");
            if (create.upper == QLatin1String("CREATE") || formatted) {
                const ExceptionClass* exceptionClass = FindExceptionClass(className.upper);
                if (!exceptionClass)
                    FailAt(QStringLiteral("неизвестный класс исключения '%1'").arg(className.text), className.line,
                           className.column);
                Next();
                ExprList args = ParseArguments();
                if (args.size() != (formatted ? 2u : 1u))
                    FailAt(formatted ? QStringLiteral("CreateFmt ожидает формат и массив аргументов")
                                     : QStringLiteral("Create ожидает одно сообщение"),
                           create.line, create.column);
                // CreateFmt is turned into a call of the Format builtin with both arguments, so
                // RaiseStmt gets one message expression either way. FORMAT must stay in the
                // builtin table, since the lookup result is dereferenced directly.
                ExprPtr message = formatted ? MakeBuiltin(create, *FindBuiltin(QStringLiteral("FORMAT")), std::move(args))
                                            : std::move(args.front());
                return std::make_unique<RaiseStmt>(at.line, exceptionClass, std::move(message));
            }
            // A known class followed by another member is an error; any other name before the dot
            // is reread below as part of an expression.
            if (FindExceptionClass(className.upper))
                FailExpected(QStringLiteral("'Create'"));
        }
        // raise E: an exception object.
        m_lexer = lexer;
        m_tok = className;
    }
    return RaiseStmt::Object(at.line, ParseExpression());
}

// An else belongs to the nearest if, because the inner ParseBody consumes it before returning
// here: in if a then if b then x else y, the y goes with b.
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

// For case n of 1, 3..5: x; else y end the first branch gets two labels, 1 with a null last and 3
// with last 5, and y becomes the else block.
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
        // The semicolon may be left out only after the last branch, directly before else or end.
        if (m_tok.kind == Tok::Semicolon)
            Next();
        else if (m_tok.kind != Tok::EndKw && m_tok.kind != Tok::Else)
            FailExpected(Describe(Tok::Semicolon));
    }
    if (m_tok.kind == Tok::Else) {
        const int elseLine = m_tok.line;
        Next();
        otherwise = std::make_unique<BlockStmt>(elseLine, ParseSequence(Tok::EndKw));
    }
    Expect(Tok::EndKw);
    return std::make_unique<CaseStmt>(line, std::move(selector), std::move(branches), std::move(otherwise));
}

// Reads both loop forms; the token after the variable decides, in for a collection and := for a
// counted range.
StmtPtr Parser::ParseFor()
{
    const int line = m_tok.line;
    Next();
    const Token name = ExpectIdentifier();
    // The subjects are set aside just for this lookup and put back before the bounds or the
    // collection are parsed, where with members are visible again.
    std::vector<WithSubject> with;
    with.swap(m_with); // the loop variable is a variable, never a with-object's member
    ExprPtr variable = ParseBase(name);
    with.swap(m_with);
    if (!IsVariable(variable.get()))
        FailAt(QStringLiteral("ожидается переменная цикла"), name.line, name.column);
    if (m_tok.kind == Tok::In) {
        Next();
        ExprPtr collection = ParseExpression();
        Expect(Tok::Do);
        ++m_loopDepth;
        StmtPtr body = ParseBody();
        --m_loopDepth;
        return std::make_unique<ForInStmt>(line, std::move(variable), std::move(collection), std::move(body));
    }
    Expect(Tok::Assign);
    ExprPtr from = ParseExpression();
    CheckAssignable(*variable, *from, name.line, name.column);
    bool down = false;
    if (m_tok.kind == Tok::Downto)
        down = true;
    else if (m_tok.kind != Tok::To)
        FailExpected(Describe(Tok::To));
    Next();
    ExprPtr to = ParseExpression();
    Expect(Tok::Do);
    // Computed before variable is moved into the node; a variable without a type counts as not
    // Char.
    const bool chars = variable->Type() && variable->Type()->kind == TypeKind::Char;
    ++m_loopDepth;
    StmtPtr body = ParseBody();
    --m_loopDepth;
    return std::make_unique<ForStmt>(line, std::move(variable), std::move(from), std::move(to), down, chars,
                                     std::move(body));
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

// The body needs no begin and end, since until closes the list. The condition is parsed as the
// last constructor argument, after until has been consumed.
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

// Each subject is pushed onto m_with before the next is parsed, so in with a, b do the name b may
// already refer to a member of a.
StmtPtr Parser::ParseWith()
{
    const int line = m_tok.line;
    Next();
    std::vector<WithStmt::Subject> subjects;
    const size_t outer = m_with.size();
    for (;;) {
        const Token at = m_tok;
        m_designatorResultOf = nullptr;
        ExprPtr object = ParseExpression();
        if (m_designatorResultOf)
            NoteResultUse(m_designatorResultOf);
        const TypeRef& type = object->Type();
        if (type && type->kind != TypeKind::Record && type->kind != TypeKind::Object && type->kind != TypeKind::Variant)
            Error(at.line, at.column, QStringLiteral("with применимо к объекту или записи, а не к %1").arg(TypeText(type)));
        const int slot = AllocateSlot();
        // The same slot goes into the lookup entry and into the statement's subject, which ties
        // names found in the body to the object. Only a record passes its type on; for others it
        // stays empty.
        m_with.push_back(WithSubject{slot, type && type->kind == TypeKind::Record ? type : TypeRef{}});
        subjects.push_back(WithStmt::Subject{std::move(object), slot});
        if (m_tok.kind != Tok::Comma)
            break;
        Next();
    }
    Expect(Tok::Do);
    StmtPtr body = ParseBody();
    // Drops all subjects of this statement at once: with one outer subject, with a, b grows the
    // list to 3 and this brings it back to 1.
    m_with.resize(outer);
    return std::make_unique<WithStmt>(line, std::move(subjects), std::move(body));
}

} // namespace pscript
