#pragma once
// How a report object that draws tables describes them to the exports that
// keep a table a table (HTML, RTF, XLSX) instead of loose boxes of text.
//
// A grid is the column widths and row heights of one drawn table, the cells
// that show (each once, a merged cell with its spans) and the visible line
// segments.  Segments follow the unit-segment scheme of the cell model: the
// vertical segment (c, r) is the piece of the line on the left edge of column
// c along row r (c from 0 to the column count), the horizontal segment (c, r)
// the piece on the top edge of row r along column c.  A segment that is not
// drawn is not listed.
//
// Everything is in report units at a scale of 1 (pixels at 96 dpi); line
// widths are pixels.  An object that draws several grids (the copies of a
// repeated table) gives one per copy, in drawing order.

#include "host/base/Color.h"
#include "host/base/Enums.h"
#include <QImage>
#include <QString>
#include <utility>
#include <vector>

// One line as the canvas would draw it.
struct TGridLine {
    TColor color = clBlack;
    int width = 1;  // pixels; a double line takes its two strokes and the gap inside it
    TPenStyle style = psSolid;
    TPenMode mode = pmCopy;
    bool doubled = false;

    bool operator==(const TGridLine&) const = default;
};

struct TGridFont {
    QString name = QStringLiteral("Arial");
    int size = 10;  // points
    TFontStyles style;
    TColor color = clBlack;

    bool operator==(const TGridFont&) const = default;
};

struct TGridCell {
    int column = 0;
    int row = 0;
    int columnSpan = 1;
    int rowSpan = 1;
    // The text exactly as drawn (after the script had its say).
    QString text;
    TfrxHAlign hAlign = haLeft;
    TfrxVAlign vAlign = vaTop;
    bool wordWrap = true;
    TGridFont font;
    TColor fill = clNone;  // clNone: nothing painted under the text
    // Room between the cell's edges and its text, report units.
    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;
    // What the object drew in the cell when it is not a text (a script that
    // draws the cell itself): the cell's rectangle at TGridRequest's
    // PictureScale pixels per unit.  Null for a text cell.
    QImage picture;
};

struct TGridSegment {
    int column = 0;
    int row = 0;
    bool vertical = false;
    TGridLine line;
};

struct TExportGrid {
    // The top-left corner of the grid, in the coordinates of the drawing the
    // request names (the page's paper with the offsets an export passes).
    double left = 0;
    double top = 0;
    std::vector<double> columnWidths;
    std::vector<double> rowHeights;
    std::vector<TGridCell> cells;
    std::vector<TGridSegment> segments;

    double Width() const;
    double Height() const;
    // The position of column line C (0 = the left edge) and row line R.
    double ColumnLine(int c) const;
    double RowLine(int r) const;
};

struct TGridRequest {
    // Where the object's page lies, as the offsets DrawView takes at scale 1.
    double offsetX = 0;
    double offsetY = 0;
    // False: only the positions and sizes are wanted (no texts, styles or
    // pictures; no text events are raised).
    bool content = true;
    // Pixels per report unit of cell pictures.
    double pictureScale = 2;
};

// Implemented by report objects that draw tables.  The grids are what the
// object's DrawView would draw now, the same events raised in the same order.
class IExportGridSource {
public:
    virtual std::vector<TExportGrid> ExportGrids(const TGridRequest& request) = 0;

protected:
    ~IExportGridSource() = default;
};

class TfrxFrame;
// The line one side of Frame draws at a scale of 1.
TGridLine FrameLine(const TfrxFrame& frame);

// A frame drawn over a grid: Line on the segments of the grid's outer edge
// that Sides names, replacing what lies there.
void SetFrameSegments(TExportGrid& grid, TfrxFrameTypes sides, const TGridLine& line);

class TfrxView;
// For cells a script draws itself: one real drawing of View at the
// request's picture scale, and each listed cell (grid index, cell index in
// that grid) gets its rectangle of it as its picture.
void CutCellPictures(TfrxView& view, std::vector<TExportGrid>& grids,
                     const std::vector<std::pair<size_t, size_t>>& cells, const TGridRequest& request);

// What an object's drawing records instead of painting while its grids are
// asked for.
struct TGridRecording {
    const TGridRequest& request;
    std::vector<TExportGrid> grids;
    // Cells a script draws itself: (grid, cell) indices, pictured afterwards.
    std::vector<std::pair<size_t, size_t>> pictureCells;
};

// Runs View's own drawing at scale 1 while Slot points at a recording (the
// object's drawing steps record into it instead of painting), then lays the
// object's frame over the grid when FrameOver and it drew one grid, and
// pictures the cells a script draws.
std::vector<TExportGrid> RecordExportGrids(TfrxView& view, TGridRecording*& slot, const TGridRequest& request,
                                           bool frameOver);
