#pragma once
// Scripts reach objects through their meta-objects: Q_PROPERTYs are read and
// written, Q_INVOKABLE methods are called, and properties registered by a
// registration module are read through their handler.  Each member access
// node keeps a cache of its last resolution, keyed by the meta-object, so a
// repeated access does no name look-up.

#include "host/script/Value.h"
#include <QMetaType>

class TfsClassRegistry;
struct TfsPropertyInfo;

namespace pscript {

struct MemberName {
    QString text;
    QString upper;
};

struct ScriptMember;

struct MemberCache {
    enum class Kind : std::uint8_t { None, Property, Registered, Method, Script };
    const QMetaObject* meta = nullptr;
    Kind kind = Kind::None;
    int index = -1;
    int argCount = -1;
    const TfsPropertyInfo* registered = nullptr;
    const QMetaObject* registeredOn = nullptr;
    const ScriptMember* script = nullptr; // a member of an object the script made
};

class MemoryBudget;

// A property's value, or the result of a parameterless method; lists become
// arrays charged to Budget.
Value ReadMember(const TfsClassRegistry* classes, QObject* object, const MemberName& name, MemberCache& cache,
                 MemoryBudget* budget);
void WriteMember(const TfsClassRegistry* classes, QObject* object, const MemberName& name, MemberCache& cache,
                 const Value& value);
Value CallMember(const TfsClassRegistry* classes, QObject* object, const MemberName& name, MemberCache& cache,
                 Value* args, int count, MemoryBudget* budget);

// Whether the object has a property (ArgCount < 0) or a method taking
// ArgCount arguments of that name; fills the cache when it has.
bool HasMember(const TfsClassRegistry* classes, QObject* object, const MemberName& name, MemberCache& cache,
               int argCount);

// The class name messages and casts use: a script object's own name, else the meta-object's.
QString ScriptClassName(const QObject* object);
// Whether the object is of the class of that name or derives from it.
// Registered classes also are their script ancestors.
bool IsOfClass(const TfsClassRegistry* classes, const QObject* object, const QString& className);

// A script value as the host type expects it (property write, method argument).
QVariant ToHostValue(const Value& value, QMetaType type, bool isEnumeration);

} // namespace pscript
