// How scripts reach report objects: published properties (plain, enumerated,
// sets, nested objects), invokable methods, named objects of the report, and
// the properties a registration module computes.

#include "FakeModule.h"
#include "host/script/PascalScript.h"
#include "host/script/Script.h"
#include <gtest/gtest.h>

namespace {

// The table enters the context under its name before the engine is created. The context and the
// map hold plain references to fixture members, so the declaration order matters: script is
// declared last and is therefore destroyed first, while the objects it reaches still exist.
class ScriptObjectBinding : public ::testing::Test {
protected:
    ScriptObjectBinding()
    {
        table.setObjectName(QStringLiteral("Table1"));
        context.objects.insert(QStringLiteral("Table1"), &table);
        script = CreatePascalScript(context);
    }
    void Run(const char* body, QVariantList& params)
    {
        script->Compile(QStringLiteral("procedure P(Sender: TfrxTableView; ACanvas: TCanvas; var S: String);\n"
                                       "begin\n%1\nend;\nbegin end.")
                            .arg(QString::fromUtf8(body)));
        script->Call(QStringLiteral("P"), params);
    }
    // The order must match the header written in Run: sender, canvas, then an empty string for S
    // to fill.
    QVariantList Params() { return {ObjectArg(&table), ObjectArg(&canvas), QString()}; }

