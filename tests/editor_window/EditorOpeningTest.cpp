// Opening the editor on a report object and what reaches the object: the
// size dialog of a one-cell table, the scaling of saving, cancelling, and
// the designer opening the editor on a double click.

#include "EditorFixture.h"
#include "editor/TableViewProperties.h"
#include "host/core/Band.h"
#include "host/core/Page.h"
#include "host/core/Registry.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "host/engine/HostInit.h"
#include "host/ui/DesignWorkspace.h"
#include "host/ui/ReportDesigner.h"
#include "integration/TableRegistration.h"
#include "table/TableView.h"
#include <QPushButton>
#include <QSpinBox>

namespace {

// Must be called before the call that opens the dialog, because that call does not return until
// the dialog closes. The answer runs after this function has ended, so the lambda copies its
// arguments.
void AnswerSizeDialog(int columns, int rows, bool confirm)
{
    WhenModal<TfmTableViewProperties>([=](TfmTableViewProperties& dialog) {
        dialog.edColumnCount->setValue(columns);
        dialog.edRowCount->setValue(rows);
        QTest::mouseClick(confirm ? dialog.btnOk : dialog.btnCancel, Qt::LeftButton);
    });
}

// Saves (F2) or cancels (Alt+X) the editor once it is open, after Work.
void AnswerEditor(bool save, std::function<void(TfmRichTableViewEditor&)> work = {})
{
    // The copy keeps work alive until the window opens. What work itself captures by reference is
    // still there then, since the calling test waits inside the call that opened the window.
    WhenModal<TfmRichTableViewEditor>([=](TfmRichTableViewEditor& editor) {
        if (work)
            work(editor);
        QTest::keyClick(&editor, save ? Qt::Key_F2 : Qt::Key_X, save ? Qt::NoModifier : Qt::AltModifier);
    });
}

} // namespace

// Each case starts from a new one-cell table, answers the size dialog and then cancels the editor.
// The checks therefore show what the opening alone does to the object.
TEST(EditorOpening, AOneCellTableIsGivenItsSizeFirstAndEqualisedWhateverTheAnswer)
{
    // The wanted width is the table's 300 divided by the columns it ends with: 300 / 3 = 100 when
    // 3 is confirmed, 300 / 1 = 300 when 1 is confirmed or the dialog is cancelled. A default
    // column width replaces that share, so 40 gives 40 and not 300.
    const struct {
        int columns, rows;
        bool confirm;
        int defaultWidth;
        int wantColumns, wantRows;
        double wantWidth;
    } cases[] = {
        {3, 4, true, 0, 3, 4, 100},
        {1, 1, true, 0, 1, 1, 300},
        {3, 4, false, 0, 1, 1, 300},
        {3, 4, false, 40, 1, 1, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << (c.confirm ? " confirmed" : " cancelled"));
        TfrxRichTableView table;
        table.SetBounds(0, 0, 300, 90);
        table.SetDefaultColumnWidth(c.defaultWidth);
        // Unequal already: the opening equalises.
        table.SetColumnWidth(0, 120);
        AnswerSizeDialog(c.columns, c.rows, c.confirm);
        // Counts of -1 cannot come from a grid, so the checks fail if the editor did not open and
        // the work did not run.
        int gridColumns = -1, gridRows = -1;
        AnswerEditor(false, [&](TfmRichTableViewEditor& editor) {
            gridColumns = editor.TableView->ColumnCount();
            gridRows = editor.TableView->RowCount();
        });
        // False reports the cancelled editor, yet the new size stays: the counts and the equal
        // widths are written to the object before the editor opens, and cancelling does not take
        // them back.
        EXPECT_FALSE(EditTableView(table));
        EXPECT_EQ(gridColumns, c.wantColumns);
        EXPECT_EQ(gridRows, c.wantRows);
        EXPECT_EQ(table.ColumnCount(), c.wantColumns);
        EXPECT_EQ(table.RowCount(), c.wantRows);
        EXPECT_DOUBLE_EQ(table.GetColumnWidth(0), c.wantWidth);
        // The cell manager has a column count of its own, which has to follow the table's.
        EXPECT_EQ(table.CellManager().ColumnCount(), c.wantColumns);
    }
}

