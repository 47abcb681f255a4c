#pragma once
// A grid control on screen with a small table, and readable views of its
// selection for the tests.

#include "cells/CellGridCheck.h"
#include "editor/frxRichTableViewControl.h"

#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Columns of 40 and rows of 20 pixels in a 200 x 100 control, so that the
// grid (160 x 60) leaves room right of and below it.
inline std::unique_ptr<TfrxRichTableViewControl> MakeControl(int columns = 4, int rows = 3)
{
    auto control = std::make_unique<TfrxRichTableViewControl>();
    control->CellManager().Columns().AddSizes(columns, 40);
    control->CellManager().Rows().AddSizes(rows, 20);
    control->SyncCounts();
    control->resize(200, 100);
    control->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(control.get()));
    return control;
}

inline QString CellName(const TCell& cell)
{
    return QStringLiteral("%1,%2").arg(cell.Column).arg(cell.Row);
}

inline QString BorderName(const TCellBorder& border)
{
    return QStringLiteral("%1,%2%3").arg(border.Column).arg(border.Row).arg(border.Vertical ? 'V' : 'H');
}

// The selected cells as "column,row", in selection order.
inline QStringList SelectedCellNames(const TfrxRichTableViewControl& control)
{
    QStringList names;
    for (const TRichTableViewCell* cell : control.SelectedCells().List())
        names.append(CellName(*cell));
    return names;
}

// The selected segments as "column,row" and V or H, in selection order.
inline QStringList SelectedBorderNames(const TfrxRichTableViewControl& control)
{
    QStringList names;
    for (const TRichTableViewBorder* border : control.SelectedBorders().List())
        names.append(BorderName(*border));
    return names;
}

inline void Click(TfrxRichTableViewControl& control, int x, int y, Qt::KeyboardModifiers modifiers = {},
                  Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(&control, button, modifiers, QPoint(x, y));
}

inline std::string Text(const QStringList& names)
{
    return names.join(QLatin1Char(' ')).toStdString();
}

inline testing::AssertionResult Consistent(const TfrxRichTableViewControl& control)
{
    const QString fault = CellGridFault(control.CellManager());
    if (fault.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << fault.toStdString();
}
