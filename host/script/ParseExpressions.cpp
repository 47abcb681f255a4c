// Expressions, names and calls, and the checks of arguments.

#include "host/script/ParserImpl.h"
#include "host/script/ScriptObjects.h"

namespace pscript {

namespace {

// Builds a typed expression tree by recursive descent over one token of lookahead, m_tok, which
// Next() replaces. Comparisons call the adding level, that calls the multiplying level, and that
// calls factors, so tighter operators end up deeper in the tree. A name is looked up as soon as it
// is read; one that nothing declares yet becomes a deferred node listed in m_pending, which
// ResolvePending settles and which must therefore run after the declarations have been read.
// Static types are a best effort: an empty TypeRef means "not known". Error() notes a problem and
// parsing goes on with a patched tree, while FailAt and FailExpected do not come back.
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

// Value kinds outside the list give an empty TypeRef, which the type rules below read as unknown,
// not as an error.
TypeRef TypeOfConstant(const Value& v)
{
    switch (v.type) {
    case ValueType::Integer: return BasicType(TypeKind::Integer);
    case ValueType::Float: return BasicType(TypeKind::Float);
    case ValueType::DateTime: return BasicType(TypeKind::DateTime);
    case ValueType::Boolean: return BasicType(TypeKind::Boolean);
    // The length decides: 'A' is a Char, 'AB' and '' are Strings. ResultType accepts both as text,
    // so 'A' + 'B' is still typed as a String.
    case ValueType::String: return BasicType(v.s.size() == 1 ? TypeKind::Char : TypeKind::String);
    case ValueType::Object: return BasicType(TypeKind::Object);
    case ValueType::Set: return BasicType(TypeKind::Set);
    default: return {};
    }
}

// An explicit type wins over the one derived from the value. Declared constants and default
// arguments use this to keep their declared type.
ExprPtr Constant(int line, Value value, TypeRef type = {})
{
    auto e = std::make_unique<ConstExpr>(line, value);
    e->SetType(type ? std::move(type) : TypeOfConstant(value));
    return e;
}

// These three helpers answer false for an empty TypeRef, so an unknown type needs no null check at
// the places that use them.
bool IsKind(const TypeRef& t, TypeKind k) { return t && t->kind == k; }
// DateTime counts as a number here; ResultType sorts out the date cases before it applies the
// general numeric rule.
bool IsNumeric(const TypeRef& t)
{
    return t && (t->kind == TypeKind::Integer || t->kind == TypeKind::Float || t->kind == TypeKind::DateTime);
}
bool IsText(const TypeRef& t) { return t && (t->kind == TypeKind::String || t->kind == TypeKind::Char); }

// What a binary operation gives, as far as the operands' types tell.
TypeRef ResultType(BinaryOp op, const TypeRef& a, const TypeRef& b)
{
    // Tested ahead of the operand types, so a comparison is Boolean even when one side is unknown
    // or a Variant.
    if (IsComparison(op) || op == BinaryOp::In)
        return BasicType(TypeKind::Boolean);
    // One side that is unknown or a Variant leaves the result unknown. From here on both pointers
    // are non-null.
    if (!a || !b || a->kind == TypeKind::Variant || b->kind == TypeKind::Variant)
        return {};
    // A Set on one side is enough. A bracket list is typed as Array, so adding it to a set still
    // gives a Set.
    if (IsKind(a, TypeKind::Set) || IsKind(b, TypeKind::Set))
        return BasicType(TypeKind::Set);
    switch (op) {
    case BinaryOp::Add:
        if (IsText(a) && IsText(b))
            return BasicType(TypeKind::String);
        // An addition that is not text with text follows the same date and number rules as a
        // subtraction.
        [[fallthrough]];
    case BinaryOp::Subtract:
        // Applies when exactly one side is a date: date + 1 and date - 1 are dates, while 5 - date
        // is a Float. With dates on both sides the test fails, and date - date reaches the numeric
        // rule below, which gives Float.
        if (IsKind(a, TypeKind::DateTime) != IsKind(b, TypeKind::DateTime) && IsNumeric(a) && IsNumeric(b))
            return op == BinaryOp::Subtract && IsKind(b, TypeKind::DateTime) ? BasicType(TypeKind::Float)
                                                                              : BasicType(TypeKind::DateTime);
        [[fallthrough]];
    case BinaryOp::Multiply:
        // 2 * 3 stays Integer; 2 * 1.5 fails here and becomes Float by the next test.
        if (IsKind(a, TypeKind::Integer) && IsKind(b, TypeKind::Integer))
            return BasicType(TypeKind::Integer);
        if (IsNumeric(a) && IsNumeric(b))
            return BasicType(TypeKind::Float);
        return {};
    // Division gives Float even for two Integers: 6 / 3 is a Float. IntDiv is the one that stays
    // Integer, through the default branch.
    case BinaryOp::Divide: return IsNumeric(a) && IsNumeric(b) ? BasicType(TypeKind::Float) : TypeRef{};
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor:
        if (IsKind(a, TypeKind::Boolean) && IsKind(b, TypeKind::Boolean))
            return BasicType(TypeKind::Boolean);
        // Two Booleans were handled above; what is left shares the rule of IntDiv, Mod, Shl and
        // Shr, where two Integers give an Integer and other pairs stay unknown.
        [[fallthrough]];
    default: return IsKind(a, TypeKind::Integer) && IsKind(b, TypeKind::Integer) ? BasicType(TypeKind::Integer) : TypeRef{};
    }
}

// Class names by the convention of the language (TName, EName), for casts
// of classes the engine does not know by name.
bool LooksLikeClass(const QString& name)
{
    // Case matters, so the name must be passed as written, not in upper case: "TPanel" passes,
    // "Total" fails on its second letter, and a lone "T" fails on its length.
    return name.size() > 1 && (name[0] == u'T' || name[0] == u'E') && name[1].isUpper();
}

// For error texts: 2 and 2 give "2", 1 and 3 give "1..3".
QString CountText(size_t min, size_t max)
{
    return min == max ? QString::number(min) : QStringLiteral("%1..%2").arg(min).arg(max);
}

} // namespace

// ---- operators ------------------------------------------------------------------

ExprPtr Parser::MakeBinary(int line, BinaryOp op, ExprPtr left, ExprPtr right)
{
    // Has to come before the next line, which moves both operands away and leaves the pointers
    // empty.
    TypeRef type = ResultType(op, left->Type(), right->Type());
    auto e = std::make_unique<BinaryExpr>(line, op, std::move(left), std::move(right));
    e->SetType(std::move(type));
    return e;
}

// Takes at most one comparison, and comparisons bind loosest. So x = 1 or y = 2 is read as x = (1
// or y), and the second = is left to the caller; conditions joined with "or" or "and" need
// parentheses around each comparison.
ExprPtr Parser::ParseExpression()
{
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
    // Taken before Next() so that the node carries the line of the operator, not of its right
    // operand.
    const int line = m_tok.line;
    Next();
    return MakeBinary(line, op, std::move(left), ParseSimple());
}

// Shared loop for the two levels of left-associative operators. The tree so far becomes the left
// operand of the next operator, so 10 - 3 - 2 is (10 - 3) - 2 = 5. The loop ends at the first
// token that operatorOf does not map.
ExprPtr Parser::ParseLevel(ExprPtr (Parser::*operand)(), std::optional<BinaryOp> (*operatorOf)(Tok))
{
    ExprPtr left = (this->*operand)();
    while (const std::optional<BinaryOp> op = operatorOf(m_tok.kind)) {
        const int line = m_tok.line;
        Next();
        left = MakeBinary(line, *op, std::move(left), (this->*operand)());
    }
    return left;
}

ExprPtr Parser::ParseSimple() { return ParseLevel(&Parser::ParseTerm, AddingOperator); }

// "and" sits on this level with the multiplying operators and "or" with the adding ones, so a or b
// and c groups as a or (b and c).
ExprPtr Parser::ParseTerm() { return ParseLevel(&Parser::ParseFactor, MultiplyingOperator); }

ExprPtr Parser::ParseFactor()
{
    NestingGuard guard(*this);
    // A copy, because Next() overwrites m_tok while the line and value of this token are still
    // needed.
    const Token t = m_tok;
    switch (t.kind) {
    case Tok::Integer: Next(); return Constant(t.line, Value::Integer(t.integer));
    case Tok::Float: Next(); return Constant(t.line, Value::Float(t.real));
    case Tok::String: Next(); return Constant(t.line, Value::String(t.text));
    case Tok::Nil: Next(); return Constant(t.line, Value::Object(nullptr));
    // Takes one factor, so not a = b is (not a) = b. The node keeps the operand's type, Boolean or
    // Integer alike.
    case Tok::Not: {
        Next();
        ExprPtr operand = ParseFactor();
        TypeRef type = operand->Type();
        auto e = std::make_unique<UnaryExpr>(t.line, UnaryOp::Not, std::move(operand));
        e->SetType(std::move(type));
        return e;
    }
    case Tok::Plus: Next(); return ParseFactor();
    // The sign applies to one factor: -2 * 3 is (-2) * 3.
    case Tok::Minus: {
        Next();
        ExprPtr operand = ParseFactor();
        if (const Value* c = operand->Constant()) { // fold literals such as -1 (case labels, bounds)
            // Negates in unsigned arithmetic, where overflow is defined: 5 becomes -5, and the
            // smallest 64-bit value wraps to itself instead of overflowing a signed type.
            // Constants of other types fall through to a Negate node.
            if (c->type == ValueType::Integer)
                return Constant(t.line, Value::Integer(qint64(0 - quint64(c->i))));
            if (c->type == ValueType::Float)
                return Constant(t.line, Value::Float(-c->f));
        }
        TypeRef type = operand->Type();
        auto e = std::make_unique<UnaryExpr>(t.line, UnaryOp::Negate, std::move(operand));
        e->SetType(std::move(type));
        return e;
    }
    case Tok::LParen: {
        Next();
        ExprPtr inner = ParseExpression();
        Expect(Tok::RParen);
        // Suffixes may follow the closing parenthesis, as in (a).Name or (s)[1].
        return ParseSuffixes(std::move(inner));
    }
    case Tok::LBracket: return ParseBracket();
    // No left operand has been read at this point, so < cannot be a comparison and must open a
    // reference in angle brackets.
    case Tok::Less: return ParseAngleReference();
    case Tok::Identifier: Next(); return ParseDesignator(t);
    // FailExpected must not return, since there is no value to give back after it.
    default: FailExpected(QStringLiteral("выражение"));
    }
}

// The lexer reads the reference from the offset of the < token, outside the usual flow of tokens.
// Next() then loads what follows it, so m_tok is current again for the caller.
ExprPtr Parser::ParseAngleReference()
{
    const Token at = m_tok;
    QString dataSet, name;
    m_lexer.ReadAngleReference(at.offset, dataSet, name);
    Next();
    // Without a data set the name is a system variable; with one it is a field of that data set.
    if (dataSet.isEmpty()) {
        auto e = std::make_unique<SystemVariableExpr>(at.line, name);
        const QString upper = name.toUpper();
        // These three are typed as Integer, whatever the case they are written in. Other system
        // variables stay untyped here, so their use is not checked against a type.
        if (upper == QLatin1String("PAGE#") || upper == QLatin1String("TOTALPAGES#") || upper == QLatin1String("LINE#"))
            e->SetType(BasicType(TypeKind::Integer));
        return e;
    }
    return std::make_unique<FieldExpr>(at.line, dataSet, name);
}

// Reads a bracket list of single values and ranges: [1, 3..5] gives two elements, the first with
// no last expression, the second with first 3 and last 5. [] gives an empty list.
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
    auto e = std::make_unique<BracketExpr>(line, std::move(elements));
    e->SetType(BasicType(TypeKind::Array));
    return e;
}

