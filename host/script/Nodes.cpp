#include "host/script/Nodes.h"
#include "host/core/ScriptInterface.h"
#include "host/script/ScriptMessages.h"
#include <cmath>
#include <memory>

namespace pscript {

namespace {

constexpr qint64 kMaxBracketElements = 65536;
// Longer strings are a runaway script, not a report text.
constexpr qsizetype kMaxStringLength = 64 * 1024 * 1024;

[[noreturn]] void Incompatible(const Value& a, const Value& b)
{
    throw ERuntimeFault(QStringLiteral("несовместимые типы: %1 и %2").arg(TypeName(a.type), TypeName(b.type)));
}

[[noreturn]] void DivisionByZero() { throw ERuntimeFault(QStringLiteral("деление на ноль")); }

bool IsSetLike(const Value& v) { return v.type == ValueType::Set; }

// -1, 0, 1; raises for values that have no order between them.
int Compare(const Value& a, const Value& b)
{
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
    if (a.type == ValueType::Boolean && b.type == ValueType::Boolean)
        return int(a.b) - int(b.b);
    if ((a.type == ValueType::String && b.IsNumber()) || (a.IsNumber() && b.type == ValueType::String)) {
        const double x = ToFloat(a), y = ToFloat(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    Incompatible(a, b);
}

qint64 Ordinal(const Value& v)
{
    if (v.type == ValueType::String && v.s.size() == 1)
        return v.s[0].unicode();
    return ToInteger(v);
}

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
                DivisionByZero();
            return Value::Float(double(a.i) / double(b.i));
        case BinaryOp::IntDiv:
        case BinaryOp::Mod:
            if (b.i == 0)
                DivisionByZero();
            if (b.i == -1)
                return Value::Integer(op == BinaryOp::Mod ? 0 : qint64(0 - x));
            return Value::Integer(op == BinaryOp::IntDiv ? a.i / b.i : a.i % b.i);
        case BinaryOp::And: return Value::Integer(a.i & b.i);
        case BinaryOp::Or: return Value::Integer(a.i | b.i);
        case BinaryOp::Xor: return Value::Integer(a.i ^ b.i);
        case BinaryOp::Shl: return Value::Integer(b.i >= 64 || b.i < 0 ? 0 : qint64(x << b.i));
        case BinaryOp::Shr: return Value::Integer(b.i >= 64 || b.i < 0 ? 0 : qint64(x >> b.i));
        default: break;
        }
    }
    if (IsSetLike(a) || IsSetLike(b)) {
        const quint64 x = ToSet(a), y = ToSet(b);
        switch (op) {
        case BinaryOp::Add: return Value::Set(x | y);
        case BinaryOp::Subtract: return Value::Set(x & ~y);
        case BinaryOp::Multiply: return Value::Set(x & y);
        default: break;
        }
    }
    if (a.type == ValueType::Boolean && b.type == ValueType::Boolean && op == BinaryOp::Xor)
        return Value::Boolean(a.b != b.b);
    if (a.IsNumber() && b.IsNumber()) {
        const double x = ToFloat(a), y = ToFloat(b);
        // A date moved by a number of days stays a date; the distance between dates is a number.
        const bool date = (a.type == ValueType::DateTime) != (b.type == ValueType::DateTime);
        if (date && op == BinaryOp::Add)
            return Value::DateTime(x + y);
        if (date && op == BinaryOp::Subtract && a.type == ValueType::DateTime)
            return Value::DateTime(x - y);
        switch (op) {
        case BinaryOp::Add: return Value::Float(x + y);
        case BinaryOp::Subtract: return Value::Float(x - y);
        case BinaryOp::Multiply: return Value::Float(x * y);
        case BinaryOp::Divide:
            if (y == 0)
                DivisionByZero();
            return Value::Float(x / y);
        default: break;
        }
    }
    Incompatible(a, b);
}

Value Concatenate(Machine& m, const Value& a, const Value& b)
{
    if (a.s.isEmpty())
        return b;
    if (b.s.isEmpty())
        return a;
    const qsizetype length = a.s.size() + b.s.size();
    if (length > kMaxStringLength)
        throw ERuntimeFault(QStringLiteral("строка длиннее %1 символов").arg(kMaxStringLength));
    if (length >= MemoryBudget::kTrackedLength)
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
    if (collection.type == ValueType::Array) {
        for (const Value& item : collection.arr->Items())
            if (ValuesEqual(element, item))
                return true;
        return false;
    }
    const qint64 ordinal = Ordinal(element);
    if (ordinal < 0 || ordinal > 63)
        return false;
    return (ToSet(collection) >> ordinal) & 1u;
}

Value RequireArrayOrString(const Value& v)
{
    if (v.type != ValueType::Array && v.type != ValueType::String)
        throw ERuntimeFault(QStringLiteral("индексирование невозможно для значения типа %1").arg(TypeName(v.type)));
    return v;
}

[[noreturn]] void IndexOutOfRange(qint64 index, qint64 low, qint64 high)
{
    throw ERuntimeFault(QStringLiteral("индекс %1 вне диапазона %2..%3").arg(index).arg(low).arg(high));
}

} // namespace

