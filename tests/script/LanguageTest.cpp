// The language as report authors write it: expressions with Pascal
// precedence, statements, routines with var parameters, arrays, the
// run-time library and the constants every script knows.

#include "FakeObjects.h"
#include "host/script/PascalScript.h"
#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// One expression that needs no declarations, together with its value. Rows are independent of one
// another, as none of the expressions assigns anything.
struct ExpressionCase {
    const char* expression;
    // The type of the literal counts as much as its value. Write 5.0 rather than 5 when the script
    // should give a float, as in StrToFloat('2.5') * 2, because the test compares types before
    // values.
    QVariant expected;
};

// Evaluates bare expressions on one script object without calling Compile first, so operators, the
// run-time library and the built-in constants must be available before any program is loaded.
TEST(ScriptExpressions, EvaluateToTheirPascalValues)
{
    // Some neighbouring rows look alike but follow different rules. Round takes halves to the even
    // number, so 2.5 gives 2 and 3.5 gives 4, while FormatFloat takes them away from zero: 1.25
    // becomes 1.3, and 1.005 becomes 1.01 although its binary value lies just below the half.
    // Integer division cuts towards zero, so -7 div 2 is -3. Adding whole days to a date keeps it
    // a QDate, adding 0.5 makes it a QDateTime at noon, and subtracting two dates gives a float.
    // Length counts characters, not UTF-8 bytes: 6 for the Russian month name.
    const ExpressionCase cases[] = {
        // precedence and operators
        {"2 + 3 * 4", 14}, {"(2 + 3) * 4", 20}, {"2 * 3 + 4 * 5", 26}, {"-3 + 1", -2}, {"- (2 + 3)", -5},
        {"7 div 2", 3}, {"-7 div 2", -3}, {"7 mod 3", 1}, {"7 / 2", 3.5}, {"1 + 2.5", 3.5},
        {"not True or True", true}, {"not (True or True)", false}, {"1 < 2", true}, {"2 <= 1", false},
        {"3 <> 3", false}, {"(1 < 2) and (2 < 3)", true}, {"True xor True", false}, {"6 and 3", 2},
        {"6 or 3", 7}, {"1 shl 4", 16}, {"$FF", 255}, {"1.5e2", 150.0},
        // strings
        {"'ab' + 'cd'", "abcd"}, {"'It''s'", "It's"}, {"#65#66'c'", "ABc"}, {"'abc' = 'abc'", true},
        {"'abc' < 'abd'", true}, {"'Ab' + #13#10", "Ab\r\n"},
        // sets and ranges
        {"5 in [1..5]", true}, {"6 in [1..5]", false}, {"'b' in ['a'..'c']", true}, {"3 in [1, 3, 7]", true},
        {"[fsBold, fsItalic] = [fsItalic, fsBold]", true}, {"fsBold in [fsItalic]", false},
        // constants of the shared enumerations and the colours
        {"haCenter", 2}, {"vaCenter", 2}, {"psDot", 2}, {"bsClear", 1}, {"smMaxHeight", 2}, {"fsItalic", 1},
        {"ftBottom", 3}, {"clRed", 255}, {"clGreen", 0x008000}, {"clBtnFace", int(0xFF00000F)}, {"clNone", 0x1FFFFFFF},
        {"clInfoBk", clInfoBk}, {"clMenuBar", clMenuBar}, {"clGradientInactiveCaption", clGradientInactiveCaption},
        {"clCream", clCream}, {"clSkyBlue", clSkyBlue}, {"clMoneyGreen", clMoneyGreen}, {"CLSILVER", clSilver},
        // conversions and strings
        {"IntToStr(-5)", "-5"}, {"StrToInt(' 42 ')", 42}, {"FloatToStr(2.5)", "2.5"},
        {"FloatToStr(1 / 3)", "0.333333333333333"}, {"FloatToStr(1e20)", "1E20"}, {"StrToFloat('2.5') * 2", 5.0},
        {"Copy('abcdef', 2, 3)", "bcd"}, {"Copy('abc', 2, 10)", "bc"}, {"Copy('abc', 5, 1)", ""},
        {"Length('Январь')", 6}, {"Pos('c', 'abcabc')", 3}, {"Pos('x', 'abc')", 0}, {"UpperCase('aБв')", "AБВ"},
        {"LowerCase('ABC')", "abc"}, {"Trim('  a b  ')", "a b"},
        // numbers
        {"Round(2.5)", 2}, {"Round(3.5)", 4}, {"Round(-2.5)", -2}, {"Round(2.6)", 3}, {"Trunc(-2.7)", -2},
        {"Abs(-5)", 5}, {"Abs(-2.5)", 2.5}, {"Min(1, 2)", 1}, {"Max(1, 2.5)", 2.5},
        // formatting
        {"FormatFloat('0.#', 1.25)", "1.3"}, {"FormatFloat('0.#', 3)", "3"}, {"FormatFloat('0.#', 50 / 31)", "1.6"},
        {"FormatFloat('0.00', 2)", "2.00"}, {"FormatFloat('#,##0.00', 1234567.891)", "1,234,567.89"},
        {"FormatFloat('#,##0.00', -1234.5)", "-1,234.50"}, {"FormatFloat('0.##', 1.005)", "1.01"},
        {"FormatFloat('0', 0.4)", "0"}, {"FormatFloat('#.##', 0.5)", ".5"}, {"FormatFloat('0.0 ''руб''', 7)", "7.0 руб"},
        {"Format('%d-%s', [5, 'x'])", "5-x"}, {"Format('%.2f', [3.14159])", "3.14"}, {"Format('%f', [2])", "2.00"},
        {"Format('%x', [255])", "FF"}, {"Format('%5d|%-3s|', [42, 'a'])", "   42|a  |"}, {"Format('%.3d', [7])", "007"},
        {"Format('100%%', [])", "100%"},
        // dates
        {"DaysInMonth(2024, 2)", 29}, {"DaysInMonth(2023, 2)", 28}, {"YearOf(EncodeDate(2023, 5, 17))", 2023},
        {"MonthOf(EncodeDate(2023, 5, 17))", 5}, {"DayOf(EncodeDate(2023, 5, 17))", 17},
        {"DateToStr(EncodeDate(2023, 5, 17))", "17.05.2023"}, {"TimeToStr(0.5)", "12:00:00"},
        {"YearOf(Date)", QDate::currentDate().year()}, {"Trunc(Now) = Date", true},
        {"EncodeDate(2023, 5, 17) + 1", QDate(2023, 5, 18)}, {"DateToStr(EncodeDate(2023, 5, 17) + 14)", "31.05.2023"},
        {"EncodeDate(2023, 5, 18) - EncodeDate(2023, 5, 17)", 1.0}, {"EncodeDate(2023, 5, 17) + 0.5", QDateTime(QDate(2023, 5, 17), QTime(12, 0))},
    };
    FakeContext context;
    auto script = CreatePascalScript(context);
    for (const ExpressionCase& c : cases) {
        // Puts the expression into the output of any failure below, which would otherwise show two
        // values without saying which row they belong to.
        SCOPED_TRACE(c.expression);
        const QVariant result = EvaluateOrFail(*script, c.expression);
        // QVariant compares numbers across types, so an integer 4 equals a float 4.0. Without this
        // check a division or a rounding that returned the wrong numeric type would pass the
        // comparison of values.
        EXPECT_EQ(result.metaType(), c.expected.metaType());
        EXPECT_EQ(result, c.expected);
    }
}