// Expects m_tok to be the opening parenthesis, so callers test for it first. () gives an empty
// list, and the closing parenthesis is consumed.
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

// ---- calls ------------------------------------------------------------------------

void Parser::CheckCall(const Procedure& callee, ExprList& args, int line, int column)
{
    // On return args holds exactly one expression for each parameter, whether or not an error was
    // reported; CallExpr is built on that.
    const size_t count = callee.parameters.size();
    // requiredCount leaves out the parameters that have defaults. With 1 required out of 3,
    // passing none or four is an error whose text says "1..3".
    if (args.size() < callee.requiredCount || args.size() > count) {
        Error(line, column, QStringLiteral("неверное число аргументов при вызове '%1': ожидалось %2, передано %3")
                                .arg(callee.name, CountText(callee.requiredCount, count))
                                .arg(args.size()));
        while (args.size() < count) // keep the tree whole; the program does not run
            args.push_back(Constant(line, Value()));
        args.resize(count);
        return;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const Parameter& parameter = callee.parameters[i];
        if (parameter.ByReference()) {
            if (!args[i]->IsLValue()) {
                Error(line, column, QStringLiteral("аргумент %1 процедуры '%2' (var %3) должен быть переменной")
                                        .arg(i + 1)
                                        .arg(callee.name, parameter.name));
                // Skips the type check, so one bad argument does not give two messages.
                continue;
            }
            // Passing the routine's own result variable by reference counts as a use of the
            // result. The slot number means something only within its own frame, hence the test
            // that m_frame is the current procedure.
            if (const auto* local = dynamic_cast<const LocalExpr*>(args[i].get());
                local && m_procedure && m_frame == m_procedure && local->SlotIndex() == m_procedure->resultSlot)
                NoteResultUse(m_procedure);
        }
        if (!Assignable(parameter.type, args[i]->Type()))
            Error(line, column, QStringLiteral("аргумент %1 при вызове '%2': несовместимые типы: %3 и %4")
                                    .arg(i + 1)
                                    .arg(callee.name, TypeText(args[i]->Type()), TypeText(parameter.type)));
    }
    // Left-out trailing arguments become constants with the declared default and type, so nothing
    // about defaults has to be known when the call runs.
    for (size_t i = args.size(); i < count; ++i)
        args.push_back(Constant(line, callee.parameters[i].defaultValue, callee.parameters[i].type));
}

