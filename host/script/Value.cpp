/*
 * Holds the storage behind script sets, arrays and records, and the conversions of values to
 * numbers, text, sets and host QVariants. A Value carries scalars itself, while array and record
 * data and the upper part of a large set hang off its heap pointer. ValueStore keeps a running
 * total of the bytes charged for its items, so every change to the items must be paired with a
 * matching Charge or Release. Host data enters through FromVariant and leaves through ToVariant; a
 * conversion that cannot be made throws ERuntimeFault.
 */
#include "host/script/Value.h"
#include "host/script/MemoryBudget.h"
#include "host/script/ScriptMessages.h"
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <cmath>
#include <cstring>

namespace pscript {

namespace {

// Day 0 of a TDateTime, as in Delphi: 1.0 is 31 December 1899 and 2.0 is 1 January 1900.
const QDate kDateOrigin(1899, 12, 30);

[[noreturn]] void Mismatch(const Value& v, const char* wanted)
{
    throw ERuntimeFault(QStringLiteral("несовместимые типы: %1 и %2")
                            .arg(TypeName(v.type), QString::fromLatin1(wanted)),
                        exc::EVariantError);
}

// Reads an enumeration's stored bytes, since its underlying type may be narrower than int. Copying
// into a zeroed 32-bit value puts them at the low end on a little-endian machine, and the casts
// then restore the sign: a single byte FF gives -1.
qint64 RawEnumValue(const QVariant& v)
{
    qint64 result = 0;
    const auto size = std::min<qsizetype>(v.metaType().sizeOf(), sizeof(qint32));
    std::int32_t raw = 0;
    std::memcpy(&raw, v.constData(), size_t(size));
    result = size == 1 ? qint64(std::int8_t(raw)) : size == 2 ? qint64(std::int16_t(raw)) : raw;
    return result;
}

} // namespace

void StringTooLong()
{
    throw ERuntimeFault(QStringLiteral("строка длиннее %1 символов").arg(kMaxStringLength));
}

// ---- sets, arrays and records ----------------------------------------------

void SetBits::Add(qint64 ordinal)
{
    // Must come before the indexing below, as the words cover only ordinals 0 to 255.
    if (ordinal < 0 || ordinal >= kLimit)
        throw ERuntimeFault(QStringLiteral("элемент множества %1 вне диапазона 0..255").arg(ordinal), exc::ERangeError);
    // The upper bits of the ordinal choose the word and the low six the bit: 70 goes to word 1,
    // bit 6.
    w[ordinal >> 6] |= quint64(1) << (ordinal & 63);
}

Value Value::Set(const SetBits& bits)
{
    Value r = Set(bits.w[0]);
    // Sets with members below 64 only need no allocation. A null heap therefore means that the
    // three upper words are zero, and Bits() relies on this.
    if (bits.w[1] | bits.w[2] | bits.w[3]) {
        auto wide = std::make_shared<WideSetData>();
        std::copy(bits.w + 1, bits.w + 4, wide->high);
        r.heap = std::move(wide);
    }
    return r;
}

SetBits Value::Bits() const
{
    SetBits bits;
    bits.w[0] = set;
    if (heap) {
        const auto& wide = static_cast<const WideSetData&>(*heap);
        std::copy(wide.high, wide.high + 3, bits.w + 1);
    }
    return bits;
}

Value Value::Array(std::shared_ptr<ArrayData> v)
{
    Value r;
    r.type = ValueType::Array;
    r.heap = std::move(v);
    return r;
}

Value Value::Record(std::shared_ptr<RecordData> v)
{
    Value r;
    r.type = ValueType::Record;
    r.heap = std::move(v);
    return r;
}

// Returns whatever is still charged, slots and strings together, so m_bytes has to match the
// budget's share exactly.
ValueStore::~ValueStore()
{
    if (m_budget)
        m_budget->Release(m_bytes);
}

// The budget is asked first: if it throws, m_bytes is unchanged and the destructor does not give
// back bytes that were never taken.
void ValueStore::Charge(qint64 bytes)
{
    if (m_budget)
        m_budget->Charge(bytes);
    m_bytes += bytes;
}

void ValueStore::Release(qint64 bytes)
{
    if (m_budget)
        m_budget->Release(bytes);
    m_bytes -= bytes;
}

// Growth is charged before the item is replaced and shrinkage released after it, so a refused
// charge leaves the old item in place. Replacing 10 string bytes with 4 makes added -6 and
// releases 6. The index must be below the size.
void ValueStore::Set(size_t i, Value value)
{
    const qint64 added = MemoryBudget::StringBytes(value) - MemoryBudget::StringBytes(m_items[i]);
    if (added > 0)
        Charge(added);
    m_items[i] = std::move(value);
    if (added < 0)
        Release(-added);
}

void ValueStore::Reserve(size_t count)
{
    if (count <= m_items.capacity())
        return;
    // Only the added slots are charged: going from 4 to 8 costs four times sizeof(Value). Strings
    // are accounted separately, when items are stored.
    Charge(qint64(count - m_items.capacity()) * qint64(sizeof(Value)));
    m_items.reserve(count);
}

// Capacity goes 4, 8, 16 and so on. Growing through Reserve charges the slots before they are
// allocated; if push_back or insert reallocated by itself, that memory would escape the budget.
void ValueStore::Grow()
{
    if (m_items.size() == m_items.capacity())
        Reserve(std::max<size_t>(4, m_items.capacity() * 2));
}

void ValueStore::Append(Value value)
{
    Grow();
    Charge(MemoryBudget::StringBytes(value));
    m_items.push_back(std::move(value));
}

// An index equal to the size appends; a larger one is not allowed.
void ValueStore::Insert(size_t i, Value value)
{
    Grow();
    Charge(MemoryBudget::StringBytes(value));
    m_items.insert(m_items.begin() + qsizetype(i), std::move(value));
}

void ValueStore::Erase(size_t i)
{
    // The size must be read before the item is gone. The slot itself stays charged because erase
    // keeps the capacity.
    const qint64 strings = MemoryBudget::StringBytes(m_items[i]);
    m_items.erase(m_items.begin() + qsizetype(i));
    Release(strings);
}

void ValueStore::Truncate(size_t count)
{
    if (count >= m_items.size())
        return;
    qint64 strings = 0;
    for (size_t i = count; i < m_items.size(); ++i)
        strings += MemoryBudget::StringBytes(m_items[i]);
    const size_t capacity = m_items.capacity();
    m_items.resize(count);
    // Slots are given up only after a large cut: with a capacity of 64, truncating to 10 shrinks
    // the storage, while truncating to 20 keeps it for later growth.
    if (count < capacity / 4)
        m_items.shrink_to_fit();
    // shrink_to_fit is only a request, so the release is based on the capacity actually left.
    Release(strings + qint64(capacity - m_items.capacity()) * qint64(sizeof(Value)));
}

// Gives records and static arrays value semantics by copying them in depth, nested ones included.
// A dynamic array is returned as it is, even inside a copied record, so its elements stay shared.
Value CopyForStore(const Value& v, MemoryBudget* budget)
{
    if (v.type == ValueType::Record) {
        const RecordData& from = v.Rec();
        auto copy = std::make_shared<RecordData>(budget, from.layout);
        copy->Reserve(from.Size());
        for (const Value& field : from.Items())
            copy->Append(CopyForStore(field, budget));
        return Value::Record(std::move(copy));
    }
    if (v.type == ValueType::Array && v.Arr().isStatic) {
        const ArrayData& from = v.Arr();
        auto copy = std::make_shared<ArrayData>(budget, from.low, true);
        copy->Reserve(from.Size());
        for (const Value& item : from.Items())
            copy->Append(CopyForStore(item, budget));
        return Value::Array(std::move(copy));
    }
    return v;
}

QString TypeName(ValueType type)
{
    switch (type) {
    case ValueType::Empty: return QStringLiteral("Null");
    case ValueType::Integer: return QStringLiteral("Integer");
    case ValueType::Float: return QStringLiteral("Extended");
    case ValueType::DateTime: return QStringLiteral("TDateTime");
    case ValueType::Boolean: return QStringLiteral("Boolean");
    case ValueType::String: return QStringLiteral("String");
    case ValueType::Object: return QStringLiteral("Object");
    case ValueType::Array: return QStringLiteral("Array");
    case ValueType::Set: return QStringLiteral("Set");
    case ValueType::Record: return QStringLiteral("Record");
    }
    return {};
}

qint64 ToInteger(const Value& v)
{
    switch (v.type) {
    case ValueType::Integer: return v.i;
    case ValueType::String: {
        bool ok = false;
        const QString text = v.s.trimmed();
        // "$1F" gives 31. Spaces around the text are ignored, but the rest must parse completely:
        // "12a" and an empty string throw.
        const qint64 r = text.startsWith(u'$') ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok);
        if (!ok)
            throw ERuntimeFault(QStringLiteral("%1 не является целым числом").arg(Quoted(v.s)), exc::EConvertError);
        return r;
    }
    default: Mismatch(v, "Integer");
    }
}