// ---- types ------------------------------------------------------------------

Value DefaultValue(const TypeSpec& type, MemoryBudget* budget)
{
    switch (type.kind) {
    case TypeKind::Variant: return {};
    case TypeKind::Integer: return Value::Integer(0);
    case TypeKind::Float: return Value::Float(0);
    case TypeKind::DateTime: return Value::DateTime(0);
    case TypeKind::String: return Value::String(QString());
    case TypeKind::Boolean: return Value::Boolean(false);
    case TypeKind::Set: return Value::Set(0);
    case TypeKind::Array: {
        auto data = std::make_shared<ArrayData>(budget, type.isStatic ? type.low : 0);
        if (type.isStatic) {
            const TypeSpec element = type.element ? *type.element : TypeSpec{};
            data->Reserve(size_t(type.high - type.low + 1));
            for (qint64 i = type.low; i <= type.high; ++i)
                data->Append(DefaultValue(element, budget));
        }
        return Value::Array(std::move(data));
    }
    }
    return {};
}

Value Coerce(Value value, const TypeSpec& type, MemoryBudget* budget)
{
    switch (type.kind) {
    case TypeKind::Variant: return value;
    case TypeKind::Integer:
        if (value.type == ValueType::Integer)
            return value;
        if (value.type == ValueType::String)
            return Value::Integer(ToInteger(value));
        Incompatible(value, Value::Integer(0));
    case TypeKind::Float:
        if (value.type == ValueType::Float)
            return value;
        return Value::Float(ToFloat(value));
    case TypeKind::DateTime:
        if (value.type == ValueType::DateTime)
            return value;
        return Value::DateTime(ToFloat(value));
    case TypeKind::String:
        if (value.type == ValueType::String)
            return value;
        return Value::String(ToString(value));
    case TypeKind::Boolean: return Value::Boolean(ToBoolean(value));
    case TypeKind::Set: return Value::Set(ToSet(value));
    case TypeKind::Array:
        if (value.type == ValueType::Array)
            return value;
        if (value.type == ValueType::Empty)
            return DefaultValue(type, budget);
        Incompatible(value, Value::Array(nullptr));
    }
    return value;
}

// ---- machine ------------------------------------------------------------------

void Machine::StepBudgetExceeded() const
{
    throw EBudgetFault(QStringLiteral("превышен лимит шагов выполнения (%1): сценарий остановлен").arg(maxSteps));
}

