#pragma once
// The compiled form of a script: a tree of expression and statement nodes
// whose identifiers are already resolved to frame or global slots, and the
// machine state they run against.  Statements are in Statements.h.

#include "host/script/MemoryBudget.h"
#include "host/script/ObjectBinding.h"
#include "host/script/Types.h"
#include "host/script/Value.h"
#include <QStringList>
#include <exception>
#include <memory>
#include <vector>

class IScriptContext;
class TfsClassRegistry;

namespace pscript {

struct Procedure;
class ScriptObjects;

// Routines nest at most this deep (the main block's routines are level 1).
constexpr int kMaxRoutineLevel = 16;

// What a running script works against.  Steps and depth count per top-level
// call; memory over all calls of the engine.
class Machine {
public:
    Value* globals = nullptr;
    Value* locals = nullptr;
    // The frame of the running routine of each level along the lexical chain:
    // a nested routine reaches its enclosing routines' locals through it.
    Value* display[kMaxRoutineLevel + 1] = {};
    const Procedure* procedure = nullptr;
    int line = 0;
    qint64 steps = 0;
    qint64 maxSteps = 100'000'000;
    int depth = 0;
    int maxDepth = 1000;
    IScriptContext* context = nullptr;
    const TfsClassRegistry* classes = nullptr;
    MemoryBudget* memory = nullptr;
    ScriptObjects* objects = nullptr;
    // The exception being handled by an except block, for raise; and ExceptionMessage.
    std::exception_ptr handled;
    QString handledMessage;
    const ExceptionClass* handledClass = &exc::Exception;
    const Procedure* handledProcedure = nullptr; // where it arose, for raise;
    int handledLine = 0;
    // Where the first fault of the current call arose.
    bool faultLocated = false;
    const Procedure* faultProcedure = nullptr;
    int faultLine = 0;
    // Random and RandSeed: a linear congruential generator, reproducible from a seed.
    quint32 randSeed = 0;

    void Step(int atLine)
    {
        line = atLine;
        if (++steps > maxSteps)
            StepBudgetExceeded();
    }
    // Runs a procedure; Args holds one value per parameter and receives the
    // var parameters' final values.
    Value Invoke(const Procedure& procedure, Value* args);
    // Notes where a fault arose, unless an inner frame already did.
    void LocateFault()
    {
        if (!faultLocated) {
            faultLocated = true;
            faultProcedure = procedure;
            faultLine = line;
        }
    }

private:
    [[noreturn]] void StepBudgetExceeded() const;
};

class Expr {
public:
    explicit Expr(int line) : m_line(line) {}
    virtual ~Expr() = default;
    virtual Value Eval(Machine& m) const = 0;
    virtual bool IsLValue() const { return false; }
    virtual void Assign(Machine& m, Value value) const;
    // The value of a constant expression, or nullptr.
    virtual const Value* Constant() const { return nullptr; }
    int Line() const { return m_line; }
    // What the checks know of the value's type before running (null: nothing).
    const TypeRef& Type() const { return m_type; }
    void SetType(TypeRef type) { m_type = std::move(type); }

private:
    int m_line;
    TypeRef m_type;
};
using ExprPtr = std::unique_ptr<Expr>;
using ExprList = std::vector<ExprPtr>;

enum class Flow : std::uint8_t { Normal, Break, Continue, Exit };

class Stmt {
public:
    explicit Stmt(int line) : m_line(line) {}
    virtual ~Stmt() = default;
    virtual Flow Exec(Machine& m) const = 0;
    int Line() const { return m_line; }

private:
    int m_line;
};
using StmtPtr = std::unique_ptr<Stmt>;

enum class ParamKind : std::uint8_t { Value, Const, Var, Out };

struct Parameter {
    QString name;
    ParamKind kind = ParamKind::Value;
    TypeRef type;
    QString typeName;  // as written, for signatures
    bool hasDefault = false;
    Value defaultValue;

    bool ByReference() const { return kind == ParamKind::Var || kind == ParamKind::Out; }
};

struct LocalInit {
    int slot;
    TypeRef type;
    ExprPtr initializer; // may be null: the type's default value
};

struct Procedure {
    QString name;
    int line = 0;
    int column = 0;
    int level = 1; // 1: declared in the program; 2 and more: nested
    bool isFunction = false;
    std::vector<Parameter> parameters;
    size_t requiredCount = 0; // parameters without a default
    TypeRef resultType = BasicType(TypeKind::Variant);
    int resultSlot = -1;
    int frameSize = 0;
    qint64 frameCharge = 0; // memory charged per call (FrameCharge)
    std::vector<LocalInit> locals;
    StmtPtr body;