double ToFloat(const Value& v)
{
    switch (v.type) {
    case ValueType::Integer: return double(v.i);
    case ValueType::Float:
    case ValueType::DateTime: return v.f;
    case ValueType::String: {
        bool ok = false;
        const double r = v.s.trimmed().toDouble(&ok);
        if (!ok)
            throw ERuntimeFault(QStringLiteral("%1 не является числом").arg(Quoted(v.s)), exc::EConvertError);
        return r;
    }
    default: Mismatch(v, "Extended");
    }
}

// Accepts only Boolean values and the words True and False in any case, without trimming. Numbers
// are refused.
bool ToBoolean(const Value& v)
{
    if (v.type == ValueType::Boolean)
        return v.b;
    if (v.type == ValueType::String) {
        if (v.s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (v.s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    Mismatch(v, "Boolean");
}

QString FloatToText(double value, int digits)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // May yield an exponent in C style, which the code below rewrites: "1e-05" becomes "1E-5" and
    // "1e+20" becomes "1E20".
    QString text = QString::number(value, 'g', std::clamp(digits, 1, 18));
    const auto e = text.indexOf(u'e');
    if (e < 0)
        return text;
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    QString sign;
    if (exponent.startsWith(u'+') || exponent.startsWith(u'-')) {
        if (exponent[0] == u'-')
            sign = QStringLiteral("-");
        exponent.remove(0, 1);
    }
    // The last digit is kept even if it is zero, so the exponent is never empty.
    while (exponent.size() > 1 && exponent[0] == u'0')
        exponent.remove(0, 1);
    return mantissa + u'E' + sign + exponent;
}

QDateTime DaysToDateTime(double days)
{
    // floor keeps the time part non-negative: -1.25 splits into day -2 and 0.75, which is 28
    // December 1899, 18:00. DateTimeToDays reverses exactly this split.
    const double whole = std::floor(days);
    // Rounding hides the binary error of the fraction. If it rounds up to a full 86400000,
    // addMSecs carries over into the next day.
    const auto msecs = qint64(std::llround((days - whole) * 86400000.0));
    return QDateTime(kDateOrigin.addDays(qint64(whole)), QTime(0, 0)).addMSecs(msecs);
}

double DateTimeToDays(const QDateTime& dateTime)
{
    return double(kDateOrigin.daysTo(dateTime.date())) + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

QString DateTimeToText(double days)
{
    const QDateTime dt = DaysToDateTime(days);
    const QString date = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    const QString time = dt.time().toString(QStringLiteral("hh:mm:ss"));
    // Tested before the time-only case, so 0 prints as the date 30.12.1899. By the next test 0.5
    // prints as 12:00:00, while 1.5 prints both parts.
    if (days == std::floor(days))
        return date;
    if (std::fabs(days) < 1)
        return time;
    return date + u' ' + time;
}

// Null becomes an empty text, whereas objects, arrays, sets and records throw.
QString ToString(const Value& v)
{
    switch (v.type) {
    case ValueType::Empty: return {};
    case ValueType::Integer: return QString::number(v.i);
    case ValueType::Float: return FloatToText(v.f);
    case ValueType::DateTime: return DateTimeToText(v.f);
    case ValueType::Boolean: return v.b ? QStringLiteral("True") : QStringLiteral("False");
    case ValueType::String: return v.s;
    default: Mismatch(v, "String");
    }
}

QObject* ToObject(const Value& v)
{
    if (v.type == ValueType::Object)
        return v.obj.data();
    if (v.type == ValueType::Empty)
        return nullptr;
    Mismatch(v, "Object");
}

qint64 Ordinal(const Value& v)
{
    // A one-character string counts as its character code, even a digit: '7' gives 55, while the
    // longer '12' goes to ToInteger and gives 12.
    if (v.type == ValueType::String && v.s.size() == 1)
        return v.s[0].unicode();
    if (v.type == ValueType::Boolean)
        return v.b ? 1 : 0;
    return ToInteger(v);
}

SetBits ToSet(const Value& v)
{
    switch (v.type) {
    case ValueType::Set: return v.Bits();
    case ValueType::Integer: { // a set read from the host as its mask
        SetBits bits;
        // The mask covers ordinals 0 to 63: 5 gives the members 0 and 2.
        bits.w[0] = quint64(v.i);
        return bits;
    }
    case ValueType::Empty: return {};
    case ValueType::Array: {
        SetBits bits;
        // Duplicate items are harmless, as they set the same bit again; an ordinal outside 0..255
        // makes Add throw.
        for (const Value& item : v.Arr().Items())
            bits.Add(Ordinal(item));
        return bits;
    }
    default: Mismatch(v, "Set");
    }
}

Value FromVariant(const QVariant& v, MemoryBudget* budget)
{
    const QMetaType type = v.metaType();
    switch (type.id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Void: return {};
    case QMetaType::Bool: return Value::Boolean(v.toBool());
    case QMetaType::Int: return Value::Integer(*static_cast<const int*>(v.constData()));
    case QMetaType::UChar: return Value::Integer(*static_cast<const uchar*>(v.constData()));
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return Value::Integer(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return Value::Float(v.toDouble());
    case QMetaType::QString: return Value::String(v.toString());
    case QMetaType::QChar: return Value::String(QString(v.toChar()));
    case QMetaType::QByteArray: return Value::String(QString::fromUtf8(v.toByteArray()));
    // A whole number of days, so DateTimeToText and ToVariant treat it as a date without a time.
    case QMetaType::QDate: return Value::DateTime(double(kDateOrigin.daysTo(v.toDate())));
    case QMetaType::QTime: return Value::DateTime(v.toTime().msecsSinceStartOfDay() / 86400000.0);
    case QMetaType::QDateTime: return Value::DateTime(DateTimeToDays(v.toDateTime()));
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        // toList turns a string list into variants too, so both kinds share the loop, which
        // recurses into nested lists.
        const QVariantList items = v.toList();
        auto data = std::make_shared<ArrayData>(budget);
        data->Reserve(size_t(items.size()));
        for (const QVariant& item : items)
            data->Append(FromVariant(item, budget));
        return Value::Array(std::move(data));
    }
    default: break;
    }
    if (type.flags() & QMetaType::PointerToQObject)
        return Value::Object(*static_cast<QObject* const*>(v.constData()));
    // Must precede the string fallback: an enumeration registered with Q_ENUM also converts to
    // QString and would reach the script as a name, not a number.
    if (type.flags() & QMetaType::IsEnumeration)
        return Value::Integer(RawEnumValue(v));
    if (v.canConvert<QString>())
        return Value::String(v.toString());
    throw ERuntimeFault(QStringLiteral("значение типа %1 недоступно сценарию")
                            .arg(QString::fromLatin1(type.name())));
}

QVariant ToVariant(const Value& v)
{
    switch (v.type) {
    case ValueType::Empty: return {};
    case ValueType::Integer:
        // Values that fit go out as a plain int; a larger one, such as 3000000000, stays 64-bit.
        if (v.i >= std::numeric_limits<int>::min() && v.i <= std::numeric_limits<int>::max())
            return QVariant(int(v.i));
        return QVariant(v.i);
    case ValueType::Float: return QVariant(v.f);
    case ValueType::DateTime: {
        const QDateTime dt = DaysToDateTime(v.f);
        // Splits as DateTimeToText does: whole days become a QDate, less than one day a QTime, the
        // rest a QDateTime. Zero counts as a date.
        if (v.f == std::floor(v.f))
            return dt.date();
        if (std::fabs(v.f) < 1)
            return dt.time();
        return dt;
    }
    case ValueType::Boolean: return QVariant(v.b);
    case ValueType::String: return QVariant(v.s);
    case ValueType::Object: return QVariant::fromValue<QObject*>(v.obj.data());
    case ValueType::Set: return QVariant(int(v.set)); // host flags: the low bits
    case ValueType::Record: throw ERuntimeFault(QStringLiteral("запись нельзя передать отчёту"), exc::EInvalidCast);
    case ValueType::Array: {
        QVariantList list;
        list.reserve(qsizetype(v.Arr().Size()));
        // Nested arrays become nested lists; a record among the items throws, so the whole
        // conversion fails.
        for (const Value& item : v.Arr().Items())
            list.push_back(ToVariant(item));
        return list;
    }
    }
    return {};
}

} // namespace pscript
