// Event handlers built from registered signatures and inserted into the
// script; the events tab's double click; the script page and its errors.

#include "UiTestSupport.h"
#include "host/core/Registry.h"
#include "host/engine/HostInit.h"
#include "host/core/Memo.h"
#include "host/ui/EventHandlers.h"
#include "host/ui/ObjectInspector.h"
#include "host/ui/PascalHighlighter.h"
#include "host/ui/ScriptEditor.h"
#include <QLineEdit>
#include <QTextBlock>
#include <QTreeWidget>

// The tests follow an event handler from its registered signature text to a procedure in the
// report's script. The plain tests check the text functions alone: the parameters taken from a
// signature, and the place where the procedure is inserted. The DesignerFixture tests take the
// same path through the inspector, where a double click must leave the component's event name, the
// report's script and the script page in agreement. They then call CheckScript and read its notes
// from the page. InitializeHost comes first in these tests, and objects or page text changed
// directly are followed by RecordEdit before the check.
TEST(EventHandlerText, SignatureLinesGiveTheParametersOfTheLanguage)
{
    // The signature may hold one line per language, and the language name is matched without
    // regard to case: "pascalscript" skips the C++Script line and finds the PascalScript one. The
    // outer parentheses, the semicolon and the space before the closing parenthesis are dropped. A
    // language without a line, or an empty signature, gives an empty string.
    const struct {
        const char* signature;
        const char* language;
        const char* parameters;
    } cases[] = {
        {"PascalScript=(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);",
         "PascalScript", "Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String"},
        {"PascalScript=(Sender: TfrxCustomTableView );", "PascalScript", "Sender: TfrxCustomTableView"},
        {"C++Script=(TObject Sender)\nPascalScript=(Sender: TObject; var X: Integer);", "pascalscript",
         "Sender: TObject; var X: Integer"},
        {"PascalScript=(Sender: TObject);", "BasicScript", ""},
        {"", "PascalScript", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignatureParameters(QLatin1String(c.signature), QLatin1String(c.language)),
                  QLatin1String(c.parameters))
            << c.signature;
    // The handler's name is the object's name followed by the event's name without its "On".
    EXPECT_EQ(EventHandlerName(QStringLiteral("TableView1"), QStringLiteral("OnGetCellText")),
              QStringLiteral("TableView1GetCellText"));
}

TEST(EventHandlerText, TheProcedureGoesBeforeTheMainBlock)
{
    // The handler's third line is the empty one between begin and end, so an expected bodyLine is
    // the number of lines before the handler plus 3.
    const QString handler = QStringLiteral("procedure T1Draw(Sender: TObject);\nbegin\n\nend;\n\n");
    const struct {
        const char* name;
        const char* script;
        const char* expected;  // %1 = the handler text
        int bodyLine;
    } cases[] = {
        {"default script", "begin\n\nend.", "%1begin\n\nend.", 3},
        {"after other procedures",
         "procedure A;\nbegin\n  if True then begin end;\nend;\n\nbegin\n  A;\nend.",
         "procedure A;\nbegin\n  if True then begin end;\nend;\n\n%1begin\n  A;\nend.", 8},
        {"words in comments and strings",
         "// begin here\n{ begin } (* begin *)\nvar S: String;\nbegin\n  S := 'begin';\nend.",
         "// begin here\n{ begin } (* begin *)\nvar S: String;\n%1begin\n  S := 'begin';\nend.", 6},
        {"function with try and case",
         "function F(X: Integer): Integer;\nbegin\n  try\n    case X of 1: Result := 0; end;\n  finally\n  end;\nend;\nbegin\nend.",
         "function F(X: Integer): Integer;\nbegin\n  try\n    case X of 1: Result := 0; end;\n  finally\n  end;\nend;\n%1begin\nend.",
         10},
        {"no main block", "", "%1begin\n\nend.\n", 3},
    };
    for (const auto& c : cases) {
        const EventHandlerInsertion r =
            InsertEventHandler(QLatin1String(c.script), QStringLiteral("T1Draw"), QStringLiteral("Sender: TObject"));
        EXPECT_TRUE(r.created) << c.name;
        // The handler text replaces %1, so the comparison also proves that the script around the
        // insertion is unchanged.
        EXPECT_EQ(r.script, QLatin1String(c.expected).arg(handler)) << c.name;
        EXPECT_EQ(r.bodyLine, c.bodyLine) << c.name;
        // The list from split counts from 0 and bodyLine from 1, hence the minus 1. The line found
        // must be the empty one where the cursor is to stand.
        EXPECT_TRUE(r.script.split(QLatin1Char('\n')).at(r.bodyLine - 1).isEmpty()) << c.name;
    }
    // An existing procedure of that name is not declared twice.
    const QString script = QStringLiteral("procedure t1draw(Sender: TObject);\nbegin\nend;\nbegin\nend.");
    // The script spells the name t1draw: the search ignores case, as the script language does.
    const EventHandlerInsertion again = InsertEventHandler(script, QStringLiteral("T1Draw"), QStringLiteral("Sender: TObject"));
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.script, script);
    // For an existing procedure the line is that of its heading, not of an empty body line as
    // after an insertion.
    EXPECT_EQ(again.bodyLine, 1);
}

