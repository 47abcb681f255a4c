// Lengths in the inspector: shown and typed in the unit the author chooses
// (millimetres unless changed, remembered), stored in report units and never
// changed by switching; lists of sizes typed as one line or edited one by
// one, each change one undoable step.

#include "UiTestSupport.h"
#include "host/ui/LengthUnits.h"
#include "host/ui/SizeListDialog.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>

namespace {

// A property's editor is either a line edit itself or a widget that holds one, as for Widths,
// where a tool button sits beside the line. Both forms are tried, and null comes back when there
// is no editor or no line in it.
QLineEdit* LineOf(TObjectInspector* inspector, const QString& path)
{
    QWidget* editor = inspector->EditorFor(path);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    return editor ? editor->findChild<QLineEdit*>() : nullptr;
}

void Type(QLineEdit* line, const QString& text)
{
    // Setting text from code does not emit editingFinished, which Qt sends on Enter or loss of
    // focus. Emitting it by hand is what makes the inspector take the text as typed.
    line->setText(text);
    Q_EMIT line->editingFinished();
}

} // namespace

TEST(LengthUnits, ConversionsRoundTripThroughTheShownText)
{
    // Report units are 96 to the inch, so 20 units are 20 * 25.4 / 96 = 5.2917 mm, shown as 5.29,
    // and pixels equal report units. The last case guards the sign: a tiny negative rounds to "0",
    // not "-0".
    const struct {
        TLengthUnit unit;
        double units;
        const char* shown;
    } cases[] = {
        {TLengthUnit::Millimetres, 718.11023622047253, "190"},
        {TLengthUnit::Millimetres, 20, "5.29"},
        {TLengthUnit::Centimetres, 96, "2.54"},
        {TLengthUnit::Inches, 48, "0.5"},
        {TLengthUnit::Pixels, 37.795, "37.8"},
        {TLengthUnit::Millimetres, 0, "0"},
        {TLengthUnit::Millimetres, -0.0001, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(FormatLength(c.units, c.unit), QString::fromLatin1(c.shown));
    }
    EXPECT_NEAR(*ParseLength(QStringLiteral("50"), TLengthUnit::Millimetres), 50 * 96 / 25.4, 1e-9);
    // A comma is read as a decimal separator: 1.5 in * 96 = 144 units. That is why lists are
    // separated by semicolons.
    EXPECT_NEAR(*ParseLength(QStringLiteral("1,5"), TLengthUnit::Inches), 144, 1e-9);
    EXPECT_FALSE(ParseLength(QStringLiteral("wide"), TLengthUnit::Millimetres));
    // Spaces around the separators are ignored when parsing, and formatting puts back one uniform
    // "; ".
    const auto list = ParseLengths(QStringLiteral("50; 70 ;70"), TLengthUnit::Millimetres);
    ASSERT_TRUE(list);
    EXPECT_EQ(FormatLengths(*list, TLengthUnit::Millimetres), QStringLiteral("50; 70; 70"));
    // One unreadable entry refuses the whole list instead of dropping that entry.
    EXPECT_FALSE(ParseLengths(QStringLiteral("50; x"), TLengthUnit::Millimetres));
}

TEST_F(DesignerFixture, LengthsShowInTheChosenUnitAndStayStoredInReportUnits)
{
    TObjectInspector* inspector = designer->Inspector();
    EXPECT_EQ(inspector->LengthUnit(), TLengthUnit::Millimetres);
    ws->SetSelection({plain});
    EXPECT_EQ(LineOf(inspector, QStringLiteral("Left"))->text(), QStringLiteral("5.29"));
    Type(LineOf(inspector, QStringLiteral("Width")), QStringLiteral("50"));
    EXPECT_NEAR(plain->Width(), 50 * 96 / 25.4, 1e-9);

    // Switching units shows the same values in other numbers and writes
    // nothing, even where the shown text is rounded.
    plain->SetLeft(20.123456);
    // Left was set on the object directly, not through the inspector, so the inspector has to read
    // the values again. The baselines below are taken after this.
    inspector->RefreshValues();
    const QByteArray state = designer->History().Current();
    const int steps = UndoSteps(designer->History());
    // Centimetres must stay last: the shown text and the remembered unit checked further down
    // depend on it.
    for (TLengthUnit unit : {TLengthUnit::Inches, TLengthUnit::Pixels, TLengthUnit::Centimetres}) {
        const int index = inspector->UnitBox()->findData(int(unit));
        inspector->UnitBox()->setCurrentIndex(index);
        // Changing the index from code does not emit activated, which Qt keeps for a user's
        // choice, so it is sent by hand.
        Q_EMIT inspector->UnitBox()->activated(index);
        // Leaves the field without typing. If the rounded text were parsed back, 0.532 cm would
        // become about 20.107 units and Left would lose its 20.123456.
        Q_EMIT LineOf(inspector, QStringLiteral("Left"))->editingFinished();
    }
    EXPECT_EQ(LineOf(inspector, QStringLiteral("Left"))->text(), QStringLiteral("0.532"));
    EXPECT_DOUBLE_EQ(plain->Left(), 20.123456);
    EXPECT_EQ(UndoSteps(designer->History()), steps);
    EXPECT_EQ(designer->History().Current(), state);

    // The page's paper is in millimetres of its own: never converted.
    ws->ClearSelection();
    EXPECT_EQ(inspector->Object(), page);
    // The chosen unit is still centimetres here, so a converted paper width would not read 210.
    EXPECT_EQ(LineOf(inspector, QStringLiteral("PaperWidth"))->text(), QStringLiteral("210"));

    // The choice outlives the designer.
    designer.reset();
    designer = std::make_unique<TTestDesigner>(*report);
    EXPECT_EQ(designer->Inspector()->LengthUnit(), TLengthUnit::Centimetres);
}

TEST_F(DesignerFixture, SizeListsAreTypedAsOneLineOrOneByOneEachChangeOneStep)
{
    // The band is given as parent and the test never deletes the view. The name set next is what
    // finds the object again after undo.
    auto* sized = new TUiSizedView(band);
    sized->SetName(QStringLiteral("Sized1"));
    sized->SetBounds(20, 100, 200, 40);
    sized->SetDesigning(true);
    TObjectInspector* inspector = designer->Inspector();
    ws->SetSelection({sized});
    QTreeWidgetItem* row = inspector->FindItem(QStringLiteral("Widths"));
    ASSERT_NE(row, nullptr);
    // The row is found by the property's name but shows a translated caption.
    EXPECT_EQ(row->text(0), QStringLiteral("Ширины частей"));
    QLineEdit* line = LineOf(inspector, QStringLiteral("Widths"));
    // The view's initial widths: 96 and 192 units are 25.4 and 50.8 mm.
    EXPECT_EQ(line->text(), QStringLiteral("25.4; 50.8"));

    // Typed: 50, 70 and 70 mm, one undoable step.
    const int steps = UndoSteps(designer->History());
    Type(line, QStringLiteral("50; 70; 70"));
    ASSERT_EQ(sized->widths.size(), 3);
    EXPECT_NEAR(sized->widths[1], 70 * 96 / 25.4, 1e-9);
    EXPECT_EQ(UndoSteps(designer->History()), steps + 1);
    EXPECT_EQ(line->text(), QStringLiteral("50; 70; 70"));

    // Refused by the object, or no numbers: a message, nothing changed.
    const QList<double> before = sized->widths;
    // Two different refusals: 500 mm parses but the object rejects it with its own message, while
    // "wide" already fails as a number.
    Type(line, QStringLiteral("50; 500"));
    Type(line, QStringLiteral("50; wide"));
    EXPECT_EQ(sized->widths, before);
    ASSERT_EQ(recorder.messages.size(), 2);
    EXPECT_EQ(recorder.messages.first(), QStringLiteral("Слишком широко"));
    // After a refusal the line returns to the stored widths and does not keep the rejected text.
    EXPECT_EQ(line->text(), QStringLiteral("50; 70; 70"));
    EXPECT_EQ(UndoSteps(designer->History()), steps + 1);

    // The dialog: a copy of the second entry added after it, the first
    // removed, OK takes all of it as one step.
    QToolButton* more = inspector->EditorFor(QStringLiteral("Widths"))->findChild<QToolButton*>();
    ASSERT_NE(more, nullptr);
    bool shown = false;
    // Queued before the click, because click() does not return until the modal dialog closes; the
    // timer fires inside the dialog's event loop. A failed ASSERT leaves only this lambda, so the
    // flag tells the test whether the dialog was really reached.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TSizeListDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        QTableWidget* table = dialog->Table();
        EXPECT_EQ(table->rowCount(), 3);
        // From 50; 70; 70, adding at row 1 gives 50; 70; 70; 70. Row 2, the copy, becomes 10, and
        // removing row 0 leaves 70; 10; 70.
        table->setCurrentCell(1, 0);
        dialog->AddButton()->click();
        table->item(2, 0)->setText(QStringLiteral("10"));
        table->setCurrentCell(0, 0);
        dialog->RemoveButton()->click();
        dialog->accept();
    });
    more->click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(FormatLengths(sized->widths, TLengthUnit::Millimetres), QStringLiteral("70; 10; 70"));
    EXPECT_EQ(UndoSteps(designer->History()), steps + 2);

    // Undo brings the typed list back with the object.
    designer->Undo();
    // Looked up by name again, since undo may have replaced the object that the old pointer refers
    // to.
    auto* restored = qobject_cast<TUiSizedView*>(report->FindObject(QStringLiteral("Sized1")));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(FormatLengths(restored->widths, TLengthUnit::Millimetres), QStringLiteral("50; 70; 70"));
}

TEST(SizeListDialog, KeepsOneEntryAndRefusesWhatIsNoNumber)
{
    MessageRecorder recorder;
    TSizeListDialog dialog(QStringLiteral("Высоты строк"), {96}, TLengthUnit::Inches);
    // With a single entry left, removal is disabled, so the list cannot become empty.
    EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
    dialog.Table()->item(0, 0)->setText(QStringLiteral("много"));
    // An empty result means that some entry is not a number. Reading the sizes shows no message;
    // the one counted below comes from accept().
    EXPECT_TRUE(dialog.Sizes().isEmpty());
    // The dialog has to be visible first, or isVisible() could not tell a refused accept from a
    // closed dialog.
    dialog.show();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "not accepted";
    EXPECT_EQ(recorder.messages.size(), 1);
    dialog.Table()->item(0, 0)->setText(QStringLiteral("2"));
    EXPECT_EQ(dialog.Sizes(), QList<double>{192});
}
