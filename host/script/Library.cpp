/*
 * Holds the core routines of the script library, the lookup that joins them with the tables of the
 * other parts, and the checks on arguments. The parameter letters of a Builtin drive both checks:
 * ExpectedArgument compares static types, and CheckArgument tests or converts a value before the
 * call. The routines here rely on that and read the fields of their arguments directly, so a
 * routine, its letters in the table and the cases of CheckArgument must change together.
 */
#include "host/script/Library.h"
#include "host/script/LibrarySupport.h"
#include "host/script/ScriptObjects.h"
#include <QHash>
#include <cmath>

namespace pscript {

// ---- signatures --------------------------------------------------------------

namespace {

// The letters of the parameters, without the '&' marks.
struct Letters {
    // Room for 16 parameters; Parse stops there, and letters beyond are ignored.
    char kinds[16] = {};
    bool var[16] = {};
    int count = 0;
    // The position of the last required letter, counted from one, which is the least number of
    // arguments.
    int required = 0;
};

Letters Parse(const char* params)
{
    Letters l;
    bool byReference = false;
    for (const char* p = params; *p && l.count < 16; ++p) {
        if (*p == '&') {
            byReference = true;
            continue;
        }
        const bool optional = *p >= 'a' && *p <= 'z';
        l.kinds[l.count] = optional ? char(*p - 'a' + 'A') : *p;
        l.var[l.count] = byReference;
        ++l.count;
        // Set to the position and not counted up, so an optional letter standing before a required
        // one would count as required.
        if (!optional)
            l.required = l.count;
        // The '&' mark holds for one letter only.
        byReference = false;
    }
    return l;
}

// The index is zero-based, while the message counts arguments from one.
[[noreturn]] void WrongArgument(int i, const QString& expected, const Value& given)
{
    throw ERuntimeFault(QStringLiteral("аргумент %1: ожидается %2, передано %3").arg(i + 1).arg(expected, TypeName(given.type)),
                        exc::EVariantError);
}

} // namespace

int Builtin::MinArgs() const { return Parse(params).required; }
int Builtin::MaxArgs() const { return Parse(params).count; }

char Builtin::Kind(int i) const
{
    const Letters l = Parse(params);
    // An index past the last parameter is answered with 'V', which accepts anything. Surplus
    // arguments therefore have to be caught through MaxArgs.
    return i < l.count ? l.kinds[i] : 'V';
}

bool Builtin::IsVar(int i) const
{
    const Letters l = Parse(params);
    return i < l.count && l.var[i];
}

// Returns the value unchanged, returns a converted one, or raises a fault naming the argument.
// WrongArgument never returns, so the cases that end with it do not run into the next one.
Value CheckArgument(char kind, int i, Value value)
{
    try {
        switch (kind) {
        case 'S':
            if (value.type == ValueType::String)
                return value;
            // Compound values are refused before the conversion; numbers and other simple values
            // go on to ToString.
            if (value.type == ValueType::Array || value.type == ValueType::Set || value.type == ValueType::Record ||
                value.type == ValueType::Object)
                WrongArgument(i, QStringLiteral("String"), value);
            return Value::String(ToString(value));
        case 'C':
            // A character has no value type of its own: it is a string of exactly one QChar, so an
            // empty string is refused as well.
            if (value.type != ValueType::String || value.s.size() != 1)
                WrongArgument(i, QStringLiteral("Char"), value);
            return value;
        case 'I':
            if (value.type == ValueType::Integer)
                return value;
            // Text is parsed as an integer, but a Float is refused and not rounded.
            if (value.type == ValueType::String)
                return Value::Integer(ToInteger(value));
            WrongArgument(i, QStringLiteral("Integer"), value);
        case 'N':
        case 'D':
            if (value.IsNumber())
                return value;
            if (value.type == ValueType::String)
                return Value::Float(ToFloat(value));
            WrongArgument(i, QStringLiteral("число"), value);
        case 'B': return Value::Boolean(ToBoolean(value));
        case 'L':
            // The size test matters to Ord, Succ and Pred: Step reads s[0] without looking at the
            // length.
            if (value.type == ValueType::Integer || value.type == ValueType::Boolean ||
                (value.type == ValueType::String && value.s.size() == 1))
                return value;
            WrongArgument(i, QStringLiteral("порядковое значение"), value);
        case 'A':
            if (value.type == ValueType::Array)
                return value;
            WrongArgument(i, QStringLiteral("массив"), value);
        case 'Z':
            if (value.type == ValueType::Array || value.type == ValueType::String)
                return value;
            WrongArgument(i, QStringLiteral("строка или массив"), value);
        case 'T':
            if (value.type == ValueType::Set || value.type == ValueType::Array || value.type == ValueType::Empty ||
                value.type == ValueType::Integer)
                return value;
            WrongArgument(i, QStringLiteral("множество"), value);
        case 'O':
            // An Empty value passes as nil does, so a routine taking an object must be ready for
            // none.
            if (value.type == ValueType::Object || value.type == ValueType::Empty)
                return value;
            WrongArgument(i, QStringLiteral("объект"), value);
        default: return value;
        }
    } catch (const EBudgetFault&) {
        // Handlers are tried in order. If the one below took a budget fault, it would be replaced
        // by a plain ERuntimeFault, so this one has to stay first.
        throw;
    } catch (const ERuntimeFault& fault) {
        // Faults from WrongArgument already name the argument and pass as they are; those from the
        // conversions get the prefix here and keep their class. The test relies on the wording
        // used in WrongArgument.
        if (fault.Message().startsWith(QStringLiteral("аргумент ")))
            throw;
        throw ERuntimeFault(QStringLiteral("аргумент %1: %2").arg(i + 1).arg(fault.Message()), fault.Class());
    }
}

QString ExpectedArgument(const Builtin& builtin, int i, const TypeRef& type)
{
    // With no type known, or a Variant, nothing can be said before the run, and the decision is
    // left to CheckArgument.
    if (!type || type->kind == TypeKind::Variant)
        return {};
    const TypeKind k = type->kind;
    const bool number = k == TypeKind::Integer || k == TypeKind::Float || k == TypeKind::DateTime;
    switch (builtin.Kind(i)) {
    // Stricter than the check at run time: an Integer expression is reported here, although
    // CheckArgument would turn the number into text.
    case 'S': return k == TypeKind::String || k == TypeKind::Char ? QString() : QStringLiteral("String");
    // A String passes because its length is known only at run time, where CheckArgument requires
    // one character.
    case 'C': return k == TypeKind::Char || k == TypeKind::String ? QString() : QStringLiteral("Char");
    case 'I': return k == TypeKind::Integer ? QString() : QStringLiteral("Integer");
    case 'N':
    case 'D': return number ? QString() : QStringLiteral("число");
    case 'B': return k == TypeKind::Boolean ? QString() : QStringLiteral("Boolean");
    case 'L': return type->IsOrdinal() ? QString() : QStringLiteral("порядковое значение");
    case 'A': return k == TypeKind::Array ? QString() : QStringLiteral("массив");
    case 'Z':
        return k == TypeKind::Array || k == TypeKind::String || k == TypeKind::Char ? QString()
                                                                                     : QStringLiteral("строка или массив");
    case 'T': return k == TypeKind::Set || k == TypeKind::Array ? QString() : QStringLiteral("множество");
    case 'O': return k == TypeKind::Object ? QString() : QStringLiteral("объект");
    default: return {};
    }
}

// ---- arrays, ordinals, variants and objects -------------------------------------

namespace {

// Z: a string or an array.
Value fnLength(Machine&, Value* a, int)
{
    return Value::Integer(a[0].type == ValueType::Array ? qint64(a[0].Arr().Size()) : qint64(a[0].s.size()));
}

Value fnHigh(Machine&, Value* a, int)
{
    // An array with low bound 0 and no elements gives -1, and an empty string gives 0 against a
    // Low of 1, so a loop from Low to High does not run on either.
    return Value::Integer(a[0].type == ValueType::Array ? a[0].Arr().low + qint64(a[0].Arr().Size()) - 1
                                                        : qint64(a[0].s.size()));
}

Value fnLow(Machine&, Value* a, int) { return Value::Integer(a[0].type == ValueType::Array ? a[0].Arr().low : 1); }

Value fnOrd(Machine&, Value* a, int) { return Value::Integer(Ordinal(a[0])); }

Value CharOf(qint64 code)
{
    // One QChar holds one UTF-16 unit, and a larger code would be cut off by the cast below.
    if (code < 0 || code > 0xFFFF)
        throw ERuntimeFault(QStringLiteral("код символа %1 вне диапазона 0..65535").arg(code), exc::ERangeError);
    return Value::String(QString(QChar(char16_t(code))));
}

Value fnChr(Machine&, Value* a, int) { return CharOf(a[0].i); }

// Succ and Pred keep the kind of their argument: a character stays a character.
Value Step(const Value& v, qint64 by)
{
    switch (v.type) {
    // Going through CharOf applies its range check, so Succ of character 65535 raises ERangeError.
    case ValueType::String: return CharOf(qint64(v.s[0].unicode()) + by);
    case ValueType::Boolean: {
        // Succ(True) makes 2 and Pred(False) makes -1; both are refused.
        const qint64 next = (v.b ? 1 : 0) + by;
        if (next < 0 || next > 1)
            throw ERuntimeFault(QStringLiteral("значение вне диапазона Boolean"), exc::ERangeError);
        return Value::Boolean(next == 1);
    }
    // Added as unsigned because signed overflow is undefined in C++; Succ of the largest integer
    // wraps to the smallest.
    default: return Value::Integer(qint64(quint64(v.i) + quint64(by)));
    }
}

Value fnSucc(Machine&, Value* a, int) { return Step(a[0], 1); }
Value fnPred(Machine&, Value* a, int) { return Step(a[0], -1); }
Value fnUpCase(Machine&, Value* a, int)
{
    return Value::String(QString(a[0].s[0].toUpper()));
}

Value fnVarIsNull(Machine&, Value* a, int) { return Value::Boolean(a[0].type == ValueType::Empty); }
Value fnVarToStr(Machine&, Value* a, int) { return Value::String(ToString(a[0])); }
Value fnAssigned(Machine&, Value* a, int) { return Value::Boolean(!a[0].IsNil()); }

Value fnFreeAndNil(Machine& m, Value* a, int)
{
    // With no object there is nothing to free, and the variable is simply set to nil. A fault is
    // raised when there is no object store or it declines to free the object; the variable then
    // keeps its value, because the assignment comes last.
    if (QObject* object = a[0].obj.data())
        if (!m.objects || !m.objects->Free(object))
            throw ERuntimeFault(QStringLiteral("объект принадлежит отчёту: сценарий не может его освободить"),
                                exc::EInvalidCast);
    a[0] = Value::Object(nullptr);
    return {};
}

// The message of the error an except block is handling.
Value fnExceptionMessage(Machine& m, Value*, int) { return Value::String(m.handledMessage); }

// Succ and Pred are declared Variant because their result takes the kind of the argument.
// FreeAndNil needs the '&' for its nil to reach the caller's variable.
const Builtin kCoreBuiltins[] = {
    {"Length", "Z", TypeKind::Integer, fnLength},
    {"High", "Z", TypeKind::Integer, fnHigh},
    {"Low", "Z", TypeKind::Integer, fnLow},
    {"Ord", "L", TypeKind::Integer, fnOrd},
    {"Chr", "I", TypeKind::Char, fnChr},
    {"Succ", "L", TypeKind::Variant, fnSucc},
    {"Pred", "L", TypeKind::Variant, fnPred},
    {"UpCase", "C", TypeKind::Char, fnUpCase},
    {"VarIsNull", "V", TypeKind::Boolean, fnVarIsNull},
    {"VarIsEmpty", "V", TypeKind::Boolean, fnVarIsNull},
    {"VarToStr", "V", TypeKind::String, fnVarToStr},
    {"Assigned", "V", TypeKind::Boolean, fnAssigned},
    {"FreeAndNil", "&O", TypeKind::Variant, fnFreeAndNil},
    {"ExceptionMessage", "", TypeKind::String, fnExceptionMessage},
};

} // namespace

const Builtin* FindBuiltin(const QString& upperName)
{
    static const QHash<QString, const Builtin*> table = [] {
        QHash<QString, const Builtin*> result;
        const BuiltinTable parts[] = {TableOf(kCoreBuiltins), StringBuiltins(), DateBuiltins(), MathBuiltins(),
                                      ConversionBuiltins()};
        for (const BuiltinTable& part : parts)
            for (const Builtin* b = part.begin; b != part.end; ++b)
                result.insert(QString::fromLatin1(b->name).toUpper(), b);
        return result;
    }();
    return table.value(upperName);
}

// ---- shared helpers ------------------------------------------------------------------

QDate ArgDate(const Value& v)
{
    const double days = ToFloat(v);
    // The test for a finite number is needed on its own: a NaN compares false with the limit and
    // would slip past it.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6) // beyond the years 1..9999
        throw ERuntimeFault(QStringLiteral("%1 не является датой").arg(FloatToText(days)), exc::EConvertError);
    return DaysToDateTime(days).date();
}

qint64 CheckedInteger(double value)
{
    // Casting a double outside the range of qint64 is undefined, so the limit sits a little below
    // 2^63, about 9.223e18. The cast then drops the fraction towards zero, -2.7 giving -2; a
    // caller that wants rounding must round first.
    if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18)
        throw ERuntimeFault(QStringLiteral("число %1 вне диапазона целых").arg(FloatToText(value)), exc::EInvalidOp);
    return qint64(value);
}

} // namespace pscript
