#pragma once
// The parser's state and its parts, shared by ParseDeclarations.cpp,
// ParseStatements.cpp and ParseExpressions.cpp.  Internal to the engine.

#include "host/script/Library.h"
#include "host/script/Parser.h"
#include "host/script/ScriptMessages.h"
#include "host/script/Statements.h"
#include <QSet>
#include <deque>
#include <optional>

namespace pscript {

class Parser {
public:
    Parser(const QString& source, const SymbolEnvironment& environment, Diagnostics& diagnostics);

    std::unique_ptr<CompiledProgram> ParseProgram();
    ExprPtr ParseStandaloneExpression(const CompiledProgram& program);
    std::vector<Parameter> ParseSignatureText();

private:
    // ---- symbols -------------------------------------------------------------
    struct Symbol {
        enum class Kind : std::uint8_t { Variable, Constant, Type, Routine };
        Kind kind = Kind::Variable;
        int slot = -1;
        TypeRef type;
        Value value;
        Procedure* routine = nullptr;
        bool constParameter = false;
        bool result = false; // the function's Result
    };
    // A routine's declarations (Level >= 1), or a block inside its body
    // (on E: ... do); the program's own are in m_program->globals.
    struct Scope {
        Procedure* frame = nullptr; // whose frame holds the variables
        int level = 0;
        QHash<QString, Symbol> symbols;
    };
    // with A, B do: the subjects, innermost last.
    struct WithSubject {
        int slot;
        TypeRef type; // a record's type; null for an object
    };

    // ---- tokens
    void Next() { m_tok = m_lexer.Next(); }
    [[noreturn]] void Fail(const QString& what) const { throw SyntaxError(what, m_tok.line, m_tok.column); }
    [[noreturn]] void FailAt(const QString& what, int line, int column) const { throw SyntaxError(what, line, column); }
    [[noreturn]] void FailExpected(const QString& expected) const { Fail(ExpectedText(expected, Describe(m_tok))); }
    void Expect(Tok kind)
    {
        if (m_tok.kind != kind)
            FailExpected(Describe(kind));
        Next();
    }
    Token ExpectIdentifier()
    {
        if (m_tok.kind != Tok::Identifier)
            FailExpected(Describe(Tok::Identifier));
        Token t = m_tok;
        Next();
        return t;
    }
    bool IsWord(const char* upper) const { return m_tok.kind == Tok::Identifier && m_tok.upper == QLatin1String(upper); }

    // ---- diagnostics (ParseDeclarations.cpp)
    void Error(int line, int column, const QString& message);
    void Warning(int line, int column, const QString& message);

    // ---- declarations (ParseDeclarations.cpp)
    void ParseDeclarations();
    std::vector<Token> ParseNameList(); // A, B, C
    void ParseVarSection();
    void ParseConstSection();
    void ParseTypeSection();
    void ParseRoutine(bool isFunction);
    void ParseParameters(std::vector<Parameter>& parameters, bool declare);
    TypeRef ParseType();
    TypeRef ParseNamedType(const Token& name);
    TypeRef ParseArrayType();
    TypeRef ParseRecordType();
    TypeRef ParseSetType();
    TypeRef ParseEnumeration();
    TypeRef ParseSubrange(ExprPtr low);
    // An index range of a static array: a sub-range or an ordinal type.
    TypeRef ParseIndexType();
    qint64 ConstantOrdinal(const Expr& e, const Token& at);
    void DeclareVariable(const Token& name, const TypeRef& type, ExprPtr initializer);
    void DeclareConstant(const Token& name, Value value, TypeRef type);
    void DeclareType(const Token& name, const TypeRef& type);
    void CheckUnique(const Token& name);
    int AllocateSlot(); // a hidden local of the current frame
    const Symbol* FindSymbol(const QString& upper, int* scopeLevel, Procedure** frame = nullptr) const;
    const TypeSpec* FindTypeName(const QString& upper) const;
    TypeRef ClassType(const QString& upper, const QString& name) const;
    bool IsClassName(const QString& upper) const;

