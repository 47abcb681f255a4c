#pragma once
// Formatted cell models for the tests: grids built as the formatted table
// builds them, the property names of their stored form (Stored and Loaded
// are the cell model's), and pictures of drawn pixels as text for readable
// failures.

#include "tests/cells/CellModelSupport.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/ComponentStream.h"
#include "host/core/Filer.h"
#include "rich/frxRichTableViewClasses.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>

// A cell manager of formatted cells and segments.
class TRichModelManager : public TCellManager {
public:
    using TCellManager::TCellManager;
    TCollection::ItemFactory CellClass() const override { return TCollection::FactoryOf<TRichTableViewCell>(); }
    TCollection::ItemFactory BorderClass() const override
    {
        return TCollection::FactoryOf<TRichTableViewBorder>();
    }
    TRichTableViewBorder* FindBorder(int column, int row, bool vertical) const
    {
        TCellBorder* border = nullptr;
        return Borders().FindBorder(column, row, vertical, border) ? static_cast<TRichTableViewBorder*>(border)
                                                                   : nullptr;
    }
};

// Columns by rows, built columns first, every size Size report units.
template <typename Manager = TRichModelManager>
std::unique_ptr<Manager> MakeRichGrid(int columns, int rows, double size = 10)
{
    std::unique_ptr<Manager> manager = MakeGrid<Manager>(columns, rows);
    manager->Columns().SetAllSizes(size);
    manager->Rows().SetAllSizes(size);
    return manager;
}

inline TRichTableViewCell* RichCell(const TCellManager& manager, int column, int row)
{
    return qobject_cast<TRichTableViewCell*>(manager.GetCell(column, row, cfVisible));
}

// The property names of each item of the collection stored as Property,
// in stored order.
inline QList<QStringList> ItemPropertyNames(const QByteArray& stored, const QString& property)
{
    QList<QStringList> items;
    TReader reader(stored);
    while (!reader.AtEnd()) {
        const QString name = reader.ReadPropName();
        if (name.isEmpty())
            break; // the end of the properties
        if (name != property) {
            reader.SkipValue();
            continue;
        }
        reader.ReadValueType(); // the collection
        while (!reader.EndOfList()) {
            QStringList names;
            reader.ReadListBegin();
            while (!reader.EndOfList()) {
                names.append(reader.ReadPropName());
                reader.SkipValue();
            }
            reader.ReadListEnd();
            items.append(names);
        }
        reader.ReadListEnd();
    }
    return items;
}

// The pixels of Area as text, one line per row: Legend names the character
// of a colour, '?' any other colour.
inline std::string Picture(const QImage& image, const QRect& area, const std::function<char(TColor)>& legend)
{
    std::string text;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            text += image.valid(x, y) ? legend(FromQColor(QColor::fromRgb(image.pixel(x, y)))) : ' ';
        text += '\n';
    }
    return text;
}

// Black '#', white '.', anything else '?'.
inline char InkLegend(TColor color)
{
    return color == clBlack ? '#' : color == clWhite ? '.' : '?';
}

// Rows of a picture joined as Picture writes them.
inline std::string Rows(std::initializer_list<const char*> rows)
{
    std::string text;
    for (const char* row : rows)
        text += std::string(row) + '\n';
    return text;
}