ExprPtr Parser::MakeCall(const Token& name, Procedure* callee, ExprList args)
{
    CheckCall(*callee, args, name.line, name.column);
    return std::make_unique<CallExpr>(name.line, *callee, std::move(args));
}

// Same checks as CheckCall, but for a built-in routine. Left-out optional arguments are not filled
// in: the node gets as many as were written, provided the count is allowed.
ExprPtr Parser::MakeBuiltin(const Token& name, const Builtin& builtin, ExprList args)
{
    const int count = int(args.size());
    if (count < builtin.MinArgs() || count > builtin.MaxArgs()) {
        Error(name.line, name.column, QStringLiteral("неверное число аргументов при вызове '%1': ожидалось %2, передано %3")
                                          .arg(QLatin1String(builtin.name))
                                          .arg(CountText(size_t(builtin.MinArgs()), size_t(builtin.MaxArgs())))
                                          .arg(count));
        // Brings the list back into the allowed range after the error. For 1..2 arguments, three
        // are cut to two and none is padded to one, so the loop below stays within the arguments
        // the builtin describes.
        args.resize(size_t(std::min(count, builtin.MaxArgs())));
        while (int(args.size()) < builtin.MinArgs())
            args.push_back(Constant(name.line, Value()));
    }
    for (int i = 0; i < int(args.size()); ++i) {
        if (builtin.IsVar(i)) {
            if (!args[size_t(i)]->IsLValue())
                Error(name.line, name.column, QStringLiteral("аргумент %1 при вызове '%2' должен быть переменной")
                                                  .arg(i + 1)
                                                  .arg(QLatin1String(builtin.name)));
            else if (const auto* local = dynamic_cast<const LocalExpr*>(args[size_t(i)].get());
                     local && m_procedure && m_frame == m_procedure && local->SlotIndex() == m_procedure->resultSlot)
                NoteResultUse(m_procedure);
        }
        // An empty text means the type is accepted; otherwise it names what was expected, for the
        // message.
        const QString expected = ExpectedArgument(builtin, i, args[size_t(i)]->Type());
        if (!expected.isEmpty())
            Error(name.line, name.column, QStringLiteral("аргумент %1 при вызове '%2': ожидается %3, передано %4")
                                              .arg(i + 1)
                                              .arg(QLatin1String(builtin.name), expected,
                                                   TypeText(args[size_t(i)]->Type())));
    }
    // Succ, Pred, Abs, Sqr, Min and Max give what they are given.
    TypeRef type;
    // A Variant result can be narrowed from the arguments. This must happen before args is moved
    // into the node.
    if (builtin.result == TypeKind::Variant && !args.empty()) {
        const QString upper = QString::fromLatin1(builtin.name).toUpper();
        if (upper == QLatin1String("SUCC") || upper == QLatin1String("PRED") || upper == QLatin1String("ABS") ||
            upper == QLatin1String("SQR"))
            type = args.front()->Type();
        else if ((upper == QLatin1String("MIN") || upper == QLatin1String("MAX")) && args.size() == 2)
            type = ResultType(BinaryOp::Add, args[0]->Type(), args[1]->Type());
    }
    auto e = std::make_unique<BuiltinExpr>(name.line, builtin, std::move(args));
    if (type)
        e->SetType(std::move(type));
    return e;
}

