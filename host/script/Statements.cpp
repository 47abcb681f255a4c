/*
 * Executes the statements of a script as a tree: each Exec does its work on the Machine, runs its
 * child statements and returns a Flow. A sequence stops at the first flow that is not Normal and
 * passes it up; loops turn Break into Normal, while Exit goes on through them to the caller.
 * Script errors travel separately, as C++ exceptions that TryStmt catches. While an except block
 * runs, HandledScope keeps the error in the Machine, where a bare raise finds it.
 */
#include "host/script/Statements.h"
#include "host/script/ScriptObjects.h"
#include <limits>

namespace pscript {

namespace {

// The pointers in the list must not be null, unlike a single body, which the callers test before
// running. An empty list ends normally.
Flow ExecSequence(Machine& m, const std::vector<StmtPtr>& body)
{
    for (const StmtPtr& stmt : body) {
        const Flow flow = stmt->Exec(m);
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

// Runs a loop body: whether the loop goes on, and the flow that leaves it.
bool LoopBody(Machine& m, const StmtPtr& body, Flow& leaving)
{
    const Flow flow = body ? body->Exec(m) : Flow::Normal;
    // Break ends this loop only, so it becomes Normal; passed on as it is, it would end the
    // enclosing loop too. Any flow other than Break and Exit lets the loop continue, and Leaving
    // is then left untouched, which is why callers start it at Normal.
    if (flow == Flow::Break) {
        leaving = Flow::Normal;
        return false;
    }
    if (flow == Flow::Exit) {
        leaving = flow;
        return false;
    }
    return true;
}

// What an except block is handling, kept for raise; and ExceptionMessage
// while it runs, and given back to the outer block afterwards.
class HandledScope {
public:
    HandledScope(Machine& m, const Exception& error, const ExceptionClass& exceptionClass) : m_m(m)
    {
        // current_exception is null outside a catch block, so the scope must be created inside
        // one.
        m_outer.exception = std::current_exception();
        m_outer.message = error.Message();
        m_outer.exceptionClass = &exceptionClass;
        // A fault that was already located, by a finally block or a bare raise, keeps that place;
        // otherwise it is where the machine stands now.
        m_outer.procedure = m.faultLocated ? m.faultProcedure : m.procedure;
        m_outer.line = m.faultLocated ? m.faultLine : m.line;
        // Cleared so that a new fault inside the handler gets its own place instead of this one.
        m.faultLocated = false;
        Swap(); // m_outer now holds the outer handler's state
    }
    // Also runs when the handler itself throws, so the outer handler's state comes back on that
    // way out too.
    ~HandledScope() { Swap(); }
    HandledScope(const HandledScope&) = delete;
    HandledScope& operator=(const HandledScope&) = delete;

private:
    void Swap()
    {
        std::swap(m_m.handled, m_outer.exception);
        std::swap(m_m.handledMessage, m_outer.message);
        std::swap(m_m.handledClass, m_outer.exceptionClass);
        std::swap(m_m.handledProcedure, m_outer.procedure);
        std::swap(m_m.handledLine, m_outer.line);
    }
    // Carries the new state up to the swap in the constructor and the outer state after it. A
    // field added here must be added to Swap as well, or it would not be restored.
    struct State {
        std::exception_ptr exception;
        QString message;
        const ExceptionClass* exceptionClass = nullptr;
        const Procedure* procedure = nullptr;
        int line = 0;
    };
    Machine& m_m;
    State m_outer;
};

const ExceptionClass& ClassOf(const Exception& error)
{
    // An error that is not an ERuntimeFault carries no script class, so handlers see it as a plain
    // Exception.
    if (const auto* fault = dynamic_cast<const ERuntimeFault*>(&error))
        return fault->Class();
    return exc::Exception;
}

} // namespace

Flow BlockStmt::Exec(Machine& m) const { return ExecSequence(m, m_body); }

Flow AssignStmt::Exec(Machine& m) const
{
    m.Step(Line());
    // The value is computed before Assign is entered, so effects of the right side come before
    // those of storing.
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
    // Labels are tried in order and the first hit wins; later labels are not evaluated. A range
    // includes both ends, and its upper end is evaluated only when the selector is not below the
    // lower one: 5 against 1..3 passes the first test and fails the second.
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
    // Both bounds are evaluated once, before the first pass, so the body cannot move them. With
    // from 3 and to 1 an upward loop runs no pass and leaves the variable unassigned.
    const qint64 from = Ordinal(m_from->Eval(m));
    const qint64 to = Ordinal(m_to->Eval(m));
    Flow leaving = Flow::Normal;
    // The count is kept in v, apart from the script's variable, so an assignment to that variable
    // in the body does not change the number of passes.
    for (qint64 v = from; m_down ? v >= to : v <= to; m_down ? --v : ++v) {
        m.Step(Line());
        m_variable->Assign(m, m_chars ? Value::String(QString(QChar(char16_t(v)))) : Value::Integer(v));
        if (!LoopBody(m, m_body, leaving))
            break;
        // Leaves before the step that would overflow: with the largest qint64 as upper bound, v <=
        // to could never become false, and ++v would be undefined.
        if (v == (m_down ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max()))
            break;
    }
    return leaving;
}

Flow ForInStmt::Exec(Machine& m) const
{
    m.Step(Line());
    const Value collection = m_collection->Eval(m);
    std::vector<Value> snapshot; // the objects' elements, as they were when the loop began
    auto each = [&](const Value& element) {
        m.Step(Line());
        m_variable->Assign(m, element);
    };
    Flow leaving = Flow::Normal;
    switch (collection.type) {
    case ValueType::Array: {
        const ArrayData& array = collection.Arr(); // held by Collection while the loop runs
        for (size_t i = 0; i < array.Size(); ++i) {
            each(array.At(i));
            if (!LoopBody(m, m_body, leaving))
                break;
        }
        return leaving;
    }
    case ValueType::String:
        // Goes by UTF-16 units, so a character outside the basic plane arrives as two elements.
        for (QChar c : collection.s) {
            each(Value::String(QString(c)));
            if (!LoopBody(m, m_body, leaving))
                break;
        }
        return leaving;
    case ValueType::Set: {
        // A copy of the bits, visited in ascending order whatever the order of insertion: a set of
        // 5 and 2 gives 2, then 5.
        const SetBits bits = collection.Bits();
        for (qint64 k = 0; k < SetBits::kLimit; ++k) {
            if (!bits.Has(k))
                continue;
            each(Value::Integer(k));
            if (!LoopBody(m, m_body, leaving))
                break;
        }
        return leaving;
    }
    case ValueType::Object: {
        // The cast gives null for nil and for objects that are not ScriptObjects; these, and
        // objects whose Elements returns false, end at the throw below.
        auto* object = qobject_cast<ScriptObject*>(collection.obj.data());
        if (object && object->Elements(snapshot)) {
            for (const Value& element : snapshot) {
                each(element);
                if (!LoopBody(m, m_body, leaving))
                    break;
            }
            return leaving;
        }
        break;
    }
    default: break;
    }
    throw ERuntimeFault(QStringLiteral("for ... in не перебирает значение типа %1").arg(TypeName(collection.type)),
                        exc::EInvalidCast);
}

Flow WhileStmt::Exec(Machine& m) const
{
    Flow leaving = Flow::Normal;
    for (;;) {
        m.Step(Line());
        if (!ToBoolean(m_condition->Eval(m)))
            return Flow::Normal;
        if (!LoopBody(m, m_body, leaving))
            return leaving;
    }
}

Flow RepeatStmt::Exec(Machine& m) const
{
    for (;;) {
        m.Step(Line());
        // The body is a list, so LoopBody does not fit and its rules are repeated here. A flow
        // other than Break and Exit falls through to the condition, which is therefore still
        // tested after a pass that was cut short.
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
    // The result is converted to the declared type and stored before the flow is returned, so it
    // is already in its slot when the enclosing statements unwind.
    if (m_result)
        m.locals[m_resultSlot] = Coerce(m_result->Eval(m), *m_resultType, m.memory);
    return m_flow;
}

Flow WithStmt::Exec(Machine& m) const
{
    m.Step(Line());
    // Each subject is stored before the next is evaluated, so a later one can refer to an earlier
    // one through its slot.
    for (const Subject& subject : m_subjects) {
        Value value = subject.object->Eval(m);
        if (value.type != ValueType::Object && value.type != ValueType::Record)
            throw ERuntimeFault(QStringLiteral("with применимо к объекту или записи, а не к значению типа %1")
                                    .arg(TypeName(value.type)),
                                exc::EInvalidCast);
        // Caught here, nil is reported at the with statement rather than at some member access in
        // its body.
        if (value.type == ValueType::Object && !value.obj)
            throw ERuntimeFault(QStringLiteral("with с пустым объектом (nil)"), exc::EAccessViolation);
        m.locals[subject.slot] = std::move(value);
    }
    const Flow flow = m_body ? m_body->Exec(m) : Flow::Normal;
    // Reached for every flow the body returns, Break and Exit included, so the slots do not keep
    // hold of the subjects after the statement.
    for (const Subject& subject : m_subjects)
        m.locals[subject.slot] = Value();
    return flow;
}

Flow TryStmt::ExecFinally(Machine& m) const
{
    Flow flow;
    try {
        flow = ExecSequence(m, m_body);
    } catch (const EBudgetFault&) {
        throw; // a stopped script runs nothing more
    } catch (...) {
        // Must come before the handler, whose own statements move the machine's current line.
        m.LocateFault(); // keep the place of the fault, not of the finally block
        // The flow is dropped, since the fault is still on its way: an Exit in the finally part
        // does not stop it. A new fault thrown here replaces the first.
        ExecSequence(m, m_handler);
        throw;
    }
    const Flow after = ExecSequence(m, m_handler);
    // A jump made in the finally part wins over the one that left the body; otherwise the body's
    // flow goes on, so an Exit inside try still leaves after the finally part has run.
    return after != Flow::Normal ? after : flow;
}

Flow TryStmt::Exec(Machine& m) const
{
    m.Step(Line());
    if (m_finally)
        return ExecFinally(m);
    try {
        return ExecSequence(m, m_body);
    } catch (const EBudgetFault&) {
        // Except blocks cannot handle an exhausted budget. This catch has to stand before the
        // wider one, or a script could swallow the fault and carry on.
        throw;
    } catch (const Exception& error) {
        const ExceptionClass& caught = ClassOf(error);
        if (!m_selective) {
            HandledScope scope(m, error, caught);
            return ExecSequence(m, m_handler);
        }
        // The first handler that fits is taken, so one for a base class hides those for its
        // descendants further down.
        for (const Handler& handler : m_handlers) {
            if (!caught.InheritsFrom(*handler.exceptionClass))
                continue;
            HandledScope scope(m, error, caught);
            // A negative slot means the handler names no variable, so no exception object is made.
            if (handler.slot < 0)
                return handler.body ? handler.body->Exec(m) : Flow::Normal;
            // Made with the class of the error, not the one named by the handler, so a handler for
            // a base class still sees the actual class name.
            QObject* object = m.objects->CreateException(caught, error.Message());
            m.locals[handler.slot] = Value::Object(object);
            // Undoes the binding however the body is left, by a flow or by a throw. The slot is
            // emptied before the object goes; if the script has already freed the object, Free
            // finds no entry and does nothing.
            struct Release {
                Machine& m;
                int slot;
                QObject* object;
                ~Release()
                {
                    m.locals[slot] = Value();
                    m.objects->Free(object);
                }
            } release{m, handler.slot, object};
            return handler.body ? handler.body->Exec(m) : Flow::Normal;
        }
        // The bare throw passes on the original exception object, so an outer try sees the same
        // error with its type intact.
        if (m_handler.empty() && !m_handlers.empty())
            throw; // no handler for it and no else part: it goes on
        HandledScope scope(m, error, caught);
        return ExecSequence(m, m_handler);
    }
}

std::unique_ptr<RaiseStmt> RaiseStmt::Object(int line, ExprPtr object)
{
    auto stmt = std::make_unique<RaiseStmt>(line);
    // Exec looks at the message first, so a statement made here must have none for the object to
    // be used.
    stmt->m_object = std::move(object);
    return stmt;
}

Flow RaiseStmt::Exec(Machine& m) const
{
    m.Step(Line());
    if (m_message)
        throw ERuntimeFault(ToString(m_message->Eval(m)), *m_class);
    if (m_object) {
        const Value value = m_object->Eval(m);
        auto* exception = value.type == ValueType::Object ? qobject_cast<ScriptException*>(value.obj.data()) : nullptr;
        if (!exception)
            throw ERuntimeFault(QStringLiteral("raise ожидает объект исключения"), exc::EInvalidCast);
        // Only the message and class are taken from the object. The error thrown is a new one, and
        // the object stays with its owner.
        throw ERuntimeFault(exception->Message(), exception->Class());
    }
    if (!m.handled)
        throw ERuntimeFault(QStringLiteral("raise без обрабатываемого исключения"));
    // HandledScope reads these three when an outer except block catches the error; without them it
    // would record the line of this raise.
    m.faultLocated = true; // the error still names the place it arose
    m.faultProcedure = m.handledProcedure;
    m.faultLine = m.handledLine;
    // Throws the stored exception itself, so its C++ type survives and an outer handler can match
    // it as before.
    std::rethrow_exception(m.handled);
}

Flow IncStmt::Exec(Machine& m) const
{
    m.Step(Line());
    const qint64 amount = m_amount ? ToInteger(m_amount->Eval(m)) : 1;
    const Value current = m_target->Eval(m);
    // Unsigned arithmetic wraps where signed overflow would be undefined. A decrement by 1 becomes
    // 2^64 - 1, and adding that to 5 gives 4; the largest integer plus 1 gives the smallest.
    const quint64 delta = m_decrement ? 0 - quint64(amount) : quint64(amount);
    // A string of one unit moves by character code, so 'a' (97) increased by 2 becomes 'c' (99). A
    // string of another length goes on to ToInteger below.
    if (current.type == ValueType::String && current.s.size() == 1) { // a character
        const qint64 code = qint64(current.s[0].unicode()) + qint64(delta);
        if (code < 0 || code > 0xFFFF)
            throw ERuntimeFault(QStringLiteral("код символа %1 вне диапазона").arg(code), exc::ERangeError);
        m_target->Assign(m, Value::String(QString(QChar(char16_t(code)))));
        return Flow::Normal;
    }
    m_target->Assign(m, Value::Integer(qint64(quint64(ToInteger(current)) + delta)));
    return Flow::Normal;
}

Flow SetLengthStmt::Exec(Machine& m) const
{
    m.Step(Line());
    const qint64 length = ToInteger(m_length->Eval(m));
    Value target = m_target->Eval(m);
    // Without an element type the target is taken for a string, and a value that is not one yet
    // starts out empty.
    if (!m_elementType || target.type == ValueType::String) {
        if (length < 0)
            throw ERuntimeFault(QStringLiteral("недопустимая длина строки %1").arg(length), exc::ERangeError);
        CheckStringLength(length);
        QString text = target.type == ValueType::String ? target.s : QString();
        // Asked for before resize, so the budget can refuse the growth before the memory is taken.
        if (length > text.size())
            m.memory->Reserve(length * qint64(sizeof(QChar)));
        // New positions are filled with spaces: 'ab' set to 4 becomes 'ab' and two spaces.
        text.resize(qsizetype(length), QChar(u' '));
        m.memory->Track(text);
        m_target->Assign(m, Value::String(std::move(text)));
        return Flow::Normal;
    }
    if (length < 0 || length > 10'000'000)
        throw ERuntimeFault(QStringLiteral("недопустимая длина массива %1").arg(length), exc::ERangeError);
    if (target.type == ValueType::Array && target.Arr().isStatic)
        throw ERuntimeFault(QStringLiteral("SetLength неприменим к массиву с границами"), exc::EInvalidCast);
    // A target that holds no array yet gets a new empty one, which the loop below fills.
    if (target.type != ValueType::Array)
        target = Value::Array(std::make_shared<ArrayData>(m.memory));
    ArrayData& data = target.Arr();
    // Truncate handles shrinking and the loop growing: from 5 to 3 the loop adds nothing, from 2
    // to 4 it appends two default values.
    data.Truncate(size_t(length));
    data.Reserve(size_t(length));
    while (qint64(data.Size()) < length)
        data.Append(DefaultValue(*m_elementType, m.memory));
    m_target->Assign(m, std::move(target));
    return Flow::Normal;
}

Flow IncludeStmt::Exec(Machine& m) const
{
    m.Step(Line());
    // The bits are a copy, so the change takes effect only through the Assign at the end.
    SetBits bits = ToSet(m_target->Eval(m));
    const qint64 element = Ordinal(m_element->Eval(m));
    if (m_exclude)
        bits.Remove(element);
    else
        bits.Add(element);
    m_target->Assign(m, Value::Set(bits));
    return Flow::Normal;
}

} // namespace pscript
