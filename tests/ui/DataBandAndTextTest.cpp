// A new data band asks for its data set; a memo's text is edited with the
// data sets' fields and the engine variables at hand, from the inspector or
// by a double click on the memo.

#include "../engine/EngineTestSupport.h"
#include "UiTestSupport.h"
#include "host/core/Memo.h"
#include "host/ui/DataTree.h"
#include "host/ui/ExpressionEditor.h"
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Puts a one-row data set named Fish into the fixture's report, so band and memo tests have a set
// to choose and fields to insert.
class DataFixture : public DesignerFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the lines below use the report and the designer it
        // provides.
        DesignerFixture::SetUp();
        report->AddDataSet(&fish);
        designer->DataTree()->SetReport(report.get());
    }
    // One of the field names has a space and parentheses, which shows that a name is carried
    // whole, between quotes, into an inserted expression.
    TMemoryDataSet fish{QStringLiteral("Fish"), {"Common_Name", "Length (cm)"}, {{"Angelfish", 30}}};
};

// Gives the tree item of a field inside the named data set, or null when the set or the field is
// not there, so callers can assert on it.
QTreeWidgetItem* FieldItem(TDataTree* tree, const QString& dataSet, const QString& field)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* set = tree->topLevelItem(i);
        if (set->text(0) != dataSet)
            continue;
        // Expanding comes before the children are counted, since a set's fields may be filled in
        // only when its item is opened.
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
    // The reply given to the designer's question: a name picks that set, no value at all is a
    // cancel, and an empty string means a band without a data set.
    designer->dataSetAnswer = QStringLiteral("Fish");
    const int steps = UndoSteps(designer->History());
    auto* data = qobject_cast<TfrxDataBand*>(designer->InsertBand(&TfrxMasterData::staticMetaObject));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(designer->dataSetQuestions, 1);
    EXPECT_TRUE(designer->offeredDataSets.contains(QStringLiteral("Fish")));
    EXPECT_EQ(data->DataSetName(), QStringLiteral("Fish"));
    // The name alone would not prove the link, so the band must also point at the fixture's own
    // object.
    EXPECT_EQ(data->DataSet(), &fish);
    EXPECT_EQ(UndoSteps(designer->History()), steps + 1) << "the band with its data set is one step";

    // Cancelled: no band.  None chosen: a band printed RowCount times.
    const qsizetype bands = page->Bands().size();
    designer->dataSetAnswer.reset();
    EXPECT_EQ(designer->InsertBand(&TfrxMasterData::staticMetaObject), nullptr);
    EXPECT_EQ(page->Bands().size(), bands);
    designer->dataSetAnswer = QString();
    data = qobject_cast<TfrxDataBand*>(designer->InsertBand(&TfrxMasterData::staticMetaObject));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->DataSetName().isEmpty());

    // Other bands ask nothing.
    designer->InsertBand(&TfrxPageHeader::staticMetaObject);
    // Three data bands asked (named, cancelled, none chosen); the page header leaves the count at
    // 3.
    EXPECT_EQ(designer->dataSetQuestions, 3);
}

TEST(ExpressionEditor, FieldsAndVariablesGoInBracketsAtTheCursor)
{
    TfrxReport report;
    TMemoryDataSet fish(QStringLiteral("Fish"), {"Common_Name", "Length (cm)"}, {});
    report.AddDataSet(&fish);
    TExpressionEditor editor(QStringLiteral("Длина:  см"), &report);
    QTextCursor cursor = editor.Editor()->textCursor();
    // Position 7 lies between the two spaces: five letters, the colon and one space come before
    // it, so the field lands with a space on both sides.
    cursor.setPosition(7);
    editor.Editor()->setTextCursor(cursor);

    QTreeWidgetItem* length = FieldItem(editor.Fields(), QStringLiteral("Fish"), QStringLiteral("Length (cm)"));
    ASSERT_NE(length, nullptr);
    editor.Fields()->setCurrentItem(length);
    editor.InsertButton()->click();
    EXPECT_EQ(editor.Text(), QStringLiteral("Длина: [<Fish.\"Length (cm)\">] см"));

    EXPECT_EQ(TExpressionEditor::Variables(),
              (QStringList{QStringLiteral("Page#"), QStringLiteral("TotalPages#"), QStringLiteral("Line#")}));
    editor.Editor()->moveCursor(QTextCursor::End);
    QListWidgetItem* line = editor.VariableList()->item(2);
    // The signal is emitted directly, so no mouse event is needed. Item 2 is Line#, by the order
    // checked above, and a variable gets square brackets without the angle ones a field has.
    Q_EMIT editor.VariableList()->itemDoubleClicked(line);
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
    memo->SetDesigning(true);
    // Recording the memo here keeps its creation out of the step counts that follow.
    designer->RecordEdit();
    ws->SetSelection({memo});

    int opened = 0;
    // Plays the user inside the modal editor. A failed assertion leaves just this lambda, so the
    // count of openings goes up after it and is checked by the test itself.
    auto answer = [&] {
        auto* editor = qobject_cast<TExpressionEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        ++opened;
        editor->Editor()->moveCursor(QTextCursor::End);
        editor->Fields()->setCurrentItem(FieldItem(editor->Fields(), QStringLiteral("Fish"), QStringLiteral("Common_Name")));
        editor->InsertButton()->click();
        // Accepting closes the dialog, which lets the click that opened it return.
        editor->accept();
    };
    const int steps = UndoSteps(designer->History());
    // The timer is set before the click, because the click does not return while the dialog is
    // open; the timer fires in the dialog's own event loop.
    QTimer::singleShot(0, answer);
    designer->Inspector()->EditorFor(QStringLiteral("Text"))->findChild<QToolButton*>()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(memo->Text(), QStringLiteral("Рыба: [<Fish.\"Common_Name\">]"));
    EXPECT_EQ(UndoSteps(designer->History()), steps + 1);

    QTimer::singleShot(0, answer);
    // The point 40, 125 is inside the memo, which covers 20 to 170 across and 120 to 140 down.
    QTest::mouseDClick(ws, Qt::LeftButton, {}, At(40, 125));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(memo->Text(), QStringLiteral("Рыба: [<Fish.\"Common_Name\">][<Fish.\"Common_Name\">]"));
    EXPECT_EQ(UndoSteps(designer->History()), steps + 2);
}
