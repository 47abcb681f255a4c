/*
 * Ties the parser, the interpreter state in m_machine and the host together. Registration fills
 * the constant, type and class tables, which the parser then queries through the SymbolEnvironment
 * overrides, so names have to be registered before the text that uses them is compiled. Compile
 * replaces the program and sets up its globals; Call, RunMain and Evaluate then work on that
 * program. These runs pass through RunTopLevel, which saves and restores the machine's place and
 * turns faults into errors that name it. Cached expressions and the cached procedure belong to the
 * current program and are dropped with it.
 */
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
    // An object variant is rebuilt in the caller's pointer type. A nil object fits every such
    // type, while a live one has to inherit the wanted class when that class is known; otherwise
    // the plain result is returned.
    if (value.type == ValueType::Object) {
        QObject* object = value.obj.data();
        if ((wanted.flags() & QMetaType::PointerToQObject) &&
            (!object || !wanted.metaObject() || object->metaObject()->inherits(wanted.metaObject())))
            return QVariant(wanted, &object);
        return result;
    }
    if (value.type != ValueType::Array && value.type != ValueType::Empty) {
        // A failed convert alters the variant it is called on, so it works on a copy and the
        // unconverted result stays available.
        QVariant converted = result;
        if (converted.convert(wanted))
            return converted;
    }
    return result;
}

} // namespace

// Starts with an empty program, so m_program can be dereferenced before the first Compile. The
// machine receives pointers to members of this engine, which ties it to this object's address.
// Modules are created last, when the machine and the built-in names are ready for them.
TfsScript::TfsScript(IScriptContext& context) : m_context(context), m_program(std::make_unique<CompiledProgram>())
{
    m_machine.context = &m_context;
    m_machine.classes = &m_classes;
    m_machine.memory = &m_memory;
    m_machine.objects = &m_objects;
    for (const NamedColor& color : NamedColors())
        m_constants.insert(QString::fromLatin1(color.name).toUpper(), Value::Integer(color.value));
    const QMetaObject& shared = TabellaEnums::staticMetaObject;
    for (int i = 0; i < shared.enumeratorCount(); ++i)
        AddMetaEnum(shared.enumerator(i));
    AddEnum(QStringLiteral("TDuplicates"), QStringLiteral("dupIgnore, dupAccept, dupError"));
    AddEnum(QStringLiteral("TReplaceFlag"), QStringLiteral("rfReplaceAll, rfIgnoreCase"));
    // AddEnum describes just the element type, so the set type over it is entered by hand.
    TypeSpec replaceFlags;
    replaceFlags.kind = TypeKind::Set;
    replaceFlags.name = QStringLiteral("TReplaceFlags");
    m_types.insert(QStringLiteral("TREPLACEFLAGS"), replaceFlags);
    if (TfsRTTIModuleList* list = TfsRTTIModuleList::Instance())
        for (TfsRTTIModuleClass moduleClass : list->Classes())
            m_modules.push_back(moduleClass(this));
}

TfsScript::~TfsScript() = default;

// ---- registration ----------------------------------------------------------------

void TfsScript::AddMetaEnum(const QMetaEnum& enumeration)
{
    // A flag type becomes a set and a plain enumeration an integer type. For flags Qt can report
    // two names, one for the set and one for the underlying enumeration; when they differ, both
    // are entered so that a script can declare either.
    const bool isSet = enumeration.isFlag();
    TypeSpec type;
    type.kind = isSet ? TypeKind::Set : TypeKind::Integer;
    type.name = QString::fromLatin1(enumeration.name());
    m_types.insert(type.name.toUpper(), type);
    if (isSet && qstrcmp(enumeration.enumName(), enumeration.name()) != 0) {
        TypeSpec element;
        element.name = QString::fromLatin1(enumeration.enumName());
        m_types.insert(element.name.toUpper(), element);
    }
    for (int k = 0; k < enumeration.keyCount(); ++k) {
        const QString key = QString::fromLatin1(enumeration.key(k)).toUpper();
        qint64 value = enumeration.value(k);
        if (isSet) {
            // Set elements are numbered by their bit, so [fsBold, fsItalic] is the mask.
            if (value <= 0 || !std::has_single_bit(quint32(value)))
                continue;
            value = std::countr_zero(quint32(value));
        }
        // The first meaning of a name stays: a key that an earlier enumeration or colour already
        // uses is not replaced. AddEnum and AddConst, in contrast, overwrite.
        if (!m_constants.contains(key))
            m_constants.insert(key, Value::Integer(value));
    }
}

