// The language beyond the demo scripts, as report authors write it: type
// sections, sets, routines with default, const and out parameters and
// nested routines, with, exception classes, for ... in, and the variables
// the report supplies.  Each group is a table of snippets and what they give.

#include "ScriptSnippets.h"
#include <QDate>

namespace {

// Each row gives a name, declarations, an expression and the value that expression must yield. F
// usually packs several observations into one number or string, so a wrong result shows which part
// failed. In the record copy row A.X stays 1 while B.X becomes 2, so A.X * 10 + B.X gives 12,
// where a shared record would give 22. The set operations row does the same with bars: for [1, 2,
// 3] and [3, 4] the union, difference and intersection print as 1234|12|3.
TEST(ScriptTypes, DeclaredTypesHoldAndConvertTheirValues)
{
    // Static arrays copy on assignment and dynamic arrays share. After B := A and a write of 5
    // through B, the static row gives 1 * 10 + 5 = 15, while the dynamic row reads the 5 back
    // through A[0]. An unset Integer field counts as zero, which A[2].Qty + A[1].Qty = 5 relies
    // on. The two-dimension row adds M[3, 4] = 12, M[2][3] = 6 and High(M[1]) = 4 to reach 22, so
    // both index spellings must name the same element. An array indexed by characters has Low
    // equal to 'a', hence 4 + 'a'.
    const SnippetCase cases[] = {
        // records: fields, copies on assignment, records in arrays and records
        {"record fields", "type TPoint = record X, Y: Integer; end;\n"
                          "function F: Integer; var P: TPoint; begin P.X := 3; P.Y := 4; Result := P.X * 10 + P.Y; end;",
         "F", 34},
        {"record copied on assignment", "type TPoint = record X, Y: Integer; end;\n"
                                        "function F: Integer; var A, B: TPoint; begin A.X := 1; B := A; B.X := 2; Result := A.X * 10 + B.X; end;",
         "F", 12},
        {"record passed by value and by var", "type TPoint = record X: Integer; end;\n"
                                              "procedure ByValue(P: TPoint); begin P.X := 99; end;\n"
                                              "procedure ByVar(var P: TPoint); begin P.X := 7; end;\n"
                                              "function F: Integer; var P: TPoint; begin P.X := 1; ByValue(P); Result := P.X; ByVar(P); Result := Result * 10 + P.X; end;",
         "F", 17},
        {"records in an array", "type TItem = record Name: String; Qty: Integer; end;\n"
                                "function F: String; var A: array[1..2] of TItem; begin A[1].Name := 'a'; A[2].Name := 'b'; A[2].Qty := 5;\n"
                                "  Result := A[1].Name + A[2].Name + IntToStr(A[2].Qty + A[1].Qty); end;",
         "F", "ab5"},
        {"record in a record", "type TInner = record V: Integer; end; TOuter = record I: TInner; S: String; end;\n"
                               "function F: Integer; var O: TOuter; begin O.I.V := 42; Result := O.I.V; end;",
         "F", 42},
        {"record returned by a function", "type TPair = record A, B: Integer; end;\n"
                                          "function Make(X: Integer): TPair; begin Result.A := X; Result.B := X * 2; end;\n"
                                          "function F: Integer; var P: TPair; begin P := Make(5); Result := P.A + P.B; end;",
         "F", 15},
        // enumerations and sub-ranges
        {"enumeration ordinals", "type TKind = (kNone, kText, kNumber);", "Ord(kNumber) * 10 + Ord(kText)", 21},
        {"enumeration in case", "type TKind = (kNone, kText, kNumber);\n"
                                "function Name(K: TKind): String; begin case K of kNone: Result := '-'; kText: Result := 'T'; else Result := 'N'; end; end;",
         "Name(kText) + Name(kNumber) + Name(kNone)", "TN-"},
        {"succ and pred of an enumeration", "type TKind = (kNone, kText, kNumber);", "Succ(kNone) = kText", true},
        {"sub-range", "type TDigit = 0..9;\nfunction F: Integer; var D: TDigit; begin D := 7; Result := D + 1; end;", "F", 8},
        {"character sub-range", "type TLower = 'a'..'z';\nfunction F: String; var C: TLower; begin C := 'q'; Result := C; end;", "F", "q"},
        // arrays
        {"dynamic array type", "type TNames = array of String;\n"
                               "function F: Integer; var N: TNames; begin SetLength(N, 3); N[2] := 'x'; Result := Length(N) + Length(N[2]); end;",
         "F", 4},
        {"static array copied on assignment", "function F: Integer; var A, B: array[1..3] of Integer; begin A[1] := 1; B := A; B[1] := 5; Result := A[1] * 10 + B[1]; end;",
         "F", 15},
        {"dynamic array shared on assignment", "function F: Integer; var A, B: array of Integer; begin SetLength(A, 1); B := A; B[0] := 5; Result := A[0]; end;",
         "F", 5},
        {"two dimensions", "function F: Integer; var M: array[1..3, 1..4] of Integer; I, J: Integer; begin\n"
                           "  for I := 1 to 3 do for J := 1 to 4 do M[I, J] := I * J; Result := M[3, 4] + M[2][3] + High(M[1]); end;",
         "F", 22},
        {"array indexed by characters", "function F: Integer; var Count: array['a'..'e'] of Integer; begin Count['c'] := 3; Inc(Count['c']); Result := Count['c'] + Low(Count); end;",
         "F", 4 + 'a'},
        {"array indexed by an enumeration", "type TKind = (kNone, kText, kNumber);\n"
                                            "function F: String; var Names: array[TKind] of String; begin Names[kText] := 'text'; Result := Names[kText] + IntToStr(Length(Names)); end;",
         "F", "text3"},
        {"typed array elements convert", "function F: Extended; var A: array of Extended; begin SetLength(A, 1); A[0] := 3; Result := A[0] / 2; end;",
         "F", 1.5},
        // sets
        {"set of byte", "function F: Boolean; var S: set of Byte; begin S := [1, 200, 255]; Result := (200 in S) and not (100 in S); end;",
         "F", true},
        {"set operations", "type TDigits = set of 0..9;\n"
                           "function F: String; var A, B: TDigits; I: Integer; begin A := [1, 2, 3]; B := [3, 4];\n"
                           "  Result := ''; for I := 0 to 9 do if I in (A + B) then Result := Result + IntToStr(I);\n"
                           "  Result := Result + '|'; for I := 0 to 9 do if I in (A - B) then Result := Result + IntToStr(I);\n"
                           "  Result := Result + '|'; for I := 0 to 9 do if I in (A * B) then Result := Result + IntToStr(I); end;",
         "F", "1234|12|3"},
        {"include and exclude", "function F: String; var S: set of Char; C: Char; begin S := ['a']; Include(S, 'c'); Include(S, 'b'); Exclude(S, 'a');\n"
                                "  Result := ''; for C := 'a' to 'd' do if C in S then Result := Result + C; end;",
         "F", "bc"},
        {"set comparisons", "function F: String; var A, B: set of Byte; begin A := [1, 2]; B := [1, 2, 3];\n"
                            "  Result := BoolToStr(A <= B, True) + BoolToStr(B >= A, True) + BoolToStr(A = B, True) + BoolToStr(A <> B, True); end;",
         "F", "TrueTrueFalseTrue"},
        {"set of an enumeration", "type TKind = (kNone, kText, kNumber); TKinds = set of TKind;\n"
                                  "function F: Boolean; var K: TKinds; begin K := [kText]; Include(K, kNumber); Result := (kNumber in K) and not (kNone in K); end;",
         "F", true},
        // ordinals and characters
        {"ord and chr", "", "Chr(Ord('A') + 2) + Chr(66)", "CB"},
        {"succ and pred of characters", "", "Succ('a') + Pred('z')", "by"},
        {"inc of a character", "function F: String; var C: Char; begin C := 'x'; Inc(C); Result := C; Inc(C, -2); Result := Result + C; end;",
         "F", "yw"},
        {"for over characters", "function F: String; var C: Char; begin Result := ''; for C := 'a' to 'e' do Result := Result + C; end;",
         "F", "abcde"},
        {"a string's characters are chars", "function F: Integer; var S: String; begin S := 'abc'; Result := Ord(S[2]); end;", "F", 98},
        {"ordinal casts", "type TKind = (kNone, kText);", "Integer('A') + Ord(TKind(1)) + Ord(Char(66))", 65 + 1 + 66},
    };
    // No row in this table names a report object, variable or data field, so the context stays
    // empty. A row that needs one must have it inserted here before the cases run.
    FakeContext context;
    ExpectSnippetValues(cases, context);
}

TEST(ScriptTypes, ValuesOutsideTheirTypeAreRefused)
{
    // The rejected numbers lie outside the inclusive limits that the message repeats: 10 for 0..9,
    // 256 for 0..255 and index 4 for 1..3. A set has a check of its own, on the element rather
    // than on the variable, so [300] fails with a different text from a Byte given 256. In the
    // non-record row V may hold 5 because it is a Variant; the error belongs to P := V, before P.X
    // is read. A string converts to Char when it holds one character, so 'ab' is refused and
    // quoted in the message.
    const SnippetErrorCase cases[] = {
        {"sub-range", "type TDigit = 0..9;\nfunction F: Integer; var D: TDigit; begin D := 10; Result := D; end;", "F",
         "Ошибка в процедуре F, строка 2: значение 10 вне диапазона 0..9 типа TDigit"},
        {"byte", "function F: Integer; var B: Byte; begin B := 256; Result := B; end;", "F",
         "Ошибка в процедуре F, строка 1: значение 256 вне диапазона 0..255 типа Byte"},
        {"set element", "function F: Boolean; var S: set of Byte; begin S := [300]; Result := True; end;", "F",
         "Ошибка в процедуре F, строка 1: элемент множества 300 вне диапазона 0..255"},
        {"static array index", "function F: Integer; var A: array[1..3] of Integer; begin Result := A[4]; end;", "F",
         "Ошибка в процедуре F, строка 1: индекс 4 вне диапазона 1..3"},
        {"char from a longer string", "function F: String; var C: Char; S: String; begin S := 'ab'; C := S; Result := C; end;", "F",
         "Ошибка в процедуре F, строка 1: строка 'ab' не является символом"},
        {"record field of a non-record", "type TPoint = record X: Integer; end;\n"
                                         "function F: Integer; var V: Variant; P: TPoint; begin V := 5; P := V; Result := P.X; end;",
         "F", "Ошибка в процедуре F, строка 2: несовместимые типы: Integer и TPoint"},
        {"SetLength of a static array", "function F: Integer; var A: array[1..3] of Integer; V: Variant; begin V := 1; SetLength(A, 5); Result := 0; end;",
         "F", "Ошибка в процедуре F, строка 1: SetLength неприменим к массиву с границами"},
    };
    // Again an empty context: these errors come from the declared types alone and owe nothing to
    // what a report supplies.
    FakeContext context;
    ExpectSnippetErrors(cases, context);
}

// Covers how arguments reach a routine, how a nested routine finds the locals around it, and where
// Exit and Continue take control. The expressions call the routines directly with different
// arguments, so omitted parameters are tested from the expression side too: Greet without
// parentheses takes its default name, and Add(1) fills B with 5 and C with 100 to give 106.
TEST(ScriptRoutines, ParametersAndNestedRoutines)
{
    // An out parameter is cleared on entry: Fill receives 'old' and 41 but returns x1, where var
    // would return oldx42. A nested routine must read the locals of the call that encloses it, not
    // of the latest one. In Depth(3) Show runs after Depth(2) has returned and still finds Mine =
    // 3, so the digits come out as 0123; one shared Mine would print 0000. Continue in repeat goes
    // to the until test, not past it: I = 1 and I = 3 add an r, I = 2 adds none, and the loop
    // ends.
    const SnippetCase cases[] = {
        {"default parameters", "function Add(A: Integer; B: Integer = 5; C: Integer = 100): Integer; begin Result := A + B + C; end;",
         "IntToStr(Add(1)) + '/' + IntToStr(Add(1, 2)) + '/' + IntToStr(Add(1, 2, 3))", "106/103/6"},
        {"default string parameter", "function Greet(const Name: String = 'мир'): String; begin Result := 'Привет, ' + Name; end;",
         "Greet + '/' + Greet('Анна')", "Привет, мир/Привет, Анна"},
        {"out parameter starts empty", "procedure Fill(out S: String; out N: Integer); begin S := S + 'x'; N := N + 1; end;\n"
                                       "function F: String; var S: String; N: Integer; begin S := 'old'; N := 41; Fill(S, N); Result := S + IntToStr(N); end;",
         "F", "x1"},
        {"const parameter", "function Twice(const S: String): String; begin Result := S + S; end;", "Twice('ab')", "abab"},
        {"nested routine reads and writes enclosing locals",
         "function Outer(N: Integer): Integer;\nvar Total: Integer;\n"
         "  procedure AddUp(K: Integer); begin Total := Total + K * N; end;\n"
         "begin Total := 0; AddUp(1); AddUp(2); Result := Total; end;",
         "Outer(10)", 30},
        {"nested function with recursion of its own", "function Sum(N: Integer): Integer;\n"
                                                     "  function Rec(K: Integer): Integer; begin if K = 0 then Result := 0 else Result := K + Rec(K - 1); end;\n"
                                                     "begin Result := Rec(N); end;",
         "Sum(10)", 55},
        {"two levels of nesting", "function A(X: Integer): Integer;\nvar Y: Integer;\n"
                                  "  function B: Integer;\n  var Z: Integer;\n"
                                  "    function C: Integer; begin Result := X + Y + Z; end;\n"
                                  "  begin Z := 100; Result := C; end;\n"
                                  "begin Y := 10; Result := B; end;",
         "A(1)", 111},
        {"enclosing locals of the right call of a recursion",
         "function Depth(N: Integer): String;\nvar Mine: Integer;\n"
         "  function Show: String; begin Result := IntToStr(Mine); end;\n"
         "begin Mine := N; if N > 0 then Result := Depth(N - 1) + Show else Result := Show; end;",
         "Depth(3)", "0123"},
        {"exit with a value", "function Find(S: String; C: Char): Integer; var I: Integer; begin for I := 1 to Length(S) do if S[I] = C then Exit(I); Result := -1; end;",
         "Find('hello', 'l') * 10 + Find('hello', 'z')", 29},
        {"continue in while and repeat", "function F: String; var I: Integer; begin Result := ''; I := 0;\n"
                                         "  while I < 6 do begin Inc(I); if Odd(I) then Continue; Result := Result + IntToStr(I); end;\n"
                                         "  I := 0; repeat Inc(I); if I = 2 then Continue; Result := Result + 'r'; until I >= 3; end;",
         "F", "246rr"},
        {"continue in for ... in", "function F: String; var S: String; begin Result := ''; for S in ['a', 'skip', 'b'] do begin if S = 'skip' then Continue; Result := Result + S; end; end;",
         "F", "ab"},
    };
    // Everything these routines use comes in through parameters, locals or literals, so nothing is
    // inserted into the context.
    FakeContext context;
    ExpectSnippetValues(cases, context);
}

// Covers name lookup inside with, the values case and for ... in accept, and which handler an
// exception reaches. Unlike the tables before it, this one lets scripts read and change a real
// object, so its rows share state through Table1: a value one row leaves in Tag is there for the
// rows after it.
TEST(ScriptStatements, WithCaseForInAndExceptionClasses)
{
    // Declared before the context because the context is given its address; locals are destroyed
    // in reverse order, so the table outlives the pointer to it.
    FakeTable table;
    // The script's Name property reads this object name, and several rows depend on its text or
    // its length of six. The key used for the insertion below is a separate matter: it is what
    // makes the identifier Table1 resolve.
    table.setObjectName(QStringLiteral("Table1"));
    // The starting value of the first row, which adds 1 and prints the name and tag together as
    // Table18. A row placed ahead of it must not write Tag. The later row that sets Tag computes
    // it from scratch as 3 + 6 = 9, so it does not depend on this number.
    table.tag = 7;
    FakeContext context;
    context.objects.insert(QStringLiteral("Table1"), &table);
    // With A, B looks in B first, then in A: V := 9 sets B.V, W is found in A as 5, and A.V stays
    // 0, so the sum is 500 + 0 + 9 = 509. Names that are no member, such as Size or Twice, resolve
    // outside the with. A set is walked in ascending order, so [9, 3, 200] prints 3 9 200.
    // Handlers match by the raised object's own class and its ancestors: 7 div 0 is caught as
    // EIntError, yet ClassName still says EDivByZero, and a bare raise passes the same class on to
    // the outer try.
    const SnippetCase cases[] = {
        // with
        {"with an object", "function F: String; begin with Table1 do begin Tag := Tag + 1; Result := Name + IntToStr(Tag); end; end;",
         "F", "Table18"},
        {"with an object's sub-object", "function F: Integer; begin with Table1.Font do begin Size := 14; Result := Size; end; end;", "F", 14},
        {"with a record", "type TPoint = record X, Y: Integer; end;\n"
                          "function F: Integer; var P: TPoint; begin with P do begin X := 2; Y := 3; end; Result := P.X * P.Y; end;",
         "F", 6},
        {"innermost first", "type TA = record V: Integer; W: Integer; end; TB = record V: Integer; end;\n"
                            "function F: Integer; var A: TA; B: TB; begin A.W := 5; with A, B do begin V := 9; Result := W; end; Result := Result * 100 + A.V * 10 + B.V; end;",
         "F", 509},
        {"names not members keep their meaning", "function F: Integer; var Size: Integer; begin Size := 3; with Table1 do Tag := Size + Length(Name); Result := Table1.Tag; end;",
         "F", 9},
        {"a with-object's method, and a routine outside", "function Twice(N: Integer): Integer; begin Result := N * 2; end;\n"
                                                          "function F: Integer; var L: TStringList; begin L := TStringList.Create; with L do begin Add('a'); Add('b'); Result := Twice(Count); end; L.Free; end;",
         "F", 4},
        // case over strings and characters
        {"case over strings", "function F(S: String): Integer; begin case S of 'один': Result := 1; 'два', 'двa': Result := 2; else Result := 0; end; end;",
         "F('один') * 10 + F('два') + F('три')", 12},
        {"case over characters", "function Kind(C: Char): String; begin case C of 'a'..'z': Result := 'l'; '0'..'9': Result := 'd'; ' ': Result := 's'; else Result := '?'; end; end;",
         "Kind('q') + Kind('5') + Kind(' ') + Kind('#')", "lds?"},
        // for ... in
        {"for in an array", "function F: Integer; var A: array of Integer; X: Integer; begin A := [3, 4, 5]; Result := 0; for X in A do Result := Result + X; end;",
         "F", 12},
        {"for in a string", "function F: String; var C: Char; begin Result := ''; for C in 'abc' do Result := C + Result; end;", "F", "cba"},
        {"for in a set", "function F: String; var S: set of Byte; B: Integer; begin S := [9, 3, 200]; Result := ''; for B in S do Result := Result + IntToStr(B) + ' '; end;",
         "F", "3 9 200 "},
        {"for in a string list", "function F: String; var L: TStringList; S: String; begin L := TStringList.Create; L.Add('x'); L.Add('y');\n"
                                 "  Result := ''; for S in L do Result := Result + S; L.Free; end;",
         "F", "xy"},
        // exception classes
        {"on a class and its descendants", "function F(S: String): String; begin try Result := IntToStr(StrToInt(S) div (Length(S) - 1));\n"
                                           "  except on E: EConvertError do Result := 'conv'; on E: EIntError do Result := 'int:' + E.ClassName; end; end;",
         "F('x') + F('7') + F('42')", "convint:EDivByZero42"},
        {"the exception's message", "function F: String; begin try raise EConvertError.Create('плохо'); except on E: Exception do Result := E.ClassName + ': ' + E.Message; end; end;",
         "F", "EConvertError: плохо"},
        {"else part", "function F: String; begin try raise Exception.Create('x'); except on EConvertError do Result := 'conv'; else Result := 'other'; end; end;",
         "F", "other"},
        {"unhandled class goes on", "function Inner: String; begin try raise Exception.Create('deep'); except on EConvertError do Result := 'no'; end; end;\n"
                                    "function F: String; begin try Result := Inner; except Result := 'outer: ' + ExceptionMessage; end; end;",
         "F", "outer: deep"},
        {"raise again keeps the class", "function F: String; begin try try StrToInt('z'); except on EConvertError do raise; end; except on E: EConvertError do Result := 'again'; end; end;",
         "F", "again"},
        {"raise an exception object", "function F: String; var E: Exception; begin E := EMathError.Create('m'); try raise E; except on X: EMathError do Result := X.Message; end; end;",
         "F", "m"},
        {"CreateFmt", "function F: String; begin try raise Exception.CreateFmt('%d из %d', [3, 4]); except on E: Exception do Result := E.Message; end; end;",
         "F", "3 из 4"},
        {"zero divide of floats", "function F: String; begin try Result := FloatToStr(1 / 0); except on EZeroDivide do Result := 'zero'; end; end;", "F", "zero"},
        {"list errors", "function F: String; var L: TStringList; begin L := TStringList.Create; try try Result := L[3]; except on E: EListError do Result := E.ClassName; end; finally L.Free; end; end;",
         "F", "EStringListError"},
        // casts
        {"class casts", "function F: String; var O: TObject; L: TStringList; begin O := TStringList.Create; L := TStringList(O); L.Add('k');\n"
                        "  Result := TObject(Table1).Name + TStringList(O)[0]; L.Free; end;",
         "F", "Table1k"},
    };
    ExpectSnippetValues(cases, context);
}

// Angle brackets also serve as comparison signs, so the parser has to tell <Page#> = <TotalPages#>
// from a chain of less-than and greater-than. The rows put such a reference in each place where an
// ordinary value may stand: an argument, an index, a loop limit, a case selector and an operand.
TEST(ScriptStatements, ReportVariablesAndFieldsStandWhereverAnExpressionMay)
{
    FakeContext context;
    // The fake context holds variable names in upper case with the # kept, while the scripts write
    // <Page#>. The spelling in a script therefore need not match the key, but a new variable
    // should be added here in upper case like these.
    context.variables.insert(QStringLiteral("PAGE#"), 3);
    context.variables.insert(QStringLiteral("TOTALPAGES#"), 10);
    context.variables.insert(QStringLiteral("LINE#"), 42);
    // A field's key joins the data set and the field with a bar, whereas the script writes a dot
    // and quotes the field name, as in <Orders."Total">.
    context.fields.insert(QStringLiteral("Orders|Total"), 12.5);
    // The three variables have different values so that a mix-up shows. With Line# = 42 and Page#
    // = 3 the index row stores 3 in A[42], inside the bounds 1..50. In the next row the loop runs
    // three times, then the case on 42 multiplies by 100 and gives 300; a loop limit read from the
    // wrong variable would give 1000 or 4200.
    const SnippetCase cases[] = {
        {"in an expression", "", "'Страница ' + IntToStr(<Page#>) + ' из ' + IntToStr(<TotalPages#>)", "Страница 3 из 10"},
        {"in a condition", "function F: Boolean; begin Result := <Page#> = <TotalPages#>; end;", "F", false},
        {"as an argument and index", "function F: Integer; var A: array[1..50] of Integer; begin A[<Line#>] := <Page#>; Result := A[42]; end;", "F", 3},
        {"in a case and a for", "function F: Integer; var I: Integer; begin Result := 0; for I := 1 to <Page#> do Inc(Result);\n"
                                "  case <Line#> of 42: Result := Result * 100; end; end;",
         "F", 300},
        {"a field in arithmetic", "function F: Extended; begin Result := <Orders.\"Total\"> * 2; end;", "F", 25.0},
    };
    ExpectSnippetValues(cases, context);
    // Runs against the same filled context, so the failure is due to this one name and not to a
    // lack of variables. The message repeats the name as the script spells it and allows for a
    // variable that exists only while the report is being built.
    const SnippetErrorCase errors[] = {
        {"unknown variable", "function F: Integer; begin Result := <Nothing#>; end;", "F",
         "Ошибка в процедуре F, строка 1: переменная <Nothing#> неизвестна или доступна только при построении отчёта"},
    };
    ExpectSnippetErrors(errors, context);
}

// The failing side of with, for ... in, casts, Free and raise. Each script compiles and then fails
// while F is evaluated, so even a name that nothing defines, Nonsense, is reported with its
// routine and line as the other run-time errors are.
TEST(ScriptStatements, RuntimeErrorsOfTheNewConstructs)
{
    // Needs no object name here, because the messages identify it by its class, FakeTable, and no
    // row reads its Name.
    FakeTable table;
    FakeContext context;
    context.objects.insert(QStringLiteral("Table1"), &table);
    // The place in a message is where the failing statement stands, not where evaluation began: F
    // calls P, but the refused Table1.Free is reported in P. That row also fixes an ownership
    // rule: a script frees the lists it creates, while objects supplied by the report are not its
    // to free. The for ... in row reports Integer although V is declared Variant, since the value
    // held decides whether it can be walked. An exception nobody catches keeps its own text,
    // placed after the routine and line.
    const SnippetErrorCase cases[] = {
        {"with nil", "function F: Integer; var L: TStringList; begin L := nil; with L do Result := Count; end;", "F",
         "Ошибка в процедуре F, строка 1: with с пустым объектом (nil)"},
        {"member of no with-object", "function F: Integer; begin with Table1 do Result := Nonsense; end;", "F",
         "Ошибка в процедуре F, строка 1: неизвестный идентификатор 'Nonsense'"},
        {"for in over a number", "function F: Integer; var X: Variant; V: Variant; begin V := 5; Result := 0; for X in V do Inc(Result); end;", "F",
         "Ошибка в процедуре F, строка 1: for ... in не перебирает значение типа Integer"},
        {"cast to the wrong class", "function F: Integer; begin Result := TStringList(Table1).Count; end;", "F",
         "Ошибка в процедуре F, строка 1: объект класса FakeTable нельзя привести к классу TStringList"},
        {"freeing a report object", "procedure P; begin Table1.Free; end;\nfunction F: Integer; begin P; Result := 0; end;", "F",
         "Ошибка в процедуре P, строка 1: объект класса FakeTable принадлежит отчёту: сценарий не может его освободить"},
        {"an unhandled exception class", "function F: Integer; begin raise ERangeError.Create('вне'); end;", "F",
         "Ошибка в процедуре F, строка 1: вне"},
        {"raise of a non-exception", "function F: Integer; begin raise Table1; end;", "F",
         "Ошибка в процедуре F, строка 1: raise ожидает объект исключения"},
    };
    ExpectSnippetErrors(cases, context);
}

} // namespace
