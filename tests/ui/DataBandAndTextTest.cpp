// A new data band asks for its data set; a memo's text is edited with the
// data sets' fields and the engine variables at hand, from the inspector or
// by a double click on the memo.

#include "../engine/EngineTestSupport.h"
#include "UiTestSupport.h"
#include "host/core/Memo.h"
#include "host/core/ReportFile.h"
#include "host/core/ReportVariable.h"
#include "host/ui/DataTree.h"
#include "host/ui/ExpressionEditor.h"
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Adds a one-row Fish data set to the designer fixture's report. The set is registered by address,
// so a test can compare a band's resolved data set with &fish itself and not only by name.
class DataFixture : public DesignerFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as the next two lines use its report and designer.
        DesignerFixture::SetUp();
        report->AddDataSet(&fish);
        // Fish joins the report after the base set-up has run, so the tree is given the report
        // again and lists it.
        designer->DataTree()->SetReport(report.get());
    }
    TMemoryDataSet fish{QStringLiteral("Fish"), {"Common_Name", "Length (cm)"}, {{"Angelfish", 30}}};
};

// Finds a field's item by the text in column 0, first the data set among the top-level items, then
// the field among its children. Returns null if either is absent, so callers must check before
// using the item.
QTreeWidgetItem* FieldItem(TDataTree* tree, const QString& dataSet, const QString& field)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* set = tree->topLevelItem(i);
        if (set->text(0) != dataSet)
            continue;
        // A closed data set gets its field items only on expansion; without this the child loop
        // could find nothing.
        set->setExpanded(true);
        for (int k = 0; k < set->childCount(); ++k)
            if (set->child(k)->text(0) == field)
                return set->child(k);
    }
    return nullptr;
}

} // namespace

TEST_F(DataFixture, ANewDataBandAsksForItsDataSet)
{
    // The scripted reply to the data set question has three forms: a name picks that set, an empty
    // string picks none, and a reset optional cancels.
    designer->dataSetAnswer = QStringLiteral("Fish");
    const int steps = UndoSteps(designer->History());
    auto* data = qobject_cast<TfrxDataBand*>(designer->InsertBand(&TfrxMasterData::staticMetaObject));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(designer->dataSetQuestions, 1);
    EXPECT_TRUE(designer->offeredDataSets.contains(QStringLiteral("Fish")));
    EXPECT_EQ(data->DataSetName(), QStringLiteral("Fish"));
    // The chosen name must also be resolved to the registered object, hence the comparison by
    // address.
    EXPECT_EQ(data->DataSet(), &fish);
    EXPECT_EQ(UndoSteps(designer->History()), steps + 1) << "the band with its data set is one step";

    // Cancelled: no band.  None chosen: a band printed RowCount times.
    const qsizetype bands = page->Bands().size();
    designer->dataSetAnswer.reset();
    EXPECT_EQ(designer->InsertBand(&TfrxMasterData::staticMetaObject), nullptr);
    EXPECT_EQ(page->Bands().size(), bands);
    // An empty string is still an answer, unlike the reset above, so this time the band is
    // created.
    designer->dataSetAnswer = QString();
    data = qobject_cast<TfrxDataBand*>(designer->InsertBand(&TfrxMasterData::staticMetaObject));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->DataSetName().isEmpty());

    // Other bands ask nothing.
    designer->InsertBand(&TfrxPageHeader::staticMetaObject);
    // The three questions are the chosen, the cancelled and the empty one; the page header added
    // none.
    EXPECT_EQ(designer->dataSetQuestions, 3);
}