// A cast takes exactly one value. Depending on the target it becomes a call of a builtin, a
// CastExpr, or just a new static type on the same expression.
ExprPtr Parser::MakeCast(const Token& name, const TypeRef& type, ExprList args)
{
    if (args.size() != 1)
        FailAt(QStringLiteral("приведение к типу %1 ожидает одно значение").arg(name.text), name.line, name.column);
    ExprPtr value = std::move(args.front());
    switch (type->kind) {
    case TypeKind::Integer: // Integer('A'), TMyEnum(2): the ordinal
        // Goes through MakeBuiltin so that the argument gets the checks of an ordinary ORD call.
        // The lambda is there because the expression is move-only and cannot be put in an
        // initializer list. ORD and CHR must be known to FindBuiltin, as the result is
        // dereferenced unchecked.
        return MakeBuiltin(name, *FindBuiltin(QStringLiteral("ORD")), [&] {
            ExprList a;
            a.push_back(std::move(value));
            return a;
        }());
    case TypeKind::Char:
        return MakeBuiltin(name, *FindBuiltin(QStringLiteral("CHR")), [&] {
            ExprList a;
            a.push_back(std::move(value));
            return a;
        }());
    case TypeKind::Object: return std::make_unique<CastExpr>(name.line, name.text, std::move(value));
    // No node is added for the other kinds: the same expression is returned and only its static
    // type changes.
    default: value->SetType(type); return value;
    }
}

