#pragma once
// The compiled form of a script: a tree of expression and statement nodes
// whose identifiers are already resolved to frame or global slots, and the
// machine state they run against.

#include "host/script/MemoryBudget.h"
#include "host/script/ObjectBinding.h"
#include "host/script/Value.h"
#include <QStringList>
#include <exception>
#include <memory>
#include <vector>

class IScriptContext;
class TfsClassRegistry;

namespace pscript {

class TypeSpec;
struct Procedure;

enum class TypeKind : std::uint8_t { Variant, Integer, Float, DateTime, String, Boolean, Set, Array };

// A declared type as far as run-time conversions need it.
class TypeSpec {
public:
    TypeKind kind = TypeKind::Variant;
    std::shared_ptr<const TypeSpec> element; // arrays
    bool isStatic = false;                   // array[Low..High]
    qint64 low = 0;
    qint64 high = -1;
};

// The value a variable of the type starts with; arrays are charged to Budget.
Value DefaultValue(const TypeSpec& type, MemoryBudget* budget);
// The value converted for storing in a variable of the type.
Value Coerce(Value value, const TypeSpec& type, MemoryBudget* budget);

// What a running script works against.  Budgets count per top-level call.
class Machine {
public:
    Value* globals = nullptr;
    Value* locals = nullptr;
    const Procedure* procedure = nullptr;
    int line = 0;
    qint64 steps = 0;
    qint64 maxSteps = 100'000'000;
    int depth = 0;
    int maxDepth = 1000;
    IScriptContext* context = nullptr;
    const TfsClassRegistry* classes = nullptr;
    MemoryBudget* memory = nullptr;
    // The exception being handled by an except block, for raise; and ExceptionMessage.
    std::exception_ptr handled;
    QString handledMessage;
    const Procedure* handledProcedure = nullptr; // where it arose, for raise;
    int handledLine = 0;
    // Where the first fault of the current call arose.
    bool faultLocated = false;
    const Procedure* faultProcedure = nullptr;
    int faultLine = 0;