// The report's variables are listed under the data sets and edited there;
// every edit is one step of the designer's undo and is saved with the report.
TEST_F(DataFixture, ReportVariablesAreEditedInTheDataTree)
{
    TDataTree* tree = designer->DataTree();
    // Looks the variables item up on each call, so no item pointer is held across edits. A missing
    // item gives an empty list, the same as an item without children.
    auto texts = [tree] {
        QStringList result;
        QTreeWidgetItem* list = tree->VariablesItem();
        for (int i = 0; list && i < list->childCount(); ++i)
            result.append(list->child(i)->text(0));
        return result;
    };
    // Asserted first because texts() would also be empty if the item did not exist.
    ASSERT_NE(tree->VariablesItem(), nullptr);
    EXPECT_EQ(tree->VariablesItem()->text(0), QStringLiteral("Переменные"));
    EXPECT_TRUE(texts().isEmpty());

    tree->AddVariable(QStringLiteral("Region"), QStringLiteral("Север"));
    tree->AddVariable(QStringLiteral("Year"), QStringLiteral("2024"));
    EXPECT_EQ(texts(), QStringList({"Region = Север", "Year = 2024"}));
    EXPECT_TRUE(designer->Modified());
    // The lower-case name must find Region: the lookup ignores case, and the variable keeps its
    // own spelling.
    tree->SetVariableValue(QStringLiteral("region"), QStringLiteral("Юг"));
    tree->RenameVariable(QStringLiteral("Year"), QStringLiteral("FirstYear"));
    EXPECT_EQ(texts(), QStringList({"Region = Юг", "FirstYear = 2024"}));
    // The renamed variable keeps its place as the second child, and its item leads back to the
    // report's own object.
    EXPECT_EQ(tree->VariableAt(tree->VariablesItem()->child(1)), report->FindVariable(QStringLiteral("FirstYear")));

    // Names a variable cannot have, each refused without a change.
    for (const char* name : {"", "Two words", "Plain1", "Region", "1=1"})
        EXPECT_THROW(tree->AddVariable(QString::fromUtf8(name), QString()), Exception) << name;
    // Renaming obeys the same rule as adding: Container1 is already the name of an object in the
    // report.
    EXPECT_THROW(tree->RenameVariable(QStringLiteral("Region"), QStringLiteral("Container1")), Exception);
    EXPECT_EQ(texts(), QStringList({"Region = Юг", "FirstYear = 2024"}));

    // Stored with the report.
    TfrxReport loaded;
    // Loading into a second report shows that the value comes from the XML and not from the live
    // variable.
    LoadReportFromXml(loaded, SaveReportToXml(*report));
    ASSERT_NE(loaded.FindVariable(QStringLiteral("Region")), nullptr);
    EXPECT_EQ(loaded.FindVariable(QStringLiteral("Region"))->Value(), QStringLiteral("Юг"));

    tree->RemoveVariable(QStringLiteral("FirstYear"));
    EXPECT_EQ(texts(), QStringList({"Region = Юг"}));
    // One undo takes back just the removal, and the variable returns to its old place in the list.
    designer->Undo();
    EXPECT_EQ(texts(), QStringList({"Region = Юг", "FirstYear = 2024"}));
}

// The report's variables are offered after the engine's, inserted by name;
// the editor's field tree does not list them again for editing.
TEST(ExpressionEditor, TheReportsVariablesAreOfferedToo)
{
    TfrxReport report;
    report.SetVariable(QStringLiteral("Region"), QStringLiteral("Юг"));
    TExpressionEditor editor(QStringLiteral("Регион: "), &report);
    // Three engine variables come first, so the report's single variable makes four and sits at
    // index 3.
    ASSERT_EQ(editor.VariableList()->count(), 4);
    EXPECT_EQ(editor.VariableList()->item(3)->text(), QStringLiteral("Region"));
    editor.Editor()->moveCursor(QTextCursor::End);
    Q_EMIT editor.VariableList()->itemDoubleClicked(editor.VariableList()->item(3));
    EXPECT_EQ(editor.Text(), QStringLiteral("Регион: [Region]"));
    EXPECT_EQ(editor.Fields()->VariablesItem(), nullptr);
}

