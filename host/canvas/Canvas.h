#pragma once
// The drawing surface of every report object, with the pixel rules of the
// platform the report objects were designed for (not Qt's defaults):
//  - LineTo does not paint its end point;
//  - Rectangle(l, t, r, b) outlines pixels l..r-1 x t..b-1 and fills inside;
//  - FillRect excludes the right column and the bottom row;
//  - DrawText follows the DT_* flag semantics below.
// Subclasses bind it to a target (image, PDF, printer, widget).

#include "host/canvas/Brush.h"
#include "host/canvas/Font.h"
#include "host/canvas/Pen.h"
#include <QObject>
#include <QPainter>
#include <QRect>
#include <memory>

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

    // Formatted text in Rect with the DT_* flags.  With DT_CALCRECT nothing is
    // drawn and Rect becomes the rectangle the text needs (left and top kept).
    // Returns the height of the text.
    int DrawText(const QString& text, QRect& rect, unsigned flags);

    // Vertical pixels per logical inch of the target device.
    virtual int PixelsPerInchY() const = 0;
    // True for vector targets (PDF, printer), where pen modes other than a
    // plain copy draw as pmCopy.
    virtual bool IsVector() const = 0;
    // Hatched brushes leave the background under their gaps when true.
    void SetTransparentBackground(bool transparent) { m_transparentBackground = transparent; }
    bool TransparentBackground() const { return m_transparentBackground; }

    QPainter* Painter() const { return m_painter; }

protected:
    TCanvas();
    // Subclasses hand over the painter of their target; the canvas does not own it.
    void SetPainter(QPainter* painter);

private:
    TBrush* m_brush;
    TPen* m_pen;
    TFont* m_font;
    QPainter* m_painter = nullptr;
    QPoint m_penPos;
    bool m_transparentBackground = false;
};
