// The editor window driven as a user drives it: clicks on the grid, the
// property controls, the commands and their keys, undo and redo.

#include "EditorFixture.h"
#include "host/ui/ColorSelector.h"
#include "host/ui/FontBoxes.h"
#include "host/ui/LineStyleSelector.h"
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUndoStack>

namespace {

// Selecting the old text first makes the typed text replace it instead of adding to it. Return
// confirms the entry. The box must be editable, since otherwise it has no line edit.
void ChooseInBox(QComboBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

} // namespace

TEST_F(EditorWindow, AFontSizeGoesToEverySelectedCellWhileTheControlsShowTheFirst)
{
    // The formatting is set on the grid's cell before the click, because the controls read the
    // cell when it becomes selected.
    GridCell(0, 0)->FontName = QStringLiteral("Arial");
    GridCell(0, 0)->FontSize = 8;
    GridCell(0, 0)->FontStyles = fsBold;
    Click(*grid, CellCentre(*grid, 0, 0));
    // Control adds a cell to the selection without moving the anchor, so the controls go on
    // showing (0,0). The cells between the two, such as (1,1), stay unselected.
    Click(*grid, CellCentre(*grid, 2, 1), Qt::ControlModifier);
    ASSERT_EQ(grid->SelectedCells().Count(), 2);
    EXPECT_EQ(editor->mmCellText->toPlainText(), QStringLiteral("0,0"));
    EXPECT_EQ(editor->FontSizeCB->currentText(), QStringLiteral("8"));
    EXPECT_TRUE(editor->BoldB->isChecked());

    ChooseInBox(editor->FontSizeCB, QStringLiteral("12"));
    EXPECT_EQ(GridCell(0, 0)->FontSize, 12);
    EXPECT_EQ(GridCell(2, 1)->FontSize, 12);
    // 0 is the size of a cell that was given none; the unselected cell between the two must keep
    // it.
    EXPECT_EQ(GridCell(1, 1)->FontSize, 0);
    // One click on a style button sets it in both, and clears it in both.
    QTest::mouseClick(editor->ItalicB, Qt::LeftButton);
    EXPECT_TRUE(GridCell(0, 0)->FontStyles.testFlag(fsItalic));
    EXPECT_TRUE(GridCell(2, 1)->FontStyles.testFlag(fsItalic));
    QTest::mouseClick(editor->TextAlignCenterB, Qt::LeftButton);
    EXPECT_EQ(GridCell(0, 0)->HAlign, haCenter);
    EXPECT_EQ(GridCell(2, 1)->HAlign, haCenter);
    // A margin typed and confirmed, and one step of the up-down buttons.
    editor->edLeftMargin->selectAll();
    QTest::keyClicks(editor->edLeftMargin, QStringLiteral("7"));
    QTest::keyClick(editor->edLeftMargin, Qt::Key_Return);
    // Checked on the second cell, whose value the field was not showing, to prove that the margin
    // went to the whole selection.
    EXPECT_EQ(GridCell(2, 1)->TextMargins()->Left, 7);
    // The button steps from the value just confirmed, 7 to 8, and the result again goes to both
    // cells.
    QTest::mouseClick(editor->udLeftMargin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(GridCell(0, 0)->TextMargins()->Left, 8);
    EXPECT_EQ(GridCell(2, 1)->TextMargins()->Left, 8);
    // The report object is untouched until the window saves.
    EXPECT_EQ(table.GetCell(0, 0)->FontSize, 0);
}

TEST_F(EditorWindow, ControlsFollowTheSelectionAndAreDisabledWithoutOne)
{
    // The three alignment buttons cover left, centre and right. Block alignment has none among
    // them, so all three must be up, and none may stay down from an earlier state.
    GridCell(1, 0)->HAlign = haBlock;
    GridCell(1, 0)->VAlign = vaBottom;
    GridCell(1, 0)->AutoMerge = true;
    Click(*grid, CellCentre(*grid, 1, 0));
    EXPECT_FALSE(editor->TextAlignLeftB->isChecked());
    EXPECT_FALSE(editor->TextAlignCenterB->isChecked());
    EXPECT_FALSE(editor->TextAlignRightB->isChecked());
    EXPECT_TRUE(editor->TextAlignBottomB->isChecked());
    EXPECT_TRUE(editor->SetAutomergeAction->isChecked());
    EXPECT_FALSE(editor->SetExpandableAction->isChecked());
    // With a cell but no line segment selected, the column commands work and the line width does
    // not.
    EXPECT_TRUE(editor->InsertColumnAction->isEnabled());
    EXPECT_FALSE(editor->edLineWidth->isEnabled());

    Key(Qt::Key_Escape);
    EXPECT_EQ(grid->SelectedCells().Count(), 0);
    for (QWidget* w : std::initializer_list<QWidget*>{editor->mmCellText, editor->FontSizeCB, editor->BoldB,
                                                      editor->edLeftMargin, editor->udLeftMargin})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The two colour buttons differ from the other controls and stay usable with nothing selected;
    // the next test opens the fill colour in that state.
    EXPECT_TRUE(editor->FontColorB->isEnabled());
    EXPECT_TRUE(editor->FillColorB->isEnabled());
    EXPECT_FALSE(editor->InsertColumnAction->isEnabled());
    EXPECT_FALSE(editor->SetAutomergeAction->isEnabled());

    // A segment: its width, double and visible flags.
    TRichTableViewBorder* border = grid->CellManager().FindBorder(1, 1, true);
    // Changed before the segment is selected, so that the controls have values other than the
    // defaults to show.
    border->SetWidth(3);
    border->SetDouble(true);
    Click(*grid, OnVerticalLine(*grid, 1, 1));
    // Compares the object itself: the click has to select the very segment changed above, or the
    // checks that follow would read a different line.
    ASSERT_EQ(grid->SelectedBorders().First(), border);
    EXPECT_EQ(editor->edLineWidth->text(), QStringLiteral("3"));
    EXPECT_TRUE(editor->DoubleLineB->isChecked());
    EXPECT_TRUE(editor->VisibleLineB->isChecked());
    // The button is down at this point, so one click turns the line off.
    QTest::mouseClick(editor->VisibleLineB, Qt::LeftButton);
    EXPECT_FALSE(border->Visible());
}

TEST_F(EditorWindow, TheSixthLineStyleClearsTheLinesAndAColourGoesToTheSegments)
{
    Click(*grid, OnVerticalLine(*grid, 1, 0));
    // One vertical and one horizontal segment, so that both kinds have to take each style and
    // colour.
    Click(*grid, OnHorizontalLine(*grid, 2, 1), Qt::ControlModifier);
    ASSERT_EQ(grid->SelectedBorders().Count(), 2);
    // Entries count from 0, so entry 5 is the sixth. A solid line comes between the two cleared
    // passes to show that a cleared line can be given a style again. The last pass has to end on
    // cleared, because the checks after saving expect it.
    const struct {
        int entry;
        TPenStyle style;
    } cases[] = {{1, psDash}, {4, psDashDotDot}, {5, psClear}, {0, psSolid}, {5, psClear}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        QTest::mouseClick(editor->LineStyleB, Qt::LeftButton);
        // Looked up again on each pass, so the test does not depend on the button keeping one
        // selector for its whole life.
        auto* selector = editor->LineStyleB->findChild<TLineStyleSelector*>();
        ASSERT_NE(selector, nullptr);
        ASSERT_TRUE(selector->isVisible());
        QTest::mouseClick(selector->Entry(c.entry), Qt::LeftButton);
        // Lets the popup finish closing before the button is clicked again.
        QApplication::processEvents();
        for (TRichTableViewBorder* border : grid->SelectedBorders().List())
            EXPECT_EQ(border->Style(), c.style);
    }
    // Line colour starts from the first segment's; the fill colour from white
    // without a cell.
    grid->SelectedBorders().First()->SetColor(clRed);
    QTest::mouseClick(editor->LineColorB, Qt::LeftButton);
    auto* colours = editor->LineColorB->findChild<TColorSelector*>();
    ASSERT_NE(colours, nullptr);
    // Only the first segment was made red, so this shows which of the two the selector starts
    // from.
    EXPECT_EQ(colours->Color(), clRed);
    QTest::mouseClick(colours->SwatchButton(clBlue), Qt::LeftButton);
    for (TRichTableViewBorder* border : grid->SelectedBorders().List())
        EXPECT_EQ(border->Color(), clBlue);
    QApplication::processEvents();
    QTest::mouseClick(editor->FillColorB, Qt::LeftButton);
    auto* fill = editor->FillColorB->findChild<TColorSelector*>();
    ASSERT_NE(fill, nullptr);
    // Two segments are selected here but no cell, so there is no fill to start from.
    EXPECT_EQ(fill->Color(), clWhite);
    fill->close();
    // No segment selected: the line colour starts from white.
    QApplication::processEvents();
    grid->ClearSelection();
    QTest::mouseClick(editor->LineColorB, Qt::LeftButton);
    auto* line = editor->LineColorB->findChild<TColorSelector*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Color(), clWhite);
    line->close();

    editor->SaveToView(table);
    // Both segments come through saving with the style from the last pass. The colour check below
    // shows that a cleared line still keeps the colour it was given.
    EXPECT_EQ(table.CellManager().FindBorder(1, 0, true)->Style(), psClear);
    EXPECT_EQ(table.CellManager().FindBorder(2, 1, false)->Style(), psClear);
    EXPECT_EQ(table.CellManager().FindBorder(2, 1, false)->Color(), clBlue);
}

TEST_F(EditorWindow, MergeAndUnmergeThroughTheCommands)
{
    // One cell: nothing to merge.
    Click(*grid, CellCentre(*grid, 0, 0));
    editor->MergeAction->trigger();
    EXPECT_FALSE(GridCell(0, 0)->Merged);
    // The refused merge keeps the cell selected, while a merge that takes place empties the
    // selection. The next step relies on this, adding a second cell to the one still selected.
    EXPECT_EQ(grid->SelectedCells().Count(), 1);
    // Two diagonal cells: their whole rectangle, the selection emptied.
    Click(*grid, CellCentre(*grid, 1, 1), Qt::ControlModifier);
    editor->MergeAction->trigger();
    TRichTableViewCell* merged = GridCell(1, 1);
    // Every position under a merged cell yields the same cell object, so comparing the pointers
    // shows that (0,0) and (1,1) are now one.
    EXPECT_EQ(merged, GridCell(0, 0));
    EXPECT_EQ(merged->NumberOfColumns, 2);
    EXPECT_EQ(merged->NumberOfRows, 2);
    EXPECT_EQ(grid->SelectedCells().Count(), 0);
    // With the selection emptied there is no cell to show, so the text box has to be disabled too.
    EXPECT_FALSE(editor->mmCellText->isEnabled());
    // A click anywhere in it selects it; unmerging gives four cells back.
    Click(*grid, CellCentre(*grid, 1, 0));
    ASSERT_EQ(grid->SelectedCell(), merged);
    editor->UnmergeAction->trigger();
    // Two separate objects again, each with a span of its own.
    EXPECT_NE(GridCell(0, 0), GridCell(1, 1));
    EXPECT_EQ(GridCell(1, 1)->NumberOfColumns, 1);
    EXPECT_EQ(grid->SelectedCells().Count(), 0);
}

TEST_F(EditorWindow, RowsAndColumnsAtTheAnchorAndTheFlagsOverTheRectangle)
{
    Click(*grid, CellCentre(*grid, 2, 1));
    // The new column goes in before the anchor's, so it takes index 2 and the old column 2 moves
    // to 3. It is 30 pixels wide whatever its neighbours measure.
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(grid->ColumnCount(), 4);
    EXPECT_DOUBLE_EQ(grid->CellManager().Columns().GetSize(2), 30);
    // Inserting keeps the selection, so the row command below needs no new click. Deleting,
    // further down, empties it.
    EXPECT_EQ(grid->SelectedCells().Count(), 1);
    Key(Qt::Key_Insert, Qt::AltModifier);
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_DOUBLE_EQ(grid->CellManager().Rows().GetSize(1), 30);
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(grid->ColumnCount(), 3);
    EXPECT_EQ(grid->SelectedCells().Count(), 0);
    // The row and column commands need an anchor cell, and the deletion has just taken it away.
    EXPECT_FALSE(editor->DeleteRowAction->isEnabled());

    // The flags go to every visible cell of the bounding rectangle.
    Click(*grid, CellCentre(*grid, 0, 0));
    Click(*grid, CellCentre(*grid, 2, 2), Qt::ControlModifier);
    // The grid now has 3 columns and 4 rows. Two selected corners, (0,0) and (2,2), span a
    // rectangle of 9 cells, and all of them take the flag although only two are selected.
    editor->SetExpandableAction->trigger();
    for (int c = 0; c <= 2; ++c)
        for (int r = 0; r <= 2; ++r)
            EXPECT_TRUE(GridCell(c, r)->Expandable) << c << "," << r;
    // Row 3 lies just below the rectangle, so it shows where the flag has to stop.
    EXPECT_FALSE(GridCell(0, 3)->Expandable);
    EXPECT_TRUE(editor->SetExpandableAction->isChecked());
    // The command works as a switch: triggered on cells that have the flag, it clears the flag
    // over the same rectangle.
    editor->SetExpandableAction->trigger();
    EXPECT_FALSE(GridCell(1, 1)->Expandable);
}

TEST_F(EditorWindow, UndoAndRedoTakeEachCommandAndPropertyChangeAsOneStep)
{
    // The stored forms are compared whole, so undo has to bring back every stored property and not
    // just the one a step changed.
    const QByteArray start = grid->StoredForm();
    Click(*grid, CellCentre(*grid, 0, 0));
    Click(*grid, CellCentre(*grid, 1, 1), Qt::ControlModifier);
    QTest::mouseClick(editor->BoldB, Qt::LeftButton);
    const QByteArray bold = grid->StoredForm();
    editor->MergeAction->trigger();
    const QByteArray merged = grid->StoredForm();
    // Each step must really alter the stored form; if it did not, the comparisons after undo would
    // hold without undo doing anything.
    ASSERT_NE(bold, start);
    ASSERT_NE(merged, bold);

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid->StoredForm(), bold);
    // The cells selected before the merge are selected again and shown.
    ASSERT_EQ(grid->SelectedCells().Count(), 2);
    EXPECT_EQ(grid->SelectedCell(), GridCell(0, 0));
    EXPECT_EQ(editor->mmCellText->toPlainText(), QStringLiteral("0,0"));
    EXPECT_TRUE(editor->BoldB->isChecked());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid->StoredForm(), start);
    // The button has to follow the undone state, although no click on the grid has refreshed it.
    EXPECT_FALSE(editor->BoldB->isChecked());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(grid->StoredForm(), bold);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(grid->StoredForm(), merged);
    // Up-down clicks in a row on one field are one step.
    Click(*grid, CellCentre(*grid, 2, 2));
    // Two clicks take the margin from 0 through 1 to 2, and a single undo has to lead back to 0,
    // not to 1.
    QTest::mouseClick(editor->udTopMargin->UpButton(), Qt::LeftButton);
    QTest::mouseClick(editor->udTopMargin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(GridCell(2, 2)->TextMargins()->Top, 2);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(GridCell(2, 2)->TextMargins()->Top, 0);
    // The undo stops at the end of the up-down clicks and leaves the merge before them in place.
    EXPECT_EQ(grid->StoredForm(), merged);
}

