// The grid control driven by mouse events: what a press at each distance
// from the lines hits, the shift-state rules, the selection commands, the
// clipboard, merging, inserting and deleting at the anchor, the stored form
// and the snapshots an undo stack keeps, and what the control paints.

#include "ControlTestSupport.h"

#include "host/base/Errors.h"
#include "host/core/ComponentStream.h"
#include "host/ui/UiErrors.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>


namespace {

// The stored form of a 2 x 2 grid from which one cell was taken.
QByteArray BrokenForm()
{
    TfrxRichTableViewControl control;
    control.SetColumnCount(2);
    control.SetRowCount(2);
    // The cell is removed from the collection directly, past the manager, so the grid still counts
    // 2 x 2 while position 1,1 has no cell. The bytes written from it are complete, and what is
    // wrong is the model they describe.
    control.CellManager().Cells().DeleteCell(control.GetCell(1, 1));
    return control.StoredForm();
}

// A stored form of Columns by Rows sizes and nothing else.
QByteArray SizesForm(int columns, int rows)
{
    // The writer appends to this array, so the order of the calls below is the order of the stored
    // form: a property name, its size list, and so on.
    QByteArray bytes;
    TWriter writer(bytes);
    TCellSizeList sizes;
    sizes.AddSizes(columns, 1);
    writer.WritePropName(QStringLiteral("Columns"));
    sizes.WriteSizes(writer);
    // One list serves both directions and has to be emptied between them, or SizesForm(3, 2) would
    // write five rows instead of two.
    sizes.Clear();
    sizes.AddSizes(rows, 1);
    writer.WritePropName(QStringLiteral("Rows"));
    sizes.WriteSizes(writer);
    // An empty property name ends the list of properties, as in component streams. No cells or
    // segments are written before it.
    writer.WritePropName(QString());
    return bytes;
}

// ---------------------------------------------------------------- hit testing

TEST(ControlPress, APlainPressHitsTheSegmentWithinThreePixelsOfALineAndTheCellBeyond)
{
    // Grid lines at x = 0, 40, 80, 120, 160 and y = 0, 20, 40, 60, in a
    // 200 x 100 control.
    struct Case {
        const char* name;
        int x, y;
        // The expected selection after the press, as the names that Text joins with spaces. An
        // empty string means that nothing of that kind may be selected.
        const char* cells;
        const char* borders;
    };
    const Case cases[] = {
        {"2 right of column line 1 in row 2", 42, 50, "", "1,2V"},
        {"3 right of column line 1: the cell", 43, 50, "1,2", ""},
        {"2 left of column line 1", 38, 50, "", "1,2V"},
        {"3 left of column line 1: the cell", 37, 50, "0,2", ""},
        {"2 below row line 1 in column 1", 50, 22, "", "1,1H"},
        {"3 above row line 1", 50, 17, "1,0", ""},
        {"near a crossing: the vertical segment", 41, 21, "", "1,1V"},
        {"within 3 of the control's left edge", 2, 30, "", "0,1V"},
        {"3 from the left edge: the cell", 3, 30, "0,1", ""},
        {"within 3 of the top edge", 70, 1, "", "1,0H"},
        {"past width - 4: the outer line 4", 197, 30, "", "4,1V"},
        {"at width - 4, right of the grid: nothing", 196, 30, "", ""},
        {"below the rows, far from every line: nothing", 50, 80, "", ""},
        {"past height - 4: the bottom outer segment of column 1", 50, 97, "", "1,3H"},
        {"past height - 4 right of the grid: no segment there", 180, 97, "", ""},
        {"on the grid's last row line", 100, 61, "", "2,3H"},
    };
    auto control = MakeControl();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->SelectAll(true, true); // a plain press starts from nothing
        Click(*control, c.x, c.y);
        // Both lists are compared in every case, so the cases that hit nothing also prove that a
        // plain press drops the old cells and segments when there is nothing under it.
        EXPECT_EQ(Text(SelectedCellNames(*control)), c.cells);
        EXPECT_EQ(Text(SelectedBorderNames(*control)), c.borders);
    }
}

TEST(ControlPress, CellAtAndBorderAtAnswerWithoutSelecting)
{
    auto control = MakeControl();
    control->CellManager().MergeCells(1, 0, 2, 1);
    // Anywhere in a merged area is the merged cell; its inner lines are hidden.
    TRichTableViewCell* merged = control->CellAt(100, 30);
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(merged->Merged);
    EXPECT_EQ(control->CellAt(50, 5), merged);
    EXPECT_EQ(control->BorderAt(81, 30), nullptr) << "hidden segment inside the merged cell";
    EXPECT_EQ(control->BorderAt(100, 21), nullptr);
    ASSERT_NE(control->BorderAt(81, 50), nullptr);
    EXPECT_EQ(BorderName(*control->BorderAt(81, 50)), "2,2V");
    // Points left of the grid and right of its 160 pixels give null, not an error. GetCell, which
    // takes a position in the grid, throws instead.
    EXPECT_EQ(control->CellAt(-1, 5), nullptr);
    EXPECT_EQ(control->CellAt(170, 5), nullptr);
    EXPECT_TRUE(control->SelectedCells().IsEmpty());
    EXPECT_TRUE(control->SelectedBorders().IsEmpty());
}

