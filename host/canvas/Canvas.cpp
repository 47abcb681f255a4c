#include "host/canvas/Canvas.h"
#include "host/canvas/PaintStyles.h"
#include <QRegion>
#include <algorithm>
#include <limits>

namespace {

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// The pixels from A to B inclusive, in either order.
QRect PixelSpan(QPoint a, QPoint b)
{
    // QRect's two-point constructor counts both corners in, so equal points give one pixel.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// How far the glyphs of a line may reach out of its advance on the left
// and on the right.  Left-to-right text (Latin, Greek, Cyrillic) reaches out
// only by its first glyph's left bearing and its last glyph's right bearing;
// for other text it is taken as the font's widest bearings.
std::pair<int, int> Overhangs(const QString& line, const QFontMetrics& metrics)
{
    const bool simple = !line.isEmpty() && std::all_of(line.begin(), line.end(), [](QChar c) {
        return c.unicode() < 0x590;
    });
    if (!simple)
        return {-std::min(0, metrics.minLeftBearing()), -std::min(0, metrics.minRightBearing())};
    return {-std::min(0, metrics.leftBearing(line.front())), -std::min(0, metrics.rightBearing(line.back()))};
}

// Pixels of a QRect for the platform rectangle (left, top, right, bottom).
QRect PixelRect(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive: 0, 0, 10, 5 covers columns 0 to 9 and rows 0 to 4.
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

// Selects the raster operation of the pen mode for one drawing call; vector
// targets keep a plain copy.
class TCanvas::PenModeScope {
public:
    explicit PenModeScope(TCanvas& canvas) : m_painter(canvas.m_painter)
    {
        if (!canvas.IsVector())
            m_painter->setCompositionMode(CompositionModeFor(canvas.m_pen->Mode()));
    }
    // Going back to plain painting keeps the pen mode out of FillRect and text, which open no
    // scope. The painter is not tested here, so a scope may only be created once it is known to be
    // set.
    ~PenModeScope() { m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver); }
    PenModeScope(const PenModeScope&) = delete;
    PenModeScope& operator=(const PenModeScope&) = delete;

private:
    QPainter* m_painter;
};

TCanvas::TCanvas()
    : m_brush(new TBrush(this)), m_pen(new TPen(this)), m_font(new TFont(this))
{
    // Both caches depend on the font; the next Metrics or TextLines call rebuilds them.
    connect(m_font, &TFont::Changed, this, [this] {
        m_metrics.reset();
        m_lastLines.reset();
    });
    // As on the platform's canvas, a new brush brings its background mode:
    // opaque in the brush colour when solid, transparent otherwise.
    connect(m_brush, &TBrush::Changed, this,
            [this] { m_transparentBackground = m_brush->Style() != bsSolid; });
}

TCanvas::~TCanvas() = default;

void TCanvas::SetBrush(TBrush* value)
{
    // The values are copied into the canvas's own brush, so the Changed connection made in the
    // constructor stays in force. Null leaves the brush as it is.
    if (value && value != m_brush)
        m_brush->Assign(value);
}

void TCanvas::SetPen(TPen* value)
{
    if (value && value != m_pen)
        m_pen->Assign(value);
}

void TCanvas::SetFont(TFont* value)
{
    if (value && value != m_font)
        m_font->Assign(value);
}

void TCanvas::SetPainter(QPainter* painter)
{
    m_painter = painter;
    // Metrics are tied to the painter's device and resolution, so they and the line breaks made
    // with them cannot outlive a change of painter.
    m_metrics.reset();
    m_lastLines.reset();
    if (!m_painter)
        return;
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setBrushOrigin(0, 0);
    // Hatch gaps are painted by the canvas itself where they show.
    m_painter->setBackgroundMode(Qt::TransparentMode);
}

const QFontMetrics& TCanvas::Metrics()
{
    if (!m_metrics) {
        m_qfont = m_font->ToQFont(m_painter ? PixelsPerInchY() : TFont::kPixelsPerInch);
        if (m_painter)
            m_metrics.emplace(m_qfont, m_painter->device());
        else
            m_metrics.emplace(m_qfont);
    }
    // Checked on every call, not only after a rebuild, because the painter's font can change while
    // the cached metrics stay valid. PaintTextLine relies on this to draw with the font that was
    // measured.
    if (m_painter && m_painter->font() != m_qfont)
        m_painter->setFont(m_qfont);
    return *m_metrics;
}

const QList<TTextLine>& TCanvas::TextLines(const QString& text, int width, bool wordBreak,
                                           bool singleLine, bool lineWidths)
{
    const QFontMetrics& metrics = Metrics();
    if (!m_lastLines || m_lastLines->text != text || m_lastLines->width != width ||
        m_lastLines->wordBreak != wordBreak || m_lastLines->singleLine != singleLine ||
        (lineWidths && !m_lastLines->lineWidths))
    {
        // On a target the lines are shaped as they are measured and drawn
        // from that shape: the text is not laid out a second time, and the
        // lines of a wrapped paragraph are mostly cut from its one shaping.
        // Elsewhere a paragraph to be wrapped is shaped only for the advances
        // its lines are found from, and its lines drawn as text.
        const bool drawsShapes = m_painter && DrawsMeasuredGlyphs();
        QPaintDevice* device = m_painter ? m_painter->device() : nullptr;
        const TLineMeasure measured = [&](const QString& line) { return MeasureTextLine(line, metrics); };
        const TLineMeasure shaped = [&](const QString& line) {
            return ShapeTextLine(line, m_qfont, device, metrics);
        };
        const TLineMeasure& whole = drawsShapes || (device && wordBreak) ? shaped : measured;
        const TLineDetail detail = !lineWidths ? TLineDetail::Breaks
                                   : drawsShapes ? TLineDetail::Glyphs
                                                 : TLineDetail::Widths;
        QList<TTextLine> lines = BreakTextLines(text, metrics, width, wordBreak, singleLine, whole,
                                                drawsShapes ? shaped : measured, detail);
        if (!drawsShapes)
            for (TTextLine& line : lines)
                line.shaped.reset();
        m_lastLines = LastLines{text, width, wordBreak, singleLine, lineWidths, std::move(lines)};
    }
    return m_lastLines->lines;
}

int TCanvas::LineWidth() const
{
    // A pen width of 0 or less still draws one pixel.
    return std::max(1, m_pen->Width());
}

std::optional<QColor> TCanvas::OpaqueBackground() const
{
    // No value means that dash gaps and the area behind text keep what is already there.
    if (m_transparentBackground || m_brush->Style() != bsSolid)
        return std::nullopt;
    return ToQColor(m_brush->Color());
}

void TCanvas::MoveTo(int x, int y)
{
    m_penPos = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y)
{
    const QPoint from = m_penPos;
    const QPoint to(x, y);
    // The position moves even when nothing is painted, so the next segment starts in the right
    // place.
    m_penPos = to;
    if (!m_painter || from == to || m_pen->Style() == psClear)
        return;
    PenModeScope mode(*this);
    if (from.x() != to.x() && from.y() != to.y()) {
        DrawDiagonal(from, to);
        return;
    }
    const QPoint step(Sign(to.x() - from.x()), Sign(to.y() - from.y()));
    // One of the two terms is zero here, and the end point is not counted: from (2,5) to (7,5) the
    // length is 5, columns 2 to 6.
    const int length = std::abs(to.x() - from.x()) + std::abs(to.y() - from.y());
    const int width = LineWidth();
    if (width == 1) {
        int phase = 0;
        StrokeRun(from, step, length, phase);
        return;
    }
    // A wide pen: solid, centred across the line, the end point left out.
    const QRect along = PixelSpan(from, to - step);
    // At y = 10 a pen of 3 covers rows 9 to 11 and a pen of 4 covers rows 8 to 11, the odd row
    // going above the line.
    const int offset = width / 2;
    const QRect band = step.y() == 0
                           ? QRect(along.left(), from.y() - offset, along.width(), width)
                           : QRect(from.x() - offset, along.top(), width, along.height());
    FillPixels(band, ToQColor(m_pen->Color()));
}

void TCanvas::StrokeRun(QPoint start, QPoint step, int length, int& phase)
{
    const QColor color = ToQColor(m_pen->Color());
    const QList<int>& pattern = DashPattern(m_pen->Style());
    const auto runRect = [&](int from, int count) {
        // Count must be at least 1: the span includes both ends, so 0 would reach back a pixel and
        // cover two. LineTo rules out equal points, and the rectangle outline guards each side.
        return PixelSpan(start + step * from, start + step * (from + count - 1));
    };
    if (pattern.isEmpty()) {
        FillPixels(runRect(0, length), color);
        return;
    }
    const std::optional<QColor> gaps = OpaqueBackground();
    int period = 0;
    for (int run : pattern)
        period += run;
    int done = 0;
    while (done < length) {
        // Find the run of the pattern that phase lies in.
        int position = phase % period;
        // Even entries of the pattern are dashes and odd ones gaps. With a pattern of 3 and 1,
        // phase 5 gives position 1 in the first entry, so two more dash pixels come before the
        // gap.
        qsizetype index = 0;
        while (position >= pattern[index]) {
            position -= pattern[index];
            ++index;
        }
        const int count = std::min(int(pattern[index]) - position, length - done);
        if (index % 2 == 0)
            FillPixels(runRect(done, count), color);
        else if (gaps)
            FillPixels(runRect(done, count), *gaps);
        done += count;
        // Phase belongs to the caller, so a following run continues the pattern where this one
        // stopped.
        phase += count;
    }
}

void TCanvas::DrawDiagonal(QPoint from, QPoint to)
{
    // Width 0 is Qt's cosmetic pen, one device pixel wide whatever the scale; a vector target gets
    // a real width of 1 instead.
    QPen pen(ToQColor(m_pen->Color()), LineWidth() == 1 && !Vector() ? 0 : LineWidth());
    const QList<int>& pattern = DashPattern(m_pen->Style());
    if (!pattern.isEmpty() && LineWidth() == 1) {
        // Qt's default square cap would lengthen every dash into its gaps. Dash lengths are
        // counted in pen widths, so the pixel pattern fits a one-pixel pen as it stands; wider
        // pens stay solid.
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern(QList<qreal>(pattern.begin(), pattern.end()));
    }
    m_painter->save();
    m_painter->setPen(pen);
    if (Vector()) {
        // Pixel centres, as the raster target draws them.
        m_painter->drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
    } else {
        // The end point is not painted: clip it out.
        constexpr int huge = std::numeric_limits<int>::max() / 4;
        // A quarter of the int range keeps the doubled size within an int. Intersecting leaves any
        // clip already set in force, and the restore below removes both the clip and the pen.
        const QRegion everywhere(-huge, -huge, 2 * huge, 2 * huge);
        m_painter->setClipRegion(everywhere.subtracted(QRegion(to.x(), to.y(), 1, 1)),
                                 Qt::IntersectClip);
        m_painter->drawLine(from, to);
    }
    m_painter->restore();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    if (!m_painter)
        return;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    // Reversed corners were swapped above; a rectangle without width or height paints nothing, not
    // even an outline.
    if (right == left || bottom == top)
        return;
    PenModeScope mode(*this);
    // This fill stops one pixel short of the right and bottom bounds: 0, 0, 10, 10 paints columns
    // and rows 0 to 8.
    if (m_pen->Style() == psClear) {
        // Without a pen the fill covers what the outline would have.
        FillWithBrush(PixelRect(left, top, right - 1, bottom - 1));
        return;
    }
    // The outline's pixel bands: centred on the first and last pixel rows and
    // columns, or inside the bounds for psInsideFrame.
    const int width = LineWidth();
    const bool inside = m_pen->Style() == psInsideFrame;
    const int outset = inside ? 0 : width / 2;
    // For 0, 0, 20, 10 and a pen of 3, the side bands start at columns -1 and 18, so the outline
    // spans -1 to 20. With psInsideFrame they start at 0 and 17, and it spans 0 to 19.
    const int leftBand = left - outset;
    const int topBand = top - outset;
    const int rightBand = inside ? right - width : right - 1 - outset;
    const int bottomBand = inside ? bottom - width : bottom - 1 - outset;
    // The maximum keeps the outline at least one pen width across when the rectangle is narrower
    // than the pen.
    const QRect outer(QPoint(leftBand, topBand),
                      QPoint(std::max(rightBand + width - 1, leftBand + width - 1),
                             std::max(bottomBand + width - 1, topBand + width - 1)));
    // When the bands meet or overlap this rectangle is invalid; the fill then does nothing and the
    // outline becomes one solid block.
    const QRect inner(QPoint(leftBand + width, topBand + width),
                      QPoint(rightBand - 1, bottomBand - 1));
    // The scope is already open, so the pen mode applies to the fill as well. Inner leaves out the
    // bands, so no pixel gets both fill and outline.
    FillWithBrush(inner);
    DrawRectangleOutline(outer, inner, width);
}

void TCanvas::DrawRectangleOutline(const QRect& pixels, const QRect& inner, int width)
{
    if (width > 1 || DashPattern(m_pen->Style()).isEmpty()) {
        const QRegion frame = inner.isValid() ? QRegion(pixels).subtracted(QRegion(inner))
                                              : QRegion(pixels);
        FillRegion(frame, ToQColor(m_pen->Color()));
        return;
    }
    // A dashed outline runs clockwise from the top-left corner, the pattern
    // carrying on round the corners.
    const int w = pixels.width();
    const int h = pixels.height();
    int phase = 0;
    // Each side leaves out the corner already painted: 5 by 4 pixels gives runs of 5, 3, 4 and 2,
    // the 14 pixels of the border. The guards keep an outline one pixel wide or high from being
    // painted again on the way back.
    StrokeRun(pixels.topLeft(), QPoint(1, 0), w, phase);
    if (h > 1)
        StrokeRun(QPoint(pixels.right(), pixels.top() + 1), QPoint(0, 1), h - 1, phase);
    if (h > 1 && w > 1)
        StrokeRun(QPoint(pixels.right() - 1, pixels.bottom()), QPoint(-1, 0), w - 1, phase);
    if (w > 1 && h > 2)
        StrokeRun(QPoint(pixels.left(), pixels.bottom() - 1), QPoint(0, -1), h - 2, phase);
}

void TCanvas::FillRegion(const QRegion& region, const QColor& color)
{
    // Disjoint rectangles, so raster operations touch every pixel once.
    for (const QRect& rect : region)
        FillPixels(rect, color);
}

void TCanvas::FillRect(int left, int top, int right, int bottom)
{
    if (m_painter)
        FillWithBrush(PixelRect(left, top, right, bottom));
}

void TCanvas::FillPixels(const QRect& rect, const QColor& color)
{
    if (!IsVector()) {
        m_painter->fillRect(rect, color);
        return;
    }
    // QPainter::fillRect sets and restores pen and brush around each fill,
    // and a PDF or printer engine writes out its graphics state at every
    // change.  Filling with the painter's own brush and no pen changes the
    // state only when the colour does (lines of one colour, one after
    // another, write none); the fill itself is the same rectangle.
    if (m_painter->pen().style() != Qt::NoPen)
        m_painter->setPen(Qt::NoPen);
    const QBrush& brush = m_painter->brush();
    if (brush.style() != Qt::SolidPattern || brush.color() != color || !brush.transform().isIdentity())
        m_painter->setBrush(color);
    m_painter->drawRect(rect);
}

void TCanvas::FillWithBrush(const QRect& rect)
{
    if (rect.isEmpty())
        return;
    const TBrushStyle style = m_brush->Style();
    if (style == bsClear)
        return;
    const QColor color = ToQColor(m_brush->Color());
    if (style == bsSolid) {
        FillPixels(rect, color);
        return;
    }
    // Here the brush colour is for the hatch lines and the gaps take the background colour.
    // Changing to a hatch makes the background transparent, so gaps are filled only if it was made
    // opaque afterwards.
    if (!m_transparentBackground)
        FillPixels(rect, ToQColor(m_backgroundColor));
    m_painter->fillRect(rect, HatchBrush(style, color, IsVector()));
}

void TCanvas::PaintTextLine(int x, int top, const TTextLine& line)
{
    const QFontMetrics& metrics = Metrics();
    if (const std::optional<QColor> background = OpaqueBackground())
        FillPixels(QRect(x, top, line.width, metrics.height()), *background);
    // A PDF or printer engine writes its whole state out again when text
    // (a pen) follows a fill (no pen); text is not filled with the brush,
    // so without one that state leaves out the fill colour.
    if (IsVector() && m_painter->brush().style() != Qt::NoBrush)
        m_painter->setBrush(Qt::NoBrush);
    m_painter->setPen(ToQColor(m_font->Color()));
    if (!line.glyphs.isEmpty()) {
        const QPointF origin = QPointF(x, top + metrics.ascent()) + line.glyphsShift;
        for (const QGlyphRun& run : line.glyphs)
            m_painter->drawGlyphRun(origin, run);
        return;
    }
    if (!line.shaped) {
        m_painter->drawText(QPoint(x, top + metrics.ascent()), line.text);
        return;
    }
    // The same baseline as the text output's, which rounds the ascent.
    line.shaped->layout.draw(m_painter, QPointF(x, top + metrics.ascent() - line.shaped->ascent));
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    const TTextLine line = MeasureTextLine(text, Metrics());
    if (m_painter)
        PaintTextLine(x, y, line);
    m_penPos = QPoint(x + line.width, y);
}

int TCanvas::TextWidth(const QString& text)
{
    return Metrics().horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString&)
{
    // The height of one line in the current font, whatever the text.
    return Metrics().height();
}

int TCanvas::DrawText(const QString& text, int left, int top, int right, int bottom,
                      unsigned flags)
{
    // With DT_CALCRECT the measured size stays in this local rectangle; the caller gets only the
    // height.
    QRect rect = PixelRect(left, top, right, bottom);
    return DrawText(text, rect, flags);
}

int TCanvas::TextHeightInWidth(const QString& text, int width, unsigned flags)
{
    const int lineHeight = Metrics().height();
    const bool singleLine = flags & DT_SINGLELINE;
    if (text.isEmpty())
        return singleLine ? lineHeight : 0;
    return int(TextLines(text, width, flags & DT_WORDBREAK, singleLine, false).size()) * lineHeight;
}

int TCanvas::DrawText(const QString& text, QRect& rect, unsigned flags)
{
    const QFontMetrics& metrics = Metrics();
    const int lineHeight = metrics.height();
    const bool singleLine = flags & DT_SINGLELINE;
    if (text.isEmpty()) {
        if (flags & DT_CALCRECT)
            rect.setSize(QSize(0, singleLine ? lineHeight : 0));
        return 0;
    }
    const QList<TTextLine> lines = TextLines(text, rect.width(), flags & DT_WORDBREAK, singleLine);
    const int textHeight = int(lines.size()) * lineHeight;
    if (flags & DT_CALCRECT) {
        int widest = 0;
        for (const TTextLine& line : lines)
            widest = std::max(widest, line.width);
        rect.setSize(QSize(widest, textHeight));
        return textHeight;
    }
    const int left = rect.left();
    const int right = rect.left() + rect.width();
    const int top = rect.top();
    int y = top;
    if (singleLine && (flags & DT_VCENTER))
        y = top + (rect.height() - lineHeight) / 2;
    else if (singleLine && (flags & DT_BOTTOM))
        y = top + rect.height() - lineHeight;
    if (!m_painter)
        return y - top + textHeight;

    QList<int> xs;
    xs.reserve(lines.size());
    bool inside = y >= top && y + textHeight <= top + rect.height();
    for (const TTextLine& line : lines) {
        int x = left;
        if (flags & DT_CENTER)
            x = (left + right - line.width) / 2;
        else if (flags & DT_RIGHT)
            x = right - line.width;
        xs.append(x);
        // Glyphs may overhang their advance by their bearings.
        const auto [leftOverhang, rightOverhang] = Overhangs(line.text, metrics);
        inside = inside && x - leftOverhang >= left && x + line.width + rightOverhang <= right;
    }
    // Text well inside the rectangle needs no clip (PDF output stays lean).
    const bool clip = !(flags & DT_NOCLIP) && !inside;
    if (clip) {
        m_painter->save();
        m_painter->setClipRect(rect, Qt::IntersectClip);
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        PaintTextLine(xs[i], y + int(i) * lineHeight, lines[i]);
    if (clip)
        m_painter->restore();
    return y - top + textHeight;
}