TEST_F(EditorWindow, TypedTextIsOneStepAndCtrlZInTheTextBoxUndoesTheTypingFirst)
{
    Click(*grid, CellCentre(*grid, 2, 0));
    Click(*grid, CellCentre(*grid, 2, 2), Qt::ControlModifier);
    editor->mmCellText->setFocus();
    // The cursor goes to the end so that the typed letters follow the anchor's text, giving 2,0ab.
    editor->mmCellText->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->mmCellText, QStringLiteral("ab"));
    EXPECT_EQ(GridCell(2, 0)->Text, QStringLiteral("2,0ab"));
    // Typed text goes to every selected cell.
    EXPECT_EQ(GridCell(2, 2)->Text, QStringLiteral("2,0ab"));
    // The cells follow each key at once, but the history does not hold the typing yet: it becomes
    // a step only when the box loses the focus.
    EXPECT_EQ(editor->History()->count(), 0);
    // The box's own undo first: the typing goes, the cells follow.
    QTest::keyClick(editor->mmCellText, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->mmCellText->toPlainText(), QStringLiteral("2,0"));
    EXPECT_EQ(GridCell(2, 2)->Text, QStringLiteral("2,0"));
    QTest::keyClicks(editor->mmCellText, QStringLiteral("X"));
    // Leaving the box makes the typing one step of the window.
    editor->FontSizeCB->setFocus();
    // The ab that was typed and taken back leaves no step of its own, so the X is the single
    // entry.
    EXPECT_EQ(editor->History()->count(), 1);
    // Back in the box, with nothing of its own to undo: the window's undo.
    editor->mmCellText->setFocus();
    QTest::keyClick(editor->mmCellText, Qt::Key_Z, Qt::ControlModifier);
    // Typing gave both cells the same text, but undo has to give each its own back: 2,2 here and
    // 2,0 in the anchor.
    EXPECT_EQ(GridCell(2, 2)->Text, QStringLiteral("2,2"));
    EXPECT_EQ(GridCell(2, 0)->Text, QStringLiteral("2,0"));
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(GridCell(2, 2)->Text, QStringLiteral("2,0X"));
    EXPECT_EQ(GridCell(2, 0)->Text, QStringLiteral("2,0X"));
}