TEST_F(DesignerFixture, DoubleClickOnAnEmptyEventCreatesItsHandlerFromTheSignature)
{
    InitializeHost();
    // Registered before the double click, which turns this text into the parameters of
    // Container1Test.
    TfrxResources::Add(QStringLiteral("TUiTestEvent"),
                       QStringLiteral("PascalScript=(Sender: TUiContainerView; ACol, ARow: Integer; var AText: String);"));
    ws->SetSelection({container});
    TObjectInspector* inspector = designer->Inspector();
    QTreeWidgetItem* item = inspector->FindItem(QStringLiteral("OnTest"));
    ASSERT_NE(item, nullptr);
    // The tree's signal is emitted directly, so the test does not depend on where the item is
    // drawn.
    Q_EMIT inspector->EventTree()->itemDoubleClicked(item, 0);

    EXPECT_EQ(container->OnTest(), QStringLiteral("Container1Test"));
    const QString expected = QStringLiteral(
        "procedure Container1Test(Sender: TUiContainerView; ACol, ARow: Integer; var AText: String);\n"
        "begin\n\nend;\n\nbegin\n\nend.");
    EXPECT_EQ(report->ScriptText(), expected);
    // The report and the script page each hold the script, and the insertion has to reach both.
    EXPECT_EQ(designer->ScriptPage()->Text(), expected);
    EXPECT_TRUE(designer->ScriptPage()->isVisible());
    EXPECT_EQ(designer->ScriptPage()->CursorLine(), 3);
    EXPECT_TRUE(designer->Modified());
    // The inspector's editor has to show the new name without the object being selected again.
    EXPECT_EQ(qobject_cast<QLineEdit*>(inspector->EditorFor(QStringLiteral("OnTest")))->text(),
              QStringLiteral("Container1Test"));
    EXPECT_TRUE(designer->CheckScript()) << designer->ScriptPage()->MessageText().toStdString();

    // An event without a registered type gets a Sender-only handler; the
    // double click may land on the editor itself.
    QWidget* other = inspector->EditorFor(QStringLiteral("OnOther"));
    ASSERT_NE(other, nullptr);
    QTest::mouseDClick(other, Qt::LeftButton);
    EXPECT_EQ(container->OnOther(), QStringLiteral("Container1Other"));
    // With no signature to read, the parameters fall back to a single Sender of type TObject.
    EXPECT_TRUE(report->ScriptText().contains(QStringLiteral("procedure Container1Other(Sender: TObject);")));

    // Double-clicking a filled event shows its procedure without adding one.
    const QString before = report->ScriptText();
    // The page is left first, so that ActivateEvent has to bring the script page into play itself.
    designer->ShowPage(0);
    designer->ActivateEvent(container, QStringLiteral("OnTest"));
    EXPECT_EQ(report->ScriptText(), before);
    EXPECT_EQ(designer->ScriptPage()->CursorLine(), 1);

    // Undo takes the handler and the event name back together.
    designer->Undo();
    // The container is looked up by name again, so the check reads the object the report holds
    // after the undo. One Undo is enough, because showing the filled event added no step of its
    // own.
    auto* c = qobject_cast<TUiContainerView*>(report->FindObject(QStringLiteral("Container1")));
    EXPECT_EQ(c->OnOther(), QString());
    EXPECT_FALSE(report->ScriptText().contains(QStringLiteral("Container1Other")));
}

