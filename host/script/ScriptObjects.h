#pragma once
// The objects a script makes itself: TStringList, TList and exception
// objects.  The engine owns them (a script that forgets Free does not leak
// past its engine), charges them to its memory budget, and scripts reach
// their members through ScriptObject's own table instead of the meta-object
// system, so their errors never pass through Qt's calls.

#include "host/script/Value.h"
#include <QObject>
#include <unordered_map>

namespace pscript {

class Machine;

struct ScriptMember {
    const char* name;
    int id;
    int minArgs;  // arguments of a method, indexes of an indexed property
    int maxArgs;
    bool writable;
    bool indexed;
};

// The member of that upper-case name in a class's table.
template <size_t N>
const ScriptMember* FindScriptMember(const ScriptMember (&members)[N], const QString& upperName)
{
    for (const ScriptMember& member : members)
        if (upperName == QLatin1String(member.name))
            return &member;
    return nullptr;
}

class ScriptObject : public QObject {
    Q_OBJECT
public:
    ScriptObject(MemoryBudget* budget, const char* className);
    ~ScriptObject() override;

    // The member of that upper-case name; the default indexed property is "".
    virtual const ScriptMember* FindMember(const QString& upperName) const = 0;
    // Reads a property (Args: its indexes) or calls a method.
    virtual Value Get(const ScriptMember& member, const Value* args, int count) = 0;
    virtual void Put(const ScriptMember& member, const Value* args, int count, const Value& value);
    // What for ... in goes through; false when the object cannot be iterated.
    virtual bool Elements(std::vector<Value>& out) const;

    const char* ClassName() const { return m_className; }

protected:
    MemoryBudget* Budget() const { return m_budget; }

private:
    MemoryBudget* m_budget;
    const char* m_className;
};

// The objects of one engine.
class ScriptObjects {
public:
    explicit ScriptObjects(MemoryBudget& budget) : m_budget(budget) {}
    ~ScriptObjects();
    ScriptObjects(const ScriptObjects&) = delete;
    ScriptObjects& operator=(const ScriptObjects&) = delete;

    // Whether ClassName.Create makes an object here.
    static bool IsClass(const QString& upperName);
    // A new object of the class, owned here.
    QObject* Create(const QString& upperName, const Value* args, int count);
    // An exception object for on E: ... do.
    QObject* CreateException(const ExceptionClass& exceptionClass, const QString& message);
    // Frees an object made here; false for any other object.
    bool Free(QObject* object);
    void Clear();

private:
    QObject* Adopt(std::unique_ptr<ScriptObject> object);
    MemoryBudget& m_budget;
    std::unordered_map<QObject*, std::unique_ptr<ScriptObject>> m_objects;
};

// The exception object bound by on E: EClass do.
class ScriptException : public ScriptObject {
    Q_OBJECT
public:
    ScriptException(MemoryBudget* budget, const ExceptionClass& exceptionClass, QString message);
    const ScriptMember* FindMember(const QString& upperName) const override;
    Value Get(const ScriptMember& member, const Value* args, int count) override;
    void Put(const ScriptMember& member, const Value* args, int count, const Value& value) override;

    const ExceptionClass& Class() const { return *m_class; }
    const QString& Message() const { return m_message; }

private:
    const ExceptionClass* m_class;
    QString m_message;
};

} // namespace pscript