TEST_F(EditorWindow, ABadNumberIsShownAndNoCellTakesIt)
{
    // Created before the first bad entry, so that the messages are collected for the checks
    // instead of waiting for someone to answer them.
    MessageRecorder recorder;
    Click(*grid, CellCentre(*grid, 0, 0));
    Click(*grid, CellCentre(*grid, 1, 0), Qt::ControlModifier);
    const QByteArray before = grid->StoredForm();
    ChooseInBox(editor->FontSizeCB, QStringLiteral("abc"));
    // One message for the entry, not one for each of the two selected cells. It quotes the text
    // that could not be read.
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("abc"))) << recorder.messages[0].toStdString();
    // An emptied margin field is not a number either.
    editor->edRightMargin->selectAll();
    // With the whole text selected, one Backspace empties the field, and Return then tries to
    // confirm an empty entry.
    QTest::keyClick(editor->edRightMargin, Qt::Key_Backspace);
    QTest::keyClick(editor->edRightMargin, Qt::Key_Return);
    EXPECT_EQ(recorder.messages.size(), 2);
    // Neither the cells nor the history may show a trace of the two refused entries; an empty step
    // would make a later undo seem to do nothing.
    EXPECT_EQ(grid->StoredForm(), before);
    EXPECT_EQ(editor->History()->count(), 0);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(EditorWindow, ClipboardCommandsAndClearingWorkOnTheSelection)
{
    Click(*grid, CellCentre(*grid, 1, 2));
    Key(Qt::Key_C, Qt::ControlModifier);
    Click(*grid, CellCentre(*grid, 0, 0));
    Click(*grid, CellCentre(*grid, 2, 0), Qt::ControlModifier);
    // The one copied cell is pasted into each selected cell, not just into the anchor.
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(GridCell(0, 0)->Text, QStringLiteral("1,2"));
    EXPECT_EQ(GridCell(2, 0)->Text, QStringLiteral("1,2"));
    // Del empties the texts; the text box keeps the anchor's text as it was
    // when the selection changed.
    Key(Qt::Key_Delete);
    EXPECT_EQ(GridCell(2, 0)->Text, QString());
    EXPECT_EQ(editor->mmCellText->toPlainText(), QStringLiteral("0,0"));
    // Only the deletion is undone, so the pasted 1,2 comes back and not the text the cell had
    // before the paste.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(GridCell(2, 0)->Text, QStringLiteral("1,2"));
    // Clearing the table empties every cell's text and formatting.
    GridCell(1, 1)->Color = clRed;
    editor->ClearTableAction->trigger();
    // Goes through the manager's own list of cells, so the check covers the whole table whatever
    // is selected.
    for (int i = 0; i < grid->CellManager().Cells().Count(); ++i) {
        auto* cell = static_cast<TRichTableViewCell*>(grid->CellManager().Cells().Items(i));
        EXPECT_TRUE(cell->Text.isEmpty());
        EXPECT_EQ(cell->Color, clWhite);
    }
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(GridCell(1, 1)->Color, clRed);
}

