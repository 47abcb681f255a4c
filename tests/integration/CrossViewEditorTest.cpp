/*
 * Drives the cross view's editor dialog with simulated keys and clicks and checks what its widgets
 * then show. Two tests build the dialog directly over a cross view, type or pick field lists into
 * its line edits, and compare the preview, flattened to strings, with the expected layout. Another
 * goes through the component editor registry: its dialog is modal, so a timer callback operates it
 * while the editing call waits, and the component may change on OK but not on Cancel.
 */
#include "../rich/RichTableTestSupport.h"
#include "crosstab/CrossView.h"
#include "integration/CrossViewEditor.h"
#include "integration/TableRegistration.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// The preview as lines of texts, "^" for positions a span covers.
QStringList PreviewLines(const QTableWidget& table)
{
    QStringList lines;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList line;
        for (int column = 0; column < table.columnCount(); ++column) {
            const QTableWidgetItem* item = table.item(row, column);
            // A position counts as covered when it has no item, so an item missing from an
            // uncovered position would read as "^" too.
            QString text = item ? item->text() : QStringLiteral("^");
            // The suffix is columns by rows: "Area 1[1x2]" is one column wide and two rows high,
            // "Итого[2x1]" the other way round.
            if (item && (table.rowSpan(row, column) > 1 || table.columnSpan(row, column) > 1))
                text += QStringLiteral("[%1x%2]").arg(table.columnSpan(row, column)).arg(table.rowSpan(row, column));
            line << text;
        }
        lines << line.join(u'|');
    }
    return lines;
}