// ---- names ------------------------------------------------------------------------

ExprPtr Parser::ParseDesignator(const Token& name) { return ParseSuffixes(ParseBase(name)); }

ExprPtr Parser::ParseBase(const Token& name)
{
    // Both notes describe the designator being read, so they are emptied before each one.
    // ParseBaseOutsideWith fills them when the name is a variable of a scope.
    m_designatorResultOf = nullptr;
    m_designatorSymbol = nullptr;
    if (!m_with.empty())
        return ParseWithName(name);
    return ParseBaseOutsideWith(name);
}

ExprPtr Parser::ParseWithName(const Token& name)
{
    // Innermost first: objects are asked when the statement runs, a record
    // answers now whether it has the field.
    std::vector<int> objectSlots;
    ExprPtr recordField;
    for (auto subject = m_with.rbegin(); subject != m_with.rend(); ++subject) {
        // A subject without a type is an object, known by the slot that holds it; one with a type
        // is a record.
        if (!subject->type) {
            objectSlots.push_back(subject->slot);
            continue;
        }
        // A record that has the field ends the search, so subjects further out are not considered.
        // With a record inside an object, the record's field is the answer; with an object inside
        // the record, the object is asked first and the field is the fallback.
        const int field = subject->type->record->Find(name.upper);
        if (field >= 0) {
            recordField = std::make_unique<RecordFieldExpr>(
                name.line, std::make_unique<LocalExpr>(name.line, subject->slot, subject->type), field,
                subject->type->record->fields[size_t(field)].type);
            break;
        }
    }
    // No object stands in front of the answer, so the name is settled now and needs no lookup when
    // the script runs.
    if (objectSlots.empty())
        return recordField ? std::move(recordField) : ParseBaseOutsideWith(name);
    // The arguments are read twice: once for the with-object's method, once
    // for whatever the name means outside.
    const bool hasArgs = m_tok.kind == Tok::LParen && !recordField;
    ExprList args;
    if (hasArgs) {
        // Both have to be saved: m_tok is already read ahead of the lexer's position. Restoring
        // them lets ParseBaseOutsideWith read the same parentheses again and build its own nodes,
        // as one tree cannot be owned by two parents.
        const Lexer lexer = m_lexer;
        const Token token = m_tok;
        args = ParseArguments();
        m_lexer = lexer;
        m_tok = token;
    }
    ExprPtr fallback;
    if (recordField) {
        fallback = std::move(recordField);
    } else {
        // The name's meaning outside; its arguments still see the with-objects.
        fallback = ParseBaseOutsideWith(name);
        // Matches when the outside meaning is itself a fresh DeferredExpr. If the name was found,
        // no entry has this address and nothing changes.
        for (PendingIdent& pending : m_pending)
            if (pending.expr == fallback.get())
                pending.insideWith = true; // it may well be a member: no error when nothing else has it
    }
    // A plain variable, for one, leaves the parentheses unread. They are read once more and thrown
    // away to move past them; the with-member keeps the copy in args.
    if (hasArgs && m_tok.kind == Tok::LParen) // the outside meaning took no arguments
        ParseArguments();
    // The name may turn out to be a member of an object, so it can no longer be taken for the
    // variable found outside.
    m_designatorSymbol = nullptr;
    return std::make_unique<WithMemberExpr>(name.line, name.text, std::move(objectSlots), std::move(fallback),
                                            std::move(args), hasArgs);
}