TEST_F(EditorWindow, TheFontDialogStartsFromTheAnchorsFontAndGoesToEveryCell)
{
    GridCell(1, 1)->FontName = QStringLiteral("DejaVu Serif");
    GridCell(1, 1)->FontSize = 14;
    QFont offered;
    // Stands in for the real font dialog, which would block the test. It records the font it is
    // offered and changes only size and slant, so the family in the answer is the one offered.
    editor->SetFontDialog([&](QWidget*, const QFont& font) -> std::optional<QFont> {
        offered = font;
        QFont chosen = font;
        chosen.setPointSize(20);
        chosen.setItalic(true);
        return chosen;
    });
    Click(*grid, CellCentre(*grid, 1, 1));
    Click(*grid, CellCentre(*grid, 0, 2), Qt::ControlModifier);
    editor->SelectFontAction->trigger();
    EXPECT_EQ(offered.pointSize(), 14);
    // Cell (0,2) was not given this family or size beforehand, so finding them there shows that
    // the whole chosen font goes to each selected cell.
    for (TRichTableViewCell* cell : {GridCell(1, 1), GridCell(0, 2)}) {
        EXPECT_EQ(cell->FontSize, 20);
        EXPECT_EQ(cell->FontName, QStringLiteral("DejaVu Serif"));
        EXPECT_TRUE(cell->FontStyles.testFlag(fsItalic));
    }
    // Family, size and style over two cells count as one step, so a single undo takes back the
    // whole choice.
    EXPECT_EQ(editor->History()->count(), 1);
}

