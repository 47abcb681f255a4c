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

struct ArrayData;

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

// A script array; Low is the index of the first element (0 for dynamic arrays).
struct ArrayData {
    std::vector<Value> items;
    qint64 low = 0;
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

// Boundary with the host.
Value FromVariant(const QVariant& v);
QVariant ToVariant(const Value& v);

} // namespace pscript
