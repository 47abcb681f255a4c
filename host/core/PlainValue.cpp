/*
 * Keeps one value in one of three places, picked by the property's type: a text, a byte array, or
 * an 8-byte union for the rest. Read, Write and the setters first take type, size and signedness
 * from the property's facts, and the getters and the comparison rely on what was taken last.
 * Reading and writing then pass the address of the matching place to the property call, which
 * moves the value straight in or out.
 */
#include "host/core/PlainValue.h"
#include "host/core/PropertyInfo.h"
#include <QObject>
#include <cmath>

namespace {

// The argument list Qt's own property calls pass: the value, an unused
// slot, a status and flags.
void CallProperty(const TPublishedProperty& fact, QObject& object, QMetaObject::Call call, void* value)
{
    // localIndex counts from the declaring class's own first property, index from the root of the
    // class chain: the first property of a direct QObject subclass has localIndex 0 but index 1,
    // after objectName. Each must go with its own call.
    int status = -1;
    int flags = 0;
    void* argv[] = {value, nullptr, &status, &flags};
    if (fact.call)
        fact.call(&object, call, fact.localIndex, argv);
    else
        QMetaObject::metacall(&object, call, fact.index, argv);
}

} // namespace

void TPlainValue::Prepare(const TPublishedProperty& fact)
{
    m_type = fact.type;
    m_size = fact.size;
    m_unsigned = fact.isUnsigned;
}

void* TPlainValue::MutableData()
{
    if (m_type.id() == QMetaType::QString)
        return &m_text;
    if (m_type.id() == QMetaType::QByteArray)
        return &m_binary;
    return &m_raw;
}

const void* TPlainValue::Data() const
{
    return const_cast<TPlainValue*>(this)->MutableData();
}

void TPlainValue::Read(const TPublishedProperty& fact, const QObject& object)
{
    Prepare(fact);
    // A bool or a qint16 fills only part of the union; clearing the rest first lets SameAs compare
    // all 64 bits.
    m_raw.i64 = 0;
    CallProperty(fact, const_cast<QObject&>(object), QMetaObject::ReadProperty, MutableData());
}

void TPlainValue::Write(const TPublishedProperty& fact, QObject& object)
{
    // This only relabels the storage, so the value must already have been read or set for a
    // property of the same type.
    Prepare(fact);
    CallProperty(fact, object, QMetaObject::WriteProperty, MutableData());
}

bool TPlainValue::SameAs(const TPlainValue& other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type.id()) {
    case QMetaType::QString:
        return m_text == other.m_text;
    case QMetaType::QByteArray:
        return m_binary == other.m_binary;
    case QMetaType::Double:
        // The == operator takes 0.0 and -0.0 as equal, so the sign bits are compared too.
        return m_raw.d == other.m_raw.d && std::signbit(m_raw.d) == std::signbit(other.m_raw.d);
    case QMetaType::Float:
        return m_raw.f == other.m_raw.f && std::signbit(m_raw.f) == std::signbit(other.m_raw.f);
    default:
        // Integers, enumerations, sets and booleans, read into zeroed
        // storage: equal values have equal bits.
        return m_raw.i64 == other.m_raw.i64;
    }
}

qint64 TPlainValue::Integer() const
{
    switch (m_size) {
    // The union's integer members are signed, so an unsigned value is reinterpreted before
    // widening: a quint8 of 200 is held as -56 and comes back as 200.
    case 1: return m_unsigned ? qint64(quint8(m_raw.i8)) : qint64(m_raw.i8);
    case 2: return m_unsigned ? qint64(quint16(m_raw.i16)) : qint64(m_raw.i16);
    case 4: return m_unsigned ? qint64(quint32(m_raw.i32)) : qint64(m_raw.i32);
    default: return m_raw.i64;
    }
}

void TPlainValue::SetInteger(const TPublishedProperty& fact, qint64 value)
{
    Prepare(fact);
    m_raw.i64 = 0;
    // Higher bits are cut without a check: 300 in a one-byte type becomes 44. FitsIntegerType can
    // tell beforehand.
    switch (m_size) {
    case 1: m_raw.i8 = qint8(value); break;
    case 2: m_raw.i16 = qint16(value); break;
    case 4: m_raw.i32 = qint32(value); break;
    default: m_raw.i64 = value; break;
    }
}

double TPlainValue::Real() const
{
    return m_type.id() == QMetaType::Float ? double(m_raw.f) : m_raw.d;
}

void TPlainValue::SetReal(const TPublishedProperty& fact, double value)
{
    Prepare(fact);
    m_raw.i64 = 0;
    if (m_type.id() == QMetaType::Float)
        m_raw.f = float(value);
    else
        m_raw.d = value;
}

void TPlainValue::SetBoolean(const TPublishedProperty& fact, bool value)
{
    Prepare(fact);
    m_raw.i64 = 0;
    m_raw.b = value;
}

void TPlainValue::SetText(const TPublishedProperty& fact, QString value)
{
    Prepare(fact);
    m_text = std::move(value);
}

void TPlainValue::SetBinary(const TPublishedProperty& fact, QByteArray value)
{
    Prepare(fact);
    m_binary = std::move(value);
}

QObject* ReadObjectProperty(const TPublishedProperty& fact, const QObject& object)
{
    QObject* result = nullptr;
    CallProperty(fact, const_cast<QObject&>(object), QMetaObject::ReadProperty, &result);
    return result;
}
