/*
 * Gives declared types their run-time meaning: the value a variable starts with, the conversion of
 * a value on its way into a variable, and the text a message uses for the type. DefaultValue
 * builds arrays and records recursively, and Coerce returns either a value that fits the kind or
 * throws ERuntimeFault. Both hand the budget to the arrays and records they create. Assignable is
 * the looser, static counterpart of Coerce: it passes pairs such as String to Char, whose outcome
 * depends on the value, and leaves the decision to Coerce.
 */
#include "host/script/Types.h"
#include "host/script/MemoryBudget.h"
#include "host/script/ScriptMessages.h"

namespace pscript {

namespace {

[[noreturn]] void Incompatible(const Value& value, const TypeSpec& type)
{
    throw ERuntimeFault(QStringLiteral("несовместимые типы: %1 и %2").arg(TypeName(value.type), TypeText(type)),
                        exc::EVariantError);
}

// Also serves Char sub-ranges and set members. For a Char the numbers are UTF-16 codes, so 'z'
// against 'a'..'f' is reported as 122 outside 97..102.
[[noreturn]] void OutOfRange(qint64 value, const TypeSpec& type)
{
    throw ERuntimeFault(QStringLiteral("значение %1 вне диапазона %2..%3 типа %4")
                            .arg(value).arg(type.low).arg(type.high).arg(TypeText(type)),
                        exc::ERangeError);
}

bool IsNumeric(TypeKind kind)
{
    return kind == TypeKind::Integer || kind == TypeKind::Float || kind == TypeKind::DateTime;
}

} // namespace

// The comparison is case-sensitive, so the caller must pass the name already in upper case. If two
// fields had the same name, the first would win.
int RecordLayout::Find(const QString& upper) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].upper == upper)
            return int(i);
    return -1;
}

const TypeRef& BasicType(TypeKind kind)
{
    // Built once, on the first call, and kept until the program ends, so the returned references
    // stay valid.
    static const std::vector<TypeRef> types = [] {
        std::vector<TypeRef> t;
        // The order must follow TypeKind, because k picks both the kind and its name. The loop
        // stops at Object, so a kind added after it needs a name here and a new loop bound.
        const char* const names[] = {"Variant", "Integer", "Extended", "TDateTime", "String", "Char",
                                     "Boolean", "Set",     "Array",    "Record",    "TObject"};
        for (int k = 0; k <= int(TypeKind::Object); ++k) {
            TypeSpec spec;
            spec.kind = TypeKind(k);
            spec.name = QString::fromLatin1(names[k]);
            t.push_back(std::make_shared<const TypeSpec>(std::move(spec)));
        }
        return t;
    }();
    return types[size_t(kind)];
}

TypeRef MakeType(TypeSpec spec) { return std::make_shared<const TypeSpec>(std::move(spec)); }

QString TypeText(const TypeSpec& type)
{
    // A declared name wins over the structure; only anonymous types are spelled out below, for
    // example "array[1..3] of array of Integer".
    if (!type.name.isEmpty())
        return type.name;
    switch (type.kind) {
    case TypeKind::Array: {
        const QString element = type.element ? TypeText(*type.element) : QStringLiteral("Variant");
        return type.isStatic ? QStringLiteral("array[%1..%2] of %3").arg(type.low).arg(type.high).arg(element)
                             : QStringLiteral("array of %1").arg(element);
    }
    case TypeKind::Set:
        return QStringLiteral("set of %1").arg(type.element ? TypeText(*type.element) : QStringLiteral("Byte"));
    case TypeKind::Integer:
    case TypeKind::Char:
        // An anonymous sub-range prints its bounds, such as 1..10. Without a range the kind's
        // basic name is used.
        if (type.hasRange)
            return QStringLiteral("%1..%2").arg(type.low).arg(type.high);
        break;
    default: break;
    }
    return BasicType(type.kind)->name;
}

QString TypeText(const TypeRef& type) { return type ? TypeText(*type) : QStringLiteral("Variant"); }

Value DefaultValue(const TypeSpec& type, MemoryBudget* budget)
{
    switch (type.kind) {
    case TypeKind::Variant:
    case TypeKind::Object: return {};
    // A range of 5..10 starts at 5, while -3..3 starts at 0.
    case TypeKind::Integer: return Value::Integer(type.hasRange && type.low > 0 ? type.low : 0);
    case TypeKind::Float: return Value::Float(0);
    case TypeKind::DateTime: return Value::DateTime(0);
    case TypeKind::String: return Value::String(QString());
    // A Char is a string of exactly one character. Without a range it holds the character with
    // code 0, not an empty string, which Coerce would refuse.
    case TypeKind::Char: return Value::String(QString(QChar(char16_t(type.hasRange ? type.low : 0))));
    case TypeKind::Boolean: return Value::Boolean(false);
    case TypeKind::Set: return Value::Set(quint64(0));
    case TypeKind::Array: {
        auto data = std::make_shared<ArrayData>(budget, type.isStatic ? type.low : 0, type.isStatic);
        if (type.isStatic) {
            const TypeSpec& element = type.element ? *type.element : *BasicType(TypeKind::Variant);
            // Charges the slots in one step before any element is built. The bounds must satisfy
            // high >= low - 1, since Count() is turned into an unsigned size.
            data->Reserve(size_t(type.Count()));
            // Each element gets its own DefaultValue call, so nested arrays and records are
            // separate objects and not one shared by all the slots.
            for (qint64 i = type.low; i <= type.high; ++i)
                data->Append(DefaultValue(element, budget));
        }
        return Value::Array(std::move(data));
    }
    case TypeKind::Record: {
        auto data = std::make_shared<RecordData>(budget, type.record);
        data->Reserve(type.record->fields.size());
        for (const RecordField& field : type.record->fields)
            data->Append(DefaultValue(*field.type, budget));
        return Value::Record(std::move(data));
    }
    }
    return {};
}

