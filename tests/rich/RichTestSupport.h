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

#include <QRegion>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>
#include <string>

// Columns by rows, built columns first, every size Size report units.
template <typename Manager = TRichTableViewCellManager>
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

// Styles of a two by two grid (cells of CellSize units) that between them
// make every kind of join of double lines of width 1 and 2 with single and
// double neighbours: at the top, inside, on the last row and column.
struct TJoinStyle {
    const char* name;
    double cellSize;
    std::function<void(TRichTableViewCellManager&)> apply;
};

inline const std::vector<TJoinStyle>& JoinStyles()
{
    static const std::vector<TJoinStyle> styles = {
        {"outer double, inner single", 8,
         [](TRichTableViewCellManager& m) {
             m.OuterBorders()->SetDouble(true);
         }},
        {"inner double, outer single", 8,
         [](TRichTableViewCellManager& m) {
             m.InnerBorders()->SetDouble(true);
         }},
        {"all double, width 2", 16,
         [](TRichTableViewCellManager& m) {
             m.OuterBorders()->SetWidth(2);
             m.OuterBorders()->SetDouble(true);
             m.InnerBorders()->SetWidth(2);
             m.InnerBorders()->SetDouble(true);
         }},
        {"outer double of width 2, inner single", 16,
         [](TRichTableViewCellManager& m) {
             m.OuterBorders()->SetWidth(2);
             m.OuterBorders()->SetDouble(true);
         }},
        {"a double ending at a single line on its right", 8,
         [](TRichTableViewCellManager& m) {
             m.FindBorder(0, 1, false)->SetDouble(true);
         }},
        {"a double of width 2 ending at a single line below", 12,
         [](TRichTableViewCellManager& m) {
             m.FindBorder(1, 0, true)->SetWidth(2);
             m.FindBorder(1, 0, true)->SetDouble(true);
         }},
        {"a double bottom edge ending at a single line", 8,
         [](TRichTableViewCellManager& m) {
             m.FindBorder(0, 2, false)->SetDouble(true);
         }},
        {"a double right edge ending at a single line", 8,
         [](TRichTableViewCellManager& m) {
             m.FindBorder(2, 0, true)->SetDouble(true);
         }},
    };
    return styles;
}

inline TColor PixelAt(const QImage& image, int x, int y)
{
    return FromQColor(QColor::fromRgb(image.pixel(x, y)));
}

// Every pixel of the image that has Color.
inline QRegion RegionOf(const QImage& image, TColor color)
{
    const QRgb rgb = ToQColor(color).rgb();
    QVector<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        int start = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool inside = x < image.width() && image.pixel(x, y) == rgb;
            if (inside && start < 0)
                start = x;
            if (!inside && start >= 0) {
                runs.append(QRect(start, y, x - start, 1));
                start = -1;
            }
        }
    }
    QRegion region;
    region.setRects(runs.constData(), int(runs.size()));
    return region;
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
