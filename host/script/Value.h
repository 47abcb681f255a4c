#pragma once
// The values a running script works with.  A tagged value instead of QVariant:
// the interpreter switches on the tag without going through the meta-type
// system, and only converts at the boundary to the host.

#include "host/base/Errors.h"
#include "host/script/ExceptionClasses.h"
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <vector>

namespace pscript {

// A run-time error raised while a script runs, with the exception class a
// script's except block sees.  It carries only the cause; the engine adds
// the procedure and line before it reaches the host.
class ERuntimeFault : public Exception {
public:
    explicit ERuntimeFault(const QString& message, const ExceptionClass& exceptionClass = exc::Exception)
        : Exception(message), m_class(&exceptionClass)
    {
    }
    const ExceptionClass& Class() const { return *m_class; }

private:
    const ExceptionClass* m_class;
};

// A budget ran out: the script is stopped, and try ... except does not catch it.
class EBudgetFault : public ERuntimeFault {
public:
    using ERuntimeFault::ERuntimeFault;
};

// DateTime is a Float counting days since 30.12.1899, kept apart so that it
// reaches the host and texts as a date.  A Char is a String of one character.
enum class ValueType : std::uint8_t { Empty, Integer, Float, DateTime, Boolean, String, Object, Array, Set, Record };

// What a value may hold on the heap: an array, a record, the upper part of a set.
class HeapData {
public:
    virtual ~HeapData() = default;
};

class ArrayData;
class RecordData;
class MemoryBudget;

// A set of ordinals 0..255: bit n of word n / 64.
struct SetBits {
    static constexpr qint64 kLimit = 256;
    quint64 w[4] = {0, 0, 0, 0};

    bool Has(qint64 ordinal) const
    {
        return ordinal >= 0 && ordinal < kLimit && ((w[ordinal >> 6] >> (ordinal & 63)) & 1u);
    }
    // Raises ERuntimeFault for an ordinal outside 0..255.
    void Add(qint64 ordinal);
    void Remove(qint64 ordinal)
    {
        if (ordinal >= 0 && ordinal < kLimit)
            w[ordinal >> 6] &= ~(quint64(1) << (ordinal & 63));
    }
    bool operator==(const SetBits& o) const
    {
        return w[0] == o.w[0] && w[1] == o.w[1] && w[2] == o.w[2] && w[3] == o.w[3];
    }
    SetBits operator|(const SetBits& o) const { return Combine(o, [](quint64 a, quint64 b) { return a | b; }); }
    SetBits operator&(const SetBits& o) const { return Combine(o, [](quint64 a, quint64 b) { return a & b; }); }
    SetBits Without(const SetBits& o) const { return Combine(o, [](quint64 a, quint64 b) { return a & ~b; }); }
    bool SubsetOf(const SetBits& o) const { return Without(o) == SetBits{}; }

private:
    template <class F>
    SetBits Combine(const SetBits& o, F f) const
    {
        SetBits r;
        for (int k = 0; k < 4; ++k)
            r.w[k] = f(w[k], o.w[k]);
        return r;
    }
};

// The ordinals 64..255 of a set that has any.
class WideSetData : public HeapData {
public:
    quint64 high[3] = {0, 0, 0};
};

struct Value {
    ValueType type = ValueType::Empty;
    union {
        qint64 i;
        double f;
        bool b;
        quint64 set; // ordinals 0..63; the rest, when any, in heap
    };
    QString s;
    QPointer<QObject> obj;
    std::shared_ptr<HeapData> heap; // arrays, records, wide sets

    Value() : i(0) {}
    static Value Integer(qint64 v) { Value r; r.type = ValueType::Integer; r.i = v; return r; }
    static Value Float(double v) { Value r; r.type = ValueType::Float; r.f = v; return r; }
    static Value DateTime(double v) { Value r; r.type = ValueType::DateTime; r.f = v; return r; }
    static Value Boolean(bool v) { Value r; r.type = ValueType::Boolean; r.b = v; return r; }
    static Value String(QString v) { Value r; r.type = ValueType::String; r.s = std::move(v); return r; }
    static Value Object(QObject* v) { Value r; r.type = ValueType::Object; r.obj = v; return r; }
    static Value Set(quint64 mask) { Value r; r.type = ValueType::Set; r.set = mask; return r; }
    static Value Set(const SetBits& bits);
    static Value Array(std::shared_ptr<ArrayData> v);
    static Value Record(std::shared_ptr<RecordData> v);