// The order of the lookups is the rule of precedence: scopes, program globals, procedures,
// builtins, fixed names, constants of the environment, classes, type names. A name declared in the
// script thus hides a builtin or even True. What is found nowhere is deferred.
ExprPtr Parser::ParseBaseOutsideWith(const Token& name)
{
    const bool call = m_tok.kind == Tok::LParen;
    int level = 0;
    Procedure* frame = nullptr;
    if (const Symbol* symbol = FindSymbol(name.upper, &level, &frame)) {
        switch (symbol->kind) {
        case Symbol::Kind::Variable: {
            m_designatorSymbol = symbol;
            // For a result variable this keeps the routine it belongs to, which may be an
            // enclosing one.
            m_designatorResultOf = symbol->result ? frame : nullptr;
            // A variable of the current level is reached by slot alone; one of an enclosing
            // routine also needs its level.
            if (level == m_scopes.back().level)
                return std::make_unique<LocalExpr>(name.line, symbol->slot, symbol->type);
            return std::make_unique<OuterLocalExpr>(name.line, level, symbol->slot, symbol->type);
        }
        case Symbol::Kind::Constant: return Constant(name.line, symbol->value, symbol->type);
        case Symbol::Kind::Type:
            if (!call)
                FailAt(QStringLiteral("тип '%1' не является значением").arg(name.text), name.line, name.column);
            return MakeCast(name, symbol->type, ParseArguments());
        // A routine's name without parentheses is a call with no arguments, so missing required
        // ones are reported by CheckCall.
        case Symbol::Kind::Routine: return MakeCall(name, symbol->routine, call ? ParseArguments() : ExprList{});
        }
    }
    const auto global = m_program->globals.constFind(name.upper);
    if (global != m_program->globals.cend()) {
        switch (global->kind) {
        case GlobalSymbol::Kind::Variable: return std::make_unique<GlobalExpr>(name.line, global->slot, global->type);
        case GlobalSymbol::Kind::Constant: return Constant(name.line, global->value, global->type);
        case GlobalSymbol::Kind::Type:
            if (!call)
                FailAt(QStringLiteral("тип '%1' не является значением").arg(name.text), name.line, name.column);
            return MakeCast(name, global->type, ParseArguments());
        }
    }
    if (Procedure* callee = m_program->procedures.value(name.upper))
        return MakeCall(name, callee, call ? ParseArguments() : ExprList{});
    if (const Builtin* builtin = FindBuiltin(name.upper))
        return MakeBuiltin(name, *builtin, call ? ParseArguments() : ExprList{});
    if (name.upper == QLatin1String("TRUE") || name.upper == QLatin1String("FALSE"))
        return Constant(name.line, Value::Boolean(name.upper == QLatin1String("TRUE")));
    if (name.upper == QLatin1String("NULL") || name.upper == QLatin1String("UNASSIGNED"))
        return Constant(name.line, Value());
    if (name.upper == QLatin1String("RANDSEED"))
        return std::make_unique<RandSeedExpr>(name.line);
    if (const Value* constant = m_environment.FindConstant(name.upper))
        return Constant(name.line, *constant, BasicType(TypeKind::Integer));
    // Three outcomes: TName(x) is a cast, TName.Create makes an object, and a bare class name goes
    // on to the deferred case below.
    if (IsClassName(name.upper)) {
        if (call)
            return MakeCast(name, ClassType(name.upper, name.text), ParseArguments());
        if (m_tok.kind == Tok::Dot) {
            Next();
            const Token create = m_tok;
            if (create.upper != QLatin1String("CREATE"))
                FailExpected(QStringLiteral("'Create'"));
            Next();
            ExprList args = m_tok.kind == Tok::LParen ? ParseArguments() : ExprList{};
            // Knowing a class by name is not enough to create it: this second test picks those a
            // script may construct.
            if (!ScriptObjects::IsClass(name.upper))
                FailAt(QStringLiteral("объекты класса %1 сценарий создавать не может").arg(name.text), name.line,
                       name.column);
            // An exception class takes exactly one argument, the others none.
            if (FindExceptionClass(name.upper) ? args.size() != 1 : !args.empty())
                FailAt(QStringLiteral("неверное число аргументов при вызове '%1.Create'").arg(name.text), create.line,
                       create.column);
            return std::make_unique<ConstructExpr>(name.line, name.text, std::move(args));
        }
    }
    // Type names count only in front of a parenthesis. Alone, such a name can still be something
    // else and is deferred.
    if (call) {
        if (const TypeSpec* type = FindTypeName(name.upper))
            return MakeCast(name, MakeType(*type), ParseArguments());
    }
    // A routine declared further down, a class of the host, or a named object of the report.
    ExprList args = call ? ParseArguments() : ExprList{};
    auto deferred = std::make_unique<DeferredExpr>(name.line, name.text, std::move(args), call);
    m_pending.push_back(PendingIdent{deferred.get(), name.line, name.column, false});
    // The node is given the address of the entry's pointer so that the entry can be emptied if the
    // node is dropped. m_pending must therefore keep the addresses of its elements when it grows.
    deferred->Watch(&m_pending.back().expr);
    return deferred;
}

