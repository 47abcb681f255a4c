/*
 * Turns a table object's own drawing into grids for the exports. The view is drawn once on a
 * throwaway canvas while the slot points at a recording, which collects the grids and the cells
 * that need pictures. The frame is then laid over the outer segments, and a second drawing, made
 * after the slot is cleared, supplies the pictures. Line positions are running sums of column
 * widths and row heights, starting from the grid's corner.
 */
#include "host/core/ExportGrid.h"
#include "host/base/Rounding.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Frame.h"
#include "host/core/View.h"
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <numeric>

double TExportGrid::Width() const
{
    return std::accumulate(columnWidths.begin(), columnWidths.end(), 0.0);
}

double TExportGrid::Height() const
{
    return std::accumulate(rowHeights.begin(), rowHeights.end(), 0.0);
}

double TExportGrid::ColumnLine(int c) const
{
    return left + std::accumulate(columnWidths.begin(), columnWidths.begin() + c, 0.0);
}

double TExportGrid::RowLine(int r) const
{
    return top + std::accumulate(rowHeights.begin(), rowHeights.begin() + r, 0.0);
}

TGridLine FrameLine(const TfrxFrame& frame)
{
    TGridLine line;
    line.color = frame.Color();
    // A width that rounds to 0 still gives a line of one pixel.
    line.width = std::max(1, Round(frame.Width()));
    line.style = FramePenStyle(frame.Style());
    return line;
}

void SetFrameSegments(TExportGrid& grid, TfrxFrameTypes sides, const TGridLine& line)
{
    const int columns = int(grid.columnWidths.size());
    const int rows = int(grid.rowHeights.size());
    // Overwrites a segment already listed at that place, so the frame adds no duplicate there.
    auto set = [&](int column, int row, bool vertical) {
        for (TGridSegment& segment : grid.segments)
            if (segment.column == column && segment.row == row && segment.vertical == vertical) {
                segment.line = line;
                return;
            }
        grid.segments.push_back({column, row, vertical, line});
    };
    // The right edge is the line after the last column: with 3 columns and 2 rows, ftRight sets
    // vertical segments (3, 0) and (3, 1).
    for (int r = 0; r < rows; ++r) {
        if (sides & ftLeft)
            set(0, r, true);
        if (sides & ftRight)
            set(columns, r, true);
    }
    for (int c = 0; c < columns; ++c) {
        if (sides & ftTop)
            set(c, 0, false);
        if (sides & ftBottom)
            set(c, rows, false);
    }
}

void CutCellPictures(TfrxView& view, std::vector<TExportGrid>& grids,
                     const std::vector<std::pair<size_t, size_t>>& cells, const TGridRequest& request)
{
    // One real drawing of the object at the picture scale, its top-left
    // corner at the image's origin; each cell takes its rectangle of it.
    const double scale = request.pictureScale;
    // The origin is a whole unit, so the fraction stays in the drawing: offset 0.4 and AbsLeft 10
    // give origin 10, and at scale 2 the offset passed on is -19.2.
    const double originX = Round(request.offsetX + view.AbsLeft());
    const double originY = Round(request.offsetY + view.AbsTop());
    // Two spare units lie past the right and bottom edges, so a width of 100 at scale 2 makes 204
    // pixels.
    QImage image = TImageCanvas::MakeImage(std::max(1, int(std::ceil((view.Width() + 2) * scale))),
                                           std::max(1, int(std::ceil((view.Height() + 2) * scale))));
    {
        TImageCanvas canvas(&image);
        view.DrawView(&canvas, scale, scale, scale * (request.offsetX - originX),
                      scale * (request.offsetY - originY));
    }
    for (const auto& [gridIndex, cellIndex] : cells) {
        const TExportGrid& grid = grids[gridIndex];
        TGridCell& cell = grids[gridIndex].cells[cellIndex];
        const QRectF rect(QPointF(grid.ColumnLine(cell.column) - originX, grid.RowLine(cell.row) - originY),
                          QPointF(grid.ColumnLine(cell.column + cell.columnSpan) - originX,
                                  grid.RowLine(cell.row + cell.rowSpan) - originY));
        const QRect pixels = QRectF(rect.topLeft() * scale, rect.bottomRight() * scale).toRect();
        // QImage::copy would pad an area outside the image with blank pixels, hence the clipping.
        cell.picture = image.copy(pixels.intersected(image.rect()));
    }
}

std::vector<TExportGrid> RecordExportGrids(TfrxView& view, TGridRecording*& slot, const TGridRequest& request,
                                           bool frameOver)
{
    TGridRecording recording{request, {}, {}};
    {
        // Clears the slot even when DrawView throws; otherwise it would keep pointing at a local
        // that is gone.
        struct Scope {
            TGridRecording*& slot;
            ~Scope() { slot = nullptr; }
        } scope{slot};
        slot = &recording;
        TImageCanvas measuring(1, 1);
        view.DrawView(&measuring, 1, 1, request.offsetX, request.offsetY);
    }
    // With several grids, or none, the frame is left out.
    if (frameOver && view.Frame()->Typ() && recording.grids.size() == 1)
        SetFrameSegments(recording.grids.front(), view.Frame()->Typ(), FrameLine(*view.Frame()));
    if (!recording.pictureCells.empty())
        CutCellPictures(view, recording.grids, recording.pictureCells, request);
    // A member of a local is not moved implicitly, so without std::move the grids would be copied.
    return std::move(recording.grids);
}
