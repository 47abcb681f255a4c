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

struct MemberCache {
    enum class Kind : std::uint8_t { None, Property, Registered, Method };
    const QMetaObject* meta = nullptr;
    Kind kind = Kind::None;
    int index = -1;
    int argCount = -1;
    const TfsPropertyInfo* registered = nullptr;
    const QMetaObject* registeredOn = nullptr;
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

// A script value as the host type expects it (property write, method argument).
QVariant ToHostValue(const Value& value, QMetaType type, bool isEnumeration);

} // namespace pscript
