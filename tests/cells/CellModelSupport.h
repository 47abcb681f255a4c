#pragma once
// Cell models for the tests: a manager whose cells and segments carry a tag
// (a published property, streamed before the items' own properties, as a
// formatted table's cells carry theirs), readable views of a model and its
// stored form.

#include "cells/CellGridCheck.h"
#include "cells/CellManager.h"
#include "host/base/Errors.h"
#include "host/base/Persistent.h"
#include "host/core/ComponentStream.h"
#include "host/core/Filer.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class TTaggedCell : public TCell {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_CLASSINFO("Published", "Tag")
public:
    using TCell::TCell;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    void Assign(const TPersistent* source) override
    {
        TCell::Assign(source);
        if (const auto* cell = qobject_cast<const TTaggedCell*>(source))
            m_tag = cell->m_tag;
    }

private:
    int m_tag = 0;
};

class TTaggedBorder : public TCellBorder {
    Q_OBJECT
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_CLASSINFO("Published", "Style")
public:
    using TCellBorder::TCellBorder;
    int Style() const { return m_style; }
    void SetStyle(int style) { m_style = style; }
    void Assign(const TPersistent* source) override
    {
        TCellBorder::Assign(source);
        if (const auto* border = qobject_cast<const TTaggedBorder*>(source))
            m_style = border->m_style;
    }

private:
    int m_style = 0;
};

class TTaggedManager : public TCellManager {
public:
    using TCellManager::TCellManager;
    TCollection::ItemFactory CellClass() const override { return TCollection::FactoryOf<TTaggedCell>(); }
    TCollection::ItemFactory BorderClass() const override { return TCollection::FactoryOf<TTaggedBorder>(); }
};

inline TTaggedCell* Tagged(TCell* cell)
{
    return qobject_cast<TTaggedCell*>(cell);
}

inline TTaggedBorder* Tagged(TCellBorder* border)
{
    return qobject_cast<TTaggedBorder*>(border);
}

// A grid built as the formatted table builds it: columns first, then rows.
template <typename Manager = TTaggedManager> std::unique_ptr<Manager> MakeGrid(int columns, int rows)
{
    auto manager = std::make_unique<Manager>();
    manager->SetColumnCount(columns);
    manager->SetRowCount(rows);
    return manager;
}

inline testing::AssertionResult Consistent(const TCellManager& manager,
                                           TCellGridCheck check = TCellGridCheck::Full)
{
    const QString fault = CellGridFault(manager, check);
    if (fault.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << fault.toStdString();
}

inline TCellBorder* Segment(const TCellManager& manager, int column, int row, bool vertical)
{
    TCellBorder* border = nullptr;
    manager.Borders().FindBorder(column, row, vertical, border);
    return border;
}

// "(c,r,v)" or "(c,r,h)", with "*" for a hidden segment.
inline QString SegmentText(const TCellBorder& border)
{
    return QStringLiteral("(%1,%2,%3)%4")
        .arg(border.Column)
        .arg(border.Row)
        .arg(border.Vertical ? QLatin1Char('v') : QLatin1Char('h'))
        .arg(border.Hidden ? QStringLiteral("*") : QString());
}

// The segment list in collection order, from position First on.
inline std::string SegmentOrder(const TCellManager& manager, int first = 0)
{
    QStringList parts;
    for (int i = first; i < manager.Borders().Count(); ++i)
        parts.append(SegmentText(*manager.Borders().Items(i)));
    return parts.join(QLatin1Char(' ')).toStdString();
}

// A cell as its stored form describes it: position, span, flags and the
// collection positions of its side segments.
inline std::string CellText(const TCell& cell)
{
    const auto side = [](const TCellBorders& borders) {
        QStringList positions;
        for (const TCellBorder* border : borders.List())
            positions.append(QString::number(border->Index()));
        return QStringLiteral("(%1)").arg(positions.join(QLatin1Char(' ')));
    };
    QString text = QStringLiteral("%1,%2").arg(cell.Column).arg(cell.Row);
    if (cell.NumberOfColumns != 1 || cell.NumberOfRows != 1)
        text += QStringLiteral(" %1x%2").arg(cell.NumberOfColumns).arg(cell.NumberOfRows);
    if (cell.Hidden)
        text += QStringLiteral(" hidden");
    if (cell.Merged)
        text += QStringLiteral(" merged");
    text += QStringLiteral(" L") + side(cell.LeftBorders) + QStringLiteral(" T") + side(cell.TopBorders)
        + QStringLiteral(" R") + side(cell.RightBorders) + QStringLiteral(" B") + side(cell.BottomBorders);
    return text.toStdString();
}

// An object that streams a cell model as a formatted table does.
class TCellModelHolder : public TPersistent {
    Q_OBJECT
public:
    explicit TCellModelHolder(TCellManager& manager) : m_manager(manager) {}
    void DefineProperties(TFiler& filer) override { DefineBordersAndCells(filer, m_manager); }

private:
    TCellManager& m_manager;
};

// The stored form of a model: its "Borders" and "Cells" properties.
inline QByteArray Stored(TCellManager& manager)
{
    TCellModelHolder holder(manager);
    return WriteDefinedProperties(holder);
}

// A manager of Source's counts and sizes that reads Stored, as a formatted
// table loads: the grid is sized first, then the lists are replaced.
template <typename Manager = TTaggedManager>
std::unique_ptr<Manager> Loaded(const TCellManager& source, const QByteArray& stored)
{
    auto manager = MakeGrid<Manager>(source.ColumnCount(), source.RowCount());
    manager->Columns().AssignScaled(source.Columns(), 1.0);
    manager->Rows().AssignScaled(source.Rows(), 1.0);
    TCellModelHolder holder(*manager);
    ReadDefinedProperties(holder, stored);
    return manager;
}