    void Step(int atLine)
    {
        line = atLine;
        if (++steps > maxSteps)
            StepBudgetExceeded();
    }
    // Runs a procedure; Args holds one value per parameter and receives the
    // var parameters' final values.
    Value Invoke(const Procedure& procedure, Value* args);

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

private:
    int m_line;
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

struct Parameter {
    QString name;
    bool byReference = false;
    TypeSpec type;
};

struct LocalInit {
    int slot;
    TypeSpec type;
    ExprPtr initializer; // may be null: the type's default value
};

struct Procedure {
    QString name;
    int line = 0;
    bool isFunction = false;
    std::vector<Parameter> parameters;
    TypeSpec resultType;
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
    std::vector<std::unique_ptr<Procedure>> procedures;
    std::vector<TypeSpec> globalTypes;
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

// A variable: a slot of the running procedure's frame, or of the globals.
template <bool IsGlobal>
class SlotExpr : public Expr {
public:
    SlotExpr(int line, int slot, TypeSpec type) : Expr(line), m_slot(slot), m_type(std::move(type)) {}
    Value Eval(Machine& m) const override { return Slot(m); }
    bool IsLValue() const override { return true; }
    void Assign(Machine& m, Value value) const override
    {
        Value& slot = Slot(m);
        if constexpr (IsGlobal) {
            // Globals outlive the call: the strings they hold are charged.
            Value stored = Coerce(std::move(value), m_type, m.memory);
            const qint64 added = MemoryBudget::StringBytes(stored) - MemoryBudget::StringBytes(slot);
            if (added > 0)
                m.memory->Charge(added);
            slot = std::move(stored);
            if (added < 0)
                m.memory->Release(-added);
        } else {
            slot = Coerce(std::move(value), m_type, m.memory);
        }
    }

private:
    Value& Slot(Machine& m) const { return (IsGlobal ? m.globals : m.locals)[m_slot]; }
    int m_slot;
    TypeSpec m_type;
};
using LocalExpr = SlotExpr<false>;
using GlobalExpr = SlotExpr<true>;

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

// An identifier that names no variable, constant or routine: a named object
// of the report, looked up when the expression runs.
class NamedObjectExpr : public Expr {
public:
    NamedObjectExpr(int line, QString name) : Expr(line), m_name(std::move(name)) {}
    Value Eval(Machine& m) const override;

private:
    QString m_name;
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

class IndexExpr : public Expr {
public:
    IndexExpr(int line, ExprPtr base, ExprPtr index) : Expr(line), m_base(std::move(base)), m_index(std::move(index)) {}
    Value Eval(Machine& m) const override;
    bool IsLValue() const override { return m_base->IsLValue(); }
    void Assign(Machine& m, Value value) const override;

private:
    static size_t Position(const ArrayData& array, qint64 index);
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

// A call of a procedure of the script.  The callee may be declared after the
// call, so it is bound once the whole program is read.
class CallExpr : public Expr {
public:
    CallExpr(int line, QString name, ExprList args) : Expr(line), m_name(std::move(name)), m_args(std::move(args)) {}
    Value Eval(Machine& m) const override;
    const QString& Name() const { return m_name; }
    const ExprList& Args() const { return m_args; }
    void Bind(const Procedure* callee) { m_callee = callee; }
    const Procedure* Callee() const { return m_callee; }

private:
    QString m_name;
    ExprList m_args;
    const Procedure* m_callee = nullptr;
};

// An identifier met before its declaration; once the program is read it
// becomes a call of a parameterless routine or a named object.
class DeferredExpr : public Expr {
public:
    DeferredExpr(int line, QString name) : Expr(line), m_name(std::move(name)) {}
    Value Eval(Machine& m) const override { return m_target->Eval(m); }
    const QString& Name() const { return m_name; }
    void Resolve(ExprPtr target) { m_target = std::move(target); }

private:
    QString m_name;
    ExprPtr m_target;
};

using BuiltinFunction = Value (*)(Machine& m, Value* args, int count);

class BuiltinExpr : public Expr {
public:
    BuiltinExpr(int line, BuiltinFunction fn, ExprList args) : Expr(line), m_fn(fn), m_args(std::move(args)) {}
    Value Eval(Machine& m) const override;

private:
    BuiltinFunction m_fn;
    ExprList m_args;
};

// ---- statements -----------------------------------------------------------

class BlockStmt : public Stmt {
public:
    BlockStmt(int line, std::vector<StmtPtr> body) : Stmt(line), m_body(std::move(body)) {}
    Flow Exec(Machine& m) const override;

private:
    std::vector<StmtPtr> m_body;
};

class AssignStmt : public Stmt {
public:
    AssignStmt(int line, ExprPtr target, ExprPtr value) : Stmt(line), m_target(std::move(target)), m_value(std::move(value)) {}
    Flow Exec(Machine& m) const override;

private:
    ExprPtr m_target;
    ExprPtr m_value;
};

class ExprStmt : public Stmt {
public:
    ExprStmt(int line, ExprPtr expr) : Stmt(line), m_expr(std::move(expr)) {}
    Flow Exec(Machine& m) const override;

private:
    ExprPtr m_expr;
};

class IfStmt : public Stmt {
public:
    IfStmt(int line, ExprPtr condition, StmtPtr then, StmtPtr otherwise)
        : Stmt(line), m_condition(std::move(condition)), m_then(std::move(then)), m_else(std::move(otherwise)) {}
    Flow Exec(Machine& m) const override;

private:
    ExprPtr m_condition;
    StmtPtr m_then;
    StmtPtr m_else;
};

class CaseStmt : public Stmt {
public:
    struct Label {
        ExprPtr first;
        ExprPtr last; // null unless a range
    };
    struct Branch {
        std::vector<Label> labels;
        StmtPtr body;
    };
    CaseStmt(int line, ExprPtr selector, std::vector<Branch> branches, StmtPtr otherwise)
        : Stmt(line), m_selector(std::move(selector)), m_branches(std::move(branches)), m_else(std::move(otherwise)) {}
    Flow Exec(Machine& m) const override;

private:
    ExprPtr m_selector;
    std::vector<Branch> m_branches;
    StmtPtr m_else;
};

class ForStmt : public Stmt {
public:
    ForStmt(int line, ExprPtr variable, ExprPtr from, ExprPtr to, bool down, StmtPtr body)
        : Stmt(line), m_variable(std::move(variable)), m_from(std::move(from)), m_to(std::move(to)),
          m_down(down), m_body(std::move(body)) {}
    Flow Exec(Machine& m) const override;

private:
    ExprPtr m_variable;
    ExprPtr m_from;
    ExprPtr m_to;
    bool m_down;
    StmtPtr m_body;
};

class WhileStmt : public Stmt {
public:
    WhileStmt(int line, ExprPtr condition, StmtPtr body) : Stmt(line), m_condition(std::move(condition)), m_body(std::move(body)) {}
    Flow Exec(Machine& m) const override;

private:
    ExprPtr m_condition;
    StmtPtr m_body;
};

class RepeatStmt : public Stmt {
public:
    RepeatStmt(int line, std::vector<StmtPtr> body, ExprPtr condition)
        : Stmt(line), m_body(std::move(body)), m_condition(std::move(condition)) {}
    Flow Exec(Machine& m) const override;

private:
    std::vector<StmtPtr> m_body;
    ExprPtr m_condition;
};

// exit, break, continue; exit may carry the function's result.
class JumpStmt : public Stmt {
public:
    JumpStmt(int line, Flow flow, ExprPtr result = nullptr, int resultSlot = -1, TypeSpec resultType = {})
        : Stmt(line), m_flow(flow), m_result(std::move(result)), m_resultSlot(resultSlot), m_resultType(std::move(resultType)) {}
    Flow Exec(Machine& m) const override;

private:
    Flow m_flow;
    ExprPtr m_result;
    int m_resultSlot;
    TypeSpec m_resultType;
};

// try ... except ... end and try ... finally ... end
class TryStmt : public Stmt {
public:
    TryStmt(int line, std::vector<StmtPtr> body, std::vector<StmtPtr> handler, bool isFinally)
        : Stmt(line), m_body(std::move(body)), m_handler(std::move(handler)), m_finally(isFinally) {}
    Flow Exec(Machine& m) const override;

private:
    std::vector<StmtPtr> m_body;
    std::vector<StmtPtr> m_handler;
    bool m_finally;
};

// raise Exception.Create(Message), or a bare raise inside an except block.
class RaiseStmt : public Stmt {
public:
    RaiseStmt(int line, ExprPtr message) : Stmt(line), m_message(std::move(message)) {}
    Flow Exec(Machine& m) const override;

private:
    ExprPtr m_message; // null: raise the exception being handled again
};

// Inc(X[, N]) and Dec(X[, N])
class IncStmt : public Stmt {
public:
    IncStmt(int line, ExprPtr target, ExprPtr amount, bool decrement)
        : Stmt(line), m_target(std::move(target)), m_amount(std::move(amount)), m_decrement(decrement) {}
    Flow Exec(Machine& m) const override;

private:
    ExprPtr m_target;
    ExprPtr m_amount;
    bool m_decrement;
};

// SetLength(A, N)
class SetLengthStmt : public Stmt {
public:
    SetLengthStmt(int line, ExprPtr target, ExprPtr length, TypeSpec elementType)
        : Stmt(line), m_target(std::move(target)), m_length(std::move(length)), m_elementType(std::move(elementType)) {}
    Flow Exec(Machine& m) const override;

private:
    ExprPtr m_target;
    ExprPtr m_length;
    TypeSpec m_elementType;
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

} // namespace pscript
