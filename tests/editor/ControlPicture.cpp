// A picture of the grid control for looking at it (not a test):
// editor_control_picture FILE.png [alt] opens the demo report
// RichTableDemoReport, copies its formatted table into a grid control as the
// editor window does (sizes scaled to the control, cells and segments
// copied), selects two cells by Ctrl-click and a segment by a press on its
// line, and saves what the control paints.  With "alt" it instead
// Alt-clicks the merged cell in the bottom-right corner (the cell and its
// sides, whose markers at the control's edges move inwards) after making
// the bottom line double.

#include "editor/frxRichTableViewControl.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "host/engine/HostInit.h"
#include "integration/TableRegistration.h"
#include "rich/RichTableView.h"

#include <QApplication>
#include <QMouseEvent>
#include <cstdio>

namespace {

void Press(TfrxRichTableViewControl& control, int x, int y, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), control.mapToGlobal(QPointF(x, y)),
                      Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&control, &press);
}

// The centre of a cell in control pixels.
QPoint Centre(const TfrxRichTableViewControl& control, int column, int row)
{
    const TCellSizeList& columns = control.CellManager().Columns();
    const TCellSizeList& rows = control.CellManager().Rows();
    return {int((columns.SumSizes(column) + columns.SumSizes(column + 1)) / 2),
            int((rows.SumSizes(row) + rows.SumSizes(row + 1)) / 2)};
}

} // namespace

int main(int argc, char** argv)
{
    const bool alt = argc == 3 && QByteArray(argv[2]) == "alt";
    if (argc != 2 && !alt) {
        std::fprintf(stderr, "usage: editor_control_picture FILE.png [alt]\n");
        return 2;
    }
    QApplication app(argc, argv);
    try {
        InitializeHost();
        InitializeTableObjects();
        TfrxReport report;
        LoadReportFromFile(report, QStringLiteral(TABELLA_SOURCE_DIR "/demo/reports/RichTableDemoReport.tbr"));
        auto* view = qobject_cast<TfrxRichTableView*>(report.FindObject(QStringLiteral("RichTable1")));
        if (!view)
            throw Exception(QStringLiteral("RichTableDemoReport has no formatted table RichTable1"));

        TfrxRichTableViewControl control;
        control.setFont(QFont(QStringLiteral("Arial"), 9));
        control.resize(int(view->Width()) + 40, int(view->Height()) + 40);
        TRichTableViewCellManager& grid = control.CellManager();
        grid.Columns().AssignScaled(view->CellManager().Columns(), (control.width() - 1) / view->Width());
        grid.Rows().AssignScaled(view->CellManager().Rows(), (control.height() - 1) / view->Height());
        control.SyncCounts();
        control.SetColor(view->Color());
        grid.AssignCellsAndBorders(view->CellManager());
        control.show();

        if (alt) {
            for (int column = 0; column < control.ColumnCount(); ++column)
                grid.FindBorder(column, control.RowCount(), false)->SetDouble(true);
            const QPoint corner = Centre(control, control.ColumnCount() - 1, control.RowCount() - 1);
            Press(control, corner.x(), corner.y(), Qt::AltModifier);
        } else {
            const QPoint first = Centre(control, 0, 1);
            const QPoint second = Centre(control, 1, 2);
            Press(control, first.x(), first.y(), Qt::NoModifier);
            Press(control, second.x(), second.y(), Qt::ControlModifier);
            // The vertical line right of column 1, halfway down row 1.
            Press(control, int(grid.Columns().SumSizes(2)) + 1, Centre(control, 1, 1).y(), Qt::ControlModifier);
        }
        std::printf("%d x %d grid, %d cells and %d segments selected\n", control.ColumnCount(),
                    control.RowCount(), control.SelectedCells().Count(), control.SelectedBorders().Count());
        if (!control.grab().save(QString::fromLocal8Bit(argv[1])))
            throw Exception(QStringLiteral("cannot write %1").arg(QString::fromLocal8Bit(argv[1])));
        std::printf("%s\n", argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
