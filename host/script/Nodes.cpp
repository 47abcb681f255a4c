/*
 * Runs script expressions by walking their tree: Eval returns a node's value, and Assign stores
 * into the nodes that can be targets. Machine carries the shared state, such as the current frame,
 * the call depth and the memory budget. For a script call, CallExpr prepares the arguments,
 * Machine::Invoke moves them into a frame and runs the body, and CallExpr assigns by-reference
 * results back. Operators choose a branch by the types of both operands and raise a fault when no
 * branch fits. Joined strings and built-in results are reported to the memory budget.
 */
#include "host/script/Nodes.h"
#include "host/core/ScriptInterface.h"
#include "host/script/Library.h"
#include "host/script/ScriptMessages.h"
#include "host/script/ScriptLists.h"
#include "host/script/ScriptObjects.h"
#include <cmath>
#include <memory>

namespace pscript {

namespace {

// Limits one range inside brackets, not the whole list. A range over all 16-bit character codes,
// 0..65535, still fits.
constexpr qint64 kMaxBracketElements = 65536;

[[noreturn]] void Incompatible(const Value& a, const Value& b)
{
    throw ERuntimeFault(QStringLiteral("несовместимые типы: %1 и %2").arg(TypeName(a.type), TypeName(b.type)),
                        exc::EVariantError);
}

// The fault class follows the operator and not the operands: div and mod raise EDivByZero, while /
// raises EZeroDivide even for two integers.
[[noreturn]] void DivisionByZero(bool integer)
{
    throw ERuntimeFault(QStringLiteral("деление на ноль"), integer ? exc::EDivByZero : exc::EZeroDivide);
}

// High below low stands for an empty array: one that starts at 0 and has no elements arrives here
// with high = -1.
[[noreturn]] void IndexOutOfRange(qint64 index, qint64 low, qint64 high)
{
    throw ERuntimeFault(high < low ? QStringLiteral("индекс %1: массив пуст").arg(index)
                                   : QStringLiteral("индекс %1 вне диапазона %2..%3").arg(index).arg(low).arg(high),
                        exc::ERangeError);
}

bool IsSetLike(const Value& v) { return v.type == ValueType::Set; }

// The position in S of the character S[Index] (from 1).
qsizetype CharIndex(const Value& s, const Value& index)
{
    const qint64 i = ToInteger(index);
    // Checked before the shift to Qt's zero-based positions: a string of 3 characters accepts 1..3
    // and gives 0..2.
    if (i < 1 || i > s.s.size())
        IndexOutOfRange(i, 1, s.s.size());
    return qsizetype(i - 1);
}

// The branches run from the most specific pair to the most general: two integers, a set on either
// side, two booleans, then numbers. An operator that a branch does not define leaves its switch
// and may still match a later branch; what matches none ends in Incompatible.
Value Arithmetic(BinaryOp op, const Value& a, const Value& b)
{
    if (a.type == ValueType::Integer && b.type == ValueType::Integer) {
        const auto x = quint64(a.i), y = quint64(b.i); // wrap instead of overflowing
        switch (op) {
        case BinaryOp::Add: return Value::Integer(qint64(x + y));
        case BinaryOp::Subtract: return Value::Integer(qint64(x - y));
        case BinaryOp::Multiply: return Value::Integer(qint64(x * y));
        case BinaryOp::Divide:
            if (b.i == 0)
                DivisionByZero(false);
            // The / operator gives a float even for two integers: 7 / 2 is 3.5.
            return Value::Float(double(a.i) / double(b.i));
        case BinaryOp::IntDiv:
        case BinaryOp::Mod:
            if (b.i == 0)
                DivisionByZero(true);
            // The lowest integer divided by -1 does not fit 64 bits and is undefined in C++. The
            // unsigned negation wraps instead, and the remainder by -1 is 0 for every integer.
            if (b.i == -1)
                return Value::Integer(op == BinaryOp::Mod ? 0 : qint64(0 - x));
            // C++ division truncates toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
            return Value::Integer(op == BinaryOp::IntDiv ? a.i / b.i : a.i % b.i);
        case BinaryOp::And: return Value::Integer(a.i & b.i);
        case BinaryOp::Or: return Value::Integer(a.i | b.i);
        case BinaryOp::Xor: return Value::Integer(a.i ^ b.i);
        // A C++ shift by 64 or more, or by a negative count, is undefined, so those counts give 0
        // explicitly.
        case BinaryOp::Shl: return Value::Integer(b.i >= 64 || b.i < 0 ? 0 : qint64(x << b.i));
        // The shifted value is unsigned, so zeros come in from the left: -1 shr 1 gives the
        // largest positive integer.
        case BinaryOp::Shr: return Value::Integer(b.i >= 64 || b.i < 0 ? 0 : qint64(x >> b.i));
        default: break;
        }
    }
    // One set is enough to choose this branch; ToSet converts the other operand, for example a
    // bracket list.
    if (IsSetLike(a) || IsSetLike(b)) {
        const SetBits x = ToSet(a), y = ToSet(b);
        switch (op) {
        case BinaryOp::Add: return Value::Set(x | y);
        case BinaryOp::Subtract: return Value::Set(x.Without(y));
        case BinaryOp::Multiply: return Value::Set(x & y);
        default: break;
        }
    }
    // Only xor is handled for booleans, because BinaryExpr::Eval settles and/or with a boolean
    // left side before it gets here.
    if (a.type == ValueType::Boolean && b.type == ValueType::Boolean && op == BinaryOp::Xor)
        return Value::Boolean(a.b != b.b);
    if (a.IsNumber() && b.IsNumber()) {
        const double x = ToFloat(a), y = ToFloat(b);
        // A date moved by a number of days stays a date; the distance between dates is a number.
        const bool date = (a.type == ValueType::DateTime) != (b.type == ValueType::DateTime);
        // Exactly one operand is a date here, and either order works: a date plus 1.5 is a day and
        // a half later.
        if (date && op == BinaryOp::Add)
            return Value::DateTime(x + y);
        // Only a date minus a number stays a date. A number minus a date, and a date minus a date,
        // go on to the plain subtraction and give a float.
        if (date && op == BinaryOp::Subtract && a.type == ValueType::DateTime)
            return Value::DateTime(x - y);
        switch (op) {
        case BinaryOp::Add: return Value::Float(x + y);
        case BinaryOp::Subtract: return Value::Float(x - y);
        case BinaryOp::Multiply: return Value::Float(x * y);
        case BinaryOp::Divide:
            if (y == 0)
                DivisionByZero(false);
            return Value::Float(x / y);
        default: break;
        }
    }
    Incompatible(a, b);
}

Value Concatenate(Machine& m, Value a, const Value& b)
{
    // Joining with an empty string hands back the other operand and makes no new text.
    if (a.s.isEmpty())
        return b;
    if (b.s.isEmpty())
        return a;
    const qsizetype length = a.s.size() + b.s.size();
    CheckStringLength(length);
    if (length < MemoryBudget::kTrackedLength) { // short: grow A's own text when nothing else holds it
        a.s.append(b.s);
        return a;
    }
    // Reserve asks for room without charging, so a text that cannot fit is refused before it is
    // allocated. The charge itself comes from Track below. For 200 + 100 characters this asks for
    // 600 bytes.
    m.memory->Reserve(qint64(length) * qint64(sizeof(QChar)));
    // Reserved exactly: a + b would grow the copy of A to twice what it needs.
    QString text;
    text.reserve(length);
    text.append(a.s);
    text.append(b.s);
    m.memory->Track(text);
    return Value::String(std::move(text));
}

bool Contains(const Value& element, const Value& collection)
{
    // A list is searched in order with ValuesEqual, so the first match ends the search, and an
    // item whose type cannot be compared with the element raises a fault. ValuesEqual calls back
    // here for nested lists.
    if (collection.type == ValueType::Array) {
        for (const Value& item : collection.Arr().Items())
            if (ValuesEqual(element, item))
                return true;
        return false;
    }
    return ToSet(collection).Has(Ordinal(element));
}

// Set comparisons: equality, and <= >= as subset and superset.
bool CompareSets(BinaryOp op, const Value& a, const Value& b)
{
    const SetBits x = ToSet(a), y = ToSet(b);
    switch (op) {
    case BinaryOp::Equal: return x == y;
    case BinaryOp::NotEqual: return !(x == y);
    // Reads as subset: [1] <= [1, 2] is true. The strict forms < and > have no meaning for sets
    // and reach the fault below.
    case BinaryOp::LessEqual: return x.SubsetOf(y);
    case BinaryOp::GreaterEqual: return y.SubsetOf(x);
    default: break;
    }
    throw ERuntimeFault(QStringLiteral("множества сравниваются только через =, <>, <= и >="), exc::EVariantError);
}

// Gives null for a value that is not an object and for objects of other classes; callers then take
// another path or raise their own fault.
ScriptObject* AsScriptObject(const Value& v)
{
    return v.type == ValueType::Object ? qobject_cast<ScriptObject*>(v.obj.data()) : nullptr;
}

QObject* RequireObject(const Value& v, const QString& member)
{
    // An empty value is let through to the nil check below, so an unset variable is reported as
    // nil and not as a wrong type.
    if (v.type != ValueType::Object && v.type != ValueType::Empty)
        throw ERuntimeFault(QStringLiteral("'.%1' применимо только к объекту, а не к значению типа %2")
                                .arg(member, TypeName(v.type)),
                            exc::EInvalidCast);
    QObject* object = v.obj.data();
    if (!object)
        throw ERuntimeFault(QStringLiteral("обращение к '%1' у пустого объекта (nil)").arg(member), exc::EAccessViolation);
    return object;
}

// A script object's indexed property, or its default one for Name "".
const ScriptMember& IndexedMember(ScriptObject& object, const QString& upperName, const QString& name, int count)
{
    const ScriptMember* member = object.FindMember(upperName);
    if (!member || !member->indexed)
        throw ERuntimeFault(name.isEmpty() ? QStringLiteral("у объекта класса %1 нет свойства по умолчанию")
                                                 .arg(QLatin1String(object.ClassName()))
                                           : QStringLiteral("неизвестный идентификатор '%1' у объекта класса %2")
                                                 .arg(name, QLatin1String(object.ClassName())));
    // Get and Put receive the same count, so it is checked here against the member's declared
    // limits before either is called.
    if (count < member->minArgs || count > member->maxArgs)
        throw ERuntimeFault(QStringLiteral("свойству '%1' нужно индексов: %2, передано %3")
                                .arg(name).arg(member->minArgs).arg(count));
    return *member;
}

// Free and Destroy of an object the script made; the report's objects are not the script's to free.
bool IsFree(const MemberName& name)
{
    return name.upper == QLatin1String("FREE") || name.upper == QLatin1String("DESTROY");
}

void FreeObject(Machine& m, QObject* object)
{
    // A missing object list and a refusal by it end in the same fault.
    if (!m.objects || !m.objects->Free(object))
        throw ERuntimeFault(QStringLiteral("объект класса %1 принадлежит отчёту: сценарий не может его освободить")
                                .arg(ScriptClassName(object)),
                            exc::EInvalidCast);
}

} // namespace

// ---- comparisons ----------------------------------------------------------------

int Compare(const Value& a, const Value& b)
{
    // Integers are compared as integers because neighbouring values above 2^53 can become equal as
    // doubles.
    if (a.type == ValueType::Integer && b.type == ValueType::Integer)
        return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    if (a.IsNumber() && b.IsNumber()) {
        const double x = ToFloat(a), y = ToFloat(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.type == ValueType::String && b.type == ValueType::String) {
        const int c = a.s.compare(b.s);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // False sorts before True.
    if (a.type == ValueType::Boolean && b.type == ValueType::Boolean)
        return int(a.b) - int(b.b);
    // A string against a number is compared by numeric value: '10' is greater than 9, although as
    // text '10' sorts before '9'.
    if ((a.type == ValueType::String && b.IsNumber()) || (a.IsNumber() && b.type == ValueType::String)) {
        const double x = ToFloat(a), y = ToFloat(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    Incompatible(a, b);
}

bool ValuesEqual(const Value& a, const Value& b)
{
    // Values of the same type are compared directly. Mixed pairs are handled after the switch,
    // where numbers, nil, sets and numeric strings each have their own rule.
    if (a.type == b.type) {
        switch (a.type) {
        case ValueType::Empty: return true;
        case ValueType::Integer: return a.i == b.i;
        case ValueType::Float:
        case ValueType::DateTime: return a.f == b.f;
        case ValueType::Boolean: return a.b == b.b;
        case ValueType::String: return a.s == b.s;
        case ValueType::Object: return a.obj.data() == b.obj.data();
        case ValueType::Set: return a.Bits() == b.Bits();
        case ValueType::Array: {
            // Bracket lists compare as sets: the same members in any order.
            if (a.heap == b.heap)
                return true;
            // Both directions are needed: every item of [1] is in [1, 2], but not the reverse.
            // Repeats do not matter, so [1, 1, 2] equals [2, 1]. The cost grows with the product
            // of both sizes.
            for (const Value& item : a.Arr().Items())
                if (!Contains(item, b))
                    return false;
            for (const Value& item : b.Arr().Items())
                if (!Contains(item, a))
                    return false;
            return true;
        }
        case ValueType::Record:
            throw ERuntimeFault(QStringLiteral("записи нельзя сравнивать"), exc::EVariantError);
        }
    }
    if (a.IsNumber() && b.IsNumber())
        return ToFloat(a) == ToFloat(b);
    if (a.IsNil() && b.IsNil())
        return true;
    // Two nils were settled above, so an object against nil is simply unequal here instead of a
    // type fault.
    if ((a.type == ValueType::Object && b.IsNil()) || (a.IsNil() && b.type == ValueType::Object))
        return false;
    if (IsSetLike(a) || IsSetLike(b))
        return ToSet(a) == ToSet(b);
    if ((a.type == ValueType::String && b.IsNumber()) || (a.IsNumber() && b.type == ValueType::String))
        return Compare(a, b) == 0;
    Incompatible(a, b);
}

// ---- machine ------------------------------------------------------------------

void Machine::StepBudgetExceeded() const
{
    throw EBudgetFault(QStringLiteral("превышен лимит шагов выполнения (%1): сценарий остановлен").arg(maxSteps));
}

Value Machine::Invoke(const Procedure& callee, Value* args)
{
    // Tested before any state changes, so this fault leaves nothing to undo.
    if (depth >= maxDepth)
        throw EBudgetFault(QStringLiteral("превышена глубина вложенности вызовов (%1)").arg(maxDepth));
    // Charged before the frame is taken, so a budget fault here leaves the caller's state
    // untouched. The release of the same amount is in leave below.
    memory->Charge(callee.frameCharge);
    Value* frame = callee.AcquireFrame();
    const size_t paramCount = callee.parameters.size();
    // Parameters occupy the first slots of the frame, in their declared order. The values are
    // moved, so the caller's buffer no longer holds them until by-reference ones are moved back.
    for (size_t i = 0; i < paramCount; ++i)
        frame[i] = std::move(args[i]);
    Value* const savedLocals = locals;
    // The display holds the current frame for each nesting level. A recursive call replaces the
    // entry of its own level, and the outer call needs it back afterwards.
    Value* const savedDisplay = display[callee.level];
    const Procedure* const savedProcedure = procedure;
    const int savedLine = line;
    locals = frame;
    display[callee.level] = frame;
    procedure = &callee;
    ++depth;
    // Undoes the whole entry, on the normal way out and after a fault alike. It clears the frame,
    // so anything still wanted from it must be moved out before.
    auto leave = [&] {
        locals = savedLocals;
        display[callee.level] = savedDisplay;
        procedure = savedProcedure;
        line = savedLine;
        --depth;
        callee.ReleaseFrame(frame);
        memory->Release(callee.frameCharge);
    };
    try {
        // Initialisers run with the new frame already active, so they can read parameters and the
        // locals set before them. They are inside the try because they can raise like any other
        // expression.
        for (const LocalInit& local : callee.locals)
            frame[local.slot] = local.initializer ? Coerce(local.initializer->Eval(*this), *local.type, memory)
                                                  : DefaultValue(*local.type, memory);
        callee.body->Exec(*this);
    } catch (...) {
        // Must come before leave, while procedure and line still describe the routine that failed
        // and not its caller.
        LocateFault();
        leave();
        throw;
    }
    Value result;
    // A negative resultSlot means that the routine has no result; the caller then gets an empty
    // value.
    if (callee.resultSlot >= 0)
        result = std::move(frame[callee.resultSlot]);
    // Only a normal return gets here, so a routine that raises passes no by-reference values back.
    for (size_t i = 0; i < paramCount; ++i)
        if (callee.parameters[i].ByReference())
            args[i] = std::move(frame[i]);
    leave();
    return result;
}

// Reuses frames kept from earlier calls of the same procedure and allocates only when none is
// free. Three nested calls of one routine therefore hold three frames. The caller owns the
// returned frame and must give it back through ReleaseFrame.
Value* Procedure::AcquireFrame() const
{
    if (m_freeFrames.empty())
        return new Value[size_t(std::max(frameSize, 1))];
    Value* frame = m_freeFrames.back().release();
    m_freeFrames.pop_back();
    return frame;
}

void Procedure::ReleaseFrame(Value* frame) const
{
    // Emptied before it goes back to the pool: otherwise a waiting frame would keep strings,
    // arrays and objects alive, and the next call would find old values in its slots.
    for (int i = 0; i < frameSize; ++i)
        if (frame[i].type != ValueType::Empty) // an empty value holds nothing
            frame[i] = Value();
    m_freeFrames.emplace_back(frame);
}

// ---- expressions ----------------------------------------------------------------

void Expr::Assign(Machine&, Value) const
{
    // The default for nodes that are not targets; variables, indexes and members replace it with
    // their own Assign.
    throw ERuntimeFault(QStringLiteral("выражению нельзя присвоить значение"));
}

Value FieldExpr::Eval(Machine& m) const
{
    // Without a context there are no data sets at all, so the name is reported as unknown.
    if (!m.context)
        throw ERuntimeFault(QStringLiteral("неизвестный набор данных %1").arg(Quoted(m_dataSet)));
    return FromVariant(m.context->FieldValue(m_dataSet, m_field), m.memory);
}

Value SystemVariableExpr::Eval(Machine& m) const
{
    // An invalid variant stands for both a missing context and an unknown name, and one message
    // covers the two.
    const QVariant value = m.context ? m.context->SystemVariable(m_name) : QVariant();
    if (!value.isValid())
        throw ERuntimeFault(QStringLiteral("переменная <%1> неизвестна или доступна только при построении отчёта")
                                .arg(m_name));
    return FromVariant(value, m.memory);
}

Value NamedObjectExpr::Eval(Machine& m) const
{
    QObject* object = m.context ? m.context->FindScriptObject(m_name) : nullptr;
    if (!object)
        throw ERuntimeFault(QStringLiteral("неизвестный идентификатор '%1'").arg(m_name));
    return Value::Object(object);
}

Value UnaryExpr::Eval(Machine& m) const
{
    Value v = m_operand->Eval(m);
    if (m_op == UnaryOp::Negate) {
        // Negation through the unsigned type wraps the lowest integer to itself instead of
        // overflowing.
        if (v.type == ValueType::Integer)
            return Value::Integer(qint64(0 - quint64(v.i)));
        // Only plain floats are negated; a date is neither type and ends in the fault below.
        if (v.type == ValueType::Float)
            return Value::Float(-v.f);
        // The integer 0 serves only to name a second type in the message.
        Incompatible(v, Value::Integer(0));
    }
    if (v.type == ValueType::Boolean)
        return Value::Boolean(!v.b);
    // On an integer, not flips every bit: not 0 is -1.
    if (v.type == ValueType::Integer)
        return Value::Integer(~v.i);
    Incompatible(v, Value::Boolean(false));
}

Value BinaryExpr::Eval(Machine& m) const
{
    Value a = m_left->Eval(m);
    // Only a boolean left side stops early. With integers both sides are evaluated and combined
    // bit by bit in Arithmetic.
    if ((m_op == BinaryOp::And || m_op == BinaryOp::Or) && a.type == ValueType::Boolean) {
        // Boolean and/or stop as soon as the result is known.
        if (m_op == BinaryOp::And ? !a.b : a.b)
            return a;
        return Value::Boolean(ToBoolean(m_right->Eval(m)));
    }
    const Value b = m_right->Eval(m);
    // The left text is moved in, so a temporary held by nothing else can be extended in place.
    if (m_op == BinaryOp::Add && a.type == ValueType::String && b.type == ValueType::String)
        return Concatenate(m, std::move(a), b);
    // Goes before the switch because <= and >= mean subset and superset for sets, which Compare
    // cannot express.
    if (IsComparison(m_op) && (IsSetLike(a) || IsSetLike(b)))
        return Value::Boolean(CompareSets(m_op, a, b));
    switch (m_op) {
    case BinaryOp::Equal: return Value::Boolean(ValuesEqual(a, b));
    case BinaryOp::NotEqual: return Value::Boolean(!ValuesEqual(a, b));
    case BinaryOp::Less: return Value::Boolean(Compare(a, b) < 0);
    case BinaryOp::Greater: return Value::Boolean(Compare(a, b) > 0);
    case BinaryOp::LessEqual: return Value::Boolean(Compare(a, b) <= 0);
    case BinaryOp::GreaterEqual: return Value::Boolean(Compare(a, b) >= 0);
    case BinaryOp::In: return Value::Boolean(Contains(a, b));
    default: return Arithmetic(m_op, a, b);
    }
}

Value BracketExpr::Eval(Machine& m) const
{
    // The result is an array and not a set, so order and repeats are kept until an operator
    // converts it: ['a'..'c', 5] has four elements.
    auto data = std::make_shared<ArrayData>(m.memory);
    for (const Element& element : m_elements) {
        Value first = element.first->Eval(m);
        if (!element.last) {
            data->Append(std::move(first));
            continue;
        }
        const Value last = element.last->Eval(m);
        // The lower bound decides what the range yields. For 'a'..'c' the codes 97..99 are counted
        // through and turned back into one-character strings.
        const bool chars = first.type == ValueType::String;
        const qint64 from = Ordinal(first), to = Ordinal(last);
        // A reversed range such as 5..3 passes this test, and the loop below adds nothing.
        if (to - from >= kMaxBracketElements)
            throw ERuntimeFault(QStringLiteral("слишком большой диапазон %1..%2").arg(from).arg(to), exc::ERangeError);
        for (qint64 v = from; v <= to; ++v)
            data->Append(chars ? Value::String(QString(QChar(char16_t(v)))) : Value::Integer(v));
    }
    return Value::Array(std::move(data));
}

size_t IndexExpr::Position(const ArrayData& array, qint64 index)
{
    // Indexes count from the array's own lower bound: with low = 1 and three elements, index 3 is
    // position 2, and index 4 is refused as outside 1..3.
    const qint64 position = index - array.low;
    if (position < 0 || position >= qint64(array.Size()))
        IndexOutOfRange(index, array.low, array.low + qint64(array.Size()) - 1);
    return size_t(position);
}

Value IndexExpr::Eval(Machine& m) const
{
    const Value base = m_base->Eval(m);
    const Value index = m_index->Eval(m);
    switch (base.type) {
    case ValueType::String: return Value::String(QString(base.s[CharIndex(base, index)]));
    case ValueType::Array: return base.Arr().At(Position(base.Arr(), Ordinal(index)));
    case ValueType::Object:
        if (ScriptObject* object = AsScriptObject(base)) {
            // A script object indexed directly uses its default property, which the empty name
            // asks for.
            Value result = object->Get(IndexedMember(*object, QString(), QString(), 1), &index, 1);
            if (result.type == ValueType::String)
                m.memory->Track(result.s);
            return result;
        }
        break;
    default: break;
    }
    throw ERuntimeFault(QStringLiteral("индексирование невозможно для значения типа %1").arg(TypeName(base.type)),
                        exc::EInvalidCast);
}

void IndexExpr::Assign(Machine& m, Value value) const
{
    Value base = m_base->Eval(m);
    const Value index = m_index->Eval(m);
    switch (base.type) {
    case ValueType::String: {
        const qsizetype at = CharIndex(base, index);
        const QString text = ToString(value);
        // The length of a string must not change through an index, so exactly one character is
        // accepted.
        if (text.size() != 1)
            throw ERuntimeFault(QStringLiteral("элементу строки присваивается не один символ"), exc::EConvertError);
        // Reserve raises while the variable's text is still untouched, before the write below
        // would allocate the copy.
        if (!base.s.isDetached()) // the change copies the shared text
            m.memory->Reserve(MemoryBudget::StringBytes(base));
        base.s[at] = text[0];
        m.memory->Track(base.s);
        // A string is a value, so the changed copy has to be assigned back to its source. For a
        // nested target such as an element of an array this repeats the assignment one level
        // further out.
        m_base->Assign(m, std::move(base));
        return;
    }
    case ValueType::Array: {
        // Arrays are shared: the variable sees the change.  Elements of a
        // typed array keep their type.
        ArrayData& array = base.Arr();
        // The declared type of the base decides whether the value is converted; a base without an
        // element type stores it by CopyForStore.
        const TypeRef& type = m_base->Type();
        Value stored = type && type->kind == TypeKind::Array && type->element
                           ? Coerce(std::move(value), *type->element, m.memory)
                           : CopyForStore(value, m.memory);
        // The value is converted before this line and the index is checked on it, so a failure of
        // either leaves the array unchanged.
        array.Set(Position(array, Ordinal(index)), std::move(stored));
        return;
    }
    case ValueType::Object:
        if (ScriptObject* object = AsScriptObject(base)) {
            // The same default property as in Eval, reached with a single index.
            object->Put(IndexedMember(*object, QString(), QString(), 1), &index, 1, value);
            return;
        }
        break;
    default: break;
    }
    throw ERuntimeFault(QStringLiteral("индексирование невозможно для значения типа %1").arg(TypeName(base.type)),
                        exc::EInvalidCast);
}

MemberExpr::MemberExpr(int line, ExprPtr object, QString name, ExprList args, bool hasArgs)
    : Expr(line), m_object(std::move(object)), m_name{name, name.toUpper()}, m_args(std::move(args)),
      m_hasArgs(hasArgs)
{
}

QObject* MemberExpr::Target(Machine& m) const { return RequireObject(m_object->Eval(m), m_name.text); }

Value MemberExpr::Eval(Machine& m) const
{
    QObject* object = Target(m);
    // Handled ahead of the member lookup, so Free and Destroy without arguments do not depend on
    // the object's own members. Both Free and Free() get here.
    if (m_args.empty() && IsFree(m_name)) {
        FreeObject(m, object);
        return {};
    }
    // Parentheses decide: Name reads a member, while Name() calls it even with no arguments, so an
    // empty argument list alone is not enough to tell.
    if (!m_hasArgs)
        return ReadMember(m.classes, object, m_name, m_cache, m.memory);
    ArgBuffer args(m_args.size());
    // Arguments are evaluated from left to right, after the target object.
    for (size_t i = 0; i < m_args.size(); ++i)
        args.Data()[i] = m_args[i]->Eval(m);
    return CallMember(m.classes, object, m_name, m_cache, args.Data(), int(m_args.size()), m.memory);
}

void MemberExpr::Assign(Machine& m, Value value) const
{
    WriteMember(m.classes, Target(m), m_name, m_cache, value);
}

IndexedMemberExpr::IndexedMemberExpr(int line, ExprPtr object, QString name, ExprList indexes)
    : Expr(line), m_object(std::move(object)), m_name{name, name.toUpper()}, m_indexes(std::move(indexes))
{
}

Value IndexedMemberExpr::Eval(Machine& m) const
{
    const Value target = m_object->Eval(m);
    QObject* object = RequireObject(target, m_name.text);
    ArgBuffer indexes(m_indexes.size());
    for (size_t i = 0; i < m_indexes.size(); ++i)
        indexes.Data()[i] = m_indexes[i]->Eval(m);
    // A script object receives all indexes in one call and handles them itself. For any other
    // object the property is read first and then indexed step by step.
    if (ScriptObject* own = AsScriptObject(target)) {
        Value result = own->Get(IndexedMember(*own, m_name.upper, m_name.text, int(m_indexes.size())),
                                indexes.Data(), int(m_indexes.size()));
        // A property may return a long text, and tracking it counts it against the budget.
        if (result.type == ValueType::String)
            m.memory->Track(result.s);
        return result;
    }
    // A host property holding a list or a string: its value, indexed.
    Value value = ReadMember(m.classes, object, m_name, m_cache, m.memory);
    // Each index goes one level deeper: with [2, 3] the first picks element 2 of the list and the
    // second picks character 3 of that text or element 3 of that inner list.
    for (size_t i = 0; i < m_indexes.size(); ++i) {
        const Value& index = indexes.Data()[i];
        if (value.type == ValueType::Array)
            value = value.Arr().At(IndexExpr::Position(value.Arr(), Ordinal(index)));
        else if (value.type == ValueType::String && ToInteger(index) >= 1 && ToInteger(index) <= value.s.size())
            value = Value::String(QString(value.s[qsizetype(ToInteger(index) - 1)]));
        else
            throw ERuntimeFault(QStringLiteral("свойство '%1' не читается по индексу").arg(m_name.text),
                                exc::EInvalidCast);
    }
    return value;
}

void IndexedMemberExpr::Assign(Machine& m, Value value) const
{
    const Value target = m_object->Eval(m);
    RequireObject(target, m_name.text);
    ScriptObject* own = AsScriptObject(target);
    // Reading by index works for other objects too, but writing is offered only to script objects.
    if (!own)
        throw ERuntimeFault(QStringLiteral("свойству '%1' нельзя присвоить значение по индексу").arg(m_name.text),
                            exc::EInvalidCast);
    ArgBuffer indexes(m_indexes.size());
    for (size_t i = 0; i < m_indexes.size(); ++i)
        indexes.Data()[i] = m_indexes[i]->Eval(m);
    // Found after the indexes were evaluated, because their number is checked against the member's
    // limits.
    const ScriptMember& member = IndexedMember(*own, m_name.upper, m_name.text, int(m_indexes.size()));
    if (!member.writable)
        throw ERuntimeFault(QStringLiteral("свойство '%1' доступно только для чтения").arg(m_name.text));
    own->Put(member, indexes.Data(), int(m_indexes.size()), value);
}

Value RecordFieldExpr::Eval(Machine& m) const
{
    const Value record = m_record->Eval(m);
    if (record.type != ValueType::Record)
        throw ERuntimeFault(QStringLiteral("ожидается запись, а не значение типа %1").arg(TypeName(record.type)),
                            exc::EInvalidCast);
    return record.Rec().At(size_t(m_field));
}

void RecordFieldExpr::Assign(Machine& m, Value value) const
{
    // The record is shared with its variable (records are copied only when
    // stored), so the field changes in place.
    const Value record = m_record->Eval(m);
    if (record.type != ValueType::Record)
        throw ERuntimeFault(QStringLiteral("ожидается запись, а не значение типа %1").arg(TypeName(record.type)),
                            exc::EInvalidCast);
    // The value is converted to the field's declared type first, so a failed conversion leaves the
    // record as it was.
    record.Rec().Set(size_t(m_field), Coerce(std::move(value), *Type(), m.memory));
}

// There is one cache for each subject, because the subjects of nested with statements may be of
// different classes.
WithMemberExpr::WithMemberExpr(int line, QString name, std::vector<int> slots, ExprPtr fallback, ExprList args,
                               bool hasArgs)
    : Expr(line), m_name{name, name.toUpper()}, m_slots(std::move(slots)), m_fallback(std::move(fallback)),
      m_args(std::move(args)), m_hasArgs(hasArgs), m_caches(m_slots.size())
{
}

// Returns the position in m_slots of the first subject that has the member, or -1 when none has.
// The order of m_slots therefore decides which subject wins when several share a name.
int WithMemberExpr::Owner(Machine& m, int argCount) const
{
    for (size_t k = 0; k < m_slots.size(); ++k) {
        const Value& subject = m.locals[m_slots[k]];
        // A nil subject is passed over, so the name can still be found in another subject or in
        // the fallback.
        if (subject.type != ValueType::Object || !subject.obj)
            continue;
        if (HasMember(m.classes, subject.obj.data(), m_name, m_caches[k], argCount))
            return int(k);
    }
    return -1;
}

Value WithMemberExpr::Eval(Machine& m) const
{
    // -1 marks a name without parentheses, which is not the same as 0, a call without arguments.
    const int argCount = m_hasArgs ? int(m_args.size()) : -1;
    const int k = Owner(m, argCount);
    if (k >= 0) {
        QObject* owner = m.locals[m_slots[size_t(k)]].obj.data();
        MemberCache& cache = m_caches[size_t(k)];
        if (!m_hasArgs)
            return ReadMember(m.classes, owner, m_name, cache, m.memory);
        ArgBuffer args(m_args.size());
        for (size_t i = 0; i < m_args.size(); ++i)
            args.Data()[i] = m_args[i]->Eval(m);
        return CallMember(m.classes, owner, m_name, cache, args.Data(), argCount, m.memory);
    }
    // The fallback is used only when no subject has the name. If there is none, the name is
    // unknown.
    if (!m_fallback)
        throw ERuntimeFault(QStringLiteral("неизвестный идентификатор '%1'").arg(m_name.text));
    return m_fallback->Eval(m);
}

void WithMemberExpr::Assign(Machine& m, Value value) const
{
    // A write looks for the owner as a plain name does, with -1 for no arguments.
    const int k = Owner(m, -1);
    if (k >= 0) {
        WriteMember(m.classes, m.locals[m_slots[size_t(k)]].obj.data(), m_name, m_caches[size_t(k)], value);
        return;
    }
    if (!m_fallback)
        throw ERuntimeFault(QStringLiteral("неизвестный идентификатор '%1'").arg(m_name.text));
    // The fallback decides for itself whether it can be assigned to.
    m_fallback->Assign(m, std::move(value));
}

Value CastExpr::Eval(Machine& m) const
{
    const Value value = m_object->Eval(m);
    // Nil can be cast to any class and stays nil, so the class name is not checked for it.
    if (value.IsNil())
        return Value::Object(nullptr);
    if (value.type != ValueType::Object)
        throw ERuntimeFault(QStringLiteral("значение типа %1 нельзя привести к классу %2")
                                .arg(TypeName(value.type), m_className),
                            exc::EInvalidCast);
    // TObject is every object; TStrings, what a string list is declared as.
    const bool any = m_className.compare(QLatin1String("TObject"), Qt::CaseInsensitive) == 0;
    // The name alone is not enough: the object must really be a script string list. Other objects
    // still have to pass IsOfClass.
    const bool strings = m_className.compare(QLatin1String("TStrings"), Qt::CaseInsensitive) == 0 &&
                         qobject_cast<ScriptStringList*>(value.obj.data());
    if (!any && !strings && !IsOfClass(m.classes, value.obj.data(), m_className))
        throw ERuntimeFault(QStringLiteral("объект класса %1 нельзя привести к классу %2")
                                .arg(ScriptClassName(value.obj.data()), m_className),
                            exc::EInvalidCast);
    // A cast only checks; the same object comes back unchanged.
    return value;
}

Value ConstructExpr::Eval(Machine& m) const
{
    ArgBuffer args(m_args.size());
    for (size_t i = 0; i < m_args.size(); ++i)
        args.Data()[i] = m_args[i]->Eval(m);
    // The class name is given in upper case, so its spelling in the script does not matter. A
    // missing object list gives the same null as a class it will not create.
    QObject* object = m.objects ? m.objects->Create(m_className.toUpper(), args.Data(), int(m_args.size())) : nullptr;
    if (!object)
        throw ERuntimeFault(QStringLiteral("объекты класса %1 сценарий создавать не может").arg(m_className));
    return Value::Object(object);
}

Value CallExpr::Eval(Machine& m) const
{
    const auto& params = m_callee->parameters;
    ArgBuffer args(params.size());
    // The argument of an out parameter is not evaluated here: the routine starts with the default
    // value of the declared type. All others are evaluated and converted to the parameter's type
    // before the call.
    for (size_t i = 0; i < params.size(); ++i)
        args.Data()[i] = params[i].kind == ParamKind::Out ? DefaultValue(*params[i].type, m.memory)
                                                          : Converted(m_args[i]->Eval(m), *params[i].type, m.memory);
    Value result = m.Invoke(*m_callee, args.Data());
    // Runs only after a normal return, in parameter order. If the same variable is passed for two
    // by-reference parameters, the later one wins.
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].ByReference())
            m_args[i]->Assign(m, std::move(args.Data()[i]));
    return result;
}

BuiltinExpr::BuiltinExpr(int line, const Builtin& builtin, ExprList args)
    : Expr(line), m_builtin(builtin), m_args(std::move(args))
{
    SetType(BasicType(builtin.result));
    for (size_t i = 0; i < m_args.size(); ++i) {
        // Argument kinds and the var mask are worked out once when the node is built, so that Eval
        // does not read the signature text again on every call.
        m_kinds.push_back(builtin.Kind(int(i)));
        // Bit i stands for argument i: Insert changes its second argument, so its mask is 2.
        if (builtin.IsVar(int(i)))
            m_varMask |= std::uint32_t(1) << i;
    }
}

Value BuiltinExpr::Eval(Machine& m) const
{
    ArgBuffer args(m_args.size());
    const int count = int(m_args.size());
    // All arguments are evaluated before any is checked, and outside the try, so a fault raised
    // inside an argument does not get this routine's name in front.
    for (int i = 0; i < count; ++i)
        args.Data()[i] = m_args[size_t(i)]->Eval(m);
    Value result;
    try {
        for (int i = 0; i < count; ++i) {
            Value& arg = args.Data()[i];
            // The cheap test comes first, and only an argument of another type goes through
            // CheckArgument.
            if (!ArgumentFits(m_kinds[size_t(i)], arg))
                arg = CheckArgument(m_kinds[size_t(i)], i, std::move(arg));
        }
        result = m_builtin.function(m, args.Data(), count);
    } catch (const EBudgetFault&) {
        // A budget fault keeps its own type and text; the handler below would rethrow it as an
        // ordinary runtime fault.
        throw;
    } catch (const ERuntimeFault& fault) {
        // Puts the routine's name in front, as in "Sqrt: ...", and keeps the fault's class.
        throw ERuntimeFault(QStringLiteral("%1: %2").arg(QLatin1String(m_builtin.name), fault.Message()), fault.Class());
    }
    // A zero mask ends the loop at once, so routines without var arguments pay nothing. The others
    // have their changed arguments assigned back, as Insert and Delete need.
    for (int i = 0; m_varMask && i < count; ++i)
        if (m_varMask & (std::uint32_t(1) << i))
            m_args[size_t(i)]->Assign(m, std::move(args.Data()[i]));
    // Tracking the result here covers every built-in, so the string routines do not have to report
    // their results themselves.
    if (result.type == ValueType::String)
        m.memory->Track(result.s);
    return result;
}

} // namespace pscript