// Wraps base once for each suffix, from left to right, until the token is neither a dot nor an
// opening bracket. In a.b[1].c the outermost node is the one for c.
ExprPtr Parser::ParseSuffixes(ExprPtr base)
{
    for (;;) {
        if (m_tok.kind == Tok::Dot) {
            Next();
            const Token member = m_tok;
            // A token that is not an identifier still passes if it has upper-case text, so a word
            // the lexer treats specially can serve as a member name after a dot.
            if (member.kind != Tok::Identifier && member.upper.isEmpty())
                FailExpected(Describe(Tok::Identifier));
            Next();
            m_designatorSymbol = nullptr;
            const TypeRef type = base->Type();
            // With a known record type the field is found now and a wrong name is an error.
            // Brackets after it are left to the next round, which indexes the field's value.
            if (type && type->kind == TypeKind::Record) {
                const int field = type->record->Find(member.upper);
                if (field < 0)
                    FailAt(QStringLiteral("у записи %1 нет поля '%2'").arg(TypeText(type), member.text), member.line,
                           member.column);
                base = std::make_unique<RecordFieldExpr>(member.line, std::move(base), field,
                                                         type->record->fields[size_t(field)].type);
                continue;
            }
            // For other bases, member and indexes form one node: obj.Cells[1, 2] becomes a single
            // IndexedMemberExpr with two indexes, not an index applied to the value of obj.Cells.
            if (m_tok.kind == Tok::LBracket) {
                Next();
                ExprList indexes;
                for (;;) {
                    indexes.push_back(ParseExpression());
                    if (m_tok.kind != Tok::Comma)
                        break;
                    Next();
                }
                Expect(Tok::RBracket);
                base = std::make_unique<IndexedMemberExpr>(member.line, std::move(base), member.text, std::move(indexes));
                continue;
            }
            const bool hasArgs = m_tok.kind == Tok::LParen;
            ExprList args = hasArgs ? ParseArguments() : ExprList{};
            base = std::make_unique<MemberExpr>(member.line, std::move(base), member.text, std::move(args), hasArgs);
        } else if (m_tok.kind == Tok::LBracket) {
            const int line = m_tok.line;
            Next();
            // a[1, 2] builds the same nesting as a[1][2]: the element for 1 becomes the base of
            // the index 2.
            for (;;) {
                m_designatorSymbol = nullptr;
                TypeRef element;
                // Worked out before base is moved into the new node. An array without a known
                // element type gives Variant, a String gives Char, and anything else leaves the
                // type unknown.
                if (const TypeRef& type = base->Type()) {
                    if (type->kind == TypeKind::Array)
                        element = type->element ? type->element : BasicType(TypeKind::Variant);
                    else if (type->kind == TypeKind::String)
                        element = BasicType(TypeKind::Char);
                }
                base = std::make_unique<IndexExpr>(line, std::move(base), ParseExpression());
                base->SetType(std::move(element));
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

// Settles the names that were unknown when read. Procedures of the script come first, then casts,
// then named objects; what remains outside a "with" is an error. Each deferred node stays in the
// tree and receives its meaning through Resolve.
void Parser::ResolvePending()
{
    for (const PendingIdent& pending : m_pending) {
        if (!pending.expr)
            continue; // dropped while reading
        DeferredExpr& expr = *pending.expr;
        // Ends the link to the entry before the list is cleared, or the node would keep an address
        // that no longer exists.
        expr.Watch(nullptr);
        const QString& name = expr.Name();
        const QString upper = name.toUpper();
        // A token made up from the saved position, so that errors about the arguments point to
        // where the name was used.
        Token at;
        at.text = name;
        at.upper = upper;
        at.line = pending.line;
        at.column = pending.column;
        if (Procedure* callee = m_program->procedures.value(upper)) {
            expr.Resolve(MakeCall(at, callee, std::move(expr.Args())));
            continue;
        }
        // One argument and a name in the style of a class is taken as a cast. Procedures were
        // tried before, so one declared with such a name wins.
        if (expr.HasArgs() && expr.Args().size() == 1 && LooksLikeClass(name)) {
            expr.Resolve(std::make_unique<CastExpr>(pending.line, name, std::move(expr.Args().front())));
            continue;
        }
        // Inside a "with" the name is accepted even when the report has no such object, since a
        // with-object may have it as a member when the script runs.
        if (!expr.HasArgs() && (pending.insideWith || m_environment.IsReportObject(name))) {
            expr.Resolve(std::make_unique<NamedObjectExpr>(pending.line, name));
            continue;
        }
        if (!pending.insideWith)
            Error(pending.line, pending.column, QStringLiteral("неизвестный идентификатор '%1'").arg(name));
        // Reached only when no with-object has the name either.
        expr.Resolve(std::make_unique<WithMemberExpr>(pending.line, name, std::vector<int>{}, nullptr, ExprList{}, false));
    }
    m_pending.clear();
}

} // namespace pscript
