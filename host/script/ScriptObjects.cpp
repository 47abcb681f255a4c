/*
 * Implements the base of script-made objects, the pool that owns them and the exception object.
 * Create picks a class by its upper-case name, and Adopt files the new object under its own
 * address; from then on the pool is the owner until Free or Clear destroys it. Construction
 * charges the memory budget and destruction releases the same amount, so the budget must outlive
 * the pool.
 */
#include "host/script/ScriptObjects.h"
#include "host/script/MemoryBudget.h"
#include "host/script/ScriptLists.h"

namespace pscript {

namespace {

// What an object costs besides its contents.
constexpr qint64 kObjectCharge = 512;

enum ExceptionMember { kMessage, kClassName };

const ScriptMember kExceptionMembers[] = {
    {"MESSAGE", kMessage, 0, 0, true, false},
    {"CLASSNAME", kClassName, 0, 0, false, false},
};

} // namespace

ScriptObject::ScriptObject(MemoryBudget* budget, const char* className) : m_budget(budget), m_className(className)
{
    // A throw from here leaves the constructor, so the destructor and its Release do not run for
    // this object.
    if (m_budget)
        m_budget->Charge(kObjectCharge);
}

ScriptObject::~ScriptObject()
{
    if (m_budget)
        m_budget->Release(kObjectCharge);
}

void ScriptObject::Put(const ScriptMember& member, const Value*, int, const Value&)
{
    // The default for classes without writable members; ScriptException also comes here to refuse
    // a write to anything but its message.
    throw ERuntimeFault(QStringLiteral("свойство '%1' доступно только для чтения").arg(QLatin1String(member.name)));
}

bool ScriptObject::Elements(std::vector<Value>&) const { return false; }

// ---- the pool -----------------------------------------------------------------

ScriptObjects::~ScriptObjects() = default;

bool ScriptObjects::IsClass(const QString& upperName)
{
    // Has to accept the same names as Create, which returns null for a name it does not know.
    return upperName == QLatin1String("TSTRINGLIST") || upperName == QLatin1String("TLIST") ||
           FindExceptionClass(upperName);
}

QObject* ScriptObjects::Adopt(std::unique_ptr<ScriptObject> object)
{
    // Taken before the move, which leaves the unique_ptr empty.
    QObject* raw = object.get();
    m_objects.emplace(raw, std::move(object));
    return raw;
}

QObject* ScriptObjects::Create(const QString& upperName, const Value* args, int count)
{
    if (upperName == QLatin1String("TSTRINGLIST"))
        return Adopt(std::make_unique<ScriptStringList>(&m_budget));
    if (upperName == QLatin1String("TLIST"))
        return Adopt(std::make_unique<ScriptList>(&m_budget));
    // An exception class takes its message from the first argument; without arguments the message
    // is empty, and further ones are ignored.
    if (const ExceptionClass* exceptionClass = FindExceptionClass(upperName))
        return CreateException(*exceptionClass, count > 0 ? ToString(args[0]) : QString());
    return nullptr;
}

QObject* ScriptObjects::CreateException(const ExceptionClass& exceptionClass, const QString& message)
{
    return Adopt(std::make_unique<ScriptException>(&m_budget, exceptionClass, message));
}

bool ScriptObjects::Free(QObject* object)
{
    // The pointer serves only as a key and is not dereferenced, so null or an object made
    // elsewhere just gives false. Erasing the entry destroys the object.
    return m_objects.erase(object) > 0;
}

void ScriptObjects::Clear() { m_objects.clear(); }

// ---- exception objects -----------------------------------------------------------

ScriptException::ScriptException(MemoryBudget* budget, const ExceptionClass& exceptionClass, QString message)
    : ScriptObject(budget, exceptionClass.name), m_class(&exceptionClass), m_message(std::move(message))
{
}

const ScriptMember* ScriptException::FindMember(const QString& upperName) const
{
    return FindScriptMember(kExceptionMembers, upperName);
}

Value ScriptException::Get(const ScriptMember& member, const Value*, int)
{
    return Value::String(member.id == kMessage ? m_message : m_class->Name());
}

void ScriptException::Put(const ScriptMember& member, const Value* args, int count, const Value& value)
{
    // The base Put always throws, so the assignment below is reached for the message alone.
    if (member.id != kMessage)
        ScriptObject::Put(member, args, count, value);
    m_message = ToString(value);
}

} // namespace pscript
