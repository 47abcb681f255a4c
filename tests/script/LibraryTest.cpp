// The run-time library report authors reach for: strings, formats, dates,
// numbers and variants, each routine with the values it gives and the
// message it fails with, which always names it.

#include "ScriptSnippets.h"
#include <QDate>
#include <QDateTime>

namespace {

// Runs expressions through a Pascal script and compares what comes back with tables of expected
// values or error messages. In the value tables a LibraryCase pairs an expression with its result,
// and ExpectValues compiles the optional declarations once, then evaluates the rows in order
// against that same script, so script globals such as D or RandSeed carry over from row to row.
// Tests that need report fields or error texts build their own FakeContext: one calls Evaluate
// directly, the other hands its table to ExpectSnippetErrors.
struct LibraryCase {
    const char* expression;
    // The C++ type of the literal is part of the expectation, because ExpectValues compares types
    // as well as values: write 2 for an Integer result, 2.0 for a floating one and true for a
    // Boolean.
    QVariant expected; // a char* holds UTF-8 text
};

// N is deduced from the table, so a row can be added without touching a count. The declarations
// are Pascal source placed ahead of an empty main block; a table that calls only built-in routines
// leaves them out.
template <size_t N>
void ExpectValues(const LibraryCase (&cases)[N], const char* declarations = "")
{
    // Declared before the script created from it, so it is destroyed after the script: locals go
    // in reverse order of declaration.
    FakeContext context;
    auto script = CreatePascalScript(context);
    // Compilation comes before the loop because the rows may call functions the declarations
    // define, such as F or Decoded. The line break before begin keeps the main block apart from
    // the last declaration, even one that ends in a line comment.
    script->Compile(QString::fromUtf8(declarations) + QStringLiteral("\nbegin\nend."));
    for (const LibraryCase& c : cases) {
        // The checks below are the same source lines for the whole table, so the trace is what
        // tells which expression a failure belongs to.
        SCOPED_TRACE(c.expression);
        const QVariant result = EvaluateOrFail(*script, c.expression);
        const QVariant expected = ExpectedValue(c.expected);
        // QVariant can call an int and a double equal when their numbers match, so the value check
        // alone would accept 2 where 2.0 is expected. Comparing the types first pins down whether
        // a routine returns an Integer or a floating value.
        EXPECT_EQ(result.metaType(), expected.metaType());
        EXPECT_EQ(result, expected);
    }
}

// Covers case conversion, searching, slicing and text-to-number conversion. The Cyrillic rows
// matter because those letters take two bytes each in UTF-8: Copy('Привет', 2, 3) has to count
// characters to give 'рив'.
TEST(ScriptLibrary, Strings)
{
    // Positions count from 1, and 0 means not found. Copy with start 0 behaves as start 1 and
    // keeps its count, giving 'ab', while PosEx with start 0 finds nothing even though 'h' is the
    // first letter. StringReplace does not search its own output again, so 'aaa' with 'a' turned
    // into 'aa' ends at six letters; an empty pattern leaves the text alone. IntToHex(-1, 0) shows
    // 32 bits as eight digits, and StrToIntDef accepts blanks around a number before falling back
    // to its default.
    const LibraryCase cases[] = {
        {"StringReplace('a-b-c', '-', '+', [])", "a+b-c"},
        {"StringReplace('a-b-c', '-', '+', [rfReplaceAll])", "a+b+c"},
        {"StringReplace('Abc abc ABC', 'abc', 'x', [rfReplaceAll, rfIgnoreCase])", "x x x"},
        {"StringReplace('Abc abc', 'abc', 'x', [rfReplaceAll])", "Abc x"},
        {"StringReplace('aaa', 'a', 'aa', [rfReplaceAll])", "aaaaaa"},
        {"StringReplace('abc', '', 'x', [rfReplaceAll])", "abc"},
        {"Pos('lo', 'hello')", 4}, {"Pos('', 'hello')", 0}, {"PosEx('l', 'hello', 4)", 4}, {"PosEx('l', 'hello', 5)", 0},
        {"PosEx('h', 'hello', 0)", 0}, {"Copy('Привет', 2, 3)", "рив"}, {"Copy('abc', 0, 2)", "ab"}, {"Copy('abc', 2)", "bc"},
        {"Copy('abc', 2, -1)", ""}, {"LeftStr('abcdef', 2) + RightStr('abcdef', 2)", "abef"},
        {"Trim(#9' a '#13#10)", "a"}, {"TrimLeft('  a ')", "a "}, {"TrimRight('  a ')", "  a"},
        {"UpperCase('январь May')", "ЯНВАРЬ MAY"}, {"LowerCase('ЯНВАРЬ May')", "январь may"},
        {"AnsiUpperCase('ёлка')", "ЁЛКА"}, {"AnsiLowerCase('ЁЛКА')", "ёлка"},
        {"CompareText('Абв', 'аБВ')", 0}, {"CompareText('a', 'B')", -1}, {"CompareText('b', 'A')", 1},
        {"CompareStr('a', 'A') > 0", true}, {"SameText('Отчёт', 'ОТЧЁТ')", true}, {"SameText('a', 'b')", false},
        {"AnsiSameText('Ё', 'ё')", true}, {"ContainsText('Итого по месяцу', 'ИТОГО')", true},
        {"StartsText('ит', 'Итого') and EndsText('ГО', 'Итого')", true},
        {"QuotedStr('It''s')", "'It''s'"}, {"StringOfChar('-', 5)", "-----"}, {"StringOfChar('-', -1)", ""},
        {"DupeString('ab', 3)", "ababab"}, {"UpCase('ж')", "Ж"},
        {"IntToStr(-42)", "-42"}, {"IntToHex(255, 4)", "00FF"}, {"IntToHex(-1, 0)", "FFFFFFFF"},
        {"StrToInt('$1F')", 31}, {"StrToIntDef('x', 7)", 7}, {"StrToIntDef(' 12 ', 7)", 12},
        {"StrToFloatDef('2.5', 0)", 2.5}, {"StrToFloatDef('два', -1)", -1.0}, {"StrToFloat(' 1e3 ')", 1000.0},
        {"FloatToStr(0.1 + 0.2)", "0.3"}, {"FloatToStr(100)", "100"}, {"FloatToStr(-1.5e-7)", "-1.5E-7"},
        {"BoolToStr(True)", "-1"}, {"BoolToStr(False, True)", "False"}, {"StrToBool('true') and not StrToBool('0')", true},
    };
    ExpectValues(cases);
}

// Insert and Delete work by changing a variable passed to them, so their effect cannot be read
// from a plain expression. F applies them to four locals and joins the results into one string for
// the table.
TEST(ScriptLibrary, InsertAndDeleteChangeTheirVariable)
{
    const LibraryCase cases[] = {
        {"F", "a[XY]bc|bc|a|abc!"},
    };
    // Insert at 2 puts the text before the second character, giving 'a[XY]bc'. Delete(U, 2, 100)
    // stops at the end of the string and leaves 'a'. For V, position 99 appends and gives 'abc!';
    // the deletions at 0 and 9 then fall outside its four characters and change nothing.
    ExpectValues(cases, "function F: String; var S, T, U, V: String;\nbegin\n"
                        "  S := 'abc'; Insert('[XY]', S, 2);\n"
                        "  T := 'abc'; Delete(T, 1, 1);\n"
                        "  U := 'abc'; Delete(U, 2, 100);\n"
                        "  V := 'abc'; Insert('!', V, 99); Delete(V, 0, 1); Delete(V, 9, 1);\n"
                        "  Result := S + '|' + T + '|' + U + '|' + V;\nend;");
}

// Halves in these fixed-point formats round away from zero: 2.25 with one decimal gives 2.3 and
// 2.5 with none gives 3. RoundTo in the Numbers test sends halves to the even neighbour instead,
// so the two must not share a rounding step.
TEST(ScriptLibrary, Formats)
{
    // An explicit index also moves the position for what follows: '%1:s %0:s %s' takes argument 1,
    // then 0, then 1 again, giving 'b a b'. A '*' consumes an argument of its own, so [4, 7]
    // prints 7 in width 4. The precision of %e counts significant digits, hence -1.23E-004 for
    // '%.3e'. In FormatFloat a negative section replaces the minus sign, so -3.5 becomes '(3.50)',
    // and rounding can carry into the exponent: 9.999 becomes 1.00E+01.
    const LibraryCase cases[] = {
        // Format: every specifier, width, precision, index, '*' and '-'
        {"Format('%d|%5d|%-5d|%.3d', [42, 42, 42, 7])", "42|   42|42   |007"},
        {"Format('%u', [-1])", "4294967295"}, {"Format('%x|%.4x|%X', [255, 255, 4096])", "FF|00FF|1000"},
        {"Format('%s|%5s|%-5s|%.2s', ['ab', 'ab', 'ab', 'abc'])", "ab|   ab|ab   |ab"},
        {"Format('%f|%.1f|%.0f', [2.5, 2.25, 2.5])", "2.50|2.3|3"}, {"Format('%n', [1234567.891])", "1,234,567.89"},
        {"Format('%m', [-1234.5])", "-1,234.50 р."}, {"Format('%e', [12345.678])", "1.23456780000000E+004"},
        {"Format('%.3e', [-0.00012345])", "-1.23E-004"}, {"Format('%g|%.3g', [0.5, 1234567])", "0.5|1.23E6"},
        {"Format('%1:s %0:s %s', ['a', 'b'])", "b a b"}, {"Format('%*d|%-*d|%.*f', [4, 7, 3, 8, 1, 2.25])", "   7|8  |2.3"},
        {"Format('%p', [255])", "00000000000000FF"}, {"Format('%d%%', [50])", "50%"}, {"Format('%s', ['Ж'])", "Ж"},
        // FormatFloat: sections, grouping, literals, exponents
        {"FormatFloat('#,##0.00', 1234567.891)", "1,234,567.89"}, {"FormatFloat('0.00;(0.00)', -3.5)", "(3.50)"},
        {"FormatFloat('0.00;(0.00);ноль', 0)", "ноль"}, {"FormatFloat('00000', 42)", "00042"},
        {"FormatFloat('0.###', 2.5)", "2.5"}, {"FormatFloat('\"№\" 0', 7)", "№ 7"},
        {"FormatFloat('0.00E+00', 12345)", "1.23E+04"}, {"FormatFloat('0.0E-0', 0.000123)", "1.2E-4"},
        {"FormatFloat('0.00E+00', 9.999)", "1.00E+01"}, {"FormatFloat('#,##0', -1234567)", "-1,234,567"},
    };
    ExpectValues(cases);
}

// In a date format mm is the month, but right after hours it means minutes, so 'hh:mm' gives
// 19:05. DayOfWeek counts from Sunday as 1, which makes Friday 6. DaysBetween ignores the order of
// its arguments and drops the part day, so 1 March to D is 7. Month steps keep the time and
// shorten the day to fit: 31 January 2024 plus one month is 29 February, and 31 March 2024 minus
// 13 months is 28 February 2023. A day is 1.0, so 0.25 / 86400 adds 250 milliseconds.
TEST(ScriptLibrary, Dates)
{
    // 8 March 2024 was a Friday.
    const LibraryCase cases[] = {
        {"FormatDateTime('dd.mm.yyyy hh:nn:ss', D)", "08.03.2024 19:05:07"},
        {"FormatDateTime('d/m/yy h:n:s', D)", "8.3.24 19:5:7"},
        {"FormatDateTime('dddd, d mmmm yyyy', D)", "пятница, 8 Март 2024"},
        {"FormatDateTime('ddd mmm', D)", "Пт мар"}, {"FormatDateTime('dddddd', D)", "8 марта 2024 г."},
        {"FormatDateTime('ddddd', D)", "08.03.2024"}, {"FormatDateTime('c', D)", "08.03.2024 19:05:07"},
        {"FormatDateTime('hh:mm', D)", "19:05"}, {"FormatDateTime('h:mm am/pm', D)", "7:05 pm"},
        {"FormatDateTime('zzz', D + 0.25 / 86400)", "250"}, {"FormatDateTime('\"Дата:\" yyyy', D)", "Дата: 2024"},
        {"FormatDateTime('t|tt', D)", "19:05|19:05:07"},
        {"DateToStr(StrToDate('8.3.2024'))", "08.03.2024"}, {"DateToStr(StrToDate('08/03/24'))", "08.03.2024"},
        {"DateTimeToStr(StrToDateTime('8.3.2024 19:05'))", "08.03.2024 19:05:00"},
        {"TimeToStr(StrToTime('7:5:3'))", "07:05:03"},
        {"DayOfWeek(D)", 6}, {"DayOfWeek(EncodeDate(2024, 3, 10))", 1},
        {"DaysBetween(EncodeDate(2024, 3, 1), D)", 7}, {"DaysBetween(D, EncodeDate(2024, 3, 1))", 7},
        {"DateToStr(IncMonth(EncodeDate(2024, 1, 31)))", "29.02.2024"}, {"DateToStr(IncMonth(EncodeDate(2024, 3, 31), -13))", "28.02.2023"},
        {"FormatDateTime('dd.mm.yyyy hh:nn', IncMonth(D, 1))", "08.04.2024 19:05"}, {"DateToStr(IncDay(D, -8))", "29.02.2024"},
        {"DateToStr(IncYear(EncodeDate(2024, 2, 29)))", "28.02.2025"},
        {"TimeToStr(EncodeTime(13, 45, 30, 0))", "13:45:30"}, {"EncodeTime(12, 0, 0, 0)", QTime(12, 0)},
        {"HourOf(D) * 10000 + MinuteOf(D) * 100 + SecondOf(D)", 190507},
        {"Decoded(D)", "2024-3-8 19:5:7.0"},
    };
    // D starts at 0 and gets its real value when the initialiser of Done calls Init, so Done has
    // to stay after Init, and D before it. Decoded exists because DecodeDate and DecodeTime return
    // their parts through variable arguments; '%d' without a width prints the parts unpadded, as
    // in 2024-3-8.
    ExpectValues(cases, "var D: TDateTime = 0;\n"
                        "function Decoded(X: TDateTime): String; var Y, M, Day, H, N, S, Z: Integer;\nbegin\n"
                        "  DecodeDate(X, Y, M, Day); DecodeTime(X, H, N, S, Z);\n"
                        "  Result := Format('%d-%d-%d %d:%d:%d.%d', [Y, M, Day, H, N, S, Z]);\nend;\n"
                        "function Init: Boolean; begin D := EncodeDate(2024, 3, 8) + EncodeTime(19, 5, 7, 0); Result := True; end;\n"
                        "var Done: Boolean = Init;");
}

// Functions whose results may differ in the last bits are scaled by 1000 and rounded, so the rows
// check three decimals: ArcTan(1) * 4 * 1000 is 3141.59..., which rounds to 3142.
TEST(ScriptLibrary, Numbers)
{
    // Result types follow the arguments: Max(-1, -2) stays an Integer, while Min(2, 3.5) gives 2.0
    // because one argument is floating. Trunc and Int both cut towards zero, but Int keeps the
    // floating type. The second argument of RoundTo is a power of ten: 1250 at 2 is 12.5 hundreds
    // and goes to the even 12, giving 1200, while 1350 is 13.5 hundreds and goes to 14.
    const LibraryCase cases[] = {
        {"Power(2, 10)", 1024.0}, {"Power(9, 0.5)", 3.0}, {"Power(2, -1)", 0.5}, {"IntPower(10, -2)", 0.01},
        {"Round(Ln(Exp(2)) * 1000)", 2000}, {"Round(Log10(1000) * 1000)", 3000}, {"Round(Sin(Pi / 2) * 1000)", 1000}, {"Round(Cos(Pi) * 1000)", -1000},
        {"Ceil(1.2) * 100 + Floor(-1.2)", 198}, {"Ceil(-1.8)", -1}, {"Floor(2.0)", 2},
        // RoundTo: halves go to the even neighbour, as the platform's Round does
        {"RoundTo(2.5, 0)", 2.0}, {"RoundTo(3.5, 0)", 4.0}, {"RoundTo(-2.5, 0)", -2.0}, {"RoundTo(1250, 2)", 1200.0},
        {"RoundTo(1350, 2)", 1400.0}, {"FloatToStr(RoundTo(1234.5678, -2))", "1234.57"}, {"RoundTo(1234.5678, 1)", 1230.0},
        {"RoundTo(0.5, 0) + RoundTo(1.5, 0)", 2.0},
        {"Abs(-3) + Sqr(4)", 19}, {"Sqr(1.5)", 2.25}, {"Min(2, 3.5)", 2.0}, {"Max(-1, -2)", -1}, {"Trunc(-2.7)", -2},
        {"Int(-2.7)", -2.0}, {"Frac(2.25)", 0.25}, {"Odd(7) and not Odd(8)", true}, {"Round(ArcTan(1) * 4 * 1000)", 3142},
        // Random with a seed is the same sequence every time
        {"SameSequence", true}, {"InRange", true},
    };
    // Draw joins five numbers into a string so that whole sequences can be compared at once.
    // SameSequence reseeds before the second draw, which must match the first; the draw after it
    // continues the sequence and must differ, which rules out a generator stuck on one value.
    // InRange checks that Random stays in 0 up to but not including 1, and Random(3) in 0..2, with
    // a fixed seed so that a failure can be repeated.
    ExpectValues(cases, "function Draw: String; var I: Integer; begin Result := ''; for I := 1 to 5 do Result := Result + IntToStr(Random(100)) + ','; end;\n"
                        "function SameSequence: Boolean; var A: String; begin RandSeed := 42; A := Draw; RandSeed := 42; Result := (A = Draw) and (A <> Draw); end;\n"
                        "function InRange: Boolean; var I: Integer; X: Extended; begin Result := True; RandSeed := 7;\n"
                        "  for I := 1 to 1000 do begin X := Random; if (X < 0) or (X >= 1) or (Random(3) > 2) then Result := False; end; end;");
}

TEST(ScriptLibrary, VariantsAndNull)
{
    FakeContext context;
    // The key joins the data set and field names with a bar, and the script reads it as
    // <Orders."Note">. The invalid QVariant plays the null field.
    context.fields.insert(QStringLiteral("Orders|Note"), QVariant());
    context.fields.insert(QStringLiteral("Orders|Total"), 5);
    auto script = CreatePascalScript(context);
    // Both functions test VarIsNull before turning the field into text, the pattern a report uses
    // to print a dash for a field without a value. Note returns the dash, Total takes the other
    // branch and returns '5'.
    script->Compile(QStringLiteral("function Note: String; begin if VarIsNull(<Orders.\"Note\">) then Result := '—' else Result := <Orders.\"Note\">; end;\n"
                                   "function Total: String; begin if VarIsNull(<Orders.\"Total\">) then Result := '—' else Result := VarToStr(<Orders.\"Total\">); end;\n"
                                   "begin end."));
    EXPECT_EQ(script->Evaluate(QStringLiteral("Note + Total")), QVariant(QStringLiteral("—5")));
    // Null and Unassigned are checked by separate routines, and 0 is an ordinary value that must
    // not pass for Null.
    EXPECT_EQ(script->Evaluate(QStringLiteral("VarIsNull(Null) and VarIsEmpty(Unassigned) and not VarIsNull(0)")), QVariant(true));
    // Null turns into no characters at all, leaving just the bar.
    EXPECT_EQ(script->Evaluate(QStringLiteral("VarToStr(Null) + '|'")), QVariant(QStringLiteral("|")));
}

// Rows that pass a wrong type go through a Variant parameter, so the mismatch shows up when the
// routine runs and the message gives the procedure and line. Rows without declarations fail in the
// expression itself, and the message quotes it.
TEST(ScriptLibrary, EveryRoutineNamesItselfWhenItsArgumentsAreWrong)
{
    // A row holds a label, declarations, the expression and the full message. Arguments are
    // numbered from 1. Limits can depend on the other arguments: day 29 is refused for February
    // 2023 with the range 1..28. Succ(#65535) reports 65536, the code it would have produced.
    // DupeString is refused because 2 * 40000000 characters exceed the limit of 67108864.
    const SnippetErrorCase cases[] = {
        {"string for integer", "function F(V: Variant): String; begin Result := Copy('abc', V); end;", "F('x')",
         "Ошибка в процедуре F, строка 1: Copy: аргумент 2: 'x' не является целым числом"},
        {"float for integer", "function F(V: Variant): String; begin Result := IntToStr(V); end;", "F(2.5)",
         "Ошибка в процедуре F, строка 1: IntToStr: аргумент 1: ожидается Integer, передано Extended"},
        {"object for string", "function F(V: Variant): Integer; begin Result := Length(V); end;\nfunction G: Integer; var L: TStringList; begin L := TStringList.Create; Result := F(L); end;",
         "G", "Ошибка в процедуре F, строка 1: Length: аргумент 1: ожидается строка или массив, передано Object"},
        {"set for string", "function F(V: Variant): String; begin Result := StringReplace('a', 'a', 'b', V); end;", "F('x')",
         "Ошибка в процедуре F, строка 1: StringReplace: аргумент 4: ожидается множество, передано String"},
        {"not a character", "function F(V: Variant): String; begin Result := StringOfChar(V, 2); end;", "F('ab')",
         "Ошибка в процедуре F, строка 1: StringOfChar: аргумент 1: ожидается Char, передано String"},
        {"not a date", "", "StrToDate('31.02.2024')", "Ошибка в выражении «StrToDate('31.02.2024')»: StrToDate: '31.02.2024' не является датой"},
        {"not a date-time", "", "StrToDateTime('8.3.2024 25:00')",
         "Ошибка в выражении «StrToDateTime('8.3.2024 25:00')»: StrToDateTime: '8.3.2024 25:00' не является датой и временем"},
        {"not a number", "", "StrToFloat('1,5')", "Ошибка в выражении «StrToFloat('1,5')»: StrToFloat: '1,5' не является числом"},
        {"not a Boolean", "", "StrToBool('да')", "Ошибка в выражении «StrToBool('да')»: StrToBool: 'да' не является логическим значением"},
        {"time out of range", "", "EncodeTime(24, 0, 0, 0)", "Ошибка в выражении «EncodeTime(24, 0, 0, 0)»: EncodeTime: час 24 вне диапазона 0..23"},
        {"date out of range", "", "EncodeDate(2023, 2, 29)", "Ошибка в выражении «EncodeDate(2023, 2, 29)»: EncodeDate: день 29 вне диапазона 1..28"},
        {"logarithm of zero", "", "Ln(0)", "Ошибка в выражении «Ln(0)»: Ln: логарифм определён только для положительных чисел, передано 0"},
        {"root of a negative", "", "Sqrt(-4)", "Ошибка в выражении «Sqrt(-4)»: Sqrt: корень из отрицательного числа"},
        {"zero to a negative power", "", "Power(0, -1)", "Ошибка в выражении «Power(0, -1)»: Power: ноль в отрицательной степени"},
        {"overflow", "", "Exp(1000)", "Ошибка в выражении «Exp(1000)»: Exp: переполнение"},
        {"RoundTo digits", "", "RoundTo(1, 40)", "Ошибка в выражении «RoundTo(1, 40)»: RoundTo: число разрядов 40 вне диапазона -37..37"},
        {"Ceil too large", "", "Ceil(1e300)", "Ошибка в выражении «Ceil(1e300)»: Ceil: число 1E300 вне диапазона целых"},
        {"character code", "", "Chr(70000)", "Ошибка в выражении «Chr(70000)»: Chr: код символа 70000 вне диапазона 0..65535"},
        {"succ of the last character", "", "Succ(#65535)", "Ошибка в выражении «Succ(#65535)»: Succ: код символа 65536 вне диапазона 0..65535"},
        {"Format argument", "", "Format('%d', ['x'])", "Ошибка в выражении «Format('%d', ['x'])»: Format: аргумент 1 ('%d'): 'x' не является целым числом"},
        {"Format missing argument", "", "Format('%s %s', ['a'])", "Ошибка в выражении «Format('%s %s', ['a'])»: Format: недостаточно аргументов для '%s'"},
        {"Format unknown specifier", "", "Format('%k', [1])", "Ошибка в выражении «Format('%k', [1])»: Format: неизвестный формат '%k'"},
        {"IntToHex digits", "", "IntToHex(1, 99)", "Ошибка в выражении «IntToHex(1, 99)»: IntToHex: число цифр 99 вне диапазона 0..32"},
        {"Random range", "", "Random(-5)", "Ошибка в выражении «Random(-5)»: Random: диапазон -5 вне 0..4294967295"},
        {"DaysInMonth month", "", "DaysInMonth(2024, 13)", "Ошибка в выражении «DaysInMonth(2024, 13)»: DaysInMonth: месяц 13 вне диапазона 1..12"},
        {"IncMonth far away", "", "IncMonth(Date, 200000)", "Ошибка в выражении «IncMonth(Date, 200000)»: IncMonth: число месяцев 200000 вне диапазона"},
        {"a date no calendar holds", "", "DayOfWeek(1e12)", "Ошибка в выражении «DayOfWeek(1e12)»: DayOfWeek: 1000000000000 не является датой"},
        {"too long a result", "", "DupeString('ab', 40000000)", "Ошибка в выражении «DupeString('ab', 40000000)»: DupeString: строка длиннее 67108864 символов"},
    };
    FakeContext context;
    ExpectSnippetErrors(cases, context);
}

} // namespace
