#pragma once
// The PascalScript engine of a report: compiles the report's script once,
// runs its event procedures and evaluates expressions in its context.
// Registration modules (RTTIModule.h) add enumerations and classes to it.

#include "host/core/ScriptInterface.h"
#include "host/script/ClassRegistry.h"
#include "host/script/EventSignatures.h"
#include "host/script/Nodes.h"
#include "host/script/Parser.h"
#include "host/script/RTTIModule.h"
#include "host/script/ScriptObjects.h"
#include <QHash>
#include <QMetaEnum>
#include <QSet>
#include <unordered_map>

class TfsScript : public IReportScript, private pscript::SymbolEnvironment {
public:
    explicit TfsScript(IScriptContext& context);
    ~TfsScript() override;

    // IReportScript
    void Compile(const QString& source) override;
    void RunMain() override;
    bool HasProcedure(const QString& name) const override;
    void Call(const QString& name, QVariantList& params) override;
    QVariant Evaluate(const QString& expression) override;
    QList<TfrxScriptFinding> CheckScript(const QString& source,
                                         const QList<TfrxEventHandlerUse>& handlers) const override;

    // Registration, for modules.  Enumeration values are numbered from 0 in
    // the order given ("a, b, c").
    void AddEnum(const QString& typeName, const QString& names);
    // Every enumeration of the class, its ancestors and the classes of its
    // object properties becomes known too.
    TfsClassVariable* AddClass(const QMetaObject* meta, const QString& ancestorName);
    void AddConst(const QString& name, const QVariant& value);
    const TfsClassRegistry& Classes() const { return m_classes; }

    // Budgets of one top-level call.
    void SetStepBudget(qint64 steps) { m_machine.maxSteps = steps; }
    void SetDepthBudget(int depth) { m_machine.maxDepth = depth; }
    // The memory the script may hold at any time, over all its calls.
    void SetMemoryBudget(qint64 bytes) { m_memory.SetLimit(bytes); }
    qint64 MemoryInUse() const { return m_memory.Used(); }

    // The script check: every error and warning of a program, with line and
    // column, without running anything; the event handlers named by the
    // report's objects are compared with their events' signatures.
    pscript::Diagnostics Check(const QString& source, const std::vector<pscript::ExpectedHandler>& handlers = {}) const;
    // The warnings of the program last compiled.
    const pscript::Diagnostics& Warnings() const { return m_warnings; }

private:
    const pscript::Value* FindConstant(const QString& upperName) const override;
    const pscript::TypeSpec* FindType(const QString& upperName) const override;
    const QMetaObject* FindClass(const QString& upperName) const override;
    bool IsReportObject(const QString& name) const override;

    void AddMetaEnum(const QMetaEnum& enumeration);
    void AddReachableEnums(const QMetaObject* meta, QSet<const QMetaObject*>& visited);
    const pscript::Procedure* FindProcedure(const QString& name) const;
    // Runs Body as a top-level call: fresh budgets, errors turned into
    // EScriptError naming the procedure, or the expression when Where is null.
    template <class Body>
    void RunTopLevel(const pscript::Procedure* where, const QString* expression, Body&& body);
    // Drops the globals and what they were charged.
    void ReleaseGlobals();

    IScriptContext& m_context;
    pscript::MemoryBudget m_memory; // before everything that holds values
    pscript::ScriptObjects m_objects{m_memory};
    TfsClassRegistry m_classes;
    QHash<QString, pscript::Value> m_constants;
    QHash<QString, pscript::TypeSpec> m_types;
    std::unique_ptr<pscript::CompiledProgram> m_program;
    std::vector<pscript::Value> m_globals;
    std::unordered_map<QString, pscript::ExprPtr> m_expressions;
    mutable QString m_lastName;
    mutable const pscript::Procedure* m_lastProcedure = nullptr;
    pscript::Machine m_machine;
    int m_running = 0; // top-level calls under way (a host call may start another)
    pscript::Diagnostics m_warnings;
    std::vector<std::unique_ptr<TfsRTTIModule>> m_modules; // last: they may refer to the rest
};