TEST_F(DesignerFixture, ScriptErrorsAreShownAtTheirLine)
{
    InitializeHost();
    designer->ShowScript();
    // The text goes in through the inner editor, as typing does, and marks the designer as
    // modified before any check is run.
    designer->ScriptPage()->Editor()->setPlainText(QStringLiteral("var X: Integer;\nbegin\n  X := ;\nend."));
    EXPECT_TRUE(designer->Modified());
    EXPECT_FALSE(designer->CheckScript());
    // A failed check still leaves the page's text in the report, so the faulty script is not lost.
    EXPECT_EQ(report->ScriptText(), designer->ScriptPage()->Text());
    // Lines count from 1, and the missing expression is on the third. An ErrorLine of 0 means no
    // mark.
    EXPECT_EQ(designer->ScriptPage()->Editor()->ErrorLine(), 3);
    EXPECT_EQ(designer->ScriptPage()->CursorLine(), 3);
    EXPECT_TRUE(designer->ScriptPage()->MessageText().startsWith(QStringLiteral("Строка 3")));
    // Editing clears the mark.
    designer->ScriptPage()->Editor()->insertPlainText(QStringLiteral("1"));
    EXPECT_EQ(designer->ScriptPage()->Editor()->ErrorLine(), 0);
}

// An event naming a procedure the script does not contain does nothing when
// printed; the script check passes but lists each such event.
TEST_F(DesignerFixture, TheScriptCheckListsEventsWithoutTheirProcedures)
{
    InitializeHost();
    report->SetScriptText(QStringLiteral("procedure Present(Sender: TObject);\nbegin\nend;\nbegin\nend."));
    // The page gets the same text as the report, so that the two copies do not differ when the
    // edit is recorded and checked.
    designer->ScriptPage()->SetText(report->ScriptText());
    container->SetOnTest(QStringLiteral("Missing1"));
    container->SetOnOther(QStringLiteral("PRESENT"));  // the script's names ignore case
    designer->RecordEdit();
    EXPECT_TRUE(designer->CheckScript());
    const QString notes = designer->ScriptPage()->MessageText();
    EXPECT_TRUE(notes.contains(QStringLiteral("Container1.OnTest: процедура Missing1 не найдена"))) << notes.toStdString();
    EXPECT_FALSE(notes.contains(QStringLiteral("OnOther"))) << notes.toStdString();
    // A missing procedure is a note about an object, not a place in the script, so no line is
    // marked.
    EXPECT_EQ(designer->ScriptPage()->Editor()->ErrorLine(), 0);

    // With the procedure written, nothing is listed.
    container->SetOnTest(QString());
    // An empty event name asks for no procedure, so the note about OnTest disappears.
    designer->RecordEdit();
    EXPECT_TRUE(designer->CheckScript());
    EXPECT_FALSE(designer->ScriptPage()->MessageText().contains(QStringLiteral("не найдена")));
}

