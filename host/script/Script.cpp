#include "host/script/Script.h"
#include "host/base/Color.h"
#include "host/base/Enums.h"
#include "host/script/ScriptMessages.h"
#include <QMetaProperty>
#include <bit>

using namespace pscript;

namespace {

constexpr int kMaxCachedExpressions = 10000;

// A var parameter's value in the type the caller put into the array, when
// the value converts to it (an enumeration stays a Byte, an object keeps its
// pointer type).
QVariant WriteBack(const Value& value, const QVariant& original)
{
    QVariant result = ToVariant(value);
    const QMetaType wanted = original.metaType();
    if (!original.isValid() || result.metaType() == wanted)
        return result;
    if (value.type == ValueType::Object) {
        QObject* object = value.obj.data();
        if ((wanted.flags() & QMetaType::PointerToQObject) &&
            (!object || !wanted.metaObject() || object->metaObject()->inherits(wanted.metaObject())))
            return QVariant(wanted, &object);
        return result;
    }
    if (value.type != ValueType::Array && value.type != ValueType::Empty) {
        QVariant converted = result;
        if (converted.convert(wanted))
            return converted;
    }
    return result;
}

} // namespace

TfsScript::TfsScript(IScriptContext& context) : m_context(context), m_program(std::make_unique<CompiledProgram>())
{
    m_machine.context = &m_context;
    m_machine.classes = &m_classes;
    m_machine.memory = &m_memory;
    for (const NamedColor& color : NamedColors())
        m_constants.insert(QString::fromLatin1(color.name).toUpper(), Value::Integer(color.value));
    const QMetaObject& shared = TabellaEnums::staticMetaObject;
    for (int i = 0; i < shared.enumeratorCount(); ++i)
        AddMetaEnum(shared.enumerator(i));
    if (TfsRTTIModuleList* list = TfsRTTIModuleList::Instance())
        for (TfsRTTIModuleClass moduleClass : list->Classes())
            m_modules.push_back(moduleClass(this));
}

TfsScript::~TfsScript() = default;

// ---- registration ----------------------------------------------------------------

void TfsScript::AddMetaEnum(const QMetaEnum& enumeration)
{
    const bool isSet = enumeration.isFlag();
    TypeSpec type;
    type.kind = isSet ? TypeKind::Set : TypeKind::Integer;
    m_types.insert(QString::fromLatin1(enumeration.name()).toUpper(), type);
    if (isSet && qstrcmp(enumeration.enumName(), enumeration.name()) != 0)
        m_types.insert(QString::fromLatin1(enumeration.enumName()).toUpper(), TypeSpec{});
    for (int k = 0; k < enumeration.keyCount(); ++k) {
        const QString key = QString::fromLatin1(enumeration.key(k)).toUpper();
        qint64 value = enumeration.value(k);
        if (isSet) {
            // Set elements are numbered by their bit, so [fsBold, fsItalic] is the mask.
            if (value <= 0 || !std::has_single_bit(quint32(value)))
                continue;
            value = std::countr_zero(quint32(value));
        }
        if (!m_constants.contains(key))
            m_constants.insert(key, Value::Integer(value));
    }
}

void TfsScript::AddEnum(const QString& typeName, const QString& names)
{
    TypeSpec type;
    type.kind = TypeKind::Integer;
    m_types.insert(typeName.toUpper(), type);
    qint64 ordinal = 0;
    for (const QString& name : names.split(u',', Qt::SkipEmptyParts))
        m_constants.insert(name.trimmed().toUpper(), Value::Integer(ordinal++));
}

void TfsScript::AddReachableEnums(const QMetaObject* meta, QSet<const QMetaObject*>& visited)
{
    for (const QMetaObject* m = meta; m && !visited.contains(m); m = m->superClass()) {
        visited.insert(m);
        for (int i = m->enumeratorOffset(); i < m->enumeratorCount(); ++i)
            AddMetaEnum(m->enumerator(i));
        for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) {
            const QMetaProperty property = m->property(i);
            if (property.isEnumType())
                AddMetaEnum(property.enumerator());
            const QMetaType type = property.metaType();
            if ((type.flags() & QMetaType::PointerToQObject) && type.metaObject())
                AddReachableEnums(type.metaObject(), visited);
        }
    }
}

TfsClassVariable* TfsScript::AddClass(const QMetaObject* meta, const QString& ancestorName)
{
    TfsClassVariable* entry = m_classes.AddClass(meta, ancestorName);
    QSet<const QMetaObject*> visited;
    AddReachableEnums(meta, visited);
    return entry;
}

void TfsScript::AddConst(const QString& name, const QVariant& value)
{
    m_constants.insert(name.toUpper(), FromVariant(value, nullptr)); // constants are the program's text
}

const Value* TfsScript::FindConstant(const QString& upperName) const
{
    const auto it = m_constants.constFind(upperName);
    return it == m_constants.cend() ? nullptr : &it.value();
}

const TypeSpec* TfsScript::FindType(const QString& upperName) const
{
    const auto it = m_types.constFind(upperName);
    return it == m_types.cend() ? nullptr : &it.value();
}

// ---- running ---------------------------------------------------------------------