Value Machine::Invoke(const Procedure& callee, Value* args)
{
    if (depth >= maxDepth)
        throw EBudgetFault(QStringLiteral("превышена глубина вложенности вызовов (%1)").arg(maxDepth));
    memory->Charge(callee.frameCharge);
    Value* frame = callee.AcquireFrame();
    const size_t paramCount = callee.parameters.size();
    for (size_t i = 0; i < paramCount; ++i)
        frame[i] = std::move(args[i]);
    Value* const savedLocals = locals;
    const Procedure* const savedProcedure = procedure;
    const int savedLine = line;
    locals = frame;
    procedure = &callee;
    ++depth;
    try {
        for (const LocalInit& local : callee.locals)
            frame[local.slot] = local.initializer ? Coerce(local.initializer->Eval(*this), local.type, memory)
                                                  : DefaultValue(local.type, memory);
        callee.body->Exec(*this);
    } catch (...) {
        if (!faultLocated) {
            faultLocated = true;
            faultProcedure = procedure;
            faultLine = line;
        }
        locals = savedLocals;
        procedure = savedProcedure;
        line = savedLine;
        --depth;
        callee.ReleaseFrame(frame);
        memory->Release(callee.frameCharge);
        throw;
    }
    Value result;
    if (callee.resultSlot >= 0)
        result = std::move(frame[callee.resultSlot]);
    for (size_t i = 0; i < paramCount; ++i)
        if (callee.parameters[i].byReference)
            args[i] = std::move(frame[i]);
    locals = savedLocals;
    procedure = savedProcedure;
    line = savedLine;
    --depth;
    callee.ReleaseFrame(frame);
    memory->Release(callee.frameCharge);
    return result;
}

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
    for (int i = 0; i < frameSize; ++i)
        frame[i] = Value();
    m_freeFrames.emplace_back(frame);
}

// ---- expressions ----------------------------------------------------------------

void Expr::Assign(Machine&, Value) const
{
    throw ERuntimeFault(QStringLiteral("выражению нельзя присвоить значение"));
}

Value FieldExpr::Eval(Machine& m) const
{
    if (!m.context)
        throw ERuntimeFault(QStringLiteral("неизвестный набор данных %1").arg(Quoted(m_dataSet)));
    return FromVariant(m.context->FieldValue(m_dataSet, m_field), m.memory);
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
        if (v.type == ValueType::Integer)
            return Value::Integer(qint64(0 - quint64(v.i)));
        if (v.type == ValueType::Float)
            return Value::Float(-v.f);
        Incompatible(v, Value::Integer(0));
    }
    if (v.type == ValueType::Boolean)
        return Value::Boolean(!v.b);
    if (v.type == ValueType::Integer)
        return Value::Integer(~v.i);
    Incompatible(v, Value::Boolean(false));
}

