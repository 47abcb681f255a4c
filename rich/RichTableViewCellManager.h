#pragma once
// The cell manager of a formatted table and of the table editor's grid.  Its
// cells and segments are formatted ones; two parameter sets style all inner
// and all outer segments at once; it copies the cells and segments of
// another manager; and it draws the whole table on a canvas at any position
// and scale: cell fills and texts first, then every segment, with the joins
// of double lines worked out from the neighbouring segments.  In editor mode
// invisible segments are drawn as dotted guides; selected cells are drawn
// hatched and selected segments dotted with three markers.
//
// Pixels.  Grid line k lies at Round(S(k) x scale) + origin, S(k) being the
// sum of the first k sizes.  A cell's fill covers its span less its own
// border thickness (left and top always, right and bottom at the grid's
// edge) and reaches the next grid line inclusive, where the neighbour's
// line is drawn over it.  A segment's lines lie on its grid line and
// extend right of (below) it by its thickness; the segments on the grid's
// right (bottom) edge extend left of (above) it instead, so that the table
// ends on its last grid line.

#include "cells/CellManager.h"
#include "rich/RichBorderParams.h"
#include "rich/RichTableViewBorder.h"
#include "rich/RichTableViewCell.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TCanvas;
class TFont;

// A rectangle of pixels given by its edges (left, top, right, bottom), as
// the drawing steps pass them.
struct TPixelRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Where a vertical segment's line groups go: the first (left) group at X
// from A1 to A2, the second (right, when double) from B1 to B2, inclusive.
struct TVerticalBorderGeometry {
    int X = 0;
    int A1 = 0;
    int A2 = 0;
    int B1 = 0;
    int B2 = 0;
};

// Where a horizontal segment's line groups go: the first (upper) group at Y
// from L1 to R1, the second (lower, when double) from L2 to R2, inclusive.
struct THorizontalBorderGeometry {
    int Y = 0;
    int L1 = 0;
    int R1 = 0;
    int L2 = 0;
    int R2 = 0;
};

class TRichTableViewCellManager : public TCellManager {
public:
    // After a cell's fill and text: the canvas, the cell and its inner
    // rectangle in pixels (right and bottom inclusive).
    using CellPaintedHandler = std::function<void(TRichTableViewCellManager* sender, TCanvas& canvas,
                                                  TRichTableViewCell* cell, int left, int top, int right,
                                                  int bottom)>;
    // Before a cell's text is drawn: may replace it.
    using DisplayTextHandler =
        std::function<void(TRichTableViewCellManager* sender, TRichTableViewCell* cell, QString& text)>;

    // Uses the given size lists, or creates and owns empty ones.
    explicit TRichTableViewCellManager(TCellSizeList* columns = nullptr, TCellSizeList* rows = nullptr);
    ~TRichTableViewCellManager() override;

    TCollection::ItemFactory CellClass() const override;
    TCollection::ItemFactory BorderClass() const override;

    // Every change of a value restyles every inner (outer) segment with all
    // six values of the set, overwriting their own styles; an equal value
    // changes nothing.  A segment is outer when it lies on the grid's edge.
    TRichBorderParams* InnerBorders() const { return m_innerBorders.get(); }
    TRichBorderParams* OuterBorders() const { return m_outerBorders.get(); }

    // The segments, then the cells of Source (its counts, sizes and border
    // parameter sets are the caller's to copy).
    void AssignCellsAndBorders(const TRichTableViewCellManager& source);

    // The segment the segment list finds at the position, or none.
    TRichTableViewBorder* FindBorder(int column, int row, bool vertical) const;

    // The font of cells without a font of their own (not owned; none: the
    // canvas's font as it was when the drawing began).
    TFont* DefaultFont() const { return m_defaultFont; }
    void SetDefaultFont(TFont* font) { m_defaultFont = font; }
    // Draw invisible segments as dotted guides.
    bool EditorMode() const { return m_editorMode; }
    void SetEditorMode(bool value) { m_editorMode = value; }
    void SetOnCellPainted(CellPaintedHandler handler) { m_onCellPainted = std::move(handler); }
    void SetOnGetDisplayText(DisplayTextHandler handler) { m_onGetDisplayText = std::move(handler); }

    // Draws the table with its grid's top-left corner at (OriginX, OriginY);
    // FrameRight and FrameBottom (exclusive) keep the selection markers in.
    // Sizes are multiplied by the scales; line widths and thicknesses are
    // pixels at every scale.  Errors of the callbacks and the canvas pass.
    void PaintTable(TCanvas& canvas, int originX, int originY, int frameRight, int frameBottom, double scaleX,
                    double scaleY);