// A row for code that needs routines or globals: the declarations are compiled first, then the
// expression is evaluated against them.
struct ProgramCase {
    const char* name;
    // Declarations only. The test appends the main block itself, so a row must not end with its
    // own begin and end.
    const char* declarations;
    const char* expression;
    QVariant expected;
};

// RunMain is not called here, so initialised globals must have their values without it: Counter
// starts at 5, two calls of Add bring it to 205, and the row expects n205.
TEST(ScriptPrograms, StatementsAndRoutinesComputeTheirResults)
{
    // Several results depend on code that must not run or must run anyway. In the break through
    // try row the break at I = 4 skips the assignment but not the finally part, so Result stays 3.
    // On exit from P the finally part writes 'ran' and the statement after the try is never
    // reached. Arrays without bounds start at 0, so Bump(A[1]) raises the second element from 2 to
    // 12. The break continue row adds the odd numbers 1 to 9 and stops at 11, giving 25.
    const ProgramCase cases[] = {
        {"for to", "function F: Integer; var I: Integer; begin Result := 0; for I := 1 to 10 do Result := Result + I; end;", "F", 55},
        {"for downto", "function F: String; var I: Integer; begin Result := ''; for I := 3 downto 1 do Result := Result + IntToStr(I); end;", "F", "321"},
        {"empty for", "function F: Integer; var I: Integer; begin Result := 7; for I := 2 to 1 do Result := 0; end;", "F", 7},
        {"while", "function F: Integer; begin Result := 1; while Result < 100 do Result := Result * 2; end;", "F", 128},
        {"repeat", "function F: Integer; begin Result := 0; repeat Inc(Result, 3) until Result > 10; end;", "F", 12},
        {"break continue", "function F: Integer; var I: Integer; begin Result := 0;\n for I := 1 to 100 do begin\n if I mod 2 = 0 then continue;\n if I > 9 then break;\n Result := Result + I; end; end;", "F", 25},
        {"exit", "function F(N: Integer): String; begin Result := 'small'; if N < 10 then exit; Result := 'big'; end;", "F(20) + F(1)", "bigsmall"},
        {"exit with value", "function F(N: Integer): Integer; begin if N > 0 then Exit(N * 2); Result := -1; end;", "F(4) + F(0)", 7},
        {"case ordinal", "function F(N: Integer): String; begin case N of 1, 2: Result := 'low'; 3..5: Result := 'mid'; else Result := 'other'; end; end;", "F(2) + F(4) + F(9)", "lowmidother"},
        {"case string", "function F(S: String): Integer; begin case S of 'a': Result := 1; 'b', 'c': Result := 2; else Result := 0 end end;", "F('c') * 10 + F('z')", 20},
        {"case enum", "function F(A: TfrxHAlign): String; begin case A of haLeft: Result := 'L'; haCenter: Result := 'C'; end; end;", "F(haCenter)", "C"},
        {"if else chain", "function F(N: Integer): String; begin if N < 0 then Result := 'neg' else if N = 0 then Result := 'zero' else Result := 'pos'; end;", "F(-1) + F(0) + F(5)", "negzeropos"},
        {"var params", "procedure Swap(var A, B: Integer); var T: Integer; begin T := A; A := B; B := T; end;\nfunction F: String; var X, Y: Integer; begin X := 1; Y := 2; Swap(X, Y); Result := IntToStr(X) + IntToStr(Y); end;", "F", "21"},
        {"var param array element", "procedure Bump(var N: Integer); begin N := N + 10; end;\nvar A: array of Integer = [1, 2, 3];\nfunction F: Integer; begin Bump(A[1]); Result := A[1]; end;", "F", 12},
        {"recursion", "function Fact(N: Integer): Integer; begin if N <= 1 then Result := 1 else Result := N * Fact(N - 1); end;", "Fact(10)", 3628800},
        {"function name as result", "function Twice(N: Integer): Integer; begin Twice := N * 2; end;", "Twice(21)", 42},
        {"call before declaration", "function A: Integer; begin Result := B + 1; end;\nfunction B: Integer; begin Result := 41; end;", "A", 42},
        {"globals and consts", "const Base = 100; Name = 'n';\nvar Counter: Integer = 5;\nprocedure Add; begin Counter := Counter + Base; end;\nfunction F: String; begin Add; Add; Result := Name + IntToStr(Counter); end;", "F", "n205"},
        {"dynamic array", "function F: Integer; var A: array of Integer; I: Integer; begin SetLength(A, 5); for I := 0 to High(A) do A[I] := I * I; Result := A[4] + Length(A); end;", "F", 21},
        {"static array", "function F: Integer; var A: array[1..3] of Integer; begin A[1] := 5; A[3] := 7; Result := A[1] + A[2] + A[3] + Low(A) * 100; end;", "F", 112},
        {"string array", "var M: array of String = ['x', 'y', 'z'];\nfunction F: String; begin Result := M[2] + M[0]; end;", "F", "zx"},
        {"string index assign", "function F: String; begin Result := 'abc'; Result[2] := 'X'; end;", "F", "aXc"},
        {"integer to float", "function F: Extended; var X: Extended; begin X := 3; Result := X / 2; end;", "F", 1.5},
        {"local consts", "function F: Integer; const K = 6; begin Result := K * 7; end;", "F", 42},
        {"comments", "{ brace } (* paren *) // line\nfunction F: Integer; begin Result := 1 { inner } + (* more *) 2; end; // tail", "F", 3},
        {"try except", "function F(T: String): Integer; begin try Result := StrToInt(T); except Result := -1; end; end;", "F('12') + F('x')", 11},
        {"exception message", "function F: String; begin try Result := IntToStr(1 div 0); except Result := 'caught: ' + ExceptionMessage; end; end;", "F", "caught: деление на ноль"},
        {"error in a called routine", "function G: Integer; begin Result := StrToInt('?'); end;\nfunction F: String; begin try F := IntToStr(G); except F := 'G failed'; end; end;", "F", "G failed"},
        {"finally on success", "var Log: String;\nfunction F: String; begin try Log := 'a'; finally Log := Log + 'f'; end; Result := Log; end;", "F", "af"},
        {"finally on exit", "var Log: String;\nprocedure P; begin try exit; finally Log := 'ran'; end; Log := 'after'; end;\nfunction F: String; begin P; Result := Log; end;", "F", "ran"},
        {"finally inside except", "var Log: String;\nfunction F: String; begin try try raise Exception.Create('boom'); finally Log := 'f'; end; except Log := Log + ExceptionMessage; end; Result := Log; end;", "F", "fboom"},
        {"break through try", "function F: Integer; var I: Integer; begin Result := 0; for I := 1 to 10 do try if I = 4 then break; Result := I; finally Result := Result * 1; end; end;", "F", 3},
        {"case-insensitive", "FUNCTION f: INTEGER; BEGIN RESULT := StrToInt(inttostr(4)); END;", "F", 4},
        {"nested loops break only inner", "function F: Integer; var I, J: Integer; begin Result := 0; for I := 1 to 3 do for J := 1 to 10 do begin if J > 2 then break; Inc(Result); end; end;", "F", 6},
    };
    FakeContext context;
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each row, because the rows reuse names such as F and Log and must not
        // see each other's globals.
        auto script = CreatePascalScript(context);
        // The line break before begin is needed: the comments row ends in a // comment, which
        // would otherwise swallow the start of the main block.
        script->Compile(QString::fromUtf8(c.declarations) + QStringLiteral("\nbegin\nend."));
        QVariant result;
        // Covers evaluation only. A script error here is recorded with its message, and the loop
        // goes on to the next row without comparing the unset result.
        try {
            result = script->Evaluate(QString::fromUtf8(c.expression));
        } catch (const Exception& error) {
            ADD_FAILURE() << error.Message().toStdString();
            continue;
        }
        // QVariant gives a QString as UTF-8 bytes, so reading them back as UTF-8 keeps non-Latin
        // text intact. Other expected values are compared as they stand. Types are not checked
        // separately in this test, so an integer and a float of equal value both pass.
        const QVariant expected = c.expected.metaType().id() == QMetaType::QString
                                      ? QVariant(QString::fromUtf8(c.expected.toByteArray()))
                                      : c.expected;
        EXPECT_EQ(result, expected);
    }
}