template <class Body>
void TfsScript::RunTopLevel(const Procedure* where, const QString* expression, Body&& body)
{
    Machine& m = m_machine;
    struct RunningGuard {
        int& count;
        explicit RunningGuard(int& c) : count(c) { ++count; }
        ~RunningGuard() { --count; }
    } running(m_running);
    const bool outermost = m.depth == 0;
    const Machine saved = m; // a call made by the host while a script runs keeps the outer state
    if (outermost)
        m.steps = 0;
    m.faultLocated = false;
    m.procedure = where;
    m.line = where ? where->line : 1;
    auto restore = [&] {
        const qint64 steps = m.steps;
        m = saved;
        if (!outermost)
            m.steps = steps;
        else
            m_memory.EndCall();
    };
    // The error as the host sees it: the place, then the cause.
    auto located = [&](const QString& cause) {
        const Procedure* at = m.faultLocated ? m.faultProcedure : m.procedure;
        const int line = m.faultLocated ? m.faultLine : m.line;
        const QString name = at ? at->name : QString();
        restore();
        if (!at && expression)
            return ExpressionError(*expression, cause);
        return RuntimeError(at ? name : MainBlockName(), line, cause);
    };
    try {
        body();
    } catch (const EScriptError&) {
        restore(); // already says where
        throw;
    } catch (const Exception& error) {
        throw located(error.Message());
    } catch (const std::bad_alloc&) {
        throw located(QStringLiteral("недостаточно памяти"));
    } catch (const std::exception& error) {
        throw located(QString::fromLocal8Bit(error.what()));
    }
    restore();
}

void TfsScript::ReleaseGlobals()
{
    qint64 charged = qint64(m_globals.size()) * qint64(sizeof(Value));
    for (const Value& value : m_globals)
        charged += MemoryBudget::StringBytes(value);
    m_globals.clear(); // arrays give back their own charge
    m_machine.globals = nullptr;
    m_memory.Release(charged);
}

void TfsScript::Compile(const QString& source)
{
    // The running procedures belong to the current program; replacing it
    // under them would pull the code from under the interpreter.
    if (m_running > 0)
        throw ERuntimeFault(QStringLiteral("сценарий нельзя заменить, пока он выполняется"));
    ReleaseGlobals();
    m_program = std::make_unique<CompiledProgram>();
    m_expressions.clear();
    m_lastName.clear();
    m_lastProcedure = nullptr;
    std::unique_ptr<CompiledProgram> program = CompileProgram(source, *this);
    const Procedure* main = program->program.main.get();
    try {
        RunTopLevel(main, nullptr, [&] {
            const auto& types = program->program.globalTypes;
            m_globals.reserve(types.size());
            for (const TypeSpec& type : types) {
                Value value = DefaultValue(type, &m_memory);
                m_memory.Charge(qint64(sizeof(Value))); // the slot: ReleaseGlobals gives it back
                m_globals.push_back(std::move(value));
            }
            m_machine.globals = m_globals.data();
            m_program = std::move(program);
            for (const LocalInit& init : m_program->program.globalInits) {
                if (!init.initializer)
                    continue;
                m_machine.line = init.initializer->Line();
                GlobalExpr(init.initializer->Line(), init.slot, init.type)
                    .Assign(m_machine, init.initializer->Eval(m_machine));
            }
        });
        m_machine.globals = m_globals.data(); // the run restored the machine it started with
    } catch (...) {
        // A program whose globals could not be set up does not run.
        ReleaseGlobals();
        m_program = std::make_unique<CompiledProgram>();
        throw;
    }
}

void TfsScript::RunMain()
{
    const Procedure* main = m_program->program.main.get();
    if (!main)
        return;
    RunTopLevel(main, nullptr, [&] { m_machine.Invoke(*main, nullptr); });
}

const Procedure* TfsScript::FindProcedure(const QString& name) const
{
    if (m_lastProcedure && name == m_lastName)
        return m_lastProcedure;
    const Procedure* found = m_program->procedures.value(name.toUpper());
    if (found) {
        m_lastName = name;
        m_lastProcedure = found;
    }
    return found;
}

bool TfsScript::HasProcedure(const QString& name) const { return FindProcedure(name) != nullptr; }

void TfsScript::Call(const QString& name, QVariantList& params)
{
    const Procedure* procedure = FindProcedure(name);
    if (!procedure)
        throw EScriptError(QStringLiteral("В сценарии нет процедуры %1").arg(Quoted(name)));
    const auto count = procedure->parameters.size();
    if (size_t(params.size()) != count)
        throw RuntimeError(procedure->name, procedure->line,
                           QStringLiteral("неверное число аргументов: ожидалось %1, передано %2")
                               .arg(count).arg(params.size()));
    ArgBuffer buffer(count);
    Value* const args = buffer.Data();
    RunTopLevel(procedure, nullptr, [&] {
        for (size_t i = 0; i < count; ++i) {
            const Parameter& parameter = procedure->parameters[i];
            try {
                args[i] = Coerce(FromVariant(params[qsizetype(i)], &m_memory), parameter.type, &m_memory);
            } catch (const ERuntimeFault& fault) {
                throw ERuntimeFault(QStringLiteral("параметр %1 (%2): %3")
                                        .arg(i + 1).arg(parameter.name, fault.Message()));
            }
        }
        m_machine.Invoke(*procedure, args);
    });
    for (size_t i = 0; i < count; ++i)
        if (procedure->parameters[i].byReference)
            params[qsizetype(i)] = WriteBack(args[i], params[qsizetype(i)]);
}

QVariant TfsScript::Evaluate(const QString& expression)
{
    auto it = m_expressions.find(expression);
    if (it == m_expressions.end()) {
        ExprPtr compiled;
        try {
            compiled = CompileExpression(expression, *m_program, *this);
        } catch (const ESyntaxError& error) {
            throw ExpressionSyntaxError(expression, error);
        }
        if (m_expressions.size() >= kMaxCachedExpressions)
            m_expressions.clear();
        it = m_expressions.emplace(expression, std::move(compiled)).first;
    }
    const Expr& expr = *it->second;
    QVariant result;
    RunTopLevel(nullptr, &expression, [&] { result = ToVariant(expr.Eval(m_machine)); });
    return result;
}