TEST(EditorOpening, ACountTheTableRefusesEndsTheOpeningWithTheTablesError)
{
    TfrxRichTableView table;
    table.SetBounds(0, 0, 300, 90);
    // No answer is queued for the editor, because the error has to end the opening before that
    // window appears. The row count of 5 is acceptable by itself, so the checks below also show
    // that a refused column count keeps the rows from changing.
    AnswerSizeDialog(0, 5, true);
    try {
        EditTableView(table);
        // Reached only if the call returns normally; without this line a missing error would pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Значение должно быть положительным"));
    }
    EXPECT_EQ(table.ColumnCount(), 1);
    EXPECT_EQ(table.RowCount(), 1);
    // The error passes through the code that showed the dialog. A modal window left behind would
    // block the input of the tests that follow.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(EditorOpening, OpeningAndSavingScaleTheSizesByTheGridsExtent)
{
    TfrxRichTableView table;
    FillTable(table, 3, 3, 300, 90);
    const double widths[] = {60, 90, 150};
    for (int c = 0; c < 3; ++c)
        table.SetColumnWidth(c, widths[c]);
    // Row 1 is not set and keeps its even share, 90 / 3 = 30, which is the middle value of the
    // heights expected below.
    table.SetRowHeight(0, 20);
    table.SetRowHeight(2, 40);
    const double heights[] = {20, 30, 40};
    int gridWidth = 0, gridHeight = 0;
    double gridColumns[3] = {};
    // The grid's extent is known only while the window is open, so it is copied out here for the
    // checks after the call.
    AnswerEditor(true, [&](TfmRichTableViewEditor& editor) {
        gridWidth = editor.TableView->width();
        gridHeight = editor.TableView->height();
        for (int c = 0; c < 3; ++c)
            gridColumns[c] = editor.TableView->CellManager().Columns().GetSize(c);
    });
    ASSERT_TRUE(EditTableView(table));
    // Still 0 if the work did not run. It also keeps the divisions below away from a zero width.
    ASSERT_GT(gridWidth, 100);
    // A table of more than one cell keeps its proportions: opening scales
    // its sizes to one pixel less than the grid, saving by the whole grid.
    for (int c = 0; c < 3; ++c) {
        // With a grid 601 pixels wide, the column of 60 opens at 60 * 600 / 300 = 120 pixels and
        // is saved as 120 * 300 / 601, about 59.9. The narrow tolerance shows that the sizes are
        // not rounded to whole pixels on the way.
        EXPECT_NEAR(gridColumns[c], widths[c] * (gridWidth - 1.0) / 300, 1e-9);
        EXPECT_NEAR(table.GetColumnWidth(c), widths[c] * (gridWidth - 1.0) / gridWidth, 1e-9);
    }
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(table.GetRowHeight(r), heights[r] * (gridHeight - 1.0) / gridHeight, 1e-9);
    EXPECT_EQ(table.GetCell(2, 1)->Text, QStringLiteral("2,1"));
}

TEST(EditorOpening, CancellingLeavesTheObjectAsItWasAndSavingWritesTheEdits)
{
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        TfrxRichTableView table;
        FillTable(table, 3, 2, 300, 60);
        // The whole object in its stored form, so the cancelled pass notices a change in any
        // stored property and not just in those edited below.
        const QByteArray before = SaveComponentToXml(table);
        int gridWidth = 0;
        AnswerEditor(save, [&](TfmRichTableViewEditor& editor) {
            TfrxRichTableViewControl& grid = *editor.TableView;
            gridWidth = grid.width();
            Click(grid, CellCentre(grid, 0, 0));
            // Shift extends the selection from (0,0) to a rectangle of two columns and two rows,
            // the full height of this table. The merge below joins these four cells.
            Click(grid, CellCentre(grid, 1, 1), Qt::ShiftModifier);
            QTest::mouseClick(editor.BoldB, Qt::LeftButton);
            editor.MergeAction->trigger();
            Click(grid, CellCentre(grid, 2, 0));
            // The column goes in before the selected cell's, at index 2. It lies right of the
            // merged cell, which keeps its span of 2, and moves the old column 2 to index 3.
            QTest::keyClick(&editor, Qt::Key_Insert, Qt::ShiftModifier);
        });
        EXPECT_EQ(EditTableView(table), save);
        if (!save) {
            EXPECT_EQ(SaveComponentToXml(table), before);
            continue;
        }
        EXPECT_EQ(table.ColumnCount(), 4);
        EXPECT_EQ(table.CellManager().ColumnCount(), 4);
        TRichTableViewCell* merged = table.GetCell(0, 0);
        EXPECT_EQ(merged->NumberOfColumns, 2);
        EXPECT_EQ(merged->NumberOfRows, 2);
        EXPECT_EQ(table.GetCell(3, 0)->Text, QStringLiteral("2,0"));
        // The inserted column's 30 grid pixels in report units.
        EXPECT_NEAR(table.GetColumnWidth(2), 30 * 300.0 / gridWidth, 1e-9);
        // The new column is added to the old total and the others are not squeezed to make room.
        // With a grid of 600 pixels that is 299.5 + 15 = 314.5, wider than the 300 the table had.
        EXPECT_NEAR(table.Columns().SumSizes(4), 300 * (gridWidth - 1.0) / gridWidth + 30 * 300.0 / gridWidth, 1e-9);
    }
}