Value BinaryExpr::Eval(Machine& m) const
{
    Value a = m_left->Eval(m);
    if ((m_op == BinaryOp::And || m_op == BinaryOp::Or) && a.type == ValueType::Boolean) {
        // Boolean and/or stop as soon as the result is known.
        if (m_op == BinaryOp::And ? !a.b : a.b)
            return a;
        return Value::Boolean(ToBoolean(m_right->Eval(m)));
    }
    const Value b = m_right->Eval(m);
    if (m_op == BinaryOp::Add && a.type == ValueType::String && b.type == ValueType::String)
        return Concatenate(m, a, b);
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

bool ValuesEqual(const Value& a, const Value& b)
{
    if (a.type == b.type) {
        switch (a.type) {
        case ValueType::Empty: return true;
        case ValueType::Integer: return a.i == b.i;
        case ValueType::Float:
        case ValueType::DateTime: return a.f == b.f;
        case ValueType::Boolean: return a.b == b.b;
        case ValueType::String: return a.s == b.s;
        case ValueType::Object: return a.obj.data() == b.obj.data();
        case ValueType::Set: return a.set == b.set;
        case ValueType::Array: {
            // Bracket lists compare as sets: the same members in any order.
            if (a.arr == b.arr)
                return true;
            for (const Value& item : a.arr->Items())
                if (!Contains(item, b))
                    return false;
            for (const Value& item : b.arr->Items())
                if (!Contains(item, a))
                    return false;
            return true;
        }
        }
    }
    if (a.IsNumber() && b.IsNumber())
        return ToFloat(a) == ToFloat(b);
    if (a.IsNil() && b.IsNil())
        return true;
    if ((a.type == ValueType::Object && b.IsNil()) || (a.IsNil() && b.type == ValueType::Object))
        return false;
    if (IsSetLike(a) || IsSetLike(b))
        return ToSet(a) == ToSet(b);
    if ((a.type == ValueType::String && b.IsNumber()) || (a.IsNumber() && b.type == ValueType::String))
        return Compare(a, b) == 0;
    Incompatible(a, b);
}

Value BracketExpr::Eval(Machine& m) const
{
    auto data = std::make_shared<ArrayData>(m.memory);
    for (const Element& element : m_elements) {
        Value first = element.first->Eval(m);
        if (!element.last) {
            data->Append(std::move(first));
            continue;
        }
        const Value last = element.last->Eval(m);
        const bool chars = first.type == ValueType::String;
        const qint64 from = Ordinal(first), to = Ordinal(last);
        if (to - from >= kMaxBracketElements)
            throw ERuntimeFault(QStringLiteral("слишком большой диапазон %1..%2").arg(from).arg(to));
        for (qint64 v = from; v <= to; ++v)
            data->Append(chars ? Value::String(QString(QChar(char16_t(v)))) : Value::Integer(v));
    }
    return Value::Array(std::move(data));
}

size_t IndexExpr::Position(const ArrayData& array, qint64 index)
{
    const qint64 position = index - array.low;
    if (position < 0 || position >= qint64(array.Size()))
        IndexOutOfRange(index, array.low, array.low + qint64(array.Size()) - 1);
    return size_t(position);
}

Value IndexExpr::Eval(Machine& m) const
{
    Value base = RequireArrayOrString(m_base->Eval(m));
    const qint64 index = ToInteger(m_index->Eval(m));
    if (base.type == ValueType::String) {
        if (index < 1 || index > base.s.size())
            IndexOutOfRange(index, 1, base.s.size());
        return Value::String(QString(base.s[qsizetype(index - 1)]));
    }
    return base.arr->At(Position(*base.arr, index));
}

void IndexExpr::Assign(Machine& m, Value value) const
{
    Value base = RequireArrayOrString(m_base->Eval(m));
    const qint64 index = ToInteger(m_index->Eval(m));
    if (base.type == ValueType::String) {
        if (index < 1 || index > base.s.size())
            IndexOutOfRange(index, 1, base.s.size());
        const QString text = ToString(value);
        if (text.size() != 1)
            throw ERuntimeFault(QStringLiteral("элементу строки присваивается не один символ"));
        if (!base.s.isDetached()) // the change copies the shared text
            m.memory->Reserve(MemoryBudget::StringBytes(base));
        base.s[qsizetype(index - 1)] = text[0];
        m.memory->Track(base.s);
        m_base->Assign(m, std::move(base));
        return;
    }
    base.arr->Set(Position(*base.arr, index), std::move(value)); // arrays are shared: the variable sees the change
}

MemberExpr::MemberExpr(int line, ExprPtr object, QString name, ExprList args, bool hasArgs)
    : Expr(line), m_object(std::move(object)), m_name{name, name.toUpper()}, m_args(std::move(args)),
      m_hasArgs(hasArgs)
{
}

QObject* MemberExpr::Target(Machine& m) const
{
    const Value v = m_object->Eval(m);
    if (v.type != ValueType::Object && v.type != ValueType::Empty)
        throw ERuntimeFault(QStringLiteral("'.%1' применимо только к объекту, а не к значению типа %2")
                                .arg(m_name.text, TypeName(v.type)));
    QObject* object = v.obj.data();
    if (!object)
        throw ERuntimeFault(QStringLiteral("обращение к '%1' у пустого объекта (nil)").arg(m_name.text));
    return object;
}

Value MemberExpr::Eval(Machine& m) const
{
    QObject* object = Target(m);
    if (!m_hasArgs)
        return ReadMember(m.classes, object, m_name, m_cache, m.memory);
    ArgBuffer args(m_args.size());
    for (size_t i = 0; i < m_args.size(); ++i)
        args.Data()[i] = m_args[i]->Eval(m);
    return CallMember(m.classes, object, m_name, m_cache, args.Data(), int(m_args.size()), m.memory);
}

void MemberExpr::Assign(Machine& m, Value value) const
{
    WriteMember(m.classes, Target(m), m_name, m_cache, value);
}

Value CallExpr::Eval(Machine& m) const
{
    const auto& params = m_callee->parameters;
    ArgBuffer args(params.size());
    for (size_t i = 0; i < params.size(); ++i)
        args.Data()[i] = Coerce(m_args[i]->Eval(m), params[i].type, m.memory);
    Value result = m.Invoke(*m_callee, args.Data());
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].byReference)
            m_args[i]->Assign(m, std::move(args.Data()[i]));
    return result;
}