    ArrayData& Arr() const;
    RecordData& Rec() const;
    SetBits Bits() const; // of a Set

    bool IsNumber() const
    {
        return type == ValueType::Integer || type == ValueType::Float || type == ValueType::DateTime;
    }
    bool IsNil() const { return type == ValueType::Empty || (type == ValueType::Object && !obj); }
};

// The values of an array or a record.  Their storage and the strings in them
// are charged to the budget the store was made with (none for values only
// passing to the host) for as long as it lives.
class ValueStore : public HeapData {
public:
    explicit ValueStore(MemoryBudget* budget) : m_budget(budget) {}
    ~ValueStore() override;
    ValueStore(const ValueStore&) = delete;
    ValueStore& operator=(const ValueStore&) = delete;

    const std::vector<Value>& Items() const { return m_items; }
    size_t Size() const { return m_items.size(); }
    const Value& At(size_t i) const { return m_items[i]; }
    MemoryBudget* Budget() const { return m_budget; }

    void Set(size_t i, Value value);
    void Append(Value value);
    void Insert(size_t i, Value value);
    void Erase(size_t i);
    // Room for Count values, charged before it is taken.
    void Reserve(size_t count);
    void Truncate(size_t count);
    void Swap(size_t i, size_t j) { std::swap(m_items[i], m_items[j]); }
    // Reorders the values; Less must be a strict weak order.
    template <class Less>
    void Sort(Less less)
    {
        std::stable_sort(m_items.begin(), m_items.end(), less);
    }

private:
    void Charge(qint64 bytes);
    void Release(qint64 bytes);
    void Grow();

    MemoryBudget* m_budget;
    std::vector<Value> m_items;
    qint64 m_bytes = 0;
};

// A script array; Low is the index of the first element (0 for dynamic
// arrays).  Static arrays (array[L..H] of T) are copied when assigned.
class ArrayData : public ValueStore {
public:
    explicit ArrayData(MemoryBudget* budget, qint64 low = 0, bool isStatic = false)
        : ValueStore(budget), low(low), isStatic(isStatic)
    {
    }
    const qint64 low;
    const bool isStatic;
};

struct RecordLayout;

// A record's fields, in the order of its type; copied when assigned.
class RecordData : public ValueStore {
public:
    RecordData(MemoryBudget* budget, std::shared_ptr<const RecordLayout> layout)
        : ValueStore(budget), layout(std::move(layout))
    {
    }
    const std::shared_ptr<const RecordLayout> layout;
};

inline ArrayData& Value::Arr() const { return static_cast<ArrayData&>(*heap); }
inline RecordData& Value::Rec() const { return static_cast<RecordData&>(*heap); }

// A copy for storing in another variable: records and static arrays are
// values and are copied (deeply as far as they nest); everything else is
// shared.
Value CopyForStore(const Value& v, MemoryBudget* budget);

// Longer strings are a runaway script, not a report text.
constexpr qsizetype kMaxStringLength = 64 * 1024 * 1024;
// Raises ERuntimeFault when a string of Length characters would be too long.
[[noreturn]] void StringTooLong();
inline void CheckStringLength(qint64 length)
{
    if (length > kMaxStringLength)
        StringTooLong();
}

// The name of a value's type as error messages show it.
QString TypeName(ValueType type);

// Conversions that raise ERuntimeFault when the value does not fit.
qint64 ToInteger(const Value& v);
double ToFloat(const Value& v);
bool ToBoolean(const Value& v);
QString ToString(const Value& v);
QObject* ToObject(const Value& v);
// A set from a set, a bracket list of ordinals or a host mask.
SetBits ToSet(const Value& v);
// The ordinal of an Integer, a Char or a Boolean.
qint64 Ordinal(const Value& v);

// The platform's textual form of a float with Digits significant digits
// (FloatToStr: 15).
QString FloatToText(double value, int digits = 15);
// A date-time as text: the date, the time, or both, as the value holds them.
QString DateTimeToText(double days);
QDateTime DaysToDateTime(double days);
double DateTimeToDays(const QDateTime& dateTime);

// Boundary with the host; lists become arrays charged to Budget.
Value FromVariant(const QVariant& v, MemoryBudget* budget);
QVariant ToVariant(const Value& v);

} // namespace pscript