TEST(ControlPress, GetCellOfAPositionNoCellCoversIsAnError)
{
    TfrxRichTableViewControl control;
    // A try block instead of EXPECT_THROW, because the text of the error is checked as well as its
    // type. FAIL leaves the test if GetCell returns normally.
    try {
        control.GetCell(0, 0);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ячейка не найдена"));
    }
    EXPECT_EQ(control.CellAt(0, 0), nullptr) << "an empty grid has no cell under any point";
    EXPECT_EQ(control.BorderAt(0, 0), nullptr);
}

TEST(ControlPress, AnErrorOfAPressIsShownAndStaysOutOfTheEventLoop)
{
    auto control = MakeControl();
    // A model changed behind the manager's back: no cell covers 1,1.
    control->CellManager().Cells().DeleteCell(control->GetCell(1, 1));
    QStringList shown;
    // The hook collects the messages in a local list in place of the usual way of showing them, so
    // the test can count them.
    SetErrorMessageHook([&](QWidget*, const QString& message) { shown.append(message); });
    // The point lies in column 1, row 1, where the cell was just removed. An exception must not
    // leave a Qt event handler, so the control has to catch it and report it as a message.
    Click(*control, 60, 30);
    // Ctrl keeps what is already selected, so the result "0,0" also shows that the failed press
    // left nothing behind in the selection.
    Click(*control, 20, 10, Qt::ControlModifier);
    // The hook refers to the local list and has to be taken off before the test ends, or a later
    // error would write to a destroyed object.
    SetErrorMessageHook({});
    EXPECT_EQ(shown, QStringList{QStringLiteral("Ячейка не найдена")});
    EXPECT_EQ(Text(SelectedCellNames(*control)), "0,0") << "the next press works";
}

// ---------------------------------------------------------------- shift state

TEST(ControlPress, ShiftStateRules)
{
    // Cell centres: column c at 20 + 40c, row r at 10 + 20r.
    struct Press {
        int column, row;
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButton button;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        // The order matters here: the first cell of the list is the anchor from which a Shift
        // press measures its rectangle.
        const char* cells; // in selection order
    };
    // Default-constructed flags have no bit set, so this stands for a press without modifier keys.
    const Qt::KeyboardModifiers none;
    // A Shift press first adds the pressed cell and then the rest of the rectangle column by
    // column, leaving out cells that are already selected. From anchor 1,0 to 3,2 this gives 1,0
    // and 3,2, then the seven others from 1,1 to 3,1. The rectangle grows only to the right and
    // down; in any other direction just the pressed cell joins.
    const Case cases[] = {
        {"a plain press replaces the selection", {{0, 0, none, Qt::LeftButton}, {2, 1, none, Qt::LeftButton}}, "2,1"},
        {"Ctrl adds", {{0, 0, none, Qt::LeftButton}, {2, 1, Qt::ControlModifier, Qt::LeftButton}}, "0,0 2,1"},
        {"Ctrl on a selected cell removes it",
         {{0, 0, none, Qt::LeftButton}, {2, 1, Qt::ControlModifier, Qt::LeftButton},
          {0, 0, Qt::ControlModifier, Qt::LeftButton}},
         "2,1"},
        {"Shift right of and below the anchor adds the rectangle",
         {{1, 0, none, Qt::LeftButton}, {3, 2, Qt::ShiftModifier, Qt::LeftButton}},
         "1,0 3,2 1,1 1,2 2,0 2,1 2,2 3,0 3,1"},
        {"Shift left of the anchor adds only the cell",
         {{2, 1, none, Qt::LeftButton}, {0, 2, Qt::ShiftModifier, Qt::LeftButton}},
         "2,1 0,2"},
        {"Shift above the anchor adds only the cell",
         {{2, 1, none, Qt::LeftButton}, {3, 0, Qt::ShiftModifier, Qt::LeftButton}},
         "2,1 3,0"},
        {"the right button adds without clearing",
         {{0, 0, none, Qt::LeftButton}, {1, 2, none, Qt::RightButton}}, "0,0 1,2"},
        {"the middle button adds without clearing",
         {{0, 0, none, Qt::LeftButton}, {1, 2, none, Qt::MiddleButton}}, "0,0 1,2"},
    };
    auto control = MakeControl();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->ClearSelection();
        // The centres lie 20 pixels from the column lines and 10 from the row lines, out of reach
        // of any segment, so every press here hits a cell. Column 2, row 1 becomes the point 100,
        // 30.
        for (const Press& p : c.presses)
            Click(*control, 20 + 40 * p.column, 10 + 20 * p.row, p.modifiers, p.button);
        EXPECT_EQ(Text(SelectedCellNames(*control)), c.cells);
        // The list and the flag in the cell hold the same fact twice and must agree.
        for (const TRichTableViewCell* cell : control->SelectedCells().List())
            EXPECT_TRUE(cell->Selected);
    }
}

