#pragma once
// Declared types: what a variable holds, how a value is converted for it,
// what it starts with, and which static types a check lets it take.

#include "host/script/Value.h"
#include <QStringList>
#include <memory>
#include <vector>

struct QMetaObject;

namespace pscript {

enum class TypeKind : std::uint8_t {
    Variant, Integer, Float, DateTime, String, Char, Boolean, Set, Array, Record, Object,
};

class TypeSpec;
using TypeRef = std::shared_ptr<const TypeSpec>;

struct RecordField {
    QString name;
    QString upper;
    TypeRef type;
};

struct RecordLayout {
    QString name;
    std::vector<RecordField> fields;
    // The index of a field by its upper-case name, or -1.
    int Find(const QString& upper) const;
};

class TypeSpec {
public:
    TypeKind kind = TypeKind::Variant;
    QString name;  // as declared ("Integer", "TPoint"); empty for an anonymous type
    TypeRef element; // arrays: the element type; sets: the base type
    // Integer and Char kinds: a sub-range or an enumeration when hasRange;
    // arrays: the index range of a static array.
    bool hasRange = false;
    bool isStatic = false;
    qint64 low = 0;
    qint64 high = -1;
    std::shared_ptr<const RecordLayout> record;
    std::shared_ptr<const QStringList> enumNames; // an enumeration's value names, by ordinal
    const QMetaObject* meta = nullptr; // Object kind: the class, when the engine knows it

    bool IsOrdinal() const
    {
        return kind == TypeKind::Integer || kind == TypeKind::Char || kind == TypeKind::Boolean;
    }
    // The number of values of an ordinal type with a range.
    qint64 Count() const { return high - low + 1; }
};

// Shared specs of the basic kinds.
const TypeRef& BasicType(TypeKind kind);
TypeRef MakeType(TypeSpec spec);

// The name a message gives the type ("Integer", "TPoint", "array of String").
QString TypeText(const TypeSpec& type);
QString TypeText(const TypeRef& type); // "Variant" for null

// The value a variable of the type starts with; arrays and records are
// charged to Budget.
Value DefaultValue(const TypeSpec& type, MemoryBudget* budget);
// The value converted for storing in a variable of the type: numbers
// widen, records and static arrays are copied, sub-ranges are checked.
Value Coerce(Value value, const TypeSpec& type, MemoryBudget* budget);

// Coerce, with the common cases (a value already of the variable's kind) inline.
inline Value Converted(Value value, const TypeSpec& type, MemoryBudget* budget)
{
    switch (type.kind) {
    case TypeKind::Variant:
        if (value.type != ValueType::Record && value.type != ValueType::Array)
            return value;
        break;
    case TypeKind::Integer:
        if (value.type == ValueType::Integer && !type.hasRange)
            return value;
        break;
    case TypeKind::String:
        if (value.type == ValueType::String)
            return value;
        break;
    case TypeKind::Float:
        if (value.type == ValueType::Float)
            return value;
        break;
    case TypeKind::Boolean:
        if (value.type == ValueType::Boolean)
            return value;
        break;
    default: break;
    }
    return Coerce(std::move(value), type, budget);
}

// Static check of an assignment: true when a value of type From may be
// stored in a variable of type To (null is an unknown type: anything goes).
bool Assignable(const TypeRef& to, const TypeRef& from);
// Two declared types the same for a var parameter or an event signature.
bool SameType(const TypeSpec& a, const TypeSpec& b);

} // namespace pscript