TEST_F(EditorWindow, TheLastColumnOrRowIsNotDeletedAndTheRefusalIsShown)
{
    MessageRecorder recorder;
    Click(*grid, CellCentre(*grid, 1, 1));
    // Goes from 3 columns to 2, and the same again below to 1. Each deletion empties the
    // selection, so a new click has to come before the next one.
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    Click(*grid, CellCentre(*grid, 1, 1));
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(grid->ColumnCount(), 1);
    // Deleting down to one column is allowed without a message; only the attempt on the last one
    // is refused.
    EXPECT_TRUE(recorder.messages.isEmpty());
    const QByteArray oneColumn = grid->StoredForm();
    Click(*grid, CellCentre(*grid, 0, 2));
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0], QStringLiteral("Нельзя удалить единственный столбец таблицы"));
    EXPECT_EQ(grid->StoredForm(), oneColumn);
    // No click is needed before this one, because the refused deletion left (0,2) selected. The
    // rows go from 3 to 2 here and to 1 after the next click, and the third attempt is refused.
    Key(Qt::Key_Delete, Qt::AltModifier);
    Click(*grid, CellCentre(*grid, 0, 0));
    Key(Qt::Key_Delete, Qt::AltModifier);
    Click(*grid, CellCentre(*grid, 0, 0));
    Key(Qt::Key_Delete, Qt::AltModifier);
    // The message count below is 2 in all: one refusal for the column and one for the row, with
    // none for the deletions that went through.
    EXPECT_EQ(grid->RowCount(), 1);
    ASSERT_EQ(recorder.messages.size(), 2);
    EXPECT_EQ(recorder.messages[1], QStringLiteral("Нельзя удалить единственную строку таблицы"));
    EXPECT_TRUE(editor->isVisible());
    // What is left saves as a table of one cell.
    editor->SaveToView(table);
    EXPECT_EQ(table.ColumnCount(), 1);
    EXPECT_EQ(table.RowCount(), 1);
    // The deleted columns and rows must take their cells with them, so the saved table holds a
    // single cell and not just counts of 1.
    EXPECT_EQ(table.CellManager().Cells().Count(), 1);
}