TEST(ControlPress, TheSecondPressOfADoubleClickAddsWithoutClearing)
{
    auto control = MakeControl();
    Click(*control, 20, 10);
    // The handler is called directly with the double-click state. No modifier is set and the
    // button is the left one, so without ssDouble this would be a plain press that replaces 0,0.
    control->MouseDown(Qt::LeftButton, ssLeft | ssDouble, 60, 30);
    EXPECT_EQ(Text(SelectedCellNames(*control)), "0,0 1,1");
    // The same through the events: Qt delivers the second press as a
    // double-click event, which must not clear.
    QTest::mouseDClick(control.get(), Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_EQ(Text(SelectedCellNames(*control)), "0,0 1,1 2,2");
}

TEST(ControlPress, CtrlOnASelectedCellDeselectsItAndReportsTheChange)
{
    auto control = MakeControl();
    Click(*control, 20, 10);
    Click(*control, 60, 10, Qt::ControlModifier);
    // The spy is attached after the first two clicks, so its count covers only the press that
    // deselects.
    QSignalSpy changed(control.get(), &TfrxRichTableViewControl::OnSelectionChanged);
    Click(*control, 20, 10, Qt::ControlModifier);
    EXPECT_EQ(Text(SelectedCellNames(*control)), "1,0");
    ASSERT_EQ(changed.count(), 1);
    // The signal passes the control that sent it, which lets one handler serve several controls.
    EXPECT_EQ(changed.first().first().value<TfrxRichTableViewControl*>(), control.get());
    EXPECT_FALSE(control->GetCell(0, 0)->Selected);
}

TEST(ControlPress, CtrlOnASegmentTogglesItAndAPlainPressOnACellDropsIt)
{
    auto control = MakeControl();
    Click(*control, 41, 30);
    Click(*control, 81, 30, Qt::ControlModifier);
    EXPECT_EQ(Text(SelectedBorderNames(*control)), "1,1V 2,1V");
    Click(*control, 41, 30, Qt::ControlModifier);
    EXPECT_EQ(Text(SelectedBorderNames(*control)), "2,1V");
    // The pointer is kept from before the plain press, so that the segment can still be examined
    // once it has left the selection list. The grid owns the segment.
    TRichTableViewBorder* kept = control->CellManager().FindBorder(2, 1, true);
    EXPECT_TRUE(kept->Selected());
    Click(*control, 20, 10);
    EXPECT_TRUE(control->SelectedBorders().IsEmpty());
    EXPECT_FALSE(kept->Selected());
    // Being selected and dropped again leaves the segment's own thickness as it was.
    EXPECT_EQ(kept->Thickness, 1);
}

// The Alt step adds the sides of every selected cell and reports that as a
// change of its own, after the click's report.
TEST(ControlPress, AltAddsTheSidesOfTheSelectedCellsAndReportsThemAfterTheCell)
{
    auto control = MakeControl();
    // The merged cell covers columns 2 to 3 and rows 0 to 1. It has two segments on each of its
    // four sides and four hidden ones inside.
    control->CellManager().MergeCells(2, 0, 3, 1);
    QStringList reports; // what each notification saw
    QObject::connect(control.get(), &TfrxRichTableViewControl::OnSelectionChanged, control.get(),
                     [&](TfrxRichTableViewControl* sender) {
                         reports.append(QStringLiteral("%1 cells, %2 segments")
                                            .arg(sender->SelectedCells().Count())
                                            .arg(sender->SelectedBorders().Count()));
                     });
    Click(*control, 20, 10, Qt::AltModifier);
    EXPECT_EQ(Text(SelectedCellNames(*control)), "0,0");
    // The sides of a cell join in the order left, top, right, bottom.
    EXPECT_EQ(Text(SelectedBorderNames(*control)), "0,0V 0,0H 1,0V 0,1H");
    // An assertion that stops the test, because last() may not be called on an empty list.
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last(), QStringLiteral("1 cells, 4 segments"));
    EXPECT_TRUE(reports.contains(QStringLiteral("1 cells, 0 segments"))) << "the click is reported first";

    // Alt with Ctrl on the merged cell: its outer sides join, its hidden
    // inner segments do not; the cell's already selected sides stay once.
    reports.clear();
    // The merged cell adds 8 segments, two to a side, to the 4 of cell 0,0, which makes the 12
    // expected below.
    Click(*control, 130, 30, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(Text(SelectedCellNames(*control)), "0,0 2,0");
    EXPECT_EQ(Text(SelectedBorderNames(*control)),
              "0,0V 0,0H 1,0V 0,1H 2,0V 2,1V 2,0H 3,0H 4,0V 4,1V 2,2H 3,2H");
    for (const TRichTableViewBorder* border : control->SelectedBorders().List())
        EXPECT_FALSE(border->Hidden);
    EXPECT_EQ(reports.last(), QStringLiteral("2 cells, 12 segments"));

    // An Alt press that adds no segment reports nothing more.
    reports.clear();
    // The press deselects 0,0 and leaves the merged cell, whose 8 sides are in the selection
    // already. The Alt step finds nothing to add, so only the report of the click itself arrives.
    Click(*control, 20, 10, Qt::AltModifier | Qt::ControlModifier); // deselects 0,0; its sides stay
    const int afterToggle = reports.size();
    EXPECT_EQ(Text(SelectedCellNames(*control)), "2,0");
    EXPECT_EQ(afterToggle, 1);
}

TEST(ControlPress, MouseDownIsReportedLastWithItsShiftState)
{
    auto control = MakeControl();
    QSignalSpy pressed(control.get(), &TfrxRichTableViewControl::OnMouseDown);
    // The value -1 would remain if the signal never came, which keeps that failure apart from an
    // empty selection.
    int cellsWhenPressed = -1;
    // The count is read while the signal is being sent. A value of 1 shows that the cell had
    // joined the selection before OnMouseDown was reported.
    QObject::connect(control.get(), &TfrxRichTableViewControl::OnMouseDown, control.get(),
                     [&] { cellsWhenPressed = control->SelectedCells().Count(); });
    Click(*control, 60, 30, Qt::ShiftModifier, Qt::RightButton);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.first().at(0).value<Qt::MouseButton>(), Qt::RightButton);
    // The state holds the pressed button together with the modifier keys, so a handler can tell
    // both from this one value.
    EXPECT_EQ(pressed.first().at(1).value<TShiftState>(), ssRight | ssShift);
    EXPECT_EQ(pressed.first().at(2).toInt(), 60);
    EXPECT_EQ(pressed.first().at(3).toInt(), 30);
    EXPECT_EQ(cellsWhenPressed, 1);
}