// Follows one script through its life: compile, main block, then calls from outside. Both globals
// belong to the script object and keep their values from one step to the next.
TEST(ScriptPrograms, MainBlockRunsAndGlobalsLastBetweenCalls)
{
    FakeContext context;
    auto script = CreatePascalScript(context);
    script->Compile(QStringLiteral(
        "var Calls: Integer; Log: String;\n"
        "procedure Note(var Text: String); begin Calls := Calls + 1; Text := Text + IntToStr(Calls); end;\n"
        "begin\n  Log := 'start';\nend."));
    // Compiling does not run the main block. Log is already an empty string rather than an empty
    // variant, since its declared type supplies the starting value.
    EXPECT_EQ(script->Evaluate(QStringLiteral("Log")), QVariant(QString()));
    script->RunMain();
    EXPECT_EQ(script->Evaluate(QStringLiteral("Log")), QVariant(QStringLiteral("start")));
    // The same list goes into both calls, and the var parameter is written back into it. The first
    // call turns a into a1, the second receives a1 and makes it a12, which shows that Calls also
    // lasted between them.
    QVariantList params{QStringLiteral("a")};
    // The routine is declared as Note; the two spellings used here show that Call finds it without
    // regard to case.
    script->Call(QStringLiteral("note"), params);
    script->Call(QStringLiteral("NOTE"), params);
    EXPECT_EQ(params[0], QVariant(QStringLiteral("a12")));
    EXPECT_EQ(script->Evaluate(QStringLiteral("Calls * 10")), QVariant(20));
}