class EditorInDesigner : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InitializeHost();
        InitializeTableObjects();
    }
    static void TearDownTestSuite() { FinalizeTableObjects(); }
};

TEST_F(EditorInDesigner, ADoubleClickOpensTheEditorNamedAfterTheTableAndUndoTakesTheSaveAsOneStep)
{
    TfrxReport report;
    auto* page = new TfrxReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    page->SetDefaults();
    auto* band = new TfrxReportTitle(page);
    band->SetName(QStringLiteral("ReportTitle1"));
    band->SetBounds(0, 0, page->PrintableWidth(), 200);
    auto* table = new TfrxRichTableView(band);
    FillTable(*table, 2, 2, 200, 60);
    table->SetBounds(20, 20, 200, 60);
    auto* text = new TfrxTableView(band);
    text->SetName(QStringLiteral("TableView1"));

    // The plain table must not offer an editor window. Having no editor at all and having one that
    // declines are both accepted.
    const auto editor = TfrxComponentEditorRegistry::CreateEditor(text);
    EXPECT_TRUE(!editor || !editor->HasComponentEditor());

    TReportDesigner designer(report);
    designer.show();
    QString title;
    // Queued before the double click, which returns only when the editor has closed; the title can
    // therefore be checked straight after it.
    AnswerEditor(true, [&](TfmRichTableViewEditor& window) {
        title = window.windowTitle();
        TfrxRichTableViewControl& grid = *window.TableView;
        Click(grid, CellCentre(grid, 0, 0));
        Click(grid, CellCentre(grid, 1, 0), Qt::ControlModifier);
        window.MergeAction->trigger();
    });
    TDesignWorkspace* ws = designer.Workspace();
    // 20 is the table's offset in the band, and (150, 45) is the middle of cell (1,1), whose
    // columns are 100 wide and rows 30 high.
    QTest::mouseDClick(ws, Qt::LeftButton, {}, ws->ToWidget(QPointF(20 + 150, 20 + 45)));
    EXPECT_EQ(title, QStringLiteral("Редактор таблицы - RichTable1"));
    // Must hold before the undo: if the merge had not reached the table, the span of 1 checked
    // afterwards would prove nothing.
    ASSERT_EQ(table->GetCell(0, 0)->NumberOfColumns, 2);
    // The pointer named table is not used after this call, since the reload replaces the objects.
    designer.Undo();
    // The designer reloads the report on undo: find the table again.
    auto* restored = qobject_cast<TfrxRichTableView*>(report.FindObject(QStringLiteral("RichTable1")));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetCell(0, 0)->NumberOfColumns, 1);
    EXPECT_EQ(restored->GetCell(1, 0)->Text, QStringLiteral("1,0"));
}