    Value* AcquireFrame() const;
    void ReleaseFrame(Value* frame) const;

private:
    mutable std::vector<std::unique_ptr<Value[]>> m_freeFrames;
};

struct Program {
    std::vector<std::unique_ptr<Procedure>> procedures; // every routine, nested ones too
    std::vector<TypeRef> globalTypes;
    std::vector<LocalInit> globalInits;
    std::unique_ptr<Procedure> main;
};

// ---- expressions ----------------------------------------------------------

class ConstExpr : public Expr {
public:
    ConstExpr(int line, Value value) : Expr(line), m_value(std::move(value)) {}
    Value Eval(Machine&) const override { return m_value; }
    const Value* Constant() const override { return &m_value; }

private:
    Value m_value;
};

// A variable: a slot of the running routine's frame, or of the globals.
template <bool IsGlobal>
class SlotExpr : public Expr {
public:
    SlotExpr(int line, int slot, TypeRef type) : Expr(line), m_slot(slot), m_spec(type.get())
    {
        SetType(std::move(type));
    }
    Value Eval(Machine& m) const override { return Slot(m); }
    bool IsLValue() const override { return true; }
    void Assign(Machine& m, Value value) const override
    {
        Value& slot = Slot(m);
        if constexpr (IsGlobal) {
            // Globals outlive the call: the strings they hold are charged.
            Value stored = Converted(std::move(value), *m_spec, m.memory);
            const qint64 added = MemoryBudget::StringBytes(stored) - MemoryBudget::StringBytes(slot);
            if (added > 0)
                m.memory->Charge(added);
            slot = std::move(stored);
            if (added < 0)
                m.memory->Release(-added);
        } else {
            slot = Converted(std::move(value), *m_spec, m.memory);
        }
    }
    int SlotIndex() const { return m_slot; }

private:
    Value& Slot(Machine& m) const { return (IsGlobal ? m.globals : m.locals)[m_slot]; }
    int m_slot;
    const TypeSpec* m_spec; // owned by Type()
};
using LocalExpr = SlotExpr<false>;
using GlobalExpr = SlotExpr<true>;

// A local of an enclosing routine, seen from a nested one.
class OuterLocalExpr : public Expr {
public:
    OuterLocalExpr(int line, int level, int slot, TypeRef type) : Expr(line), m_level(level), m_slot(slot)
    {
        SetType(std::move(type));
    }
    Value Eval(Machine& m) const override { return m.display[m_level][m_slot]; }
    bool IsLValue() const override { return true; }
    void Assign(Machine& m, Value value) const override
    {
        m.display[m_level][m_slot] = Coerce(std::move(value), *Type(), m.memory);
    }

private:
    int m_level;
    int m_slot;
};

// <Data set."Field">
class FieldExpr : public Expr {
public:
    FieldExpr(int line, QString dataSet, QString field)
        : Expr(line), m_dataSet(std::move(dataSet)), m_field(std::move(field)) {}
    Value Eval(Machine& m) const override;

private:
    QString m_dataSet;
    QString m_field;
};

// <Page#>, <TotalPages#>, <Line#>: what the report's engine supplies.
class SystemVariableExpr : public Expr {
public:
    SystemVariableExpr(int line, QString name) : Expr(line), m_name(std::move(name)) {}
    Value Eval(Machine& m) const override;

private:
    QString m_name;
};

// An identifier that names no variable, constant or routine: a named object
// of the report, looked up when the expression runs.
class NamedObjectExpr : public Expr {
public:
    NamedObjectExpr(int line, QString name) : Expr(line), m_name(std::move(name)) {}
    Value Eval(Machine& m) const override;

private:
    QString m_name;
};

// RandSeed, the seed of Random.
class RandSeedExpr : public Expr {
public:
    explicit RandSeedExpr(int line) : Expr(line) { SetType(BasicType(TypeKind::Integer)); }
    Value Eval(Machine& m) const override { return Value::Integer(m.randSeed); }
    bool IsLValue() const override { return true; }
    void Assign(Machine& m, Value value) const override { m.randSeed = quint32(ToInteger(value)); }
};

enum class UnaryOp : std::uint8_t { Negate, Not };

class UnaryExpr : public Expr {
public:
    UnaryExpr(int line, UnaryOp op, ExprPtr operand) : Expr(line), m_op(op), m_operand(std::move(operand)) {}
    Value Eval(Machine& m) const override;

private:
    UnaryOp m_op;
    ExprPtr m_operand;
};

enum class BinaryOp : std::uint8_t {
    Add, Subtract, Multiply, Divide, IntDiv, Mod, And, Or, Xor, Shl, Shr,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, In,
};

inline bool IsComparison(BinaryOp op)
{
    return op == BinaryOp::Equal || op == BinaryOp::NotEqual || op == BinaryOp::Less || op == BinaryOp::Greater ||
           op == BinaryOp::LessEqual || op == BinaryOp::GreaterEqual;
}

class BinaryExpr : public Expr {
public:
    BinaryExpr(int line, BinaryOp op, ExprPtr left, ExprPtr right)
        : Expr(line), m_op(op), m_left(std::move(left)), m_right(std::move(right)) {}
    Value Eval(Machine& m) const override;

private:
    BinaryOp m_op;
    ExprPtr m_left;
    ExprPtr m_right;
};

// [a, b, c..d]: an array value; used as a set where a set is needed.
class BracketExpr : public Expr {
public:
    struct Element {
        ExprPtr first;
        ExprPtr last; // null unless a range
    };
    BracketExpr(int line, std::vector<Element> elements) : Expr(line), m_elements(std::move(elements)) {}
    Value Eval(Machine& m) const override;

private:
    std::vector<Element> m_elements;
};

// A[I]: an array element, a character of a string, or the default indexed
// property of an object (a string list's Strings).
class IndexExpr : public Expr {
public:
    IndexExpr(int line, ExprPtr base, ExprPtr index) : Expr(line), m_base(std::move(base)), m_index(std::move(index)) {}
    Value Eval(Machine& m) const override;
    bool IsLValue() const override { return m_base->IsLValue(); }
    void Assign(Machine& m, Value value) const override;
    static size_t Position(const ArrayData& array, qint64 index);

private:
    ExprPtr m_base;
    ExprPtr m_index;
};

// Object.Member, Object.Method(args)
class MemberExpr : public Expr {
public:
    MemberExpr(int line, ExprPtr object, QString name, ExprList args, bool hasArgs);
    Value Eval(Machine& m) const override;
    bool IsLValue() const override { return !m_hasArgs; }
    void Assign(Machine& m, Value value) const override;

private:
    QObject* Target(Machine& m) const;
    ExprPtr m_object;
    MemberName m_name;
    ExprList m_args;
    bool m_hasArgs;
    mutable MemberCache m_cache;
};

// Object.Name[I, ...]: an indexed property of a script object (Strings,
// Values, Names, Items), otherwise the property's value indexed.
class IndexedMemberExpr : public Expr {
public:
    IndexedMemberExpr(int line, ExprPtr object, QString name, ExprList indexes);
    Value Eval(Machine& m) const override;
    bool IsLValue() const override { return true; }
    void Assign(Machine& m, Value value) const override;

private:
    ExprPtr m_object;
    MemberName m_name;
    ExprList m_indexes;
    mutable MemberCache m_cache;
};

// Record.Field, resolved by the record's declared type.
class RecordFieldExpr : public Expr {
public:
    RecordFieldExpr(int line, ExprPtr record, int field, TypeRef type)
        : Expr(line), m_record(std::move(record)), m_field(field)
    {
        SetType(std::move(type));
    }
    Value Eval(Machine& m) const override;
    bool IsLValue() const override { return m_record->IsLValue(); }
    void Assign(Machine& m, Value value) const override;

private:
    ExprPtr m_record;
    int m_field;
};

// A name inside with ... do: the member of the innermost with-object that
// has it, otherwise what the name means outside.  Objects are asked when the
// statement runs; records were resolved while reading.
class WithMemberExpr : public Expr {
public:
    WithMemberExpr(int line, QString name, std::vector<int> slots, ExprPtr fallback, ExprList args, bool hasArgs);
    Value Eval(Machine& m) const override;
    bool IsLValue() const override { return !m_hasArgs; }
    void Assign(Machine& m, Value value) const override;

private:
    // The innermost with-object that has the member, or -1.
    int Owner(Machine& m, int argCount) const;
    MemberName m_name;
    std::vector<int> m_slots; // frame slots of the with-objects, innermost first
    ExprPtr m_fallback;       // null: the name means nothing outside
    ExprList m_args;
    bool m_hasArgs;
    mutable std::vector<MemberCache> m_caches;
};

// TClass(Object): the object, when it is of that class.
class CastExpr : public Expr {
public:
    CastExpr(int line, QString className, ExprPtr object)
        : Expr(line), m_className(std::move(className)), m_object(std::move(object))
    {
        SetType(BasicType(TypeKind::Object));
    }
    Value Eval(Machine& m) const override;

private:
    QString m_className;
    ExprPtr m_object;
};

// TStringList.Create, TList.Create, Exception.Create(Message)
class ConstructExpr : public Expr {
public:
    ConstructExpr(int line, QString className, ExprList args)
        : Expr(line), m_className(std::move(className)), m_args(std::move(args))
    {
        SetType(BasicType(TypeKind::Object));
    }
    Value Eval(Machine& m) const override;

private:
    QString m_className;
    ExprList m_args;
};

// A call of a routine of the script; arguments left out were filled with
// the parameters' defaults while reading.
class CallExpr : public Expr {
public:
    CallExpr(int line, const Procedure& callee, ExprList args)
        : Expr(line), m_callee(&callee), m_args(std::move(args))
    {
        SetType(callee.resultType);
    }
    Value Eval(Machine& m) const override;

private:
    const Procedure* m_callee;
    ExprList m_args;
};

// A name met before its declaration, with its arguments if it had any;
// once the program is read it becomes a call of a routine declared further
// down, a cast, or a named object of the report.
class DeferredExpr : public Expr {
public:
    DeferredExpr(int line, QString name, ExprList args, bool hasArgs)
        : Expr(line), m_name(std::move(name)), m_args(std::move(args)), m_hasArgs(hasArgs) {}
    // The reader's list of names to resolve points here until they are: a
    // node the reader drops (arguments read twice, constant bounds) takes
    // itself off the list.
    ~DeferredExpr() override
    {
        if (m_watcher)
            *m_watcher = nullptr;
    }
    void Watch(DeferredExpr** watcher) { m_watcher = watcher; }
    Value Eval(Machine& m) const override { return m_target->Eval(m); }
    const QString& Name() const { return m_name; }
    bool HasArgs() const { return m_hasArgs; }
    ExprList& Args() { return m_args; }
    void Resolve(ExprPtr target) { m_target = std::move(target); }

private:
    QString m_name;
    ExprList m_args;
    bool m_hasArgs;
    ExprPtr m_target;
    DeferredExpr** m_watcher = nullptr;
};

struct Builtin;

// A routine of the library; arguments are checked against its signature,
// var arguments written back, and its errors name it.
class BuiltinExpr : public Expr {
public:
    BuiltinExpr(int line, const Builtin& builtin, ExprList args);
    Value Eval(Machine& m) const override;

private:
    const Builtin& m_builtin;
    ExprList m_args;
    std::vector<char> m_kinds; // of each argument given
    std::uint32_t m_varMask = 0;
};

// Argument storage of one call: on the stack for the usual few arguments,
// with only as many values constructed as there are arguments.
class ArgBuffer {
public:
    static constexpr size_t kInline = 8;
    explicit ArgBuffer(size_t count) : m_count(count)
    {
        if (count > kInline) {
            m_heap = std::make_unique<Value[]>(count);
            m_data = m_heap.get();
            return;
        }
        m_data = reinterpret_cast<Value*>(m_inline);
        std::uninitialized_default_construct_n(m_data, count);
    }
    ~ArgBuffer()
    {
        if (!m_heap)
            std::destroy_n(m_data, m_count);
    }
    ArgBuffer(const ArgBuffer&) = delete;
    ArgBuffer& operator=(const ArgBuffer&) = delete;
    Value* Data() { return m_data; }

private:
    alignas(Value) unsigned char m_inline[kInline * sizeof(Value)];
    std::unique_ptr<Value[]> m_heap;
    size_t m_count;
    Value* m_data;
};

// Equality as the '=' operator and case labels see it.
bool ValuesEqual(const Value& a, const Value& b);
// -1, 0, 1; raises for values that have no order between them.
int Compare(const Value& a, const Value& b);

} // namespace pscript
