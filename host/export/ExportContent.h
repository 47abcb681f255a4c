#pragma once
// What the HTML, RTF and XLSX exports write, page by page: each prepared
// page's objects as grids (objects that describe their tables), text boxes
// (memos) and pictures (pictures, and every other object as the picture of
// what it draws).  Only one page's content exists at a time.

#include "host/core/ExportGrid.h"
#include <QRectF>
#include <functional>
#include <optional>
#include <variant>

class TfrxPreparedReport;

struct TExportText {
    QString text;
    TGridFont font;
    TfrxHAlign hAlign = haLeft;
    TfrxVAlign vAlign = vaTop;
    bool wordWrap = true;
    TColor fill = clNone;
    // The frame's sides; empty where there is none.
    std::optional<TGridLine> left, top, right, bottom;
    // Room between the box and its text, report units.
    double gapX = 0;
    double gapY = 0;
};

struct TExportPicture {
    QImage image;  // the box at the picture scale of the walk
};

struct TExportObject {
    QString name;
    // The object's box on the paper, report units (pixels at 96 dpi).
    QRectF box;
    // Grids: one per drawn copy of a table (their positions are their own).
    std::variant<std::vector<TExportGrid>, TExportText, TExportPicture> content;
};

struct TExportPage {
    int index = 0;  // from 0
    // The paper in report units, its size in millimetres and margins.
    double width = 0;
    double height = 0;
    double paperWidthMm = 0;
    double paperHeightMm = 0;
    int paperSize = 0;  // the paper number (9 = A4), 256 for a custom one
    bool landscape = false;
    double leftMarginMm = 0, topMarginMm = 0, rightMarginMm = 0, bottomMarginMm = 0;
    std::vector<TExportObject> objects;  // in drawing order
};

struct TExportWalk {
    // False: positions and sizes only (grids without texts, no pictures).
    bool content = true;
    // False: pictures and other drawn objects come without their image.
    bool pictures = true;
    // Pixels per report unit of pictures.
    double pictureScale = 2;
};

// Hands Visit the content of every prepared page in order, one page at a
// time (a page's content is dropped before the next is made).
void ForEachExportPage(const TfrxPreparedReport& prepared, const TExportWalk& walk,
                       const std::function<void(const TExportPage&)>& visit);

// Hands each object of Page to Writer in drawing order: Writer.Grid(grid)
// for every grid, Writer.Text(box, text), Writer.Picture(box, picture).
template <class Writer> void WriteObjects(const TExportPage& page, Writer& writer)
{
    for (const TExportObject& object : page.objects) {
        if (const auto* grids = std::get_if<std::vector<TExportGrid>>(&object.content)) {
            for (const TExportGrid& grid : *grids)
                writer.Grid(grid);
        } else if (const auto* text = std::get_if<TExportText>(&object.content)) {
            writer.Text(object.box, *text);
        } else if (const auto* picture = std::get_if<TExportPicture>(&object.content)) {
            writer.Picture(object.box, *picture);
        }
    }
}

// The number of pages ForEachExportPage visits.
int ExportPageCount(const TfrxPreparedReport& prepared);
