/*
 * Draws two rulers beside a scrolled workspace and keeps them in step with it. Every position goes
 * through PositionOf, which scales report units by the workspace's zoom and adds Origin, the zero
 * point as seen from the ruler. Nothing about scrolling is stored: the scroll area only requests a
 * repaint, and painting reads zoom, origin and selection afresh. Without a workspace the zoom
 * counts as 1 and the origin as 0.
 */
#include "host/ui/Rulers.h"
#include "host/core/Component.h"
#include "host/ui/DesignWorkspace.h"
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {

// Report units in one of the unit's steps.
double UnitsPerStep(TLengthUnit unit)
{
    // Taken from the parser, so the ruler's scale agrees with lengths typed in the same unit. The
    // dereference relies on "1" being a valid length in each unit.
    return *ParseLength(QStringLiteral("1"), unit);
}

} // namespace

TRuler::TRuler(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation)
{
    // Qt does not clear the background of such a widget, so paintEvent has to fill the whole
    // rectangle before drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRuler::SetWorkspace(TDesignWorkspace* workspace)
{
    m_workspace = workspace;
    update();
}

void TRuler::SetUnit(TLengthUnit unit)
{
    m_unit = unit;
    update();
}

int TRuler::Origin() const
{
    if (!m_workspace || !m_workspace->parentWidget())
        return 0;
    // The workspace lies in the scroll area's viewport, which the ruler
    // runs along.
    const QPoint inViewport = m_workspace->mapTo(m_workspace->parentWidget(), m_workspace->Origin());
    // The viewport's offset is taken in the ruler's parent, and the ruler's own offset is
    // subtracted. With the corner at 30 in a workspace scrolled by 100, and viewport and ruler
    // both at x 20, the result is -70 + 20 - 20 = -70.
    const QPoint viewport = m_workspace->parentWidget()->mapTo(parentWidget(), QPoint(0, 0));
    return m_orientation == Qt::Horizontal ? inViewport.x() + viewport.x() - x()
                                           : inViewport.y() + viewport.y() - y();
}

int TRuler::PositionOf(double units) const
{
    const double zoom = m_workspace ? m_workspace->Zoom() : 1.0;
    return Origin() + int(std::lround(units * zoom));
}

double TRuler::LabelStep() const
{
    // If one unit covers 38 pixels, step 1 gives 38 and is too tight, so step 2 with 76 pixels is
    // chosen. At a very small zoom 1000 is returned whatever its spacing.
    const double zoom = m_workspace ? m_workspace->Zoom() : 1.0;
    const double pixelsPerStep = UnitsPerStep(m_unit) * zoom;
    for (double step : {0.1, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0})
        if (step * pixelsPerStep >= 50)
            return step;
    return 1000;
}

QList<QPair<int, QString>> TRuler::Labels() const
{
    QList<QPair<int, QString>> labels;
    const double step = LabelStep();
    const double units = step * UnitsPerStep(m_unit);
    const int length = m_orientation == Qt::Horizontal ? width() : height();
    const double zoom = m_workspace ? m_workspace->Zoom() : 1.0;
    const int origin = Origin();
    // From the first label before the visible start to the last after its end.
    const long first = std::lround(std::floor(-origin / (units * zoom)));
    // Rounding outwards keeps a label whose text or minor ticks reach in from outside. With origin
    // -70, 76 pixels per label and length 300, k runs from 0 to 5, at positions -70 to 310.
    const long last = std::lround(std::ceil((length - origin) / (units * zoom)));
    for (long k = first; k <= last; ++k)
        labels.append({PositionOf(k * units), FormatLength(k * units, m_unit)});
    return labels;
}

void TRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(236, 236, 230));
    const bool across = m_orientation == Qt::Horizontal;
    // The selection's extent, shaded.
    if (m_workspace && !m_workspace->Selection().isEmpty()) {
        // The inverted start values make the first component set both ends; the list is known not
        // to be empty here.
        double from = 1e300, to = -1e300;
        for (const TfrxComponent* c : m_workspace->Selection()) {
            const double start = across ? c->AbsLeft() : c->AbsTop();
            from = std::min(from, start);
            to = std::max(to, start + (across ? c->Width() : c->Height()));
        }
        const int a = PositionOf(from), b = PositionOf(to);
        painter.fillRect(across ? QRect(a, 0, b - a, height()) : QRect(0, a, width(), b - a), QColor(200, 215, 240));
    }
    painter.setPen(QColor(120, 120, 120));
    painter.drawLine(across ? QLine(0, height() - 1, width(), height() - 1) : QLine(width() - 1, 0, width() - 1, height()));
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    const QList<QPair<int, QString>> labels = Labels();
    const double zoom = m_workspace ? m_workspace->Zoom() : 1.0;
    const double minorPixels = LabelStep() * UnitsPerStep(m_unit) * zoom / 5;
    for (const auto& [position, text] : labels) {
        // Four minor ticks between two labels.
        for (int k = 1; k < 5; ++k) {
            // Each tick is rounded from the label rather than from the previous tick, so errors do
            // not add up: 15.2 pixels give offsets 15, 30, 46 and 61.
            const int p = position + int(std::lround(k * minorPixels));
            const int tick = k == 2 || k == 3 ? 4 : 3;
            painter.drawLine(across ? QLine(p, height() - tick, p, height() - 1)
                                    : QLine(width() - tick, p, width() - 1, p));
        }
        painter.drawLine(across ? QLine(position, 2, position, height() - 1)
                                : QLine(2, position, width() - 1, position));
        if (across) {
            painter.drawText(QRect(position + 2, 1, 60, height() - 6), Qt::AlignLeft | Qt::AlignTop, text);
        } else {
            // After the turn x runs down the ruler and y runs to the left, so bottom alignment
            // puts the text at the left edge, away from the ticks. Without the restore the next
            // label would be drawn in turned coordinates.
            painter.save();
            painter.translate(1, position + 2);
            painter.rotate(90);
            painter.drawText(QRect(0, -width() + 4, 60, width() - 5), Qt::AlignLeft | Qt::AlignBottom, text);
            painter.restore();
        }
    }
}