    // ---- statements (ParseStatements.cpp)
    StmtPtr ParseStatement();
    std::vector<StmtPtr> ParseSequence(Tok terminator, std::optional<Tok> alternative = std::nullopt);
    StmtPtr ParseCompound();
    StmtPtr ParseBody();
    StmtPtr ParseIf();
    StmtPtr ParseCase();
    StmtPtr ParseFor();
    StmtPtr ParseWhile();
    StmtPtr ParseRepeat();
    StmtPtr ParseWith();
    StmtPtr ParseTry();
    StmtPtr ParseExceptPart(int line, std::vector<StmtPtr> body);
    StmtPtr ParseRaise();
    StmtPtr ParseSpecial(const Token& name);
    StmtPtr ParseAssignment(const Token& name, ExprPtr target);
    void CheckAssignable(const Expr& target, const Expr& value, int line, int column);
    // The function Owner sets its result here.
    void NoteResultUse(const Procedure* owner) { m_resultSetBy.insert(owner); }

    // ---- expressions (ParseExpressions.cpp)
    ExprPtr ParseExpression();
    ExprPtr ParseLevel(ExprPtr (Parser::*operand)(), std::optional<BinaryOp> (*operatorOf)(Tok));
    ExprPtr ParseSimple();
    ExprPtr ParseTerm();
    ExprPtr ParseFactor();
    ExprPtr ParseDesignator(const Token& name);
    ExprPtr ParseBase(const Token& name);
    ExprPtr ParseBaseOutsideWith(const Token& name);
    ExprPtr ParseWithName(const Token& name);
    ExprPtr ParseSuffixes(ExprPtr base);
    ExprList ParseArguments();
    ExprPtr ParseBracket();
    ExprPtr ParseAngleReference();
    ExprPtr MakeCall(const Token& name, Procedure* callee, ExprList args);
    ExprPtr MakeBuiltin(const Token& name, const Builtin& builtin, ExprList args);
    ExprPtr MakeCast(const Token& name, const TypeRef& type, ExprList args);
    ExprPtr MakeBinary(int line, BinaryOp op, ExprPtr left, ExprPtr right);
    void CheckCall(const Procedure& callee, ExprList& args, int line, int column);
    void ResolvePending();

    class NestingGuard {
    public:
        explicit NestingGuard(Parser& p) : m_p(p)
        {
            if (++m_p.m_nesting > kMaxNesting)
                m_p.Fail(QStringLiteral("слишком глубокая вложенность (более %1 уровней)").arg(kMaxNesting));
            m_p.m_maxNesting = std::max(m_p.m_maxNesting, m_p.m_nesting);
        }
        ~NestingGuard() { --m_p.m_nesting; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        Parser& m_p;
    };

    struct PendingIdent {
        DeferredExpr* expr;
        int line;
        int column;
        bool insideWith; // may be a member of a with-object: no error when unknown
    };

    static constexpr int kMaxNesting = 500;

    Lexer m_lexer;
    const SymbolEnvironment& m_environment;
    Diagnostics& m_diagnostics;
    Token m_tok;
    CompiledProgram* m_program = nullptr;
    Procedure* m_procedure = nullptr; // the routine being read, null in the main block
    Procedure* m_frame = nullptr;     // whose frame the statements being read run in
    std::vector<Scope> m_scopes;      // innermost last
    std::vector<WithSubject> m_with;  // the with-subjects in force, innermost last
    std::deque<PendingIdent> m_pending; // a deque: the nodes point at their entries
    int m_loopDepth = 0;
    int m_exceptDepth = 0;
    int m_nesting = 0;
    int m_maxNesting = 0;       // deepest nesting in the routine being read: its temporaries
    QSet<const Procedure*> m_resultSetBy; // the functions read so far that set their result
    // What the designator just read begins with, for the checks.
    const Procedure* m_designatorResultOf = nullptr; // the function whose Result it is
    const Symbol* m_designatorSymbol = nullptr;
};

} // namespace pscript