// Field references reach the context under the key data set, bar, field. The names include a space
// and parentheses, which the parser must take as part of the name inside the brackets instead of
// as the start of an expression.
TEST(ScriptPrograms, DataFieldsReadThroughTheContext)
{
    FakeContext context;
    context.fields.insert(QStringLiteral("Biolife query|Length (cm)"), 40.5);
    context.fields.insert(QStringLiteral("Events|Event_Name"), QStringLiteral("Party"));
    auto script = CreatePascalScript(context);
    script->Compile(QStringLiteral("function Twice: Extended; begin Result := <Biolife query.\"Length (cm)\"> * 2; end;\nbegin end."));
    EXPECT_EQ(script->Evaluate(QStringLiteral("Twice")), QVariant(81.0));
    EXPECT_EQ(script->Evaluate(QStringLiteral("<Events.\"Event_Name\"> + '!'")), QVariant(QStringLiteral("Party!")));
    // The quotes around a field name may be left out when it is a plain identifier; both spellings
    // read the same key.
    EXPECT_EQ(script->Evaluate(QStringLiteral("<Events.Event_Name>")), QVariant(QStringLiteral("Party")));
    // The first sign is the operator and the second opens the reference, so this is 1 < 40.5.
    EXPECT_EQ(script->Evaluate(QStringLiteral("1 < <Biolife query.\"Length (cm)\">")), QVariant(true));
}

