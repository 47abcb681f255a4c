// The script check before anything runs: undeclared identifiers, calls with
// the wrong number or kind of arguments, assignments of incompatible types
// and functions that never set their result, each with line and column;
// and event handlers compared with their events' signatures.

#include "FakeModule.h"
#include "FakeObjects.h"
#include "host/script/PascalScript.h"
#include "host/script/Script.h"
#include <gtest/gtest.h>

namespace {

using pscript::ScriptDiagnostic;

// One row of the table of checks. Places count from 1, and columns include the leading spaces: in
// "  S := Nowhere;" the name starts at column 8. Both lists are compared whole, so their order is
// part of the expectation, and an empty list means that nothing of that kind may be found.
struct CheckCase {
    const char* name;
    const char* source;
    // The first entry has a second role: Compile must raise exactly that one, so it has to be the
    // problem reported first.
    std::vector<std::tuple<int, int, const char*>> errors;   // line, column, message
    std::vector<std::tuple<int, int, const char*>> warnings;
};

// Keeps either the errors or the warnings, in the order the checker gave them. The message is
// taken bare, without the line and column prefix that Text() adds.
std::vector<std::tuple<int, int, QString>> Of(const pscript::Diagnostics& diagnostics, bool errors)
{
    std::vector<std::tuple<int, int, QString>> result;
    for (const ScriptDiagnostic& d : diagnostics)
        if (d.IsError() == errors)
            result.emplace_back(d.line, d.column, d.message);
    return result;
}

// Turns the literals into QString so that the tuples compare by text and match what Of returns.
std::vector<std::tuple<int, int, QString>> Expected(const std::vector<std::tuple<int, int, const char*>>& list)
{
    std::vector<std::tuple<int, int, QString>> result;
    for (const auto& [line, column, message] : list)
        result.emplace_back(line, column, QString::fromUtf8(message));
    return result;
}

// Each source goes through Check, which lists all problems, and then through Compile on the same
// script object, which has to agree with that list.
TEST(ScriptCheck, ReportsEveryProblemWithItsPlace)
{
    // The context keeps only a raw pointer to the table. Declared first, the table is destroyed
    // after the context.
    FakeTable table;
    FakeContext context;
    context.objects.insert(QStringLiteral("Table1"), &table);
    // Errors about a call stand at the called name, not at the argument: Length(5) in "  N :=
    // Length(5);" gives column 8. Type errors of an assignment stand at its left side, here column
    // 3. A missing result is placed at the function's name, which the extra spaces before Forgot
    // show: column 13, not 3. Surplus arguments bring no errors of their own: IntToStr(1, Nowhere)
    // reports the count but not Nowhere. Within a row the entries go by rising line and column.
    const CheckCase cases[] = {
        {"a clean script", "procedure P(var S: String);\nbegin\n  S := Table1.Name + IntToStr(Length(S));\nend;\nbegin end.", {}, {}},
        {"undeclared identifiers, all of them",
         "procedure P(var S: String);\nbegin\n  S := Nowhere;\n  Missing(1);\n  S := Table1.Name;\nend;\nbegin end.",
         {{3, 8, "неизвестный идентификатор 'Nowhere'"}, {4, 3, "неизвестный идентификатор 'Missing'"}}, {}},
        {"wrong number of arguments", "function Twice(N: Integer): Integer; begin Result := N * 2; end;\n"
                                      "function F: Integer;\nbegin\n  Result := Twice(1, 2) + Copy('a');\nend;\nbegin end.",
         {{4, 13, "неверное число аргументов при вызове 'Twice': ожидалось 1, передано 2"},
          {4, 27, "неверное число аргументов при вызове 'Copy': ожидалось 2..3, передано 1"}},
         {}},
        {"defaults count as optional", "function F(A: Integer; B: Integer = 1): Integer; begin Result := A + B; end;\n"
                                       "function G: Integer; begin Result := F(1) + F(1, 2) + F; end;\nbegin end.",
         {{2, 55, "неверное число аргументов при вызове 'F': ожидалось 1..2, передано 0"}}, {}},
        {"wrong kind of arguments", "procedure Show(S: String); begin end;\n"
                                    "procedure P;\nvar N: Integer;\nbegin\n  N := Length(5);\n  Show(N);\n  N := StrToInt(True);\nend;\nbegin end.",
         {{5, 8, "аргумент 1 при вызове 'Length': ожидается строка или массив, передано Integer"},
          {6, 3, "аргумент 1 при вызове 'Show': несовместимые типы: Integer и String"},
          {7, 8, "аргумент 1 при вызове 'StrToInt': ожидается String, передано Boolean"}},
         {}},
        {"var arguments must be variables", "procedure Bump(var N: Integer); begin N := N + 1; end;\n"
                                            "procedure P;\nvar S: String;\nbegin\n  Bump(3);\n  Insert('a', 'b', 1);\nend;\nbegin end.",
         {{5, 3, "аргумент 1 процедуры 'Bump' (var N) должен быть переменной"},
          {6, 3, "аргумент 2 при вызове 'Insert' должен быть переменной"}},
         {}},
        {"incompatible assignments", "type TPoint = record X: Integer; end;\n"
                                     "procedure P;\nvar N: Integer; S: String; F: Extended; B: Boolean; L: TStringList; Pt: TPoint;\nbegin\n"
                                     "  N := 'text';\n  N := L;\n  S := 12;\n  B := 1;\n  N := Pt;\n  F := N;\n  S := 'c';\n  L := nil;\nend;\nbegin end.",
         {{5, 3, "несовместимые типы: String и Integer"},
          {6, 3, "несовместимые типы: TStringList и Integer"},
          {7, 3, "несовместимые типы: Integer и String"},
          {8, 3, "несовместимые типы: Integer и Boolean"},
          {9, 3, "несовместимые типы: TPoint и Integer"}},
         {}},
        {"a constant parameter is not changed", "procedure P(const S: String);\nbegin\n  S := 'x';\nend;\nbegin end.",
         {{3, 3, "параметр-константу 'S' нельзя изменить"}}, {}},
        {"functions that never set their result",
         "function NoResult: Integer;\nbegin\nend;\n"
         "function ByName: Integer; begin ByName := 1; end;\n"
         "function ByExit: Integer; begin Exit(2); end;\n"
         "function ByVar: Integer; begin DecodeDate(Date, Result, Result, Result); end;\n"
         "function ByField: TStringList; begin Result := nil; end;\n"
         "function ByInc: Integer; begin Inc(Result); end;\n"
         "  function  Forgot(N: Integer): String; begin if N > 0 then Exit; end;\n"
         "function ByNested: Integer;\n  procedure SetIt; begin Result := 3; end;\nbegin SetIt; end;\nbegin end.",
         {}, {{1, 10, "функция 'NoResult' не задаёт значение Result"}, {9, 13, "функция 'Forgot' не задаёт значение Result"}}},
        {"names inside with are members first", "procedure P;\nbegin\n  with Table1 do\n    Tag := Whatever + 1;\nend;\nbegin end.", {}, {}},
        {"arguments dropped while reading", // once left pointing at freed nodes
         "procedure P;\nvar X: Integer;\nbegin\n  X := IntToStr(1, Nowhere);\n  with Table1 do X(Elsewhere);\nend;\nbegin end.",
         {{4, 3, "несовместимые типы: String и Integer"},
          {4, 8, "неверное число аргументов при вызове 'IntToStr': ожидалось 1, передано 2"}},
         {}},
        {"a routine named among extra arguments", // once read freed nodes
         "procedure e;begin DaysInMonth(Y,e,t)end;begin end.",
         {{1, 19, "неверное число аргументов при вызове 'DaysInMonth': ожидалось 1..2, передано 3"},
          {1, 31, "неизвестный идентификатор 'Y'"}},
         {}},
        {"exit value of the wrong type", "function F: Integer; begin Exit('x'); end;\nbegin end.",
         {{1, 33, "несовместимые типы: Char и Integer"}}, {}},
    };
    for (const CheckCase& c : cases) {
        // Puts the row's name into any failure below, as all rows share the same expectations.
        SCOPED_TRACE(c.name);
        // A new script for each row, so that declarations and diagnostics of one source cannot
        // reach the next.
        auto script = CreatePascalScript(context);
        // Check is called on the engine class, and the cast is not verified at run time: it relies
        // on CreatePascalScript making a TfsScript. Problems come back as a list here, while
        // Compile throws.
        const pscript::Diagnostics found = static_cast<TfsScript&>(*script).Check(QString::fromUtf8(c.source));
        // Comparing whole lists makes an extra, missing or reordered diagnostic fail, not just a
        // wrong one.
        EXPECT_EQ(Of(found, true), Expected(c.errors));
        EXPECT_EQ(Of(found, false), Expected(c.warnings));
        // Compile stops at the first error, with its place; warnings do not stop it.
        if (c.errors.empty()) {
            EXPECT_NO_THROW(script->Compile(QString::fromUtf8(c.source)));
            // After a successful Compile the same warnings must be available from the script
            // itself, for example the two for NoResult and Forgot.
            EXPECT_EQ(Of(static_cast<TfsScript&>(*script).Warnings(), false), Expected(c.warnings));
        } else {
            const auto& [line, column, message] = c.errors.front();
            // If Compile raises nothing, the helper records a failure and returns a placeholder
            // error, so the expectations below still run.
            const EScriptError error = ExpectScriptError([&] { script->Compile(QString::fromUtf8(c.source)); });
            EXPECT_EQ(error.Line(), line);
            EXPECT_EQ(error.Column(), column);
            // Unlike a diagnostic's message, the exception's text carries the place in front. The
            // message is inserted last, so a percent sign in it could not be taken for a marker.
            EXPECT_EQ(error.Message(), QStringLiteral("Строка %1, столбец %2: %3").arg(line).arg(column).arg(QString::fromUtf8(message)));
        }
    }
}

TEST(ScriptCheck, SyntaxErrorsAreDiagnosticsToo)
{
    FakeContext context;
    auto script = CreatePascalScript(context);
    const pscript::Diagnostics found =
        static_cast<TfsScript&>(*script).Check(QStringLiteral("procedure P;\nvar X: Integer;\nbegin\n  X := ;\nend;\nbegin end."));
    // An assertion, because indexing an empty list below would be invalid. One broken statement
    // must also give one diagnostic, with no follow-up errors.
    ASSERT_EQ(found.size(), 1u);
    // The place is that of the token found where an expression should start: the semicolon in "  X
    // := ;" is at column 8.
    EXPECT_EQ(found[0].Text(), QStringLiteral("Строка 4, столбец 8: ожидается выражение, найдено ';'"));
}

TEST(ScriptCheck, EventHandlersAgreeWithTheirSignaturesOrWarn)
{
    // Declared before the script, so the module class is registered when the script is created and
    // stays so until after it is destroyed.
    FakeModuleRegistration registration;
    FakeContext context;
    auto script = CreatePascalScript(context);
    const QString cellText = QStringLiteral(
        "PascalScript=(Sender: FakeTable; ACellColumn, ACellRow: Integer; var ACellText: String);");
    const QString drawTable = QStringLiteral("PascalScript=(Sender: FakeCustomTable );");
    const QString source = QStringLiteral(
        "procedure Good(Sender: FakeTable; Col, Row: Integer; var Text: String);\nbegin\nend;\n"
        "procedure Derived(Sender: FakeTable);\nbegin\nend;\n"
        "procedure TooFew(Sender: FakeTable; Col: Integer);\nbegin\nend;\n"
        "procedure NotVar(Sender: FakeTable; Col, Row: Integer; Text: String);\nbegin\nend;\n"
        "procedure WrongType(Sender: FakeTable; Col: Integer; Row: String; var Text: String);\nbegin\nend;\n"
        "procedure OtherSender(Sender: TStringList);\nbegin\nend;\n"
        "begin end.");
    // Good and Derived must produce nothing. Derived declares FakeTable where the event passes
    // FakeCustomTable, so a descendant class is accepted for the sender.
    const std::vector<pscript::ExpectedHandler> handlers = {
        {QStringLiteral("T1"), QStringLiteral("OnGetCellText"), QStringLiteral("Good"), cellText},
        {QStringLiteral("T1"), QStringLiteral("OnDrawTable"), QStringLiteral("Derived"), drawTable},
        {QStringLiteral("T2"), QStringLiteral("OnGetCellText"), QStringLiteral("TooFew"), cellText},
        {QStringLiteral("T3"), QStringLiteral("OnGetCellText"), QStringLiteral("NotVar"), cellText},
        {QStringLiteral("T4"), QStringLiteral("OnGetCellText"), QStringLiteral("WrongType"), cellText},
        {QStringLiteral("T5"), QStringLiteral("OnDrawTable"), QStringLiteral("OtherSender"), drawTable},
        {QStringLiteral("T6"), QStringLiteral("OnDrawTable"), QStringLiteral("Gone"), drawTable},
    };
    const pscript::Diagnostics found = static_cast<TfsScript&>(*script).Check(source, handlers);
    // Messages quote the signature without its "PascalScript=" prefix but otherwise unchanged,
    // including the space before the closing bracket in the OnDrawTable one.
    const QString cell = QStringLiteral("(Sender: FakeTable; ACellColumn, ACellRow: Integer; var ACellText: String);");
    // Parameters are counted singly, not by group: "ACellColumn, ACellRow: Integer" is two, which
    // makes four for the event against two for TooFew. Their numbers start at 1, so Row in
    // WrongType is parameter 3. Gone has no declaration to point at and gets place 0, 0.
    const std::vector<std::tuple<int, int, QString>> expected = {
        {7, 11, QStringLiteral("процедура 'TooFew' не подходит к событию OnGetCellText объекта T2 %1: событие передаёт параметров: 4, процедура принимает: 2").arg(cell)},
        {10, 11, QStringLiteral("процедура 'NotVar' не подходит к событию OnGetCellText объекта T3 %1: параметр 4 (Text) должен быть var").arg(cell)},
        {13, 11, QStringLiteral("процедура 'WrongType' не подходит к событию OnGetCellText объекта T4 %1: параметр 3 (Row): событие передаёт Integer, процедура ждёт String").arg(cell)},
        {16, 11, QStringLiteral("процедура 'OtherSender' не подходит к событию OnDrawTable объекта T5 (Sender: FakeCustomTable );: параметр 1 (Sender): событие передаёт FakeCustomTable, процедура ждёт TStringList")},
        {0, 0, QStringLiteral("процедура 'Gone' события OnDrawTable объекта T6 в сценарии не найдена")},
    };
    EXPECT_EQ(Of(found, false), expected);
    // Handler mismatches are warnings only, so a source that is otherwise valid must show no
    // errors.
    EXPECT_TRUE(Of(found, true).empty());
}

} // namespace
