#pragma once
// The statement nodes of a compiled script.  Every statement takes a step
// of the step budget when it starts, and every loop at each turn.

#include "host/script/Nodes.h"

namespace pscript {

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

// for V := A to B do, for V := A downto B do; V may be a Char or an enumeration.
class ForStmt : public Stmt {
public:
    ForStmt(int line, ExprPtr variable, ExprPtr from, ExprPtr to, bool down, bool chars, StmtPtr body)
        : Stmt(line), m_variable(std::move(variable)), m_from(std::move(from)), m_to(std::move(to)),
          m_down(down), m_chars(chars), m_body(std::move(body)) {}
    Flow Exec(Machine& m) const override;

private:
    ExprPtr m_variable;
    ExprPtr m_from;
    ExprPtr m_to;
    bool m_down;
    bool m_chars;
    StmtPtr m_body;
};

// for V in C do: the elements of an array, the characters of a string, the
// members of a set, the strings of a string list, the items of a list.
class ForInStmt : public Stmt {
public:
    ForInStmt(int line, ExprPtr variable, ExprPtr collection, StmtPtr body)
        : Stmt(line), m_variable(std::move(variable)), m_collection(std::move(collection)), m_body(std::move(body)) {}
    Flow Exec(Machine& m) const override;

private:
    ExprPtr m_variable;
    ExprPtr m_collection;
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
    JumpStmt(int line, Flow flow, ExprPtr result = nullptr, int resultSlot = -1, TypeRef resultType = {})
        : Stmt(line), m_flow(flow), m_result(std::move(result)), m_resultSlot(resultSlot), m_resultType(std::move(resultType)) {}
    Flow Exec(Machine& m) const override;

private:
    Flow m_flow;
    ExprPtr m_result;
    int m_resultSlot;
    TypeRef m_resultType;
};

// with A, B do S: the with-objects are kept in frame slots while S runs.
class WithStmt : public Stmt {
public:
    struct Subject {
        ExprPtr object;
        int slot;
    };
    WithStmt(int line, std::vector<Subject> subjects, StmtPtr body)
        : Stmt(line), m_subjects(std::move(subjects)), m_body(std::move(body)) {}
    Flow Exec(Machine& m) const override;

private:
    std::vector<Subject> m_subjects;
    StmtPtr m_body;
};

// try ... finally ... end, and try ... except ... end with either plain
// statements or on-handlers and an else part.
class TryStmt : public Stmt {
public:
    struct Handler {
        const ExceptionClass* exceptionClass; // handled: this class and those derived from it
        int slot = -1;                        // the frame slot of "on E:", -1 without a name
        StmtPtr body;
    };
    // try ... finally, or try ... except with plain statements.
    TryStmt(int line, std::vector<StmtPtr> body, std::vector<StmtPtr> handler, bool isFinally)
        : Stmt(line), m_body(std::move(body)), m_handler(std::move(handler)), m_finally(isFinally) {}
    // try ... except on ... do ...; else ... end
    TryStmt(int line, std::vector<StmtPtr> body, std::vector<Handler> handlers, std::vector<StmtPtr> otherwise)
        : Stmt(line), m_body(std::move(body)), m_handler(std::move(otherwise)), m_handlers(std::move(handlers)),
          m_finally(false), m_selective(true) {}
    Flow Exec(Machine& m) const override;

private:
    Flow ExecFinally(Machine& m) const;
    std::vector<StmtPtr> m_body;
    std::vector<StmtPtr> m_handler; // finally part, plain except part, or else part
    std::vector<Handler> m_handlers;
    bool m_finally;
    bool m_selective = false;
};

// raise EClass.Create(Message), raise E (an exception object), or a bare
// raise inside an except block.
class RaiseStmt : public Stmt {
public:
    RaiseStmt(int line, const ExceptionClass* exceptionClass, ExprPtr message)
        : Stmt(line), m_class(exceptionClass), m_message(std::move(message)) {}
    explicit RaiseStmt(int line) : Stmt(line) {}
    static std::unique_ptr<RaiseStmt> Object(int line, ExprPtr object);
    Flow Exec(Machine& m) const override;

private:
    const ExceptionClass* m_class = nullptr;
    ExprPtr m_message; // null: raise the exception being handled again
    ExprPtr m_object;  // raise E
};

// Inc(X[, N]) and Dec(X[, N]), for integers, characters and enumerations.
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

// SetLength(A, N), SetLength(S, N) and Include/Exclude(S, X).
class SetLengthStmt : public Stmt {
public:
    SetLengthStmt(int line, ExprPtr target, ExprPtr length, TypeRef elementType)
        : Stmt(line), m_target(std::move(target)), m_length(std::move(length)), m_elementType(std::move(elementType)) {}
    Flow Exec(Machine& m) const override;

private:
    ExprPtr m_target;
    ExprPtr m_length;
    TypeRef m_elementType; // null for a string
};

class IncludeStmt : public Stmt {
public:
    IncludeStmt(int line, ExprPtr target, ExprPtr element, bool exclude)
        : Stmt(line), m_target(std::move(target)), m_element(std::move(element)), m_exclude(exclude) {}
    Flow Exec(Machine& m) const override;

private:
    ExprPtr m_target;
    ExprPtr m_element;
    bool m_exclude;
};

} // namespace pscript