// Bands and memos list their print events with what the events pass; a
// double click writes a handler of that signature, which the check accepts,
// and the check's warnings (a handler that does not fit, a function without
// its result) are listed while the script still counts as correct.
TEST_F(DesignerFixture, PrintEventsAreListedWithTheirSignaturesAndCheckedAgainstThem)
{
    InitializeHost();
    auto* memo = new TfrxMemoView(band);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetBounds(20, 100, 100, 20);
    ws->SetSelection({band});
    TObjectInspector* inspector = designer->Inspector();
    for (const char* event : {"OnBeforePrint", "OnAfterPrint"}) {
        QTreeWidgetItem* item = inspector->FindItem(QLatin1String(event));
        ASSERT_NE(item, nullptr) << event;
        // Print events belong in the events tree, not among the properties.
        EXPECT_EQ(item->treeWidget(), inspector->EventTree());
        EXPECT_EQ(item->toolTip(0), QLatin1String(event) + QStringLiteral("(Sender: TfrxComponent)"));
    }
    Q_EMIT inspector->EventTree()->itemDoubleClicked(inspector->FindItem(QStringLiteral("OnBeforePrint")), 0);
    EXPECT_EQ(band->OnBeforePrint(), QStringLiteral("ReportTitle1BeforePrint"));
    EXPECT_TRUE(report->ScriptText().contains(QStringLiteral("procedure ReportTitle1BeforePrint(Sender: TfrxComponent);")));
    EXPECT_TRUE(designer->CheckScript());
    // The first letter is left out so that the word is found with a capital or a small initial.
    EXPECT_FALSE(designer->ScriptPage()->MessageText().contains(QStringLiteral("редупреждение")))
        << designer->ScriptPage()->MessageText().toStdString();

    const struct {
        const char* what;
        const char* handler;  // Memo1.OnAfterPrint's procedure, then the main block
        const char* warning;  // a part of the one warning, or nothing
    } cases[] = {
        {"a derived Sender, another name", "procedure M(Item: TfrxMemoView);\nbegin end;\n", ""},
        {"the base class itself", "procedure M(Sender: TfrxComponent);\nbegin end;\n", ""},
        // Any component may be the Sender as far as the event says.
        {"another derived class", "procedure M(Sender: TfrxBand);\nbegin end;\n", ""},
        {"a parameter too many", "procedure M(Sender: TfrxComponent; X: Integer);\nbegin end;\n",
         "Строка 1, столбец 11: предупреждение: процедура 'M' не подходит к событию OnAfterPrint объекта Memo1"},
        {"a var Sender", "procedure M(var Sender: TfrxComponent);\nbegin end;\n", "параметр 1 (Sender) не должен быть var"},
        {"a class not derived from the event's", "procedure M(Sender: TStringList);\nbegin end;\n",
         "событие передаёт TfrxComponent, процедура ждёт TStringList"},
        {"a number for the object", "procedure M(Sender: Integer);\nbegin end;\n",
         "событие передаёт TfrxComponent, процедура ждёт Integer"},
        {"a function without its result",
         "procedure M(Sender: TfrxComponent);\nbegin end;\nfunction F: Integer;\nbegin end;\n",
         "Строка 3, столбец 10: предупреждение:"},
    };
    memo->SetOnAfterPrint(QStringLiteral("M"));
    // The cases replace the whole script, including the band's handler, so the band must stop
    // naming it.
    band->SetOnBeforePrint({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler stands first, so the lines in the expected warnings count from its heading.
        designer->ScriptPage()->SetText(QString::fromUtf8(c.handler) + QStringLiteral("begin\nend."));
        designer->RecordEdit();
        EXPECT_TRUE(designer->CheckScript());
        const QString notes = designer->ScriptPage()->MessageText();
        // An empty warning text starts with the terminating zero, so such a case expects no
        // warning at all.
        EXPECT_EQ(notes.count(QStringLiteral("предупреждение")), *c.warning ? 1 : 0) << notes.toStdString();
        // An empty string is contained in any text, so for the cases without a warning the count
        // above is the real check.
        EXPECT_TRUE(notes.contains(QString::fromUtf8(c.warning))) << notes.toStdString();
        // A warning never stops the report from being prepared.
        EXPECT_NO_THROW(report->CompileScript());
    }
}

TEST(ScriptHighlighting, KeywordsCommentsStringsAndNumbersGetTheirFormats)
{
    TScriptEditor editor;
    // The comment opens on the second line and closes on the third, so the highlighter has to
    // carry its state from one block to the next.
    editor.SetText(QStringLiteral("begin // note\n  S := 'end' + 12; { a\nb } X\nend."));
    const TPascalHighlighter* h = editor.Highlighter();
    // Line and column count from 0. The highlighter puts its formats in the block's layout, not in
    // the document's own character formats, so they are read from there. A column outside the
    // ranges gives a default format, which stands for plain text.
    auto formatAt = [&](int line, int column) {
        const QTextBlock block = editor.Editor()->document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange& r : block.layout()->formats())
            if (column >= r.start && column < r.start + r.length)
                return r.format;
        return QTextCharFormat();
    };
    EXPECT_EQ(formatAt(0, 0).fontWeight(), h->KeywordFormat().fontWeight());
    EXPECT_EQ(formatAt(0, 8).foreground(), h->CommentFormat().foreground());
    EXPECT_EQ(formatAt(1, 8).foreground(), h->StringFormat().foreground());  // 'end' is a string
    // Column 16 is the second digit of 12, so the format must cover the number beyond its first
    // character.
    EXPECT_EQ(formatAt(1, 16).foreground(), h->NumberFormat().foreground());
    EXPECT_EQ(formatAt(2, 0).foreground(), h->CommentFormat().foreground());  // the comment goes on
    EXPECT_NE(formatAt(2, 4).foreground(), h->CommentFormat().foreground());  // after "}"
}