// Splits the list at commas and numbers the names by position: "a, b, c" gives a = 0, b = 1, c = 2
// and the range 0..2. Empty parts are skipped and take no number.
void TfsScript::AddEnum(const QString& typeName, const QString& names)
{
    auto values = std::make_shared<QStringList>();
    for (const QString& name : names.split(u',', Qt::SkipEmptyParts))
        values->push_back(name.trimmed());
    TypeSpec type;
    type.kind = TypeKind::Integer;
    type.name = typeName;
    type.hasRange = true;
    type.low = 0;
    type.high = qint64(values->size()) - 1;
    type.enumNames = values;
    m_types.insert(typeName.toUpper(), type);
    for (qsizetype ordinal = 0; ordinal < values->size(); ++ordinal)
        m_constants.insert(values->at(ordinal).toUpper(), Value::Integer(ordinal));
}

// Walks from the class up through its ancestors, and recursively into the classes of object
// properties. The visited set ends the recursion when classes refer to each other, and keeps a
// shared ancestor from being walked again.
void TfsScript::AddReachableEnums(const QMetaObject* meta, QSet<const QMetaObject*>& visited)
{
    for (const QMetaObject* m = meta; m && !visited.contains(m); m = m->superClass()) {
        visited.insert(m);
        // The count includes inherited entries, so starting at the offset takes just those the
        // class itself declares; the ancestors' turn comes as the loop climbs.
        for (int i = m->enumeratorOffset(); i < m->enumeratorCount(); ++i)
            AddMetaEnum(m->enumerator(i));
        for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) {
            const QMetaProperty property = m->property(i);
            // A property may use an enumeration declared in a class outside this walk, so it is
            // registered from the property as well.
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

// Expects the name in upper case, as the tables are keyed that way. The result points into the
// hash, so it must not be kept across a later registration.
const Value* TfsScript::FindConstant(const QString& upperName) const
{
    const auto it = m_constants.constFind(upperName);
    return it == m_constants.cend() ? nullptr : &it.value();
}

const QMetaObject* TfsScript::FindClass(const QString& upperName) const
{
    const TfsClassVariable* entry = m_classes.FindClass(upperName);
    return entry ? entry->Meta() : nullptr;
}

// Asks the context each time, so the answer follows the report's present objects.
bool TfsScript::IsReportObject(const QString& name) const { return m_context.FindScriptObject(name) != nullptr; }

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
    // A call made by the host while a script runs keeps the outer call's
    // place; routines give back their frames, depth and display themselves.
    struct Saved {
        Value* locals;
        const Procedure* procedure;
        int line;
        bool faultLocated;
        const Procedure* faultProcedure;
        int faultLine;
    } const saved{m.locals, m.procedure, m.line, m.faultLocated, m.faultProcedure, m.faultLine};
    // Nested calls go on counting the steps of the outermost one, so a script cannot gain a new
    // step budget by calling back through the host.
    if (outermost)
        m.steps = 0;
    // Cleared so that an error in this run is not reported at a place recorded for an earlier one.
    m.faultLocated = false;
    m.procedure = where;
    m.line = where ? where->line : 1;
    auto restore = [&] {
        m.locals = saved.locals;
        m.procedure = saved.procedure;
        m.line = saved.line;
        m.faultLocated = saved.faultLocated;
        m.faultProcedure = saved.faultProcedure;
        m.faultLine = saved.faultLine;
        // A nested call leaves this to the outermost one, whose own use of the memory budget is
        // still under way.
        if (outermost)
            m_memory.EndCall();
    };
    // The error as the host sees it: the place, then the cause.
    auto located = [&](const QString& cause) {
        // The place recorded with the fault takes precedence over the machine's current one. Both
        // are read before restore, which overwrites them with the outer call's values.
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

// Adds up the charge while the values still exist: one slot per global plus the bytes of its
// string. The machine's pointer is reset because the storage it referred to is gone. With no
// globals the charge is 0, so repeated calls do no harm.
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
    // From here the old program is gone. The cached expressions and the last procedure found were
    // resolved against it, so they are dropped too. If CompileProgram throws, the engine is left
    // with this empty program.
    m_program = std::make_unique<CompiledProgram>();
    m_objects.Clear();
    m_expressions.clear();
    m_lastName.clear();
    m_lastProcedure = nullptr;
    m_warnings.clear();
    std::unique_ptr<CompiledProgram> program = CompileProgram(source, *this);
    m_warnings = program->diagnostics;
    // Moving the program into m_program transfers ownership without moving the procedure itself,
    // so this pointer remains valid throughout.
    const Procedure* main = program->program.main.get();
    try {
        RunTopLevel(main, nullptr, [&] {
            const auto& types = program->program.globalTypes;
            m_globals.reserve(types.size());
            for (const TypeRef& type : types) {
                Value value = DefaultValue(*type, &m_memory);
                m_memory.Charge(qint64(sizeof(Value))); // the slot: ReleaseGlobals gives it back
                m_globals.push_back(std::move(value));
            }
            m_machine.globals = m_globals.data();
            // The program is installed, and the globals are in place, before the initialisers run,
            // since these are evaluated against both. They run in list order, so a later one sees
            // the values set by earlier ones.
            m_program = std::move(program);
            for (const LocalInit& init : m_program->program.globalInits) {
                if (!init.initializer)
                    continue;
                // Makes an error in an initialiser point at its own line rather than at the start
                // of the main block.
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

// Remembers the last procedure found, as the same event tends to be raised many times in a row.
// The shortcut compares the name exactly; a different spelling such as "onclick" for "OnClick"
// goes through the upper-case lookup. Names that are not found are not remembered.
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

// Accepts from requiredCount up to all parameters: with 1 required of 3, passing 2 is valid, and
// passing 4 reports "1..3". Values are converted to the declared types before the procedure
// starts.
void TfsScript::Call(const QString& name, QVariantList& params)
{
    const Procedure* procedure = FindProcedure(name);
    if (!procedure)
        throw EScriptError(QStringLiteral("В сценарии нет процедуры %1").arg(Quoted(name)));
    const auto count = procedure->parameters.size();
    if (size_t(params.size()) > count || size_t(params.size()) < procedure->requiredCount)
        throw RuntimeError(procedure->name, procedure->line,
                           QStringLiteral("неверное число аргументов: ожидалось %1, передано %2")
                               .arg(procedure->requiredCount == count
                                        ? QString::number(count)
                                        : QStringLiteral("%1..%2").arg(procedure->requiredCount).arg(count))
                               .arg(params.size()));
    ArgBuffer buffer(count);
    Value* const args = buffer.Data();
    // Arguments are converted inside the run, so a failed conversion is reported as an error of
    // this procedure. Parameters the caller left out take their default values.
    RunTopLevel(procedure, nullptr, [&] {
        for (size_t i = 0; i < count; ++i) {
            const Parameter& parameter = procedure->parameters[i];
            try {
                args[i] = i < size_t(params.size()) ? Converted(FromVariant(params.at(qsizetype(i)), &m_memory), *parameter.type, &m_memory)
                                                    : parameter.defaultValue;
            } catch (const ERuntimeFault& fault) {
                // The two-argument form of arg fills both places in one pass, so a percent
                // sequence in the parameter's name is not taken for a placeholder.
                throw ERuntimeFault(QStringLiteral("параметр %1 (%2): %3")
                                        .arg(i + 1).arg(parameter.name, fault.Message()));
            }
        }
        m_machine.Invoke(*procedure, args);
    });
    // Reached only when the procedure ended without an error, so a failed call leaves the caller's
    // array as it was. Parameters filled from defaults have no entry to write to.
    for (size_t i = 0; i < count; ++i)
        if (procedure->parameters[i].ByReference() && i < size_t(params.size()))
            params[qsizetype(i)] = WriteBack(args[i], params.at(qsizetype(i)));
}

// Compiles each text on first use and keeps the tree under the exact text, so spelling or spacing
// differences make separate entries. A text that fails to compile is not kept, and its error is
// rethrown with the expression.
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
    // The result is converted within the run too, so an error in the conversion also names the
    // expression.
    RunTopLevel(nullptr, &expression, [&] { result = ToVariant(expr.Eval(m_machine)); });
    return result;
}

// Works on a separate program and leaves the loaded one alone. Handlers are compared only when the
// text could be read to its end; otherwise there is no program to look them up in.
Diagnostics TfsScript::Check(const QString& source, const std::vector<ExpectedHandler>& handlers) const
{
    Diagnostics diagnostics;
    const std::unique_ptr<CompiledProgram> program = CheckProgram(source, *this, diagnostics);
    if (program)
        CheckEventHandlers(*program, handlers, *this, m_classes, diagnostics);
    return diagnostics;
}