TEST(ExpressionEditor, FieldsAndVariablesGoInBracketsAtTheCursor)
{
    TfrxReport report;
    TMemoryDataSet fish(QStringLiteral("Fish"), {"Common_Name", "Length (cm)"}, {});
    report.AddDataSet(&fish);
    TExpressionEditor editor(QStringLiteral("Длина:  см"), &report);
    QTextCursor cursor = editor.Editor()->textCursor();
    // Position 7 lies between the two spaces: the word and its colon take 0 to 5, the first space
    // 6. The inserted text therefore keeps a space on either side.
    cursor.setPosition(7);
    editor.Editor()->setTextCursor(cursor);

    QTreeWidgetItem* length = FieldItem(editor.Fields(), QStringLiteral("Fish"), QStringLiteral("Length (cm)"));
    ASSERT_NE(length, nullptr);
    editor.Fields()->setCurrentItem(length);
    editor.InsertButton()->click();
    // A field goes in as a reference in angle brackets with its name quoted, all inside the square
    // brackets of an expression.
    EXPECT_EQ(editor.Text(), QStringLiteral("Длина: [<Fish.\"Length (cm)\">] см"));

    // The order matters here, since item 2 is taken as Line# just below.
    EXPECT_EQ(TExpressionEditor::Variables(),
              (QStringList{QStringLiteral("Page#"), QStringLiteral("TotalPages#"), QStringLiteral("Line#")}));
    editor.Editor()->moveCursor(QTextCursor::End);
    QListWidgetItem* line = editor.VariableList()->item(2);
    Q_EMIT editor.VariableList()->itemDoubleClicked(line);
    // A variable gets the square brackets only, without the angle brackets and quotes of a field.
    EXPECT_EQ(editor.Text(), QStringLiteral("Длина: [<Fish.\"Length (cm)\">] см[Line#]"));

    // A data set's own entry inserts nothing.
    editor.Fields()->setCurrentItem(length->parent());
    editor.InsertButton()->click();
    EXPECT_EQ(editor.Text(), QStringLiteral("Длина: [<Fish.\"Length (cm)\">] см[Line#]"));
}

TEST_F(DataFixture, AMemosTextOpensInTheEditorFromTheInspectorAndByDoubleClick)
{
    auto* memo = new TfrxMemoView(band);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetBounds(20, 120, 150, 20);
    memo->SetText(QStringLiteral("Рыба: "));
    // The memo is built directly and not inserted through the designer, so the test sets its
    // designing flag itself.
    memo->SetDesigning(true);
    // Records the new memo as a step of its own, so that the steps counted below are text edits
    // alone.
    designer->RecordEdit();
    ws->SetSelection({memo});

    int opened = 0;
    // Plays the user inside the modal editor: adds the field at the end of the text and accepts. A
    // failed assertion in here leaves only the lambda, so the count in opened is checked outside
    // as well.
    auto answer = [&] {
        auto* editor = qobject_cast<TExpressionEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        ++opened;
        editor->Editor()->moveCursor(QTextCursor::End);
        editor->Fields()->setCurrentItem(FieldItem(editor->Fields(), QStringLiteral("Fish"), QStringLiteral("Common_Name")));
        editor->InsertButton()->click();
        editor->accept();
    };
    const int steps = UndoSteps(designer->History());
    // Must be queued before the click: the click does not return until the dialog closes, and the
    // timer fires in the dialog's own event loop.
    QTimer::singleShot(0, answer);
    designer->Inspector()->EditorFor(QStringLiteral("Text"))->findChild<QToolButton*>()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(memo->Text(), QStringLiteral("Рыба: [<Fish.\"Common_Name\">]"));
    EXPECT_EQ(UndoSteps(designer->History()), steps + 1);

    QTimer::singleShot(0, answer);
    // The point 40, 125 is inside the memo, which spans 20 to 170 across and 120 to 140 down.
    QTest::mouseDClick(ws, Qt::LeftButton, {}, At(40, 125));
    EXPECT_EQ(opened, 2);
    // The editor opened with the memo's present text, so the second reference follows the first.
    EXPECT_EQ(memo->Text(), QStringLiteral("Рыба: [<Fish.\"Common_Name\">][<Fish.\"Common_Name\">]"));
    EXPECT_EQ(UndoSteps(designer->History()), steps + 2);
}