void Retype(QLineEdit* edit, const QString& text)
{
    // Deleting the selection with a key of its own lets an empty text clear the field, as
    // keyClicks then sends nothing. The text arrives key by key, so the dialog also meets
    // unfinished lists such as "Size:m" on the way.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

TEST(CrossViewEditorTest, ThePreviewFollowsTheFieldsAndWrongListsAreRefused)
{
    TfrxCrossView cross;
    cross.SetCellFields(QStringLiteral("Size:sum"));
    TfmCrossViewEditor dialog(cross);
    Retype(dialog.edRowFields, QStringLiteral("Area; Kind"));
    Retype(dialog.edColumnFields, QStringLiteral("Year"));
    // The preview shows two sample values per field: 2 areas by 2 kinds make four rows with a 1
    // under each year. A row therefore totals 2, a year 4 and the whole table 8.
    EXPECT_EQ(PreviewLines(*dialog.tvPreview),
              (QStringList{QStringLiteral("Area|Kind|Year 1|Year 2|Итого"),
                           QStringLiteral("Area 1[1x2]|Kind 1|1|1|2"), QStringLiteral("^|Kind 2|1|1|2"),
                           QStringLiteral("Area 2[1x2]|Kind 1|1|1|2"), QStringLiteral("^|Kind 2|1|1|2"),
                           QStringLiteral("Итого[2x1]|^|4|4|8")}));
    // Clicked near the left edge, on the box itself: the middle of a wide check box can lie past
    // its label, where Qt ignores the click.
    QTest::mouseClick(dialog.cbTotalColumn, Qt::LeftButton, {}, QPoint(4, dialog.cbTotalColumn->height() / 2));
    EXPECT_FALSE(dialog.cbTotalColumn->isChecked());
    EXPECT_EQ(PreviewLines(*dialog.tvPreview).first(), QStringLiteral("Area|Kind|Year 1|Year 2"));

    // A refused list must both name the wrong word and disable OK; the valid list typed next has
    // to undo both.
    Retype(dialog.edCellFields, QStringLiteral("Size:median"));
    EXPECT_TRUE(dialog.lbError->text().contains(u"median")) << dialog.lbError->text().toStdString();
    EXPECT_FALSE(dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    Retype(dialog.edCellFields, QStringLiteral("Size:max"));
    EXPECT_TRUE(dialog.lbError->text().isEmpty());
    EXPECT_TRUE(dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled());
}

// Picks Field in a field choice with the keyboard and clicks Add.
void Choose(QComboBox* choice, QPushButton* add, const QString& field)
{
    QTest::keyClick(choice, Qt::Key_Home);
    // The step limit ends the search when the field is not in the list; the assertion after it
    // then fails instead of the loop running on.
    for (int step = 0; step < choice->count() && choice->currentText() != field; ++step)
        QTest::keyClick(choice, Qt::Key_Down);
    ASSERT_EQ(choice->currentText(), field);
    QTest::mouseClick(add, Qt::LeftButton);
}

TEST(CrossViewEditorTest, FieldsArePickedFromTheDataSetsFieldList)
{
    TTextRecords fish(QStringLiteral("CrossPickFish"),
                      {QStringLiteral("Category"), QStringLiteral("Length (cm)"), QStringLiteral("Weight")}, {});
    TfrxCrossView cross;
    cross.SetDataSet(&fish);
    const struct {
        const char* name;
        // Pointers to members, because each case builds a dialog of its own and the widgets do not
        // exist yet when this table is made.
        QComboBox* TfmCrossViewEditor::*choice;
        QPushButton* TfmCrossViewEditor::*add;
        QLineEdit* TfmCrossViewEditor::*edit;
        const char* typed;
        const char* field;
        int aggregate; // in cbCellAggregate, for cell fields
        const char* expected;
    } cases[] = {
        {"row into empty", &TfmCrossViewEditor::cbRowField, &TfmCrossViewEditor::btAddRowField, &TfmCrossViewEditor::edRowFields, "", "Category", 0,
         "Category"},
        {"column after typed", &TfmCrossViewEditor::cbColumnField, &TfmCrossViewEditor::btAddColumnField,
         &TfmCrossViewEditor::edColumnFields,
         "Weight:desc", "Length (cm)", 0, "Weight:desc; Length (cm)"},
        {"after a trailing separator", &TfmCrossViewEditor::cbRowField, &TfmCrossViewEditor::btAddRowField, &TfmCrossViewEditor::edRowFields,
         "Weight;", "Category", 0, "Weight; Category"},
        {"cell with its aggregate", &TfmCrossViewEditor::cbCellField, &TfmCrossViewEditor::btAddCellField,
         &TfmCrossViewEditor::edCellFields,
         "Length (cm):count", "Weight", 4, "Length (cm):count; Weight:avg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfmCrossViewEditor dialog(cross);
        EXPECT_EQ(dialog.cbRowField->count(), 3);
        Retype(dialog.*c.edit, QString::fromUtf8(c.typed));
        // Set before Add is clicked, since the click writes the chosen aggregate into the list:
        // index 4 turns Weight into "Weight:avg".
        dialog.cbCellAggregate->setCurrentIndex(c.aggregate);
        Choose(dialog.*c.choice, dialog.*c.add, QString::fromUtf8(c.field));
        EXPECT_EQ((dialog.*c.edit)->text(), QString::fromUtf8(c.expected));
    }
    // The preview follows a picked list as it follows a typed one.
    TfmCrossViewEditor dialog(cross);
    Choose(dialog.cbRowField, dialog.btAddRowField, QStringLiteral("Category"));
    Choose(dialog.cbColumnField, dialog.btAddColumnField, QStringLiteral("Weight"));
    dialog.cbCellAggregate->setCurrentIndex(1);
    Choose(dialog.cbCellField, dialog.btAddCellField, QStringLiteral("Weight"));
    EXPECT_EQ(dialog.edCellFields->text(), QStringLiteral("Weight:count"));
    EXPECT_EQ(PreviewLines(*dialog.tvPreview).first(), QStringLiteral("Category|Weight 1|Weight 2|Итого"));

    // Without a data set there is nothing to choose from; typing still works.
    TfrxCrossView alone;
    TfmCrossViewEditor typed(alone);
    // The dialog is not shown here, so isVisible would be false for its children anyway; isHidden
    // tells those hidden on purpose.
    for (QWidget* choice : std::initializer_list<QWidget*>{typed.cbRowField, typed.cbColumnField, typed.cbCellField,
                                                           typed.cbCellAggregate, typed.btAddRowField,
                                                           typed.btAddColumnField, typed.btAddCellField})
        EXPECT_TRUE(choice->isHidden());
}

TEST(CrossViewEditorTest, TheComponentEditorWritesBackWhatTheDialogSaysOnlyOnOk)
{
    InitializeTableObjects();
    TfrxCrossView cross;
    cross.SetRowFields(QStringLiteral("Category"));
    cross.SetCellFields(QStringLiteral("Length:count"));
    auto editor = TfrxComponentEditorRegistry::CreateEditor(&cross);
    ASSERT_NE(dynamic_cast<TfrxCrossViewEditor*>(editor.get()), nullptr);

    const struct {
        const char* name;
        bool ok;
        bool changed;
    } cases[] = {{"cancel", false, false}, {"ok", true, true}};
    // Both cases edit the same cross view, so cancel has to come first: it expects the column
    // fields still empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before EditComponent, which blocks in the dialog's own event loop; the callback
        // runs inside that loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfmCrossViewEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            Retype(dialog->edColumnFields, QStringLiteral("Length:desc:50"));
            dialog->cbPageOrder->setCurrentIndex(1);
            QTest::mouseClick(dialog->buttons->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
        EXPECT_EQ(editor->EditComponent(), c.changed);
        EXPECT_EQ(cross.ColumnFields(), c.changed ? QStringLiteral("Length:desc:50") : QString());
        EXPECT_EQ(cross.PageOrder(), c.changed ? poAcrossThenDown : poDownThenAcross);
    }
    FinalizeTableObjects();
}

} // namespace