// Dates, times and date-times must pass through the script with their Qt types. They become text
// only when assigned to a String or converted by a function, and never turn into bare day numbers
// on the way.
TEST(ScriptPrograms, DateFieldsStayDates)
{
    FakeContext context;
    context.fields.insert(QStringLiteral("Events|Event_Date"), QDate(2024, 3, 8));
    context.fields.insert(QStringLiteral("Events|Event_Time"), QTime(19, 30));
    context.fields.insert(QStringLiteral("Events|Starts"), QDateTime(QDate(2024, 3, 8), QTime(19, 30)));
    auto script = CreatePascalScript(context);
    script->Compile(QStringLiteral(
        "procedure P(var S: String);\nbegin\n  S := <Events.\"Event_Date\">;\n  S := S + ' ' + TimeToStr(<Events.\"Event_Time\">);\nend;\n"
        "function NextDay: TDateTime;\nbegin\n  Result := <Events.\"Event_Date\"> + 1;\nend;\nbegin end."));
    QVariantList params{QString()};
    script->Call(QStringLiteral("P"), params);
    // The date was assigned straight to a String, which formats it as DateToStr would, while the
    // time went through TimeToStr, which adds the seconds.
    EXPECT_EQ(params[0], QVariant(QStringLiteral("08.03.2024 19:30:00")));
    EXPECT_EQ(script->Evaluate(QStringLiteral("<Events.\"Event_Date\">")), QVariant(QDate(2024, 3, 8)));
    EXPECT_EQ(script->Evaluate(QStringLiteral("<Events.\"Event_Time\">")), QVariant(QTime(19, 30)));
    EXPECT_EQ(script->Evaluate(QStringLiteral("<Events.\"Starts\">")), QVariant(QDateTime(QDate(2024, 3, 8), QTime(19, 30))));
    // One whole day added to a pure date yields a QDate again, even though NextDay is declared as
    // TDateTime. A QDateTime at midnight would not compare equal.
    EXPECT_EQ(script->Evaluate(QStringLiteral("NextDay")), QVariant(QDate(2024, 3, 9)));
}

} // namespace
