// What report authors see when a script is wrong: syntax errors name the
// line, the column and what was expected; run-time errors name the
// procedure, the line and the cause; runaway scripts stop on a budget.

#include "FakeObjects.h"
#include "host/script/PascalScript.h"
#include "host/script/Script.h"
#include <gtest/gtest.h>

namespace {

// Lines and columns count from 1. The message is the bare cause, without the position prefix that
// the test adds when it builds the expected text.
struct SyntaxCase {
    const char* source;
    int line;
    int column;
    const char* message;
};

// Compilation must fail at the exact position, which is that of the offending token and not of the
// place where something was left out.
TEST(ScriptErrors, SyntaxErrorsNameLineColumnAndWhatWasExpected)
{
    // The first parenthesis stands in column 8, after "  X := ", so the expected column 257 is the
    // 250th one. With 300 of them the nesting limit is passed before the innermost value is
    // reached.
    const std::string deepNesting = "var X: Integer;\nbegin\n  X := " + std::string(300, '(') + "1" +
                                    std::string(300, ')') + ";\nend.";
    const SyntaxCase cases[] = {
        {"var X, Y: Integer;\nbegin\n  X := 1\n  Y := 2;\nend.", 4, 3, "ожидается ';', найдено 'Y'"},
        {"procedure P(var S: String);\nbegin\n  if S = ''\n    S := 'a';\nend;\nbegin end.", 4, 5,
         "ожидается 'then', найдено 'S'"},
        {"var X: Integer;\nbegin\n  X := 1;\n", 4, 1, "ожидается 'end', найдено конец текста"},
        {"var X: Integer;\nbegin\n  X := 1 + ;\nend.", 3, 12, "ожидается выражение, найдено ';'"},
        {"var S: String;\nbegin\n  S := 'abc;\nend.", 3, 8, "незакрытая строка"},
        {"begin\n  Foo(1);\nend.", 2, 3, "неизвестный идентификатор 'Foo'"},
        {"procedure P(var S: String);\nbegin\n  S := Memo1.Name;\nend;\nbegin end.", 3, 8,
         "неизвестный идентификатор 'Memo1'"},
        {"procedure P(var N: Integer);\nbegin\n  N := 2.5;\nend;\nbegin end.", 3, 3,
         "несовместимые типы: Extended и Integer"},
        {"begin\n  Counter := 1;\nend.", 2, 3, "неизвестный идентификатор 'Counter'"},
        {"var S: String;\nbegin\n  S := IntToStr(1, 2);\nend.", 3, 8,
         "неверное число аргументов при вызове 'IntToStr': ожидалось 1, передано 2"},
        {"procedure Q(var N: Integer);\nbegin\nend;\nbegin\n  Q(5);\nend.", 5, 3,
         "аргумент 1 процедуры 'Q' (var N) должен быть переменной"},
        {"procedure P(A: Integer;\nbegin\nend;\nbegin end.", 2, 1, "ожидается идентификатор, найдено 'begin'"},
        {"procedure P;\nbegin\nend;\nprocedure p;\nbegin\nend;\nbegin end.", 4, 11, "повторное объявление 'p'"},
        {"begin\n  break;\nend.", 2, 3, "break вне цикла"},
        {"begin\n  raise;\nend.", 2, 3, "raise без исключения допустим только в блоке except"},
        {"begin\n  try\n    raise Exception.Make('x');\n  except\n  end;\nend.", 3, 21, "ожидается 'Create', найдено 'Make'"},
        {"begin\n  try\n  end;\nend.", 3, 3, "ожидается 'except', найдено 'end'"},
        {"var X: Integer;\nbegin\n  X;\nend.", 3, 4, "ожидается ':=', найдено ';'"},
        {"{ never closed\nbegin end.", 1, 1, "незакрытый комментарий"},
        {"var S: String;\nbegin\n  S := <Data.\"F\";\nend.", 3, 8, "ожидается '>' в конце ссылки на поле"},
        {"begin\n  case 1 of\n    1: ;\n  else\nend.", 5, 4, "ожидается 'end', найдено '.'"},
        {deepNesting.c_str(), 3, 257, "слишком глубокая вложенность (более 500 уровней)"},
    };
    // The context has no named objects, which is why Memo1 is already unknown when the script is
    // compiled.
    FakeContext context;
    for (const SyntaxCase& c : cases) {
        SCOPED_TRACE(c.source);
        // A new script for each case keeps the declarations of one source from affecting the next.
        auto script = CreatePascalScript(context);
        const EScriptError error = ExpectScriptError([&] { script->Compile(QString::fromUtf8(c.source)); });
        EXPECT_EQ(error.Line(), c.line);
        EXPECT_EQ(error.Column(), c.column);
        // The cause is substituted last, so a percent sign in it could not be taken for a
        // placeholder.
        EXPECT_EQ(error.Message(), QStringLiteral("Строка %1, столбец %2: %3")
                                       .arg(c.line).arg(c.column).arg(QString::fromUtf8(c.message)));
        // A failed compilation leaves no procedure behind, even one that was complete before the
        // error, as in the case where 'p' repeats an already finished P.
        EXPECT_FALSE(script->HasProcedure(QStringLiteral("P")));
    }
}

// The procedure called and the one named in the error are separate fields because they can differ:
// calling P, which calls Inner, must report Inner and the line inside it. Run-time errors carry no
// column here.
struct RuntimeCase {
    const char* source;
    const char* procedure;
    int paramsKind; // 0 none, 1 a string, 2 the sender and a string, 3 the canvas, 4 nil, 5 an integer
    const char* failingProcedure;
    int line;
    const char* cause;
};

// Supplies live objects that the argument lists point to; gtest builds a new fixture for each
// test, so recorded state does not carry over.
class ScriptRuntimeErrors : public ::testing::Test {
protected:
    // The list must match the parameters of the called procedure in number and order. Kind 0 also
    // serves the case that deliberately passes too few arguments.
    QVariantList Params(int kind)
    {
        switch (kind) {
        case 1: return {QString()};
        case 2: return {ObjectArg(&table), QString()};
        case 3: return {ObjectArg(&canvas)};
        case 4: return {ObjectArg(nullptr)};
        case 5: return {0};
        default: return {};
        }
    }
    FakeContext context;
    FakeTable table;
    RecordingCanvas canvas;
};

// Each source must pass compilation and fail only when called.
TEST_F(ScriptRuntimeErrors, NameTheProcedureTheLineAndTheCause)
{
    const RuntimeCase cases[] = {
        {"procedure P(var S: String);\nvar A: Integer;\nbegin\n  A := 0;\n  S := IntToStr(10 div A);\nend;", "P", 1,
         "P", 5, "деление на ноль"},
        {"procedure P(var S: String);\nbegin\n  S := FloatToStr(1 / 0);\nend;", "P", 1, "P", 3, "деление на ноль"},
        {"procedure P(Sender: TfrxTableView; var S: String);\nbegin\n  S := Sender.Caption;\nend;", "P", 2, "P", 3,
         "неизвестный идентификатор 'Caption' у объекта класса FakeTable"},
        {"var M: array of String = ['a'];\nprocedure P(var S: String);\nbegin\n  S := M[3];\nend;", "P", 1, "P", 4,
         "индекс 3 вне диапазона 0..0"},
        {"procedure P(C: TCanvas);\nbegin\n  C.Rectangle(1, 2);\nend;", "P", 3, "P", 3,
         "неверное число аргументов при вызове 'Rectangle': ожидалось 4, передано 2"},
        {"procedure P(C: TCanvas);\nbegin\n  C.TextOut(1, 'x', 'y');\nend;", "P", 3, "P", 3,
         "аргумент 2 метода 'TextOut': 'x' не является целым числом"},
        {"procedure P(var N: Integer);\nbegin\n  N := 'a' + 1;\nend;", "P", 5, "P", 3, "несовместимые типы: String и Integer"},
        // The check sees N := 2.5; through a Variant only the run does.
        {"procedure P(var N: Integer);\nvar V: Variant;\nbegin\n  V := 2.5;\n  N := V;\nend;", "P", 5, "P", 5,
         "несовместимые типы: Extended и Integer"},
        {"procedure P(var S: String);\nbegin\n  S := <Orders.\"Total\">;\nend;", "P", 1, "P", 3,
         "Неизвестное поле \"Total\" набора данных \"Orders\""},
        {"procedure Inner(N: Integer);\nbegin\n  N := N div 0;\nend;\nprocedure P;\nbegin\n  Inner(1);\nend;", "P", 0,
         "Inner", 3, "деление на ноль"},
        {"procedure P(F: TFont);\nbegin\n  F.Size := 3;\nend;", "P", 4, "P", 3, "обращение к 'Size' у пустого объекта (nil)"},
        {"procedure P(Sender: TfrxTableView; var S: String);\nbegin\n  Sender.ReadOnlyCount := 1;\nend;", "P", 2, "P", 3,
         "свойство 'ReadOnlyCount' доступно только для чтения"},
        {"procedure P(Sender: TfrxTableView; var S: String);\nbegin\n  S := Sender.Font.Size.Name;\nend;", "P", 2, "P", 3,
         "'.Name' применимо только к объекту, а не к значению типа Integer"},
        {"procedure P(var S: String);\nbegin\n  S := 'x';\nend;", "P", 0, "P", 1,
         "неверное число аргументов: ожидалось 1, передано 0"},
        {"procedure P(var N: Integer);\nbegin\n  N := StrToInt('12a');\nend;", "P", 5, "P", 3, "StrToInt: '12a' не является целым числом"},
        {"procedure P(var S: String);\nbegin\n  S := 'x';\n  while True do\n    S := S + S;\nend;", "P", 1, "P", 5,
         "строка длиннее 67108864 символов"},
        {"procedure P(var S: String);\nbegin\n  S := Format('%999999999d', [1]);\nend;", "P", 1, "P", 3,
         "Format: ширина и точность не больше 10000"},
        {"procedure P(var S: String);\nbegin\n  if S = '' then\n    raise Exception.Create('Нет данных для ' + 'ячейки');\nend;", "P", 1,
         "P", 4, "Нет данных для ячейки"},
        {"procedure P(var S: String);\nbegin\n  try\n    S := IntToStr(1 div 0);\n  except\n    S := 'seen';\n    raise;\n  end;\nend;",
         "P", 1, "P", 4, "деление на ноль"},
        {"procedure P(var S: String);\nbegin\n  try\n    S := IntToStr(1 div 0);\n  finally\n    S := 'cleaned';\n  end;\nend;",
         "P", 1, "P", 4, "деление на ноль"},
    };
    for (const RuntimeCase& c : cases) {
        SCOPED_TRACE(c.source);
        auto script = CreatePascalScript(context);
        // The main block goes after the source, so the line numbers in the table stay valid.
        // Compilation is outside ExpectScriptError: an error here fails the test instead of
        // passing for the expected one.
        script->Compile(QString::fromUtf8(c.source) + QStringLiteral("\nbegin end."));
        // A named list is needed because Call writes var parameters back into it.
        QVariantList params = Params(c.paramsKind);
        const EScriptError error = ExpectScriptError([&] { script->Call(QString::fromLatin1(c.procedure), params); });
        EXPECT_EQ(error.Procedure(), QString::fromLatin1(c.failingProcedure));
        EXPECT_EQ(error.Line(), c.line);
        EXPECT_EQ(error.Message(), QStringLiteral("Ошибка в процедуре %1, строка %2: %3")
                                       .arg(QString::fromLatin1(c.failingProcedure))
                                       .arg(c.line)
                                       .arg(QString::fromUtf8(c.cause)));
    }
}

// Names are looked up again at run time, so passing the compile check does not guarantee that the
// object is still there.
TEST_F(ScriptRuntimeErrors, ANamedObjectGoneSinceTheCheckIsReportedWhereItIsUsed)
{
    FakeTable memo;
    // Present during Compile so that Memo1.Name is accepted; the context keeps a plain pointer and
    // does not own the object.
    context.objects.insert(QStringLiteral("Memo1"), &memo);
    auto script = CreatePascalScript(context);
    script->Compile(QStringLiteral("procedure P(var S: String);\nbegin\n  S := Memo1.Name;\nend;\nbegin end."));
    context.objects.remove(QStringLiteral("Memo1"));
    QVariantList params{QString()};
    EXPECT_EQ(ExpectScriptError([&] { script->Call(QStringLiteral("P"), params); }).Message(),
              QStringLiteral("Ошибка в процедуре P, строка 3: неизвестный идентификатор 'Memo1'"));
}

// Covers errors that have no procedure to name: a call to a missing procedure and expressions
// evaluated on their own.
TEST_F(ScriptRuntimeErrors, UnknownProcedureAndBrokenExpressionsAreReported)
{
    auto script = CreatePascalScript(context);
    script->Compile(QStringLiteral("begin end."));
    QVariantList params;
    EXPECT_FALSE(script->HasProcedure(QStringLiteral("Nope")));
    EXPECT_EQ(ExpectScriptError([&] { script->Call(QStringLiteral("Nope"), params); }).Message(),
              QStringLiteral("В сценарии нет процедуры 'Nope'"));
    // One error, one sentence: the expression, where in it, what.  Long
    // texts are quoted by their beginning and their length.
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    // The expression itself has 38 characters and is quoted whole, while the string it builds, 100
    // sevens and an x, has 101 and is cut to 60.
    const std::string longText = "StrToInt(StringOfChar('7', 100) + 'x')";
    const struct {
        std::string expression;
        std::string message;
    } expressions[] = {
        {"1 div 0", "Ошибка в выражении «1 div 0»: деление на ноль"},
        {"StrToInt('a: b')", "Ошибка в выражении «StrToInt('a: b')»: StrToInt: 'a: b' не является целым числом"},
        {"1 +", "Ошибка в выражении «1 +», столбец 4: ожидается выражение, найдено конец текста"},
        {"1 +\n  2 *", "Ошибка в выражении «1 +   2 *», строка 2, столбец 6: ожидается выражение, найдено конец текста"},
        {"<Orders.\"Total\">", "Ошибка в выражении «<Orders.\"Total\">»: Неизвестное поле \"Total\" набора данных \"Orders\""},
        {deep, "Ошибка в выражении «" + std::string(60, '(') +
                   "…» (200001 символ), столбец 251: слишком глубокая вложенность (более 500 уровней)"},
        {longText, "Ошибка в выражении «" + longText + "»: StrToInt: '" + std::string(60, '7') +
                       "…' (101 символ) не является целым числом"},
        {"Ident" + std::string(300, 'x'), "Ошибка в выражении «Ident" + std::string(55, 'x') +
                                              "…» (305 символов), столбец 1: слишком длинный идентификатор (более 255 символов)"},
    };
    for (const auto& e : expressions) {
        // The trace is cut because one expression is 200001 characters long.
        SCOPED_TRACE(e.expression.substr(0, 80));
        EXPECT_EQ(ExpectScriptError([&] { script->Evaluate(QString::fromStdString(e.expression)); }).Message(),
                  QString::fromStdString(e.message));
    }
}

// Steps and call depth are limited separately: an endless loop runs out of steps, endless
// recursion runs out of depth first.
TEST_F(ScriptRuntimeErrors, BudgetsStopRunawayScriptsAndResetPerCall)
{
    auto script = CreatePascalScript(context);
    script->Compile(QStringLiteral(
        "procedure Loop;\nbegin\n  while True do ;\nend;\n"
        "function Deep(N: Integer): Integer;\nbegin\n  Result := Deep(N + 1);\nend;\n"
        "procedure Fine(var N: Integer);\nvar I: Integer;\nbegin\n  for I := 1 to 1000 do N := N + 1;\nend;\n"
        "begin end."));
    QVariantList none;
    EXPECT_EQ(ExpectScriptError([&] { script->Call(QStringLiteral("Loop"), none); }).Message(),
              QStringLiteral("Ошибка в процедуре Loop, строка 3: превышен лимит шагов "
                             "выполнения (100000000): сценарий остановлен"));
    // Deep takes N by value, so the list still holds 0 when Fine uses it below.
    QVariantList one{0};
    EXPECT_EQ(ExpectScriptError([&] { script->Call(QStringLiteral("Deep"), one); }).Message(),
              QStringLiteral("Ошибка в процедуре Deep, строка 7: превышена глубина вложенности вызовов (1000)"));
    // An except block does not catch a stopped script.
    script->Compile(QStringLiteral(
        "var Log: String;\nprocedure Loop;\nbegin\n  try\n    while True do ;\n  except\n    Log := 'caught';\n  end;\nend;\n"
        "procedure Fine(var N: Integer);\nvar I: Integer;\nbegin\n  for I := 1 to 1000 do N := N + 1;\nend;\n"
        "begin end."));
    // SetStepBudget is called on TfsScript, and the static_cast relies on the created script
    // really being one. The smaller budget also shows that the message reports the limit in force.
    static_cast<TfsScript*>(script.get())->SetStepBudget(100000);
    EXPECT_EQ(ExpectScriptError([&] { script->Call(QStringLiteral("Loop"), none); }).Message(),
              QStringLiteral("Ошибка в процедуре Loop, строка 5: превышен лимит шагов "
                             "выполнения (100000): сценарий остановлен"));
    // Had the except block run, Log would be 'caught'.
    EXPECT_EQ(script->Evaluate(QStringLiteral("Log")), QVariant(QString()));
    // Each top-level call starts with a fresh budget, and the engine keeps working.
    static_cast<TfsScript*>(script.get())->SetStepBudget(5000);
    // Twenty calls make 20000 loop passes, far beyond 5000 steps, so they succeed only if the
    // budget restarts each time. The var parameter is written back to the list and fed into the
    // next call, which adds up to 20000.
    for (int i = 0; i < 20; ++i)
        script->Call(QStringLiteral("Fine"), one);
    EXPECT_EQ(one[0], QVariant(20000));
    // One call makes 1000 passes, so 500 steps cannot be enough.
    static_cast<TfsScript*>(script.get())->SetStepBudget(500);
    EXPECT_THROW(script->Call(QStringLiteral("Fine"), one), EScriptError);
}

} // namespace
