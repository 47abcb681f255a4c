/*
 * Translates the canvas's pen styles, pen modes and brush styles into Qt terms, mostly through
 * switches. Dash lists and hatch bitmaps are static, built once and shared by later calls.
 * HatchBrush ties the hatch helpers together, choosing a bitmap or a Qt pattern by the kind of
 * target.
 */
#include "host/canvas/PaintStyles.h"
#include <QBitmap>
#include <QHash>
#include <array>

const QList<int>& DashPattern(TPenStyle style)
{
    // Static because the function returns references, which must stay valid after the call.
    static const QList<int> none;
    static const QList<int> dash = {18, 6};
    static const QList<int> dot = {3, 3};
    static const QList<int> dashDot = {9, 6, 3, 6};
    // Each pattern has an even number of runs, so a repeat starts with an on run again. Dash,
    // dash-dot and dash-dot-dot share a period of 24 pixels, here 9 + 3 + 3 + 3 + 3 + 3.
    static const QList<int> dashDotDot = {9, 3, 3, 3, 3, 3};
    static const QList<int> alternate = {1, 1};
    switch (style) {
    case psDash: return dash;
    case psDot: return dot;
    case psDashDot: return dashDot;
    case psDashDotDot: return dashDotDot;
    case psAlternate: return alternate;
    default: return none;
    }
}

QPainter::CompositionMode CompositionModeFor(TPenMode mode)
{
    switch (mode) {
    case pmBlack: return QPainter::RasterOp_ClearDestination;
    case pmWhite: return QPainter::RasterOp_SetDestination;
    // Keeps the destination, so drawing in this mode leaves the pixels as they were.
    case pmNop: return QPainter::CompositionMode_Destination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmCopy: return QPainter::CompositionMode_SourceOver;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    // Drawing twice restores the target: a pen of 0xFF0000 over 0xFFFFFF gives 0x00FFFF, and the
    // same pen over that gives 0xFFFFFF again.
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    }
    // Reached only by a value outside the cases above, which then draws as a plain copy.
    return QPainter::CompositionMode_SourceOver;
}

namespace {

// Rows of the 8 x 8 hatch cells, most significant bit leftmost.
using HatchBits = std::array<uchar, 8>;

const HatchBits& HatchBitsFor(TBrushStyle style)
{
    static const HatchBits horizontal = {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00};
    static const HatchBits vertical = {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08};
    static const HatchBits forward = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    static const HatchBits backward = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    static const HatchBits cross = {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08};
    static const HatchBits diagCross = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    switch (style) {
    case bsVertical: return vertical;
    case bsFDiagonal: return forward;
    case bsBDiagonal: return backward;
    case bsCross: return cross;
    case bsDiagCross: return diagCross;
    // bsHorizontal has no case of its own and arrives here.
    default: return horizontal;
    }
}

Qt::BrushStyle QtPatternFor(TBrushStyle style)
{
    switch (style) {
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

} // namespace

QBrush HatchBrush(TBrushStyle style, const QColor& color, bool vector)
{
    if (vector)
        return QBrush(color, QtPatternFor(style));
    // Bitmaps need the GUI application, so they are made on first use.
    static QHash<int, QBitmap> bitmaps;
    // Keyed by style alone: the bitmap is a one-bit mask and the colour is added by the QBrush
    // below, so one bitmap serves every colour of its style.
    auto it = bitmaps.find(style);
    // Format_Mono reads the most significant bit as the leftmost pixel, which matches how the rows
    // are written.
    if (it == bitmaps.end())
        it = bitmaps.insert(style, QBitmap::fromData(QSize(8, 8), HatchBitsFor(style).data(),
                                                     QImage::Format_Mono));
    return QBrush(color, *it);
}