// ---------------------------------------------------------------- selection commands

TEST(ControlSelection, SelectAllColumnRowAndRangeSkipCellsUnderAMerge)
{
    auto control = MakeControl();
    control->CellManager().MergeCells(1, 0, 2, 1); // anchored in column 1, covers column 2
    struct Case {
        const char* name;
        std::function<void(TfrxRichTableViewControl&)> select;
        int cells;
        int borders;
        // The names are compared only where this is not empty; the other cases rely on the counts.
        const char* firstCells;
    };
    // A grid of 4 x 3 has 12 cells and 5 * 3 + 4 * 4 = 31 segments. The merge replaces four cells
    // by one, which leaves 9, and hides the four segments inside it, which leaves 27. A row or
    // column takes a merged cell only where it starts, so column 2 gives just 2,2 and row 1 just
    // 0,1 and 3,1.
    const Case cases[] = {
        {"all cells", [](auto& c) { c.SelectAll(true, false); }, 12 - 4 + 1, 0, ""},
        {"all segments", [](auto& c) { c.SelectAll(false, true); }, 0, 31 - 4, ""},
        {"all of both", [](auto& c) { c.SelectAll(true, true); }, 9, 27, ""},
        {"column 2: only cells that start there", [](auto& c) { c.SelectColumn(2); }, 1, 0, "2,2"},
        {"column 1", [](auto& c) { c.SelectColumn(1); }, 2, 0, "1,2 1,0"},
        {"row 1", [](auto& c) { c.SelectRow(1); }, 2, 0, "0,1 3,1"},
        {"a range over the merge holds it once",
         [](auto& c) {
             // SelectRange gets an empty selection to start from. The other commands run straight
             // after the Alt-click below and have to drop its cell and sides themselves.
             c.ClearSelection();
             c.SelectRange(0, 0, 2, 1);
         },
         3, 0, "0,0 0,1 1,0"},
        {"a range running backwards adds nothing",
         [](auto& c) {
             c.ClearSelection();
             // The columns run backwards in this call and the rows in the next, so each direction
             // is tried by itself.
             c.SelectRange(3, 0, 1, 2);
             c.SelectRange(0, 2, 3, 1);
         },
         0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(*control, 20, 10, Qt::AltModifier); // something to clear
        // Attached after the Alt-click, so that only reports of the command under test are
        // counted.
        QSignalSpy changed(control.get(), &TfrxRichTableViewControl::OnSelectionChanged);
        c.select(*control);
        EXPECT_EQ(control->SelectedCells().Count(), c.cells);
        EXPECT_EQ(control->SelectedBorders().Count(), c.borders);
        if (*c.firstCells) {
            EXPECT_EQ(Text(SelectedCellNames(*control)), c.firstCells);
        }
        for (const TRichTableViewCell* cell : control->SelectedCells().List())
            EXPECT_FALSE(cell->Hidden);
        for (const TRichTableViewBorder* border : control->SelectedBorders().List())
            EXPECT_FALSE(border->Hidden);
        EXPECT_GE(changed.count(), 1);
    }
    // Clearing resets every flag.
    control->SelectAll(true, true);
    control->ClearSelection();
    // The loop goes over the manager's whole list instead of the selection, which is empty by now
    // and could not show a flag left behind.
    for (int i = 0; i < control->CellManager().Cells().Count(); ++i)
        EXPECT_FALSE(qobject_cast<TRichTableViewCell*>(control->CellManager().Cells().Items(i))->Selected);
    for (int i = 0; i < control->CellManager().Borders().Count(); ++i)
        EXPECT_FALSE(qobject_cast<TRichTableViewBorder*>(control->CellManager().Borders().Items(i))->Selected());
}

// ---------------------------------------------------------------- content

struct TContentFixture {
    // Members are initialised in the order of their declaration, so the control has to stand
    // before the cell pointers that are taken from it. The pointers do not own the cells.
    std::unique_ptr<TfrxRichTableViewControl> control = MakeControl();
    TRichTableViewCell* a = control->GetCell(1, 1);
    TRichTableViewCell* b = control->GetCell(0, 0);
    TRichTableViewCell* c = control->GetCell(3, 2);
    TRichTableViewCell* unselected = control->GetCell(2, 2);
    TContentFixture()
    {
        a->Text = QStringLiteral("Алфа");
        b->Text = QStringLiteral("B");
        c->Text = QStringLiteral("C");
        unselected->Text = QStringLiteral("U");
        // The clicks follow the order a, b, c. The first makes a the anchor, although b lies
        // further left and higher, so a test can tell the anchor from the top-left cell.
        Click(*control, 60, 30);
        Click(*control, 20, 10, Qt::ControlModifier);
        Click(*control, 140, 50, Qt::ControlModifier);
        // The clipboard is shared by the whole process. A known text here shows whether a command
        // wrote to it, and the case with nothing selected expects to find it unchanged.
        QApplication::clipboard()->setText(QStringLiteral("before"));
    }
    QStringList Texts() const { return {a->Text, b->Text, c->Text, unselected->Text}; }
};

TEST(ControlClipboard, CopyCutAndPasteWorkOnPlainTextAndTheAnchor)
{
    struct Case {
        const char* name;
        std::function<void(TfrxRichTableViewControl&)> run;
        const char* clipboard;
        QStringList texts; // a, b, c, unselected
    };
    const Case cases[] = {
        {"copy takes the anchor's text", [](auto& c) { c.CopyToClipboard(); }, "Алфа", {"Алфа", "B", "C", "U"}},
        {"cut empties only the anchor", [](auto& c) { c.CutToClipboard(); }, "Алфа", {"", "B", "C", "U"}},
        {"paste sets every selected cell",
         [](auto& c) {
             // The text has a line break, and each selected cell receives the whole of it; the
             // lines are not spread over several cells.
             QApplication::clipboard()->setText(QStringLiteral("x\ny"));
             c.PasteFromClipboard();
         },
         "x\ny", {"x\ny", "x\ny", "x\ny", "U"}},
        {"paste of rich clipboard content takes its plain text",
         [](auto& c) {
             // The clipboard takes ownership of this object in setMimeData, so it is created with
             // new and not deleted here.
             auto* mime = new QMimeData;
             mime->setHtml(QStringLiteral("<b>bold</b>"));
             mime->setText(QStringLiteral("bold"));
             QApplication::clipboard()->setMimeData(mime);
             c.PasteFromClipboard();
         },
         "bold", {"bold", "bold", "bold", "U"}},
        {"with nothing selected nothing happens",
         [](auto& c) {
             c.ClearSelection();
             c.CopyToClipboard();
             c.CutToClipboard();
             c.PasteFromClipboard();
         },
         "before", {"Алфа", "B", "C", "U"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for every case, since the commands change the texts, the selection and the
        // clipboard.
        TContentFixture f;
        c.run(*f.control);
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.clipboard));
        EXPECT_EQ(f.Texts(), c.texts);
    }
}

TEST(ControlContent, ClearingTextOrFormattingTouchesOnlyTheSelectedCells)
{
    TContentFixture f;
    // An unselected cell gets the same formatting, so the checks below can show that clearing
    // passes it by.
    for (TRichTableViewCell* cell : {f.a, f.unselected}) {
        cell->Color = clRed;
        cell->Style = bsCross;
        cell->Expandable = true;
        cell->AutoMerge = true;
        cell->FontName = QStringLiteral("Arial");
        cell->FontSize = 12;
        cell->HAlign = haCenter;
        cell->TextMargins()->Left = 3;
    }
    // The fixture has made its clicks by now. The zero expected at the end therefore covers both
    // clearing calls and nothing else.
    QSignalSpy changed(f.control.get(), &TfrxRichTableViewControl::OnSelectionChanged);
    f.control->ClearSelectedFormatting();
    EXPECT_EQ(f.a->Text, QStringLiteral("Алфа"));
    EXPECT_EQ(f.a->Color, clWhite);
    EXPECT_EQ(f.a->Style, bsCross) << "the brush style stays";
    EXPECT_TRUE(f.a->Expandable) << "the expandable flag stays";
    EXPECT_FALSE(f.a->AutoMerge);
    EXPECT_TRUE(f.a->FontName.isEmpty());
    EXPECT_EQ(f.a->FontSize, 0);
    EXPECT_EQ(f.a->HAlign, haLeft);
    EXPECT_EQ(f.a->TextMargins()->Left, 0);
    EXPECT_EQ(f.unselected->Color, clRed);
    EXPECT_EQ(f.unselected->FontSize, 12);

    f.control->ClearSelectedText();
    EXPECT_EQ(f.Texts(), (QStringList{"", "", "", "U"}));
    EXPECT_EQ(changed.count(), 0) << "content changes leave the selection";
    EXPECT_EQ(f.control->SelectedCells().Count(), 3);
}

// ---------------------------------------------------------------- structure

TEST(ControlStructure, MergingTwoDiagonalCellsMergesTheirRectangleAndEmptiesTheSelection)
{
    auto control = MakeControl();
    Click(*control, 20, 10);                        // 0,0
    Click(*control, 100, 30, Qt::ControlModifier); // 2,1
    QSignalSpy changed(control.get(), &TfrxRichTableViewControl::OnSelectionChanged);
    // The two cells are opposite corners: columns 0 to 2 and rows 0 to 1 become one cell of 3 x 2,
    // although four of the six were not selected.
    control->MergeSelectedCells();
    EXPECT_TRUE(control->SelectedCells().IsEmpty());
    EXPECT_GE(changed.count(), 1);
    // Position 1,1 lies under the merge. GetCell answers with the merged cell that covers it,
    // whose own position is 0,0.
    TRichTableViewCell* merged = control->GetCell(1, 1);
    EXPECT_TRUE(merged->Merged);
    EXPECT_EQ(CellName(*merged), "0,0");
    EXPECT_EQ(merged->NumberOfColumns, 3);
    EXPECT_EQ(merged->NumberOfRows, 2);
    EXPECT_TRUE(control->CellManager().FindBorder(1, 0, true)->Hidden);
    // A press anywhere in it selects the merged cell, never the hidden ones.
    Click(*control, 60, 30);
    ASSERT_EQ(control->SelectedCells().Count(), 1);
    EXPECT_EQ(control->SelectedCell(), merged);
    Click(*control, 100, 10, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(control->SelectedCells().Count(), 0) << "Ctrl toggles the merged cell off; its range is empty";
}

TEST(ControlStructure, MergeNeedsTwoCellsAndUnmergeDissolvesTheMergedCellsOfTheRectangle)
{
    auto control = MakeControl();
    Click(*control, 20, 10);
    control->MergeSelectedCells();
    EXPECT_EQ(control->SelectedCells().Count(), 1) << "one cell: nothing happens";
    EXPECT_EQ(control->CellManager().Cells().Count(), 12);

    // Two merged cells that do not overlap. A click in each spans a rectangle over the whole grid,
    // so one unmerge command has to dissolve both.
    control->CellManager().MergeCells(0, 0, 1, 1);
    control->CellManager().MergeCells(2, 1, 3, 2);
    control->ClearSelection();
    Click(*control, 20, 10);
    Click(*control, 140, 50, Qt::ControlModifier);
    control->UnmergeSelectedCells();
    EXPECT_TRUE(control->SelectedCells().IsEmpty());
    // The count is that of the plain 4 x 3 grid again: the merged cells are gone, and every
    // position has a cell of its own.
    EXPECT_EQ(control->CellManager().Cells().Count(), 12);
    for (int i = 0; i < control->CellManager().Cells().Count(); ++i)
        EXPECT_FALSE(control->CellManager().Cells().Items(i)->Hidden);
}

TEST(ControlStructure, InsertingAtTheAnchorKeepsTheSelectionAndDeletingClearsIt)
{
    struct Case {
        const char* name;
        bool columns;
    };
    for (const Case c : {Case{"columns", true}, Case{"rows", false}}) {
        SCOPED_TRACE(c.name);
        // A square grid, so the same clicks and expected numbers serve for columns and rows.
        auto control = MakeControl(4, 4);
        Click(*control, 100, 50); // 2,2: the anchor
        Click(*control, 20, 10, Qt::ControlModifier);
        // The pointer must survive the insertion: the same cell object moves on by one line and
        // remains the anchor, which is checked after the insertion.
        TRichTableViewCell* anchor = control->SelectedCell();
        TCellSizeList& sizes = c.columns ? control->CellManager().Columns() : control->CellManager().Rows();
        const double before = sizes.GetSize(2);
        QSignalSpy aboutToChange(control.get(), &TfrxRichTableViewControl::ModelAboutToChange);
        QSignalSpy changed(control.get(), &TfrxRichTableViewControl::ModelChanged);
        // The new line goes in before the anchor's, with a size of 30. The anchor moves from 2,2
        // to 3,2 (or 2,3), while 0,0 lies before the insertion and stays.
        if (c.columns)
            control->InsertColumns(anchor->Column, 1, 30);
        else
            control->InsertRows(anchor->Row, 1, 30);
        EXPECT_EQ(control->ColumnCount(), c.columns ? 5 : 4);
        EXPECT_EQ(control->RowCount(), c.columns ? 4 : 5);
        EXPECT_EQ(sizes.Count(), 5);
        EXPECT_EQ(sizes.GetSize(2), 30);
        EXPECT_EQ(sizes.GetSize(3), before);
        EXPECT_EQ(Text(SelectedCellNames(*control)), c.columns ? "3,2 0,0" : "2,3 0,0")
            << "the same cells, moved";
        EXPECT_EQ(control->SelectedCell(), anchor);
        // One insertion sends one signal before the change and one after it, so a listener can
        // pair the state before with the state after.
        EXPECT_EQ(aboutToChange.count(), 1);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_TRUE(Consistent(*control));

        QSignalSpy selection(control.get(), &TfrxRichTableViewControl::OnSelectionChanged);
        if (c.columns)
            control->DeleteColumns(control->SelectedCell()->Column, 1);
        else
            control->DeleteRows(control->SelectedCell()->Row, 1);
        EXPECT_TRUE(control->SelectedCells().IsEmpty());
        EXPECT_GE(selection.count(), 1);
        EXPECT_EQ(control->ColumnCount(), 4);
        EXPECT_EQ(control->RowCount(), 4);
        EXPECT_EQ(sizes.GetSize(2), 30) << "the inserted line stays, the anchor's went";
        EXPECT_EQ(sizes.GetSize(3), c.columns ? 40 : 20);
        EXPECT_TRUE(Consistent(*control));
    }
}

TEST(ControlStructure, TheManagerRefusesLinesOutsideTheGridAndTheModelStays)
{
    auto control = MakeControl();
    // The stored form serves as a comparison of the whole model: equal bytes before and after mean
    // that a refused call changed nothing halfway.
    const QByteArray before = control->StoredForm();
    // Positions run from 0 to 3 for the four columns and from 0 to 2 for the three rows. Inserting
    // at 4, just past the end, is refused as well, and deleting two columns from 3 would go one
    // beyond the last.
    EXPECT_THROW(control->InsertColumns(4, 1, 30), Exception);
    EXPECT_THROW(control->InsertRows(-1, 1, 30), Exception);
    EXPECT_THROW(control->DeleteColumns(3, 2), Exception);
    EXPECT_THROW(control->DeleteRows(3, 1), Exception);
    EXPECT_EQ(control->StoredForm(), before);
}

TEST(ControlStructure, CountsFollowTheSizeListsAndCellsThatGoLeaveTheSelection)
{
    auto control = MakeControl();
    control->SelectAll(true, true);
    control->CellManager().Columns().AddSizes(2, 25);
    // Adding sizes to the list does not by itself create cells. This call brings the grid to the
    // new count: 6 x 3 = 18.
    control->SyncCounts();
    EXPECT_EQ(control->ColumnCount(), 6);
    EXPECT_EQ(control->CellManager().Cells().Count(), 18);
    EXPECT_EQ(control->SelectedCells().Count(), 12) << "new cells are not selected";

    control->SetColumnCount(2);
    control->SetRowCount(1);
    EXPECT_EQ(control->CellManager().Columns().Count(), 2);
    EXPECT_EQ(Text(SelectedCellNames(*control)), "0,0 1,0");
    for (const TRichTableViewBorder* border : control->SelectedBorders().List()) {
        EXPECT_LE(border->Column, 2);
        EXPECT_LE(border->Row, 1);
    }
    // What remains is a grid of 2 x 1 with 3 vertical and 2 * 2 horizontal segments. All seven
    // were selected before the grid shrank and stay selected.
    EXPECT_EQ(control->SelectedBorders().Count(), 7);
    EXPECT_THROW(control->SetColumnCount(-1), Exception);
}

// ---------------------------------------------------------------- stored form and snapshots

TEST(ControlStoredForm, TheModelReadsBackWithItsStylesAndABrokenFormIsRefused)
{
    auto control = MakeControl();
    control->CellManager().MergeCells(1, 1, 2, 2);
    control->GetCell(3, 0)->Text = QStringLiteral("текст");
    control->GetCell(3, 0)->Color = clYellow;
    control->CellManager().FindBorder(0, 0, false)->SetDouble(true);
    control->CellManager().FindBorder(0, 0, false)->SetColor(clBlue);
    // A size with a fraction, to show that sizes are not rounded when they are stored.
    control->CellManager().Columns().SetSize(0, 33.5);
    const QByteArray stored = control->StoredForm();

    TfrxRichTableViewControl copy;
    copy.LoadStoredForm(stored);
    EXPECT_EQ(copy.ColumnCount(), 4);
    EXPECT_EQ(copy.RowCount(), 3);
    EXPECT_EQ(copy.CellManager().Columns().GetSize(0), 33.5);
    EXPECT_EQ(copy.GetCell(3, 0)->Text, QStringLiteral("текст"));
    EXPECT_EQ(copy.GetCell(3, 0)->Color, clYellow);
    EXPECT_TRUE(copy.GetCell(2, 2)->Merged);
    EXPECT_TRUE(copy.CellManager().FindBorder(0, 0, false)->Double());
    EXPECT_EQ(copy.CellManager().FindBorder(0, 0, false)->Color(), clBlue);
    // Writing the copy again gives the same bytes, which also covers the properties not compared
    // one by one above.
    EXPECT_EQ(copy.StoredForm(), stored);
    EXPECT_TRUE(Consistent(copy));

    struct Broken {
        const char* name;
        QByteArray data;
    };
    // The forms fail at different stages: the data ends too early, a property name is not known (a
    // length byte of 5 and five letters, 6 bytes in all), the cells do not cover the grid, or the
    // counts multiply to 2,000,000 cells.
    const Broken broken[] = {
        {"cut short", stored.left(stored.size() / 2)},
        {"an unknown property", QByteArray("\x05Other", 6)},
        {"a model that breaks the grid", BrokenForm()},
        {"more cells than a table may have", SizesForm(2000, 1000)},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.name);
        // The copy holds a valid model while it reads each broken form. It must therefore come
        // through with that model whole, not emptied or half replaced.
        EXPECT_THROW(copy.LoadStoredForm(b.data), Exception);
        EXPECT_EQ(copy.StoredForm(), stored) << "the model stays";
    }
    copy.LoadStoredForm(SizesForm(3, 2));
    EXPECT_EQ(copy.CellManager().Cells().Count(), 6) << "sizes alone make a plain grid";
    EXPECT_TRUE(Consistent(copy));
    // Empty data is not an error: it gives a grid without columns and rows.
    copy.LoadStoredForm({});
    EXPECT_EQ(copy.ColumnCount(), 0);
    EXPECT_EQ(copy.RowCount(), 0);
}

TEST(ControlSnapshot, RestoringPutsBackTheWholeModelAndEmptiesTheSelection)
{
    auto control = MakeControl();
    control->GetCell(0, 0)->Text = QStringLiteral("a");
    control->CellManager().FindBorder(1, 0, true)->SetWidth(3);
    const QByteArray before = control->StoredForm();
    const TGridSnapshot snapshot = control->TakeSnapshot();

    Click(*control, 20, 10);
    Click(*control, 100, 50, Qt::ControlModifier);
    control->MergeSelectedCells();
    // Merging emptied the selection, so cells are selected again to give the restoring something
    // to clear.
    control->SelectAll(true, false);
    control->InsertColumns(0, 2, 15);
    control->CellManager().InnerBorders()->SetColor(clRed);
    control->GetCell(0, 0)->Text = QStringLiteral("changed");
    // Without a real difference at this point the comparison after restoring would prove nothing.
    ASSERT_NE(control->StoredForm(), before);

    QSignalSpy selection(control.get(), &TfrxRichTableViewControl::OnSelectionChanged);
    QSignalSpy modelChanged(control.get(), &TfrxRichTableViewControl::ModelChanged);
    control->RestoreSnapshot(snapshot);
    EXPECT_EQ(control->StoredForm(), before);
    EXPECT_EQ(control->ColumnCount(), 4);
    // The colour set for the inner borders as a group was changed to red above. It belongs to the
    // snapshot just as the cells do.
    EXPECT_EQ(control->InnerBorders()->Color(), clBlack);
    EXPECT_TRUE(control->SelectedCells().IsEmpty());
    EXPECT_TRUE(control->SelectedBorders().IsEmpty());
    // Cells were selected and are dropped together, so listeners hear of it once.
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(modelChanged.count(), 0) << "restoring is not a change to record";
    EXPECT_TRUE(Consistent(*control));
    // The snapshot is not tied to the model it came from.
    control->InsertRows(0, 1, 5);
    control->RestoreSnapshot(snapshot);
    EXPECT_EQ(control->StoredForm(), before);
}

// ---------------------------------------------------------------- painting

TEST(ControlPainting, ShowsTheTableInEditorModeWithItsSelection)
{
    auto control = MakeControl();
    control->SetColor(clYellow);
    control->CellManager().FindBorder(2, 0, false)->SetVisible(false); // a guide
    Click(*control, 60, 30);                                            // cell 1,1
    Click(*control, 121, 50, Qt::ControlModifier);                      // segment 3,2V
    const QImage image = control->grab().toImage();
    const auto pixel = [&](int x, int y) { return FromQColor(image.pixelColor(x, y)); };
    // Outside the grid: the background.
    EXPECT_EQ(pixel(180, 80), clYellow);
    // An unselected cell: white inside, black lines on its grid lines.
    EXPECT_EQ(pixel(20, 10), clWhite);
    EXPECT_EQ(pixel(40, 10), clBlack);
    EXPECT_EQ(pixel(20, 20), clBlack);
    // The selected cell: silver hatch over white.
    int silver = 0;
    int white = 0;
    // The area keeps 3 pixels away from the lines around cell 1,1, which spans x from 40 to 80 and
    // y from 20 to 40. That leaves 35 x 15 = 525 pixels, and each of them must be either hatch or
    // fill.
    for (int x = 43; x < 78; ++x) {
        for (int y = 23; y < 38; ++y) {
            silver += pixel(x, y) == TColor(12632256);
            white += pixel(x, y) == clWhite;
        }
    }
    EXPECT_GT(silver, 50);
    EXPECT_GT(white, 50);
    EXPECT_EQ(silver + white, 35 * 15) << "nothing but the hatch over the fill";
    // The selected segment: markers at its ends and middle, dotted between.
    for (const QPoint centre : {QPoint(120, 40), QPoint(120, 50), QPoint(120, 60)})
        for (int dx = -3; dx < 3; ++dx)
            for (int dy = -3; dy < 3; ++dy)
                EXPECT_EQ(pixel(centre.x() + dx, centre.y() + dy), clBlack)
                    << centre.x() + dx << "," << centre.y() + dy;
    // The invisible segment: a dotted guide line, not a solid one.
    int black = 0;
    // The 38 pixels along the top line of column 2, starting 2 pixels past the vertical line at x
    // = 80. A solid line would make all of them black and a missing one none, so a count between
    // the limits means dots.
    for (int x = 82; x < 120; ++x)
        black += pixel(x, 0) == clBlack;
    EXPECT_GT(black, 5);
    EXPECT_LT(black, 38);
}

} // namespace