TRulerScrollArea::TRulerScrollArea(QWidget* parent)
    : QScrollArea(parent), m_horizontal(new TRuler(Qt::Horizontal, this)), m_vertical(new TRuler(Qt::Vertical, this))
{
    // The margins leave room for the rulers, which are children of the scroll area and not of the
    // viewport, so they stay put while the content scrolls.
    setViewportMargins(TRuler::kThickness, TRuler::kThickness, 0, 0);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            m_horizontal->update();
            m_vertical->update();
        });
}

void TRulerScrollArea::SetWorkspace(TDesignWorkspace* workspace)
{
    // This makes the workspace a child of the viewport, which TRuler::Origin depends on, and hands
    // its ownership to the scroll area.
    setWidget(workspace);
    m_horizontal->SetWorkspace(workspace);
    m_vertical->SetWorkspace(workspace);
    // Whenever the workspace paints (a zoom, a move, a new selection), the
    // rulers follow.
    workspace->installEventFilter(this);
}

void TRulerScrollArea::SetUnit(TLengthUnit unit)
{
    m_horizontal->SetUnit(unit);
    m_vertical->SetUnit(unit);
}

void TRulerScrollArea::resizeEvent(QResizeEvent* event)
{
    // The base class goes first because it can show or hide scroll bars, which changes the
    // viewport rectangle that PlaceRulers reads.
    QScrollArea::resizeEvent(event);
    PlaceRulers();
}

void TRulerScrollArea::PlaceRulers()
{
    const QRect view = viewport()->geometry();
    m_horizontal->setGeometry(view.left(), view.top() - TRuler::kThickness, view.width(), TRuler::kThickness);
    m_vertical->setGeometry(view.left() - TRuler::kThickness, view.top(), TRuler::kThickness, view.height());
}

bool TRulerScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget()
        && (event->type() == QEvent::Paint || event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        m_horizontal->update();
        m_vertical->update();
    }
    // The event is passed on because QScrollArea uses this filter itself to follow size changes of
    // its widget.
    return QScrollArea::eventFilter(watched, event);
}