// Anything that cannot be converted ends in an exception, so a caller never stores a
// half-converted value.
Value Coerce(Value value, const TypeSpec& type, MemoryBudget* budget)
{
    switch (type.kind) {
    case TypeKind::Variant:
        // CopyForStore duplicates records and static arrays but returns a dynamic array unchanged,
        // so a Variant shares that array with its source.
        if (value.type == ValueType::Record || value.type == ValueType::Array)
            return CopyForStore(value, budget);
        return value;
    case TypeKind::Integer:
        // Text is parsed first and then range-checked like a number. A Float is refused, not
        // rounded.
        if (value.type == ValueType::String)
            value = Value::Integer(ToInteger(value));
        else if (value.type != ValueType::Integer)
            Incompatible(value, type);
        if (type.hasRange && (value.i < type.low || value.i > type.high))
            OutOfRange(value.i, type);
        return value;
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
    case TypeKind::Char: {
        if (value.type != ValueType::String)
            Incompatible(value, type);
        if (value.s.size() != 1)
            throw ERuntimeFault(QStringLiteral("строка %1 не является символом").arg(Quoted(value.s)),
                                exc::EConvertError);
        if (type.hasRange && (value.s[0].unicode() < type.low || value.s[0].unicode() > type.high))
            OutOfRange(value.s[0].unicode(), type);
        return value;
    }
    case TypeKind::Boolean: return Value::Boolean(ToBoolean(value));
    case TypeKind::Set: {
        // Without a base type there is nothing to check. Integer masks and arrays take the ToSet
        // path even then.
        if (value.type == ValueType::Set && !type.element)
            return value;
        const SetBits bits = ToSet(value);
        // Checks every possible ordinal, so the lowest offending member is the one reported:
        // storing [3, 7, 9] in a set of 1..5 names 7.
        if (type.element && type.element->hasRange)
            for (qint64 k = 0; k < SetBits::kLimit; ++k)
                if (bits.Has(k) && (k < type.element->low || k > type.element->high))
                    OutOfRange(k, *type.element);
        return Value::Set(bits);
    }
    case TypeKind::Array:
        // A static array is a value and is copied; a dynamic array keeps its data, so both
        // variables refer to the same elements.
        if (value.type == ValueType::Array)
            return type.isStatic ? CopyForStore(value, budget) : value;
        // Null stored in a dynamic array variable becomes a new empty array; a static array
        // refuses it.
        if (value.type == ValueType::Empty && !type.isStatic)
            return DefaultValue(type, budget);
        Incompatible(value, type);
    case TypeKind::Record:
        // Layouts are compared by address, so two record types declared separately are
        // incompatible even with identical fields.
        if (value.type == ValueType::Record && value.Rec().layout == type.record)
            return CopyForStore(value, budget);
        Incompatible(value, type);
    case TypeKind::Object:
        // Empty is accepted as the nil object; ToObject turns it into a null pointer.
        if (value.type == ValueType::Object || value.type == ValueType::Empty)
            return value;
        Incompatible(value, type);
    }
    return value;
}

bool Assignable(const TypeRef& to, const TypeRef& from)
{
    if (!to || !from || to->kind == TypeKind::Variant || from->kind == TypeKind::Variant)
        return true;
    switch (to->kind) {
    // Stricter than Coerce, which parses text: a String reaches an Integer variable only when its
    // static type is Variant or unknown.
    case TypeKind::Integer: return from->kind == TypeKind::Integer;
    case TypeKind::Float:
    case TypeKind::DateTime: return IsNumeric(from->kind);
    case TypeKind::String: return from->kind == TypeKind::String || from->kind == TypeKind::Char;
    // A String may hold one character, which is known only at run time; Coerce throws for any
    // other length.
    case TypeKind::Char: return from->kind == TypeKind::Char || from->kind == TypeKind::String;
    case TypeKind::Boolean: return from->kind == TypeKind::Boolean;
    // Arrays pass because ToSet can build a set from their items.
    case TypeKind::Set: return from->kind == TypeKind::Set || from->kind == TypeKind::Array;
    case TypeKind::Array: return from->kind == TypeKind::Array;
    case TypeKind::Record: return from->kind == TypeKind::Record && from->record == to->record;
    case TypeKind::Object: return from->kind == TypeKind::Object;
    case TypeKind::Variant: return true;
    }
    return true;
}

// Unlike Assignable, this allows no widening: Integer and Float differ here, though an Integer may
// be assigned to a Float.
bool SameType(const TypeSpec& a, const TypeSpec& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case TypeKind::Record: return a.record == b.record;
    case TypeKind::Array:
        // A missing element type on either side matches any other.
        return a.isStatic == b.isStatic && (!a.element || !b.element || SameType(*a.element, *b.element));
    case TypeKind::Integer:
        // Enumerations are their own types; integer types and sub-ranges agree.
        if (a.enumNames || b.enumNames)
            return a.name.compare(b.name, Qt::CaseInsensitive) == 0;
        return true;
    default: return true;
    }
}

} // namespace pscript