    // The steps of PaintTable; they use the drawing frame it set.
    // The fill, text and (when selected) hatch of one cell.
    void PaintCell(TCanvas& canvas, TRichTableViewCell& cell);
    // The cell's text in the text rectangle, in the cell's font or the
    // default one, scaled to the canvas.
    virtual void PaintCellText(TCanvas& canvas, TRichTableViewCell& cell, const QString& text, int textLeft,
                               int textTop, int textRight, int textBottom);
    // One segment of Cell's sides; Span is the cell's span in pixels, AtEnd
    // for the segments of the grid's right (bottom) edge.
    void PaintVerticalBorder(TCanvas& canvas, TRichTableViewCell& cell, TRichTableViewBorder& border,
                             const TPixelRect& span, bool atEnd);
    void PaintHorizontalBorder(TCanvas& canvas, TRichTableViewCell& cell, TRichTableViewBorder& border,
                               const TPixelRect& span, bool atEnd);
    // A dotted line from (X1, Y1) up to (X2, Y2) with a marker at both ends
    // and in the middle.
    void PaintSelectedBorder(TCanvas& canvas, int x1, int y1, int x2, int y2);
    // A dotted line from (X1, Y1) up to (X2, Y2).
    void PaintBorderGuide(TCanvas& canvas, int x1, int y1, int x2, int y2);
    // A 6 x 6 square in the brush round (X, Y), moved 2 pixels inwards where
    // it would reach over the grid's left or top edge or the frame's right
    // or bottom limit.
    void PaintMarker(TCanvas& canvas, int x, int y);

    // Where a segment's lines go (the drawing frame of the last PaintTable).
    TVerticalBorderGeometry VerticalBorderGeometry(const TRichTableViewBorder& border, const TPixelRect& span,
                                                   bool atEnd) const;
    THorizontalBorderGeometry HorizontalBorderGeometry(const TRichTableViewBorder& border,
                                                       const TPixelRect& span, bool atEnd) const;

    // A cell's text rectangle in the drawing frame of the last PaintTable.
    TPixelRect TextPixels(const TRichTableViewCell& cell) const { return CellPixels(cell).text; }

    // The drawing frame of the last PaintTable.
    int OriginX() const { return m_originX; }
    int OriginY() const { return m_originY; }
    int FrameRight() const { return m_frameRight; }
    int FrameBottom() const { return m_frameBottom; }
    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }

private:
    // One axis of the drawing frame: the pixel position of each grid line.
    struct TLinePixels {
        std::vector<double> sums; // S(0) .. S(count)
        double scale = 1;
        int origin = 0;
        void Take(const TCellSizeList& sizes, double scale, int origin);
        // The line's pixel for a position in report units from the grid's edge.
        int At(double position) const;
        // Grid line k (a line outside the list lies at the grid's edge).
        int Line(int k) const;
        double Sum(int k) const;
    };
    struct TCellPixels {
        TPixelRect inner;
        TPixelRect text;
    };

    void ApplyInnerBorders();
    void ApplyOuterBorders();
    // ApplyTo of Params for the segments of every cell's sides that lie on
    // the grid's edge (Outer) or inside it.
    void ApplyBorders(const TRichBorderParams& params, bool outer);

    // A selected segment dotted with markers from From to To, a visible one
    // by DrawLines, an invisible one in editor mode as a guide.
    void PaintSegment(TCanvas& canvas, const TRichTableViewBorder& border, QPoint from, QPoint to,
                      const std::function<void()>& drawLines);
    TPixelRect PixelSpan(const TCell& cell) const;
    TCellPixels CellPixels(const TRichTableViewCell& cell) const;

    std::unique_ptr<TRichBorderParams> m_innerBorders;
    std::unique_ptr<TRichBorderParams> m_outerBorders;

    int m_originX = 0;
    int m_originY = 0;
    int m_frameRight = 0;
    int m_frameBottom = 0;
    double m_scaleX = 1;
    double m_scaleY = 1;
    TLinePixels m_columnLines;
    TLinePixels m_rowLines;

    CellPaintedHandler m_onCellPainted;
    DisplayTextHandler m_onGetDisplayText;
    TFont* m_defaultFont = nullptr;
    // The canvas's font when the drawing began, for cells without a font
    // while there is no default font.
    std::unique_ptr<TFont> m_startFont;
    bool m_editorMode = false;
};
