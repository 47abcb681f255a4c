#pragma once
// A formatted table of 3 x 3 cells, 300 x 90 units, with texts "c,r", and
// the editor window loaded with it; pixel positions in the window's grid.

#include "editor/RichTableViewControl.h"
#include "editor/RichTableViewEditor.h"
#include "editor/UpDown.h"
#include <QToolButton>
#include "host/ui/UiErrors.h"
#include "rich/RichTableView.h"
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

inline void FillTable(TfrxRichTableView& table, int columns, int rows, double width, double height)
{
    table.SetName(QStringLiteral("RichTable1"));
    table.SetBounds(0, 0, width, height);
    table.SetColumnCount(columns);
    table.SetRowCount(rows);
    table.EqualizeColumns();
    table.EqualizeRows();
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            table.GetCell(c, r)->Text = QStringLiteral("%1,%2").arg(c).arg(r);
}

// The grid position of a cell's centre and of points on its lines.
inline QPoint CellCentre(TfrxRichTableViewControl& grid, int column, int row)
{
    const TCellSizeList& columns = grid.CellManager().Columns();
    const TCellSizeList& rows = grid.CellManager().Rows();
    return QPoint(int(columns.SumSizes(column) + columns.GetSize(column) / 2),
                  int(rows.SumSizes(row) + rows.GetSize(row) / 2));
}

// A point 1 pixel right of vertical grid line Line, in the middle of Row.
inline QPoint OnVerticalLine(TfrxRichTableViewControl& grid, int line, int row)
{
    const int x = int(grid.CellManager().Columns().SumSizes(line)) + 1;
    return QPoint(x, CellCentre(grid, 0, row).y());
}

// A point 1 pixel below horizontal grid line Line, in the middle of Column.
inline QPoint OnHorizontalLine(TfrxRichTableViewControl& grid, int column, int line)
{
    const int y = int(grid.CellManager().Rows().SumSizes(line)) + 1;
    return QPoint(CellCentre(grid, column, 0).x(), y);
}

inline void Click(TfrxRichTableViewControl& grid, QPoint at, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(&grid, Qt::LeftButton, modifiers, at);
}

// Records the messages the window would show.
class MessageRecorder {
public:
    MessageRecorder()
    {
        SetErrorMessageHook([this](QWidget*, const QString& message) { messages << message; });
    }
    ~MessageRecorder() { SetErrorMessageHook({}); }
    QStringList messages;
};

// Runs Work on the next modal window of class W once it is shown and active.
template <class W> void WhenModal(std::function<void(W&)> work)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, work] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        // Keys reach the window's shortcuts once it is the active one.
        if (!window || !window->isActiveWindow())
            return;
        timer->stop();
        timer->deleteLater();
        work(*window);
    });
    timer->start();
}

class EditorWindow : public testing::Test {
protected:
    EditorWindow()
    {
        FillTable(table, 3, 3, 300, 90);
        editor = std::make_unique<TfmRichTableViewEditor>();
        editor->LoadFromView(table);
        editor->show();
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        grid = editor->TableView;
    }

    TRichTableViewCell* GridCell(int column, int row) { return grid->GetCell(column, row); }
    void Key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : editor.get(),
                        Qt::Key(key), modifiers);
    }

    TfrxRichTableView table;
    std::unique_ptr<TfmRichTableViewEditor> editor;
    TfrxRichTableViewControl* grid = nullptr;
};
