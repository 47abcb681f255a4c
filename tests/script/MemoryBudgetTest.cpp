// The memory a report's script holds is bounded in total: over every array,
// string, global and running frame together and over all its calls, not per
// object.  Runaway scripts stop with one message; memory a script drops is
// given back, so ordinary scripts never meet the limit however long they run.

#include "FakeObjects.h"
#include "host/script/PascalScript.h"
#include "host/script/Script.h"
#include <gtest/gtest.h>

namespace {

constexpr qint64 kBudget = qint64(16) << 20;
const QString kExceeded = QStringLiteral("превышен лимит памяти сценария (16 МБ): сценарий остановлен");

class ScriptMemoryBudget : public ::testing::Test {
protected:
    std::unique_ptr<IReportScript> Script(const QString& source)
    {
        auto script = CreatePascalScript(context);
        static_cast<TfsScript*>(script.get())->SetMemoryBudget(kBudget);
        script->Compile(source);
        return script;
    }
    static qint64 InUse(IReportScript& script) { return static_cast<TfsScript&>(script).MemoryInUse(); }

    FakeContext context;
};

struct RunawayCase {
    const char* name;
    const char* source; // procedure P is called
    int line;           // where it stops
    const char* held = "0"; // bytes still held afterwards, by globals
};

TEST_F(ScriptMemoryBudget, RunawayScriptsStopWhateverHoldsTheMemory)
{
    const RunawayCase cases[] = {
        {"nested SetLength", // each call is small; together a thousand million elements
         "procedure P;\nvar A: array of array of array of Integer; I, J: Integer;\nbegin\n  SetLength(A, 1000);\n"
         "  for I := 0 to 999 do begin\n    SetLength(A[I], 1000);\n    for J := 0 to 999 do\n"
         "      SetLength(A[I][J], 1000);\n  end;\nend;",
         8},
        {"strings in array elements",
         "procedure P;\nvar A: array of String; I: Integer;\nbegin\n  SetLength(A, 1000);\n"
         "  for I := 0 to 999 do\n    A[I] := StringOfChar('x', 100000) + IntToStr(I);\nend;",
         6},
        {"strings held by recursive calls",
         "function F(N: Integer; S: String): Integer;\nbegin\n  if N = 0 then Result := 0\n"
         "  else Result := F(N - 1, S + 'x');\nend;\nprocedure P;\nbegin\n  F(900, StringOfChar('x', 100000));\nend;",
         4},
        {"static array locals of recursive calls",
         "procedure R(N: Integer);\nvar A: array[0..9999] of Integer;\nbegin\n  A[0] := N;\n  if N > 0 then\n"
         "    R(N - 1);\nend;\nprocedure P;\nbegin\n  R(900);\nend;",
         6},
        {"a growing string in a global",
         "var S: String;\nprocedure P;\nbegin\n  S := 'x';\n  while Length(S) < 100000000 do\n    S := S + S;\nend;",
         6, "2 * Length(S)"},
        {"an array built up in a bracket",
         "procedure P;\nvar A: array of array of Integer; I: Integer;\nbegin\n  SetLength(A, 100000);\n"
         "  for I := 0 to 99999 do\n    A[I] := [1..1000];\nend;",
         6},
    };
    for (const RunawayCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = Script(QString::fromUtf8(c.source) + QStringLiteral("\nbegin end."));
        const qint64 before = InUse(*script);
        QVariantList none;
        const EScriptError error = ExpectScriptError([&] { script->Call(QStringLiteral("P"), none); });
        EXPECT_EQ(error.Line(), c.line);
        EXPECT_TRUE(error.Message().endsWith(kExceeded)) << error.Message().toStdString();
        // What the stopped call held is given back; the engine keeps working.
        EXPECT_EQ(InUse(*script) - before, script->Evaluate(QString::fromLatin1(c.held)).toLongLong());
    }
}

TEST_F(ScriptMemoryBudget, GlobalsCountOverAllCallsAndAtCompile)
{
    // Each call keeps 200 KB more in a global list: small calls, a large total.
    auto script = Script(QStringLiteral(
        "var L: array of String;\n"
        "procedure Add;\nbegin\n  SetLength(L, Length(L) + 1);\n  L[High(L)] := StringOfChar('x', 100000);\nend;\n"
        "procedure Clear;\nbegin\n  SetLength(L, 0);\nend;\nbegin end."));
    QVariantList none;
    int calls = 0;
    try {
        for (; calls < 1000; ++calls)
            script->Call(QStringLiteral("Add"), none);
    } catch (const EScriptError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Ошибка в процедуре Add, строка 5: ") + kExceeded);
    }
    EXPECT_GT(calls, 50);
    EXPECT_LT(calls, 90); // 16 MB / 200 KB
    script->Call(QStringLiteral("Clear"), none);
    script->Call(QStringLiteral("Add"), none); // room again

    // Globals are set up within the budget too, and a program that cannot
    // have its globals does not run.
    auto big = CreatePascalScript(context);
    static_cast<TfsScript*>(big.get())->SetMemoryBudget(kBudget);
    const EScriptError error = ExpectScriptError([&] {
        big->Compile(QStringLiteral("var G: array[1..1000] of array[1..1000] of Integer;\n"
                                    "procedure P;\nbegin\nend;\nbegin\nend."));
    });
    EXPECT_TRUE(error.Message().endsWith(kExceeded)) << error.Message().toStdString();
    EXPECT_FALSE(big->HasProcedure(QStringLiteral("P")));
    EXPECT_EQ(static_cast<TfsScript&>(*big).MemoryInUse(), 0);
}

TEST_F(ScriptMemoryBudget, MemoryDroppedIsGivenBack)
{
    // Fifty times the budget is made and dropped, in one call and over
    // many; nothing accumulates.
    auto script = Script(QStringLiteral(
        "var Keep: String;\n"
        "function Churn(Times: Integer): Integer;\nvar I: Integer; S: String; A: array of String;\nbegin\n"
        "  Result := 0;\n  for I := 1 to Times do begin\n    S := StringOfChar('x', 200000) + IntToStr(I);\n"
        "    SetLength(A, 10);\n    A[I mod 10] := S;\n    Keep := S;\n    SetLength(A, 0);\n"
        "    Result := Result + 1;\n  end;\nend;\nbegin end."));
    const qint64 idle = InUse(*script);
    EXPECT_EQ(script->Evaluate(QStringLiteral("Churn(1000)")), QVariant(1000));
    for (int i = 0; i < 20; ++i)
        EXPECT_NO_THROW(script->Evaluate(QStringLiteral("Churn(50)")));
    // Only the global's last string is still held.
    EXPECT_EQ(InUse(*script) - idle, script->Evaluate(QStringLiteral("2 * Length(Keep)")).toLongLong());
    script->Compile(QStringLiteral("begin end."));
    EXPECT_EQ(InUse(*script), 0);
}

struct BudgetCase {
    const char* name;
    const char* source; // procedure P is called
    const char* message; // how the call ends
};

// Every construct of the language keeps to the step, depth and memory budgets.
TEST_F(ScriptMemoryBudget, EveryConstructKeepsToTheBudgets)
{
    const QString steps = QStringLiteral("превышен лимит шагов выполнения (200000): сценарий остановлен");
    const QString depth = QStringLiteral("превышена глубина вложенности вызовов (1000)");
    const BudgetCase cases[] = {
        {"for in", "procedure P; var A: array of Integer; X: Integer; begin SetLength(A, 10); while True do for X in A do ; end;", "steps"},
        {"for in a string list", "procedure P; var L: TStringList; S: String; begin L := TStringList.Create; L.Add('a'); while True do for S in L do ; end;", "steps"},
        {"with", "procedure P; var L: TStringList; begin L := TStringList.Create; repeat with L do Clear; until False; end;", "steps"},
        {"except on", "procedure P; begin try while True do ; except on E: Exception do ; end; end;", "steps"},
        {"except else", "procedure P; begin try while True do ; except on EConvertError do ; else ; end; end;", "steps"},
        {"case over strings", "procedure P; var S: String; begin S := 'b'; while True do case S of 'a': ; 'b': ; end; end;", "steps"},
        {"sets", "procedure P; var S: set of Byte; begin while True do begin Include(S, 1); S := S + [2] - [3]; end; end;", "steps"},
        {"nested routines", "procedure P;\n  procedure Down; begin Down; end;\nbegin Down; end;", "depth"},
        {"default parameters", "procedure P(N: Integer = 0); begin P(N + 1); end;", "depth"},
        {"a growing string list", "procedure P; var L: TStringList; begin L := TStringList.Create; while True do L.Add(StringOfChar('x', 1000)); end;", "memory"},
        {"a growing list", "procedure P; var L: TList; begin L := TList.Create; while True do L.Add(StringOfChar('x', 1000)); end;", "memory"},
        {"records in an array", "type TRow = record Name: String; Values: array[1..100] of Integer; end;\n"
                                "procedure P; var A: array of TRow; begin SetLength(A, 1000000); end;", "memory"},
        {"objects never freed", "procedure P; var L: TStringList; begin while True do L := TStringList.Create; end;", "memory"},
        {"StringReplace", "procedure P; var S: String; begin S := 'ab'; while True do S := StringReplace(S, 'a', 'aa', [rfReplaceAll]); end;", "memory"},
    };
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = Script(QString::fromUtf8(c.source) + QStringLiteral("\nbegin end."));
        static_cast<TfsScript&>(*script).SetStepBudget(200000);
        const QString expected = QString::fromLatin1(c.message) == QLatin1String("steps")   ? steps
                                 : QString::fromLatin1(c.message) == QLatin1String("depth") ? depth
                                                                                             : kExceeded;
        QVariantList none;
        const EScriptError error = ExpectScriptError([&] { script->Call(QStringLiteral("P"), none); });
        EXPECT_TRUE(error.Message().endsWith(expected)) << error.Message().toStdString();
        // Objects the script made stay until Free; a new program starts from nothing.
        script->Compile(QStringLiteral("begin end."));
        EXPECT_EQ(InUse(*script), 0);
    }
}

TEST_F(ScriptMemoryBudget, ExceptBlocksDoNotCatchIt)
{
    auto script = Script(QStringLiteral(
        "var Log: String;\n"
        "procedure P;\nvar A: array of array of Integer; I: Integer;\nbegin\n  try\n    SetLength(A, 1000);\n"
        "    for I := 0 to 999 do SetLength(A[I], 1000000);\n  except\n    Log := 'caught';\n  end;\nend;\n"
        "begin end."));
    QVariantList none;
    EXPECT_EQ(ExpectScriptError([&] { script->Call(QStringLiteral("P"), none); }).Message(),
              QStringLiteral("Ошибка в процедуре P, строка 7: ") + kExceeded);
    EXPECT_EQ(script->Evaluate(QStringLiteral("Log")), QVariant(QString()));
}

} // namespace
