// TStringList and TList as scripts make and use them: contents, sorting and
// duplicates, the text forms, name=value pairs, the errors of bad indexes,
// and the objects' lifetime (the engine owns them; Free frees them once).

#include "ScriptSnippets.h"
#include "host/script/Script.h"

namespace {

// Drives TStringList and TList from Pascal snippets and checks the values they return, the
// messages they fail with and the memory they hold. The first two tests are tables: a row declares
// a function F that builds its own lists, and the shared helpers compare its result or its error.
// The last test works on the engine directly, calling one procedure that frees its list and one
// that does not, and watches the memory count. Its steps depend on order, since the budget and the
// baseline must be in place before the calls.
TEST(ScriptLists, StringListsKeepSortAndSpellTheirStrings)
{
    // Several rows pack more than one check into a result. In 'index of' a hit at 1 and a miss of
    // -1 give 1 * 10 - 1 + 10 = 19. In 'values' the trailing 21 is a count of 2, then 1, because
    // assigning an empty value removes the pair. Reading comma text also splits at blanks, and
    // ',,' yields an empty item, hence five strings. The sort ignores case, or 'Яблоко' would come
    // first. Remove returns the index the value had, which is 0 for 10 once 2.5 is gone.
    const SnippetCase cases[] = {
        {"add, insert, delete, count", "function F: String; var L: TStringList; begin L := TStringList.Create;\n"
                                       "  L.Add('b'); L.Add('d'); L.Insert(0, 'a'); L.Insert(2, 'c'); L.Delete(3);\n"
                                       "  Result := L.CommaText + '/' + IntToStr(L.Count) + '/' + L.Strings[1] + L[2]; L.Free; end;",
         "F", "a,b,c/3/bc"},
        {"strings replaced by index", "function F: String; var L: TStringList; begin L := TStringList.Create; L.Add('x'); L[0] := 'y'; L.Strings[0] := L[0] + 'z'; Result := L[0]; L.Free; end;",
         "F", "yz"},
        {"index of, any case", "function F: Integer; var L: TStringList; begin L := TStringList.Create; L.Add('Один'); L.Add('Два');\n"
                               "  Result := L.IndexOf('два') * 10 + L.IndexOf('три') + 10; L.Free; end;",
         "F", 19},
        {"case-sensitive lists", "function F: Integer; var L: TStringList; begin L := TStringList.Create; L.CaseSensitive := True; L.Add('A'); Result := L.IndexOf('a'); L.Free; end;",
         "F", -1},
        {"sort", "function F: String; var L: TStringList; begin L := TStringList.Create; L.CommaText := 'груша,Яблоко,айва,банан'; L.Sort; Result := L.CommaText; L.Free; end;",
         "F", "айва,банан,груша,Яблоко"},
        {"sorted keeps its order", "function F: String; var L: TStringList; begin L := TStringList.Create; L.Sorted := True; L.Add('m'); L.Add('c'); L.Add('x');\n"
                                   "  Result := L.CommaText + IntToStr(L.IndexOf('x')); L.Free; end;",
         "F", "c,m,x2"},
        {"duplicates ignored", "function F: String; var L: TStringList; begin L := TStringList.Create; L.Sorted := True; L.Duplicates := dupIgnore;\n"
                               "  L.Add('a'); L.Add('b'); Result := IntToStr(L.Add('a')) + ':' + L.CommaText; L.Free; end;",
         "F", "0:a,b"},
        {"duplicates accepted", "function F: String; var L: TStringList; begin L := TStringList.Create; L.Sorted := True; L.Duplicates := dupAccept;\n"
                                "  L.Add('b'); L.Add('a'); L.Add('b'); Result := L.CommaText; L.Free; end;",
         "F", "a,b,b"},
        {"text", "function F: String; var L: TStringList; begin L := TStringList.Create; L.Text := 'one'#13#10'two'#10'three'; Result := IntToStr(L.Count) + L[2] + '|' + L.Text; L.Free; end;",
         "F", "3three|one\ntwo\nthree\n"},
        {"comma text quotes what needs it", "function F: String; var L: TStringList; begin L := TStringList.Create; L.Add('a b'); L.Add('c,d'); L.Add('e\"f'); L.Add('');\n"
                                            "  Result := L.CommaText; L.Free; end;",
         "F", "\"a b\",\"c,d\",\"e\"\"f\",\"\""},
        {"comma text read back", "function F: String; var L: TStringList; begin L := TStringList.Create; L.CommaText := '\"a b\", \"c,d\" e,,f';\n"
                                 "  Result := IntToStr(L.Count) + ':' + L[0] + '|' + L[1] + '|' + L[2] + '|' + L[3] + '|' + L[4]; L.Free; end;",
         "F", "5:a b|c,d|e||f"},
        {"delimited text", "function F: String; var L: TStringList; begin L := TStringList.Create; L.Delimiter := ';'; L.StrictDelimiter := True;\n"
                           "  L.DelimitedText := 'a b;c'; Result := IntToStr(L.Count) + L[0]; L.Free; end;",
         "F", "2a b"},
        {"values", "function F: String; var L: TStringList; begin L := TStringList.Create; L.Add('city=Москва'); L.Values['zip'] := '101000';\n"
                   "  L.Values['city'] := 'Тверь'; Result := L.Values['CITY'] + '/' + L.Values['zip'] + '/' + L.Names[1] + '/' + L.Values['none'] + '/' + IntToStr(L.Count);\n"
                   "  L.Values['zip'] := ''; Result := Result + IntToStr(L.Count); L.Free; end;",
         "F", "Тверь/101000/zip//21"},
        {"exchange and add strings", "function F: String; var A, B: TStringList; begin A := TStringList.Create; B := TStringList.Create; A.CommaText := '1,2'; A.Exchange(0, 1);\n"
                                     "  B.AddStrings(A); B.Add('3'); Result := B.CommaText; A.Free; B.Free; end;",
         "F", "2,1,3"},
        {"class name", "function F: String; var L: TStringList; begin L := TStringList.Create; Result := L.ClassName; L.Free; end;", "F", "TStringList"},
        // TList holds any values
        {"list of values", "function F: String; var L: TList; begin L := TList.Create; L.Add(10); L.Add('x'); L.Insert(0, 2.5); L.Add(nil);\n"
                           "  Result := FloatToStr(L[0]) + '/' + IntToStr(L.Items[1]) + '/' + L[2] + '/' + IntToStr(L.Count) + '/' + IntToStr(L.IndexOf('x'));\n"
                           "  L.Delete(0); Result := Result + '/' + IntToStr(L.Remove(10)) + '/' + IntToStr(L.Count); L.Free; end;",
         "F", "2.5/10/x/4/2/0/2"},
        {"list of objects", "function F: String; var L: TList; A: TStringList; begin L := TList.Create; A := TStringList.Create; A.Add('in A');\n"
                            "  L.Add(A); Result := TStringList(L[0])[0] + IntToStr(L.IndexOf(A)); A.Free; L.Free; end;",
         "F", "in A0"},
        {"first, last, exchange", "function F: Integer; var L: TList; begin L := TList.Create; L.Add(1); L.Add(2); L.Add(3); L.Exchange(0, 2); Result := L.First * 10 + L.Last; L.Free; end;",
         "F", 31},
        {"for in a list", "function F: Integer; var L: TList; V: Variant; begin L := TList.Create; L.Add(4); L.Add(5); Result := 0; for V in L do Result := Result + V; L.Free; end;",
         "F", 9},
        {"free leaves nil behind", "function F: Boolean; var L: TStringList; begin L := TStringList.Create; FreeAndNil(L); Result := not Assigned(L); end;", "F", true},
    };
    // The rows use no report fields, so one empty context serves the whole table.
    FakeContext context;
    ExpectSnippetValues(cases, context);
}

// The failing statement ends F, so no row frees its list after it; the assignments to Result that
// follow just complete the function.
TEST(ScriptLists, BadIndexesAndForbiddenChangesNameTheList)
{
    // An index error gives the valid range, 0..0 for one string, but an empty list has no range to
    // show and gets its own wording, even for index -1. A sorted list refuses Insert because its
    // order decides where a string goes. After Free the variable reads as nil, so using it is
    // reported as access to an empty object.
    const SnippetErrorCase cases[] = {
        {"index past the end", "function F: String; var L: TStringList; begin L := TStringList.Create; L.Add('a'); Result := L[1]; end;", "F",
         "Ошибка в процедуре F, строка 1: индекс 1 вне диапазона 0..0"},
        {"empty list", "function F: String; var L: TStringList; begin L := TStringList.Create; Result := L.Strings[0]; end;", "F",
         "Ошибка в процедуре F, строка 1: индекс 0: список пуст"},
        {"delete", "function F: Integer; var L: TStringList; begin L := TStringList.Create; L.Delete(-1); Result := 0; end;", "F",
         "Ошибка в процедуре F, строка 1: индекс -1: список пуст"},
        {"duplicate error", "function F: Integer; var L: TStringList; begin L := TStringList.Create; L.Sorted := True; L.Duplicates := dupError; L.Add('a'); L.Add('a'); Result := 0; end;", "F",
         "Ошибка в процедуре F, строка 1: список не допускает повторов: a"},
        {"insert into a sorted list", "function F: Integer; var L: TStringList; begin L := TStringList.Create; L.Sorted := True; L.Insert(0, 'a'); Result := 0; end;", "F",
         "Ошибка в процедуре F, строка 1: в упорядоченный список нельзя вставлять по индексу"},
        {"list index", "function F: Integer; var L: TList; begin L := TList.Create; Result := L[0]; end;", "F",
         "Ошибка в процедуре F, строка 1: индекс 0: список пуст"},
        {"use after free", "function F: Integer; var L: TStringList; begin L := TStringList.Create; L.Free; Result := L.Count; end;", "F",
         "Ошибка в процедуре F, строка 1: обращение к 'Count' у пустого объекта (nil)"},
        {"unknown member", "function F: Integer; var L: TStringList; begin L := TStringList.Create; Result := L.Length; end;", "F",
         "Ошибка в процедуре F, строка 1: неизвестный идентификатор 'Length' у объекта класса TStringList"},
        {"wrong argument count", "function F: Integer; var L: TStringList; begin L := TStringList.Create; Result := L.Add('a', 'b'); end;", "F",
         "Ошибка в процедуре F, строка 1: неверное число аргументов при вызове 'Add': ожидалось 1, передано 2"},
        {"read-only property", "function F: Integer; var L: TStringList; begin L := TStringList.Create; L.Count := 5; Result := 0; end;", "F",
         "Ошибка в процедуре F, строка 1: свойство 'Count' доступно только для чтения"},
    };
    FakeContext context;
    ExpectSnippetErrors(cases, context);
}

// Checks both sides of ownership: Free returns the memory of a list at once, and a list that is
// never freed stays counted until the budget stops the script or a new program is compiled.
TEST(ScriptLists, ObjectsLeftUnfreedBelongToTheEngineAndItsBudget)
{
    FakeContext context;
    auto script = CreatePascalScript(context);
    // The memory calls are made on the concrete engine class. The cast is not checked at run time,
    // so it holds only while CreatePascalScript returns a TfsScript.
    auto& engine = static_cast<TfsScript&>(*script);
    // 8 << 20 is 8388608 bytes, the 8 МБ quoted in the message expected below; change the two
    // together.
    engine.SetMemoryBudget(qint64(8) << 20);
    // The two procedures differ only in L.Free, so a difference in memory between them comes from
    // the unfreed list. The 1000 characters make a single list heavy enough to reach the budget
    // within the loop.
    script->Compile(QStringLiteral(
        "procedure Leak; var L: TStringList; begin L := TStringList.Create; L.Add(StringOfChar('x', 1000)); end;\n"
        "procedure Tidy; var L: TStringList; begin L := TStringList.Create; L.Add(StringOfChar('x', 1000)); L.Free; end;\n"
        "begin end."));
    // Measured after Compile, so whatever the program itself holds is part of the baseline.
    const qint64 idle = engine.MemoryInUse();
    QVariantList none;
    // 10000 calls put 10 million characters through the lists, more than the budget could hold at
    // even one byte each, so memory that was not returned would stop this loop as well.
    for (int i = 0; i < 10000; ++i)
        script->Call(QStringLiteral("Tidy"), none);
    // Exact equality: even a few bytes left behind per call would show.
    EXPECT_EQ(engine.MemoryInUse(), idle);
    // Lists a handler forgets to free are counted until the budget stops the script.
    int calls = 0;
    try {
        // The counter lives outside the try so that it can be read afterwards, and it moves on
        // only after a call returns, so it holds the number of calls that succeeded. The bound
        // ends the loop if the budget never triggers.
        for (; calls < 100000; ++calls)
            script->Call(QStringLiteral("Leak"), none);
    } catch (const EScriptError& error) {
        // Only the end is compared, because the text in front of it says where the script was when
        // it stopped.
        EXPECT_TRUE(error.Message().endsWith(QStringLiteral("превышен лимит памяти сценария (8 МБ): сценарий остановлен")))
            << error.Message().toStdString();
    }
    // Guards against charging too much: 8388608 / 1000 is about 8 KB, so stopping this early would
    // mean a list of 1000 characters was counted at roughly that size or more.
    EXPECT_GT(calls, 1000);
    // Reaching the bound would mean nothing was thrown, in which case the message check in the
    // handler never ran.
    EXPECT_LT(calls, 100000);
    // A new program starts with none of them.
    script->Compile(QStringLiteral("begin end."));
    // Compared with 0 and not with the earlier baseline, since the new program is empty and the
    // lists left by Leak must be gone. It also shows that the engine can compile again after a
    // stop.
    EXPECT_EQ(engine.MemoryInUse(), 0);
}

} // namespace
