#pragma once
// The drawing surface of every report object, with the pixel rules of the
// platform the report objects were designed for (not Qt's defaults):
//  - LineTo does not paint its end point;
//  - Rectangle(l, t, r, b) outlines pixels l..r-1 x t..b-1 and fills inside;
//  - FillRect excludes the right column and the bottom row;
//  - DrawText follows the DT_* flag semantics below.
// Subclasses bind it to a target (image, PDF, printer, widget).
//
// Pens: widths 0 and 1 draw 1-pixel lines; dashed styles use the platform's
// patterns for 1-pixel pens (dot 3 on 3 off, dash 18/6, dash-dot 9,6,3,6,
// dash-dot-dot 9,3,3,3,3,3, alternate 1/1), restarting at every LineTo and
// running on round a Rectangle; wider pens draw solid bands centred on the
// line, from the start up to the end point, without caps (psInsideFrame keeps
// a rectangle's outline inside its bounds).  Pen modes apply to LineTo and
// Rectangle (its fill included) on raster targets; FillRect and text always
// copy, and vector targets draw every mode as pmCopy.
//
// Background: while the brush is solid and the background is not transparent,
// the gaps of dashed lines and the cells of text lines are painted in the
// brush colour.  The gaps of hatched brushes show BackgroundColor() unless the
// background is transparent.  Every change of the brush resets the mode, as
// the platform's canvas does: opaque for a solid brush, transparent for any
// other; SetTransparentBackground overrides it until the brush changes again.

#include "host/canvas/Brush.h"
#include "host/canvas/Font.h"
#include "host/canvas/Pen.h"
#include "host/canvas/TextLayout.h"
#include <QObject>
#include <QPainter>
#include <QFontMetrics>
#include <QRect>
#include <optional>

// DrawText flags.
enum : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
};

class TCanvas : public QObject {
    Q_OBJECT
    Q_PROPERTY(TBrush* Brush READ Brush WRITE SetBrush)
    Q_PROPERTY(TPen* Pen READ Pen WRITE SetPen)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
public:
    ~TCanvas() override;

    TBrush* Brush() const { return m_brush; }
    TPen* Pen() const { return m_pen; }
    TFont* Font() const { return m_font; }
    // Assigning copies the settings; the canvas keeps its own objects.
    void SetBrush(TBrush* value);
    void SetPen(TPen* value);
    void SetFont(TFont* value);

    Q_INVOKABLE void MoveTo(int x, int y);
    Q_INVOKABLE void LineTo(int x, int y);
    Q_INVOKABLE void Rectangle(int left, int top, int right, int bottom);
    Q_INVOKABLE void FillRect(int left, int top, int right, int bottom);
    Q_INVOKABLE void TextOut(int x, int y, const QString& text);
    Q_INVOKABLE int TextWidth(const QString& text);
    Q_INVOKABLE int TextHeight(const QString& text);

    // Formatted text in Rect with the DT_* flags.  Rect covers the pixels of
    // the platform rectangle (left, top, right, bottom): its width is
    // right - left.  Lines are fm.height() apart; DT_CENTER and DT_RIGHT place
    // each line; DT_VCENTER and DT_BOTTOM only act with DT_SINGLELINE.  The
    // output is clipped to Rect unless DT_NOCLIP.  With DT_CALCRECT nothing is
    // drawn and Rect becomes the rectangle the text needs within its width
    // (left and top kept; a word wider than that widens it).  Returns the
    // height of the text (for DT_VCENTER and DT_BOTTOM the offset from the top
    // of Rect to the bottom of the text).
    int DrawText(const QString& text, QRect& rect, unsigned flags);
    // The height DrawText with DT_CALCRECT gives Text in Width with Flags,
    // found without measuring the lines whose breaks are plain: for callers
    // that need no width.
    int TextHeightInWidth(const QString& text, int width, unsigned flags);
    // The same with the platform's (left, top, right, bottom) for scripts.
    Q_INVOKABLE int DrawText(const QString& text, int left, int top, int right, int bottom,
                             unsigned flags);

    // Vertical pixels per logical inch of the target device.
    virtual int PixelsPerInchY() const = 0;
    // True for vector targets (PDF, printer), where pen modes other than a
    // plain copy draw as pmCopy.
    virtual bool IsVector() const = 0;
    // True for targets that draw the glyphs a line was measured with instead
    // of laying its text out again (targets that draw to be seen; a target
    // that records the texts drawn needs them as text).
    virtual bool DrawsMeasuredGlyphs() const { return false; }
    // Hatched brushes leave the background under their gaps when true (see
    // the note on the background above).
    void SetTransparentBackground(bool transparent) { m_transparentBackground = transparent; }
    bool TransparentBackground() const { return m_transparentBackground; }
    // The colour under the gaps of hatched brushes while the background is
    // opaque; white by default.
    void SetBackgroundColor(TColor color) { m_backgroundColor = color; }
    TColor BackgroundColor() const { return m_backgroundColor; }

    // The current position: the end of the last MoveTo, LineTo or TextOut.
    QPoint PenPos() const { return m_penPos; }

    // The painter of the target; callers drawing on it directly restore its
    // state (QPainter::save/restore) before using the canvas again.
    QPainter* Painter() const { return m_painter; }

protected:
    TCanvas();
    // Subclasses hand over the painter of their target; the canvas does not own it.
    void SetPainter(QPainter* painter);

private:
    class PenModeScope;

    // The metrics of the current font on the target; also selects the font
    // into the painter.
    const QFontMetrics& Metrics();
    // The lines of a DrawText call; the last result is kept, as callers
    // measure a text and then draw it.
    const QList<TTextLine>& TextLines(const QString& text, int width, bool wordBreak,
                                      bool singleLine, bool lineWidths = true);
    bool Vector() const { return m_painter && IsVector(); }
    int LineWidth() const;
    // The colour behind dashed-line gaps and text, when the background shows.
    std::optional<QColor> OpaqueBackground() const;
    void FillWithBrush(const QRect& rect);
    // Fills the pixels of Rect with Color (what QPainter::fillRect does).
    void FillPixels(const QRect& rect, const QColor& color);
    void FillRegion(const QRegion& region, const QColor& color);
    // Paints Length pixels from Start in direction Step with the pen's dash
    // pattern; Phase is the position in the pattern and carries on.
    void StrokeRun(QPoint start, QPoint step, int length, int& phase);
    void DrawDiagonal(QPoint from, QPoint to);
    void DrawRectangleOutline(const QRect& pixels, const QRect& inner, int width);
    void PaintTextLine(int x, int top, const TTextLine& line);

    TBrush* m_brush;
    TPen* m_pen;
    TFont* m_font;
    QPainter* m_painter = nullptr;
    QPoint m_penPos;
    bool m_transparentBackground = false;
    TColor m_backgroundColor = clWhite;
    QFont m_qfont;
    std::optional<QFontMetrics> m_metrics;
    struct LastLines {
        QString text;
        int width = 0;
        bool wordBreak = false;
        bool singleLine = false;
        bool lineWidths = true;
        QList<TTextLine> lines;
    };
    std::optional<LastLines> m_lastLines; // reset with the metrics
};