namespace {

// Dark pixels inside cell 0,0 (40 x 20 at the top-left).
int InkInFirstCell(TfrxRichTableViewControl& control)
{
    // The area counted stays clear of the black grid lines at 0, 40 and 20, which would otherwise
    // be taken for text.
    const QImage image = control.grab().toImage();
    int ink = 0;
    for (int x = 2; x < 39; ++x)
        for (int y = 2; y < 19; ++y)
            ink += image.pixelColor(x, y).lightness() < 128;
    return ink;
}

TEST(ControlPainting, CellsWithoutAFontOfTheirOwnAreDrawnInTheControlsFont)
{
    auto control = MakeControl();
    control->GetCell(0, 0)->Text = QStringLiteral("ЖЖЖЖ");
    control->setFont(QFont(QStringLiteral("Arial"), 6));
    // Serves twice: as the measure for the larger font and, at the end, as the exact amount
    // expected from a cell with the same font of its own.
    const int small = InkInFirstCell(*control);
    control->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    const int large = InkInFirstCell(*control);
    EXPECT_GT(small, 10);
    EXPECT_GT(large, small * 2);
    // A cell with a font of its own keeps it whatever the control's font.
    TRichTableViewCell* cell = control->GetCell(0, 0);
    // The control's font is still the bold one of 12 points. An equal count of dark pixels
    // therefore shows that the cell takes neither the size nor the bold style from the control.
    cell->FontName = QStringLiteral("Arial");
    cell->FontSize = 6;
    EXPECT_EQ(InkInFirstCell(*control), small);
}

} // namespace