    FakeContext context;
    FakeTable table;
    RecordingCanvas canvas;
    std::unique_ptr<IReportScript> script;
};

// One body touches each kind of property, and the checks look at the C++ objects directly, so a
// value that was only remembered inside the script would not pass.
TEST_F(ScriptObjectBinding, PropertiesOfEveryKindAreReadAndWritten)
{
    QVariantList params = Params();
    Run("ACanvas.Brush.Color := clGreen;\n"
        "ACanvas.Brush.Style := bsClear;\n"
        "ACanvas.Pen.Style := psDot;\n"
        "ACanvas.Pen.Width := ACanvas.Pen.Width + 2;\n"
        "Sender.Font.Style := [fsBold, fsItalic];\n"
        "Sender.Font.Name := 'Times New Roman';\n"
        "Sender.Tag := 7;\n"
        "S := IntToStr(Sender.Tag) + ' ' + Sender.Name + ' ' + Sender.Font.Name;\n"
        "if ACanvas.Brush.Style = bsClear then S := S + ' clear';\n"
        "if fsItalic in Sender.Font.Style then S := S + ' italic';\n"
        "if not (fsUnderline in Sender.Font.Style) then S := S + ' plain';",
        params);
    EXPECT_EQ(canvas.Brush()->color, clGreen);
    EXPECT_EQ(canvas.Brush()->style, bsClear);
    EXPECT_EQ(canvas.Pen()->style, psDot);
    // The script adds 2 to the width it reads, so 3 also shows that the starting width of 1 was
    // read correctly.
    EXPECT_EQ(canvas.Pen()->width, 3);
    EXPECT_EQ(table.Font()->style, TFontStyles(fsBold | fsItalic));
    EXPECT_EQ(table.tag, 7);
    // The first part joins an integer property, the object name and a nested font property. Each
    // added word stands for one condition that held: an enumeration comparison, a set membership
    // and a negated membership.
    EXPECT_EQ(params[2], QVariant(QStringLiteral("7 Table1 Times New Roman clear italic plain")));
}

// Sender and Table1 are the same C++ object, reached once as a parameter and once by its name in
// the context.
TEST_F(ScriptObjectBinding, MethodsAndObjectAssignmentAndNamedObjects)
{
    table.Font()->name = QStringLiteral("Tahoma");
    table.Font()->size = 9;
    QVariantList params = Params();
    Run("ACanvas.Font := Sender.Font;\n"
        "ACanvas.MoveTo(1, 2);\n"
        "ACanvas.LineTo(10, 2);\n"
        "ACanvas.FillRect(0, 0, 5, 5);\n"
        "ACanvas.TextOut(3, 4, 'w=' + IntToStr(ACanvas.TextWidth('abc')));\n"
        "Table1.Tag := Table1.Tag + 40;\n"
        "S := Table1.Font.Name;",
        params);
    // The script never sets a brush, so FillRect logs the canvas's initial white. TextOut logs
    // Tahoma 9, which can only have come from the font assignment in the first statement.
    EXPECT_EQ(canvas.log, (QStringList{"MoveTo(1,2)", "LineTo(10,2)", "FillRect(0,0,5,5) brush=clWhite",
                                       "TextOut(3,4,w=21) font=Tahoma 9"}));
    EXPECT_NE(canvas.Font(), table.Font()); // copied, not shared
    // The tag starts at 0, so reading it by name and adding 40 gives 40.
    EXPECT_EQ(table.tag, 40);
    EXPECT_EQ(params[2], QVariant(QStringLiteral("Tahoma")));
}

// Assigning to a var parameter of an object type replaces the reference, unlike assigning to a
// Font property, which copies the contents into the existing object.
TEST_F(ScriptObjectBinding, ObjectVarParametersComeBackAsObjects)
{
    FakeFont given;
    script->Compile(QStringLiteral(
        "procedure P(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; ACellText: String;\n"
        "  var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);\n"
        "begin\n  Font := Sender.Font;\n  WordWrap := not WordWrap;\n  HAlign := haRight;\nend;\nbegin end."));
    // Element order: 0 sender, 1 column, 2 row, 3 text, 4 horizontal alignment, 5 vertical
    // alignment, 6 word wrap, 7 font. The indices checked below depend on it.
    QVariantList params = DrawCellTextParams(&table, 0, 0, QStringLiteral("t"), haLeft, vaTop, true, &given);
    script->Call(QStringLiteral("P"), params);
    // The slot went in holding the address of given and must come out holding the table's own
    // font.
    EXPECT_EQ(params[7].value<QObject*>(), table.Font());
    EXPECT_EQ(params[6], QVariant(false));
    EXPECT_EQ(params[4], QVariant::fromValue(uchar(haRight)));
}

// Has no script member: modules are created together with an engine, so each test has to decide
// for itself whether the registration comes before the engine.
class ScriptRegistration : public ::testing::Test {
protected:
    FakeContext context;
    FakeTable table;
    FakeRichTable richTable;
    FakeCustomTable customTable;
};

TEST_F(ScriptRegistration, EachEngineCreatesOneModuleOfEveryListedClass)
{
    ASSERT_TRUE(TfsRTTIModuleList::Exists());
    // The counter is static and keeps counting across tests, so only the difference from this
    // starting value means anything.
    const int before = FakeTableModule::createdModules;
    {
        // Declared before both engines, so at the end of the block the engines and their modules
        // are destroyed first and the registration last.
        FakeModuleRegistration registration;
        TfsRTTIModuleList::Instance()->Add(&CreateRTTIModule<FakeTableModule>); // a second entry is ignored
        auto first = CreatePascalScript(context);
        auto second = CreatePascalScript(context);
        // Two engines and one listed class give two modules. If the repeated Add had counted, the
        // difference would be 4.
        EXPECT_EQ(FakeTableModule::createdModules - before, 2);
        EXPECT_EQ(FakeTableModule::liveModules, 2);
        first.reset();
        EXPECT_EQ(FakeTableModule::liveModules, 1);
    }
    EXPECT_EQ(FakeTableModule::liveModules, 0);
    // With the registration gone, a new engine creates no module, so the difference stays at 2.
    // The repeated Add must not have left an entry behind either.
    auto without = CreatePascalScript(context);
    EXPECT_EQ(FakeTableModule::createdModules - before, 2);
}

// The same compiled procedure is called with senders of different classes, so a member lookup
// remembered from one call must not be reused wrongly in the next.
TEST_F(ScriptRegistration, ComputedPropertiesReachTheirHandler)
{
    FakeModuleRegistration registration;
    auto script = CreatePascalScript(context);
    // The first property is deliberately spelled in lower case: lookup ignores case, while the
    // error message checked at the end quotes the spelling used in the source.
    script->Compile(QStringLiteral(
        "procedure P(Sender: TfrxTableView; var S: String);\n"
        "begin\n  S := IntToStr(sender.currenttablepart) + '/' + IntToStr(Sender.CurrentTableColumn) + '/' +\n"
        "    IntToStr(Sender.CurrentTableRow);\nend;\nbegin end."));
    const struct {
        FakeCustomTable* sender;
        int part, column, row;
        const char* text;
    } cases[] = {
        {&table, 2, 1, 3, "2/1/3"},
        {&table, -1, 0, 0, "0/0/0"},  // before the first part
        {&richTable, 4, 5, 6, "4/5/6"}, // through the script ancestor, not the class chain
        {&table, 7, 8, 9, "7/8/9"},    // the member cache follows a change of class
    };
    for (const auto& c : cases) {
        c.sender->currentPart = c.part;
        c.sender->currentTableColumn = c.column;
        c.sender->currentTableRow = c.row;
        QVariantList params{ObjectArg(c.sender), QString()};
        script->Call(QStringLiteral("P"), params);
        EXPECT_EQ(params[1], QVariant(QString::fromLatin1(c.text)));
        // The handler is told the class on which the property was registered, not the class of the
        // sender; this holds for richTable too.
        EXPECT_EQ(FakeTableModule::lastClassType, &FakeTable::staticMetaObject);
        // The row is the last property in the expression, so its name is the last one seen. It
        // arrives in upper case whatever the script wrote.
        EXPECT_EQ(FakeTableModule::lastPropName, QStringLiteral("CURRENTTABLEROW"));
    }
    // The shared base class is registered, but the properties are not on it.
    QVariantList params{ObjectArg(&customTable), QString()};
    EXPECT_EQ(ExpectScriptError([&] { script->Call(QStringLiteral("P"), params); }).Message(),
              QStringLiteral("Ошибка в процедуре P, строка 3: неизвестный идентификатор "
                             "'currenttablepart' у объекта класса FakeCustomTable"));
}

// Checks the constants twice: unknown to an engine created without the registration, known to one
// created after it.
TEST_F(ScriptRegistration, EnumerationsOfModulesAndRegisteredClassesAreKnown)
{
    {
        // This engine must be created before the registration below, or the names would already be
        // known to it.
        auto plain = CreatePascalScript(context);
        EXPECT_THROW(plain->Evaluate(QStringLiteral("rdHorizontal")), EScriptError);
        EXPECT_THROW(plain->Evaluate(QStringLiteral("fmSecond")), EScriptError);
    }
    FakeModuleRegistration registration;
    auto script = CreatePascalScript(context);
    const struct {
        const char* name;
        int value;
    } constants[] = {{"rdVertical", 0}, {"rdHorizontal", 1}, {"cbLeft", 0}, {"cbBottom", 3},
                     {"fmFirst", 0}, {"fmSecond", 1}, {"fmThird", 2}, {"bsDiagCross", 7}};
    // Evaluate works here before anything has been compiled. A constant evaluates to its ordinal,
    // so rdHorizontal gives 1.
    for (const auto& c : constants)
        EXPECT_EQ(script->Evaluate(QString::fromLatin1(c.name)), QVariant(c.value)) << c.name;
    script->Compile(QStringLiteral(
        "procedure P(Sender: TfrxTableView; PageIndex: Integer; var Direction: TTableRepeatDirection;\n"
        "  var DefaultPageColumnCount, DefaultPageRowCount: Integer);\n"
        "begin\n  if Direction = rdVertical then Direction := rdHorizontal;\n"
        "  DefaultPageColumnCount := 3; DefaultPageRowCount := DefaultPageRowCount * 2;\nend;\nbegin end."));
    // Direction goes in as the byte 0 (rdVertical) and comes back as 1. The column count 1 is
    // overwritten with 3, and the row count is read and doubled from 4 to 8.
    QVariantList params{ObjectArg(&table), 0, QVariant::fromValue(uchar(0)), 1, 4};
    script->Call(QStringLiteral("P"), params);
    EXPECT_EQ(params[2], QVariant::fromValue(uchar(1)));
    EXPECT_EQ(params[3], QVariant(3));
    EXPECT_EQ(params[4], QVariant(8));
}

// A script that makes the host recompile it while it runs gets an error
// instead of pulling its own code away.
class RecompilingObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ScriptText READ ScriptText WRITE SetScriptText)
public:
    // Not owned. It must be set before a script writes ScriptText, because the setter uses it
    // unchecked.
    IReportScript* script = nullptr;
    QString ScriptText() const { return {}; }
    // Calls back into the engine whose statement is making this very assignment.
    void SetScriptText(const QString& text) { script->Compile(text); }
};

// The chain is Call, then the property setter, then Compile on the same engine. The refusal has to
// travel back through the setter and leave Call as a script error.
TEST(ScriptReentry, RecompilingWhileRunningIsRefused)
{
    FakeContext context;
    RecompilingObject report;
    context.objects.insert(QStringLiteral("Report"), &report);
    auto script = CreatePascalScript(context);
    // The context needs the object and the object needs the engine, so this link is filled in once
    // the engine exists.
    report.script = script.get();
    script->Compile(QStringLiteral("procedure P;\nbegin\n  Report.ScriptText := 'begin end.';\nend;\nbegin end."));
    QVariantList none;
    EXPECT_EQ(ExpectScriptError([&] { script->Call(QStringLiteral("P"), none); }).Message(),
              QStringLiteral("Ошибка в процедуре P, строка 3: сценарий нельзя заменить, пока он выполняется"));
    EXPECT_TRUE(script->HasProcedure(QStringLiteral("P"))); // the program is intact
}

} // namespace

#include "BindingTest.moc"
