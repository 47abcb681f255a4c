// Opens the table editor on the first formatted table of a report file and
// saves pictures of the window at each stage (for looking at it; not a
// test): editor_screenshots REPORT.tbr OUTPUT_DIR.  The window stays up a
// moment at each stage for a screenshot of the whole screen.

#include "editor/RichTableViewControl.h"
#include "editor/RichTableViewEditor.h"
#include "editor/TableViewProperties.h"
#include "host/core/Registry.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "host/engine/HostInit.h"
#include "host/ui/DesignWorkspace.h"
#include "host/ui/ReportDesigner.h"
#include "integration/TableRegistration.h"
#include "rich/RichTableView.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <cstdio>
#include <functional>

namespace {

// Searches depth first in child order, so a table nested in an early band is found before one in a
// later band. Children that are not components are passed over together with what is below them.
// Returns null when the tree holds no such table.
TfrxRichTableView* FirstRichTable(TfrxComponent* root)
{
    for (QObject* child : root->children()) {
        if (auto* table = qobject_cast<TfrxRichTableView*>(child))
            return table;
        if (auto* component = qobject_cast<TfrxComponent*>(child))
            if (TfrxRichTableView* found = FirstRichTable(component))
                return found;
    }
    return nullptr;
}

// Waits in an event loop of its own, so windows go on painting and timers go on firing meanwhile.
// A plain sleep would leave the pictures showing a window that is not yet drawn.
void Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Adds half the cell's size to the sizes before it: with columns of 40 and 31, column 1 gives 40 +
// 15.5, cut to 55. The indices must exist in the grid, which is why the callers below limit them.
// For a merged cell this is the middle of the one grid position asked for.
QPoint CellCentre(TfrxRichTableViewControl& grid, int column, int row)
{
    const TCellSizeList& c = grid.CellManager().Columns();
    const TCellSizeList& r = grid.CellManager().Rows();
    return QPoint(int(c.SumSizes(column) + c.GetSize(column) / 2), int(r.SumSizes(row) + r.GetSize(row) / 2));
}

} // namespace

