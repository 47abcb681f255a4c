#pragma once
// The values a running script works with.  A tagged value instead of QVariant:
// the interpreter switches on the tag without going through the meta-type
// system, and only converts at the boundary to the host.

#include "host/base/Errors.h"
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace pscript {

// A run-time error raised while a script runs.  It carries only the cause; the
// engine adds the procedure and line before it reaches the host.
class ERuntimeFault : public Exception {
public:
    using Exception::Exception;
};

// DateTime is a Float counting days since 30.12.1899, kept apart so that it
// reaches the host and texts as a date.
// A budget ran out: the script is stopped, and try ... except does not catch it.
class EBudgetFault : public ERuntimeFault {
public:
    using ERuntimeFault::ERuntimeFault;
};

enum class ValueType : std::uint8_t { Empty, Integer, Float, DateTime, Boolean, String, Object, Array, Set };

class ArrayData;

struct Value {
    ValueType type = ValueType::Empty;
    union {
        qint64 i;
        double f;
        bool b;
        quint64 set; // bit n: the element with ordinal n
    };
    QString s;
    QPointer<QObject> obj;
    std::shared_ptr<ArrayData> arr;

    Value() : i(0) {}
    static Value Integer(qint64 v) { Value r; r.type = ValueType::Integer; r.i = v; return r; }
    static Value Float(double v) { Value r; r.type = ValueType::Float; r.f = v; return r; }
    static Value DateTime(double v) { Value r; r.type = ValueType::DateTime; r.f = v; return r; }
    static Value Boolean(bool v) { Value r; r.type = ValueType::Boolean; r.b = v; return r; }
    static Value String(QString v) { Value r; r.type = ValueType::String; r.s = std::move(v); return r; }
    static Value Object(QObject* v) { Value r; r.type = ValueType::Object; r.obj = v; return r; }
    static Value Set(quint64 v) { Value r; r.type = ValueType::Set; r.set = v; return r; }
    static Value Array(std::shared_ptr<ArrayData> v) { Value r; r.type = ValueType::Array; r.arr = std::move(v); return r; }

    bool IsNumber() const
    {
        return type == ValueType::Integer || type == ValueType::Float || type == ValueType::DateTime;
    }
    bool IsNil() const { return type == ValueType::Empty || (type == ValueType::Object && !obj); }
};

class MemoryBudget;

// A script array; Low is the index of the first element (0 for dynamic
// arrays).  Its element storage and the strings in its elements are charged
// to the budget it was made with (none for values only passing to the host)
// for as long as it lives.
class ArrayData {
public:
    explicit ArrayData(MemoryBudget* budget, qint64 low = 0) : m_budget(budget), low(low) {}
    ~ArrayData();
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;

    const std::vector<Value>& Items() const { return m_items; }
    size_t Size() const { return m_items.size(); }
    const Value& At(size_t i) const { return m_items[i]; }
    MemoryBudget* Budget() const { return m_budget; }

    void Set(size_t i, Value value);
    void Append(Value value);
    // Room for Count elements, charged before it is taken.
    void Reserve(size_t count);
    void Truncate(size_t count);

private:
    void Charge(qint64 bytes);
    void Release(qint64 bytes);

    MemoryBudget* m_budget;
    std::vector<Value> m_items;
    qint64 m_bytes = 0;

public:
    qint64 low;
};

// The name of a value's type as error messages show it.
QString TypeName(ValueType type);

// Conversions that raise ERuntimeFault when the value does not fit.
qint64 ToInteger(const Value& v);
double ToFloat(const Value& v);
bool ToBoolean(const Value& v);
QString ToString(const Value& v);
QObject* ToObject(const Value& v);
quint64 ToSet(const Value& v);

// The platform's textual form of a float (FloatToStr).
QString FloatToText(double value);
// A date-time as text: the date, the time, or both, as the value holds them.
QString DateTimeToText(double days);
QDateTime DaysToDateTime(double days);
double DateTimeToDays(const QDateTime& dateTime);

// Boundary with the host; lists become arrays charged to Budget.
Value FromVariant(const QVariant& v, MemoryBudget* budget);
QVariant ToVariant(const Value& v);

} // namespace pscript