Value BuiltinExpr::Eval(Machine& m) const
{
    ArgBuffer args(m_args.size());
    for (size_t i = 0; i < m_args.size(); ++i)
        args.Data()[i] = m_args[i]->Eval(m);
    Value result = m_fn(m, args.Data(), int(m_args.size()));
    if (result.type == ValueType::String)
        m.memory->Track(result.s);
    return result;
}

// ---- statements ---------------------------------------------------------------

namespace {

Flow ExecSequence(Machine& m, const std::vector<StmtPtr>& body)
{
    for (const StmtPtr& stmt : body) {
        const Flow flow = stmt->Exec(m);
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

} // namespace

Flow BlockStmt::Exec(Machine& m) const { return ExecSequence(m, m_body); }

Flow TryStmt::Exec(Machine& m) const
{
    m.Step(Line());
    if (m_finally) {
        Flow flow;
        try {
            flow = ExecSequence(m, m_body);
        } catch (const EBudgetFault&) {
            throw; // a stopped script runs nothing more
        } catch (...) {
            if (!m.faultLocated) { // keep the place of the fault, not of the finally block
                m.faultLocated = true;
                m.faultProcedure = m.procedure;
                m.faultLine = m.line;
            }
            ExecSequence(m, m_handler);
            throw;
        }
        const Flow after = ExecSequence(m, m_handler);
        return after != Flow::Normal ? after : flow;
    }
    try {
        return ExecSequence(m, m_body);
    } catch (const EBudgetFault&) {
        throw;
    } catch (const Exception& error) {
        struct Handled {
            std::exception_ptr exception;
            QString message;
            const Procedure* procedure;
            int line;
        };
        const auto swap = [&m](Handled& h) {
            std::swap(m.handled, h.exception);
            std::swap(m.handledMessage, h.message);
            std::swap(m.handledProcedure, h.procedure);
            std::swap(m.handledLine, h.line);
        };
        Handled current{std::current_exception(), error.Message(),
                        m.faultLocated ? m.faultProcedure : m.procedure, m.faultLocated ? m.faultLine : m.line};
        m.faultLocated = false;
        swap(current); // current now holds the outer handler's state
        struct Restore {
            decltype(swap)& restore;
            Handled& outer;
            ~Restore() { restore(outer); }
        } restore{swap, current};
        return ExecSequence(m, m_handler);
    }
}

Flow RaiseStmt::Exec(Machine& m) const
{
    m.Step(Line());
    if (m_message)
        throw ERuntimeFault(ToString(m_message->Eval(m)));
    if (!m.handled)
        throw ERuntimeFault(QStringLiteral("raise без обрабатываемого исключения"));
    m.faultLocated = true; // the error still names the place it arose
    m.faultProcedure = m.handledProcedure;
    m.faultLine = m.handledLine;
    std::rethrow_exception(m.handled);
}

Flow AssignStmt::Exec(Machine& m) const
{
    m.Step(Line());
    m_target->Assign(m, m_value->Eval(m));
    return Flow::Normal;
}

Flow ExprStmt::Exec(Machine& m) const
{
    m.Step(Line());
    m_expr->Eval(m);
    return Flow::Normal;
}

Flow IfStmt::Exec(Machine& m) const
{
    m.Step(Line());
    if (ToBoolean(m_condition->Eval(m)))
        return m_then ? m_then->Exec(m) : Flow::Normal;
    return m_else ? m_else->Exec(m) : Flow::Normal;
}

Flow CaseStmt::Exec(Machine& m) const
{
    m.Step(Line());
    const Value selector = m_selector->Eval(m);
    for (const Branch& branch : m_branches) {
        for (const Label& label : branch.labels) {
            const Value first = label.first->Eval(m);
            const bool hit = label.last ? Compare(selector, first) >= 0 && Compare(selector, label.last->Eval(m)) <= 0
                                        : ValuesEqual(selector, first);
            if (hit)
                return branch.body ? branch.body->Exec(m) : Flow::Normal;
        }
    }
    return m_else ? m_else->Exec(m) : Flow::Normal;
}

Flow ForStmt::Exec(Machine& m) const
{
    m.Step(Line());
    const qint64 from = Ordinal(m_from->Eval(m));
    const qint64 to = Ordinal(m_to->Eval(m));
    for (qint64 v = from; m_down ? v >= to : v <= to; m_down ? --v : ++v) {
        m.Step(Line());
        m_variable->Assign(m, Value::Integer(v));
        const Flow flow = m_body ? m_body->Exec(m) : Flow::Normal;
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
        if (v == (m_down ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max()))
            break;
    }
    return Flow::Normal;
}

Flow WhileStmt::Exec(Machine& m) const
{
    for (;;) {
        m.Step(Line());
        if (!ToBoolean(m_condition->Eval(m)))
            return Flow::Normal;
        const Flow flow = m_body ? m_body->Exec(m) : Flow::Normal;
        if (flow == Flow::Break)
            return Flow::Normal;
        if (flow == Flow::Exit)
            return flow;
    }
}

Flow RepeatStmt::Exec(Machine& m) const
{
    for (;;) {
        m.Step(Line());
        const Flow flow = ExecSequence(m, m_body);
        if (flow == Flow::Break)
            return Flow::Normal;
        if (flow == Flow::Exit)
            return flow;
        if (ToBoolean(m_condition->Eval(m)))
            return Flow::Normal;
    }
}

Flow JumpStmt::Exec(Machine& m) const
{
    m.Step(Line());
    if (m_result)
        m.locals[m_resultSlot] = Coerce(m_result->Eval(m), m_resultType, m.memory);
    return m_flow;
}

Flow IncStmt::Exec(Machine& m) const
{
    m.Step(Line());
    const qint64 amount = m_amount ? ToInteger(m_amount->Eval(m)) : 1;
    const qint64 current = ToInteger(m_target->Eval(m));
    m_target->Assign(m, Value::Integer(qint64(m_decrement ? quint64(current) - quint64(amount)
                                                          : quint64(current) + quint64(amount))));
    return Flow::Normal;
}

Flow SetLengthStmt::Exec(Machine& m) const
{
    m.Step(Line());
    const qint64 length = ToInteger(m_length->Eval(m));
    if (length < 0 || length > 10'000'000)
        throw ERuntimeFault(QStringLiteral("недопустимая длина массива %1").arg(length));
    Value array = m_target->Eval(m);
    if (array.type != ValueType::Array)
        array = Value::Array(std::make_shared<ArrayData>(m.memory));
    ArrayData& data = *array.arr;
    data.Truncate(size_t(length));
    data.Reserve(size_t(length));
    while (qint64(data.Size()) < length)
        data.Append(DefaultValue(m_elementType, m.memory));
    m_target->Assign(m, std::move(array));
    return Flow::Normal;
}

} // namespace pscript