// Returns 2 for missing arguments, 1 when the report has no formatted table and 0 at the end. The
// stages run in a fixed order because each works on what the one before left in the grid.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: editor_screenshots REPORT.tbr OUTPUT_DIR\n");
        return 2;
    }
    InitializeHost();
    InitializeTableObjects();
    TfrxReport report;
    LoadReportFromFile(report, QString::fromLocal8Bit(argv[1]));
    TfrxRichTableView* table = FirstRichTable(&report);
    if (!table) {
        std::fprintf(stderr, "no formatted table in %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    TfmRichTableViewEditor editor;
    editor.setWindowTitle(TfmRichTableViewEditor::kCaption + QStringLiteral(" - ") + table->Name());
    // The window edits its own copy of the table. This first part does not save it back, so the
    // report's table is still as loaded when it is opened again further down.
    editor.LoadFromView(*table);
    editor.show();
    editor.activateWindow();
    Pause(300);
    TfrxRichTableViewControl& grid = *editor.TableView;
    int shot = 0;
    // The counter is shared by reference with the popup and modal pictures, so the file names sort
    // in the order taken, beginning with 1-opened.png.
    const auto save = [&](const char* name) {
        Pause(400);
        editor.grab().save(out.filePath(QStringLiteral("%1-%2.png").arg(++shot).arg(QLatin1String(name))));
    };
    save("opened");
    const int columns = grid.ColumnCount();
    const int rows = grid.RowCount();
    // Two cells and a line segment.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, CellCentre(grid, 0, std::min(1, rows - 1)));
    // The limits let a small table through: with two columns, index 2 becomes 1, and with a single
    // row, row 1 becomes 0.
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ControlModifier, CellCentre(grid, std::min(2, columns - 1), std::min(1, rows - 1)));
    // SumSizes(1) is the width of column 0, so the point is one pixel past the line between the
    // first two columns. Its height is the middle of the last row, well away from the horizontal
    // lines.
    const QPoint line(int(grid.CellManager().Columns().SumSizes(1)) + 1, CellCentre(grid, 0, rows - 1).y());
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ControlModifier, line);
    save("selected");
    // A rectangle merged.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, CellCentre(grid, 0, rows - 1));
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ShiftModifier, CellCentre(grid, std::min(1, columns - 1), rows - 1));
    editor.MergeAction->trigger();
    save("merged");
    // The bottom line of the last row's cells made double and thicker.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, CellCentre(grid, columns - 1, rows - 1));
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::AltModifier, CellCentre(grid, columns - 1, rows - 1));
    QTest::mouseClick(editor.DoubleLineB, Qt::LeftButton);
    // Escape empties the selection, so the picture shows the changed line without selection marks
    // over it.
    QTest::keyClick(&editor, Qt::Key_Escape);
    save("double");
    editor.SelectAllCellsAction->trigger();
    save("all-cells");
    QTest::mouseClick(editor.LineStyleB, Qt::LeftButton);
    Pause(300);
    // Null if no popup opened. The picture and the closing are then skipped, and no number is used
    // up.
    QWidget* popup = QApplication::activePopupWidget();
    if (popup)
        popup->grab().save(out.filePath(QStringLiteral("%1-line-styles.png").arg(++shot)));
    if (popup)
        popup->close();
    QTest::mouseClick(editor.FillColorB, Qt::LeftButton);
    Pause(300);
    popup = QApplication::activePopupWidget();
    if (popup)
        popup->grab().save(out.filePath(QStringLiteral("%1-colours.png").arg(++shot)));
    Pause(1500);
    if (popup)
        popup->close();
    editor.hide();

    // As the designer opens it: the component editor of the table, and of a
    // new table of one cell, whose size is asked first.
    const auto grabModal = [&](const char* name, std::function<void(QWidget&)> close) {
        // Call this before the code that opens the modal window, because that code blocks. The
        // timer then fires inside the modal window's event loop. It is created on the heap since
        // it has to outlive this call.
        auto* timer = new QTimer;
        timer->setInterval(50);
        // The name, the closing action and the timer are copied, as the call has ended by the time
        // this runs. The folder and the counter belong to main and are still there.
        QObject::connect(timer, &QTimer::timeout, [=, &out, &shot] {
            QWidget* modal = QApplication::activeModalWidget();
            // A window that is not yet active is left for the next tick, 50 ms later.
            if (!modal || !modal->isActiveWindow())
                return;
            // Stopped before the pause, whose event loop would otherwise fire the timer again and
            // take the same picture twice. The deletion is deferred because the timer is still
            // delivering its signal.
            timer->stop();
            timer->deleteLater();
            Pause(400);
            modal->grab().save(out.filePath(QStringLiteral("%1-%2.png").arg(++shot).arg(QLatin1String(name))));
            close(*modal);
        });
        timer->start();
    };
    grabModal("component-editor", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_X, Qt::AltModifier); });
    // Returns only when the window has closed, so this stage is over before the next one is set
    // up.
    TfrxComponentEditorRegistry::CreateEditor(table)->EditComponent();
    TfrxRichTableView fresh;
    fresh.SetName(QStringLiteral("RichTableNew"));
    fresh.SetBounds(0, 0, 400, 120);
    // The watch for the editor starts inside this one. Were both started together, both would find
    // the size dialog first. The cast relies on the same order: a table of one cell brings up the
    // size dialog before the editor.
    grabModal("size-dialog", [&](QWidget& w) {
        auto& dialog = static_cast<TfmTableViewProperties&>(w);
        dialog.edColumnCount->setValue(4);
        dialog.edRowCount->setValue(3);
        grabModal("new-table", [](QWidget& e) { QTest::keyClick(&e, Qt::Key_F2); });
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    });
    TfrxComponentEditorRegistry::CreateEditor(&fresh)->EditComponent();

    // In the designer: a double click on the table opens the editor over it.
    {
        TReportDesigner designer(report);
        designer.resize(1200, 780);
        designer.show();
        Pause(500);
        grabModal("from-designer", [&](QWidget& w) {
            // The whole screen with the designer behind the editor.
            QWidget* screen = designer.window();
            Pause(200);
            screen->grab().toImage().save(out.filePath(QStringLiteral("%1-designer.png").arg(++shot)));
            Pause(1500);
            QTest::keyClick(&w, Qt::Key_X, Qt::AltModifier);
        });
        TDesignWorkspace* ws = designer.Workspace();
        // Absolute coordinates are used because the table may lie inside a band anywhere on the
        // page. The point is the middle of the table's width, 10 units below its top.
        const QPoint at = ws->ToWidget(QPointF(table->AbsLeft() + table->Width() / 2, table->AbsTop() + 10));
        QTest::mouseDClick(ws, Qt::LeftButton, {}, at);
        Pause(300);
    }
    // The block above has already destroyed the designer by the time this runs.
    FinalizeTableObjects();
    return 0;
}
