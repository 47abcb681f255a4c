/*
 * Draws one report page at a zoom factor and edits it by mouse, keyboard and dropped fields.
 * Positions are kept in report units; Origin, ToWidget and ToUnits turn them into widget pixels
 * and back, and painting and hit testing share these. A press chooses a mode and remembers the
 * starting bounds, each move computes new bounds from those, and the release applies the last
 * position and goes back to idle. Finished edits are announced by Edited. The selection holds
 * guarded pointers, so a component deleted elsewhere simply drops out. Bands are laid out anew by
 * AddBand and FitBands, not by the other edits.
 */
#include "host/ui/DesignWorkspace.h"
#include "host/base/Rounding.h"
#include "host/canvas/WidgetCanvas.h"
#include "host/core/Band.h"
#include "host/core/FieldDrop.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Registry.h"
#include "host/core/Report.h"
#include "host/core/View.h"
#include "host/ui/BandLayout.h"
#include "host/ui/DataTree.h"
#include "host/ui/UiErrors.h"
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// In report units: an inserted object gets these when its class sets no positive width or height
// of its own.
constexpr double kDefaultObjectWidth = 100;
constexpr double kDefaultObjectHeight = 20;
constexpr double kDefaultBandHeight = 40;
// Resizing stops here, so an object cannot vanish or turn inside out when an edge is dragged past
// the opposite one.
constexpr double kMinSize = 1;

// A cursor number without a case falls back to the arrow, so a cursor that an object newly asks
// for needs its case here before it shows.
Qt::CursorShape CursorShape(TCursor cursor)
{
    switch (cursor) {
    case crSizeWE: return Qt::SizeHorCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case -3: return Qt::CrossCursor;
    case -4: return Qt::IBeamCursor;
    case -6: return Qt::SizeBDiagCursor;
    case -8: return Qt::SizeFDiagCursor;
    case -22: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

// Opposite handles share a cursor because they resize along the same line: LeftTop and RightBottom
// use the falling diagonal (-8), the other two corners the rising one (-6).
TCursor HandleCursor(TDesignWorkspace::Handle handle)
{
    switch (handle) {
    case TDesignWorkspace::Left:
    case TDesignWorkspace::Right: return crSizeWE;
    case TDesignWorkspace::Top:
    case TDesignWorkspace::Bottom: return crSizeNS;
    case TDesignWorkspace::LeftTop:
    case TDesignWorkspace::RightBottom: return -8;
    case TDesignWorkspace::RightTop:
    case TDesignWorkspace::LeftBottom: return -6;
    default: return crDefault;
    }
}

// QRect's right() and bottom() are the last pixels inside, hence the + 1 to reach the real edge:
// with left 10 and width 20, right() is 29, rx is 30 and cx is 20. HandleAt and PaintSelection
// take index + 1 as the Handle, so the order must not change.
QList<QPoint> HandlePoints(const QRect& r)
{
    const int cx = (r.left() + r.right() + 1) / 2;
    const int cy = (r.top() + r.bottom() + 1) / 2;
    const int rx = r.right() + 1;
    const int by = r.bottom() + 1;
    // In the order of TDesignWorkspace::Handle, from LeftTop.
    return {{r.left(), r.top()}, {cx, r.top()}, {rx, r.top()}, {rx, cy},
            {rx, by},            {cx, by},      {r.left(), by}, {r.left(), cy}};
}

// One axis of a resize: either the near edge (left, top) moves and the far
// one stays, or the far edge moves.
void ResizeAxis(bool nearEdge, bool farEdge, double start, double size, double delta, double& position,
                double& length)
{
    // The far edge must stay put, so the position follows from the clamped length. With start 10,
    // size 20 and delta 25 the length is held at 1 and the position becomes 29; adding the delta
    // to the start would push the object on to 35.
    if (nearEdge) {
        length = std::max(kMinSize, size - delta);
        position = start + size - length;
    } else if (farEdge) {
        length = std::max(kMinSize, size + delta);
    }
}

// Where the views stand on the page, in their order.
QList<QRectF> PageRects(const QList<TfrxView*>& views)
{
    QList<QRectF> rects;
    for (const TfrxView* v : views)
        rects.append(QRectF(v->AbsLeft(), v->AbsTop(), v->Width(), v->Height()));
    return rects;
}

bool IsBand(const TfrxComponent* c)
{
    return qobject_cast<const TfrxBand*>(c) != nullptr;
}

} // namespace

TDesignWorkspace::TDesignWorkspace(QWidget* parent) : QWidget(parent)
{
    // Tracking delivers mouse moves while no button is down, which UpdateHoverCursor depends on.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Arrows, Delete and Escape reach the widget only while it has the focus; this policy gives it
    // on a click as well as on Tab.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    UpdateSize();
}

TDesignWorkspace::~TDesignWorkspace() = default;

// A gesture in progress is dropped, because its captured object and starting bounds belong to the
// page shown before. m_page has to be set first: PruneSelection compares every selected component
// with it.
void TDesignWorkspace::SetPage(TfrxReportPage* page)
{
    m_page = page;
    m_mode = Mode::Idle;
    m_captured = nullptr;
    PruneSelection();
    UpdateSize();
    update();
}

void TDesignWorkspace::SetZoom(double zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    UpdateSize();
    update();
}

void TDesignWorkspace::UpdateGeometry()
{
    UpdateSize();
    update();
}

void TDesignWorkspace::UpdateSize()
{
    // The minimum keeps a surrounding layout from squeezing the widget below the zoomed page; the
    // resize makes a smaller size take effect too, which a lower minimum alone would not.
    const QSize size = sizeHint();
    setMinimumSize(size);
    resize(size);
}

QSize TDesignWorkspace::sizeHint() const
{
    // Without a page a blank area of 794 by 1123 units sets the size. The caption column is added
    // on the left and a gap on both sides of the paper; rounding up keeps a last partial pixel
    // inside.
    const double w = m_page ? m_page->Width() : 794;
    const double h = m_page ? m_page->Height() : 1123;
    return {kCaptionWidth + int(std::ceil(w * m_zoom)) + 2 * kPaperGap,
            int(std::ceil(h * m_zoom)) + 2 * kPaperGap};
}

// Zero in report units is the corner inside the margins, not the corner of the paper. Margins are
// in millimetres and become units before the zoom applies. PaperRect is empty in size without a
// page, but its corner still holds.
QPoint TDesignWorkspace::Origin() const
{
    const double left = m_page ? m_page->LeftMargin() * TfrxReportPage::kUnitsPerMm : 0;
    const double top = m_page ? m_page->TopMargin() * TfrxReportPage::kUnitsPerMm : 0;
    const QPoint paper = PaperRect().topLeft();
    return {paper.x() + Round(left * m_zoom), paper.y() + Round(top * m_zoom)};
}

QRect TDesignWorkspace::PaperRect() const
{
    const double w = m_page ? m_page->Width() : 0;
    const double h = m_page ? m_page->Height() : 0;
    return QRect(kCaptionWidth + kPaperGap, kPaperGap, int(std::ceil(w * m_zoom)), int(std::ceil(h * m_zoom)));
}

// Every point is rounded by itself from the common origin, so equal unit positions land on the
// same pixel and objects that touch in units also touch on the screen.
QPoint TDesignWorkspace::ToWidget(QPointF units) const
{
    return Origin() + QPoint(Round(units.x() * m_zoom), Round(units.y() * m_zoom));
}

// The result keeps its fraction: 5 pixels from the origin at zoom 2 are 2.5 units. Code that
// stores such a position rounds it first.
QPointF TDesignWorkspace::ToUnits(QPoint widgetPos) const
{
    const QPoint p = widgetPos - Origin();
    return {p.x() / m_zoom, p.y() / m_zoom};
}

// A band without a positive width counts as spanning the printable width, for painting as well as
// for hit testing.
double TDesignWorkspace::BandWidth(const TfrxBand* band) const
{
    if (band->Width() > 0)
        return band->Width();
    return m_page ? m_page->PrintableWidth() : 0;
}

// Bands are treated apart because their own width may be unset. Normalizing turns a negative width
// or height into a proper rectangle, without which the hit tests would never match such an object.
QRectF TDesignWorkspace::UnitRect(const TfrxComponent* c) const
{
    if (const auto* band = qobject_cast<const TfrxBand*>(c))
        return QRectF(band->Left(), band->Top(), BandWidth(band), band->Height()).normalized();
    return QRectF(c->AbsLeft(), c->AbsTop(), c->Width(), c->Height()).normalized();
}

// Both corners are converted, not a corner and a size, so the far edge obeys the same rounding as
// a neighbour's near edge. QRect counts its bottom right pixel as inside, so one is taken off;
// HandlePoints adds it back.
QRect TDesignWorkspace::WidgetRect(const TfrxComponent* c) const
{
    const QRectF r = UnitRect(c);
    const QPoint tl = ToWidget(r.topLeft());
    const QPoint br = ToWidget(r.bottomRight());
    return QRect(tl, br - QPoint(1, 1));
}

// The order matters: paintEvent draws the list from first to last and ComponentAt searches it from
// the end, so the object seen on top is the one that gets the click.
QList<TfrxView*> TDesignWorkspace::PageViews() const
{
    QList<TfrxView*> views;
    if (!m_page)
        return views;
    for (auto* c : m_page->AllObjects())
        if (auto* v = qobject_cast<TfrxView*>(c))
            views.append(v);
    return views;
}

TfrxComponent* TDesignWorkspace::ComponentAt(QPoint widgetPos) const
{
    if (!m_page)
        return nullptr;
    if (widgetPos.x() < PaperRect().left()) {
        // The caption column: the band whose caption is there.
        for (auto* band : m_page->Bands()) {
            const QRect r = WidgetRect(band);
            // PaintBandCaption draws captions at least 14 pixels high, and the same minimum here
            // lets even a very flat band be picked by its caption.
            if (widgetPos.y() >= r.top() && widgetPos.y() < r.top() + std::max(r.height(), 14))
                return band;
        }
        return nullptr;
    }
    const QPointF p = ToUnits(widgetPos);
    const auto views = PageViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        const QRectF r = UnitRect(*it);
        // The left and top edges belong to the object, the right and bottom ones do not, so of two
        // objects side by side only one claims a point on their common edge.
        if (p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom())
            return *it;
    }
    // Bands come after all views: a view lies within its band's area, and the band would otherwise
    // take every click meant for the view.
    const auto bands = m_page->Bands();
    for (auto it = bands.rbegin(); it != bands.rend(); ++it) {
        const QRectF r = UnitRect(*it);
        if (p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom())
            return *it;
    }
    return nullptr;
}

// Returns a fresh list, so callers can change the selection while they walk through it. The order
// of selecting is kept, and Align relies on it to find its anchor.
QList<TfrxComponent*> TDesignWorkspace::Selection() const
{
    QList<TfrxComponent*> result;
    for (const auto& c : m_selection)
        if (c)
            result.append(c);
    return result;
}

// Null and repeated components are dropped. Order counts in the comparison, so the same components
// in another order are a new selection and are signalled; an identical list is not, which spares
// listeners needless updates.
void TDesignWorkspace::SetSelection(const QList<TfrxComponent*>& components)
{
    QList<QPointer<TfrxComponent>> next;
    for (auto* c : components)
        if (c && !next.contains(c))
            next.append(c);
    if (next == m_selection)
        return;
    m_selection = next;
    update();
    Q_EMIT SelectionChanged();
}

void TDesignWorkspace::PruneSelection()
{
    const qsizetype before = m_selection.size();
    m_selection.removeIf([this](const QPointer<TfrxComponent>& c) {
        // Goes for components that were deleted and for those on a page other than the one shown;
        // with no page, everything goes.
        return !c || !m_page || c->Page() != m_page;
    });
    if (m_selection.size() != before)
        Q_EMIT SelectionChanged();
}

// Arms the next left press to insert an object of this class; nullptr disarms. It lasts for one
// press, since InsertArmedObject disarms before it does anything else.
void TDesignWorkspace::ArmInsert(const QMetaObject* meta)
{
    m_insertClass = meta;
    ShowCursor(meta ? -3 : crDefault);
}

TfrxBand* TDesignWorkspace::AddBand(const QMetaObject* bandClass, const std::function<void(TfrxBand&)>& prepare)
{
    if (!m_page || !bandClass)
        return nullptr;
    // Measured before the new band is created on the page, so that the band does not count among
    // those it has to stand below.
    double bottom = 0;
    for (auto* b : m_page->Bands())
        bottom = std::max(bottom, b->Top() + b->Height() + kDesignBandGap);
    auto* band = qobject_cast<TfrxBand*>(
        TfrxClassRegistry::Create(QString::fromLatin1(bandClass->className()), m_page));
    if (!band)
        return nullptr;
    band->SetDesigning(m_page->IsDesigning());
    band->AssignUniqueName();
    band->SetBounds(0, bottom, m_page->PrintableWidth(), kDefaultBandHeight);
    // The caller's settings go in before the layout and before the signals, so both the arranging
    // and the listeners meet a finished band.
    if (prepare)
        prepare(*band);
    ArrangeBands(*m_page);
    SetSelection({band});
    update();
    Q_EMIT Edited();
    return band;
}

// A step of zero or less turns off both the dots and the snapping, whatever the two flags say.
void TDesignWorkspace::SetGrid(double step, bool show, bool snap)
{
    m_gridStep = step;
    m_showGrid = show;
    m_snap = snap;
    update();
}

bool TDesignWorkspace::FitBands()
{
    if (!m_page)
        return false;
    bool changed = false;
    // Only bands that directly hold a selected view are grown. GrowBandToFit stands to the left of
    // || on purpose: the other way round it would be skipped for the remaining bands once one had
    // changed.
    for (TfrxComponent* c : Selection())
        if (auto* band = qobject_cast<TfrxBand*>(c->Parent()); band && qobject_cast<TfrxView*>(c))
            changed = GrowBandToFit(*band) || changed;
    // Comes after the growing, so the layout works with the final heights. Edited is not emitted
    // here; the return value tells the caller whether anything changed.
    changed = ArrangeBands(*m_page) || changed;
    if (changed)
        update();
    return changed;
}

void TDesignWorkspace::DeleteSelection()
{
    const auto selected = Selection();
    if (selected.isEmpty())
        return;
    // The selection and the captured object are let go before the deletes, and the signals follow
    // after them, so listeners never meet a component that is about to disappear.
    m_selection.clear();
    m_captured = nullptr;
    // Children first would be deleted with their band anyway; QPointer keeps
    // the later entries safe when an earlier delete took them along.
    QList<QPointer<TfrxComponent>> doomed(selected.begin(), selected.end());
    for (auto& c : doomed)
        delete c.data();
    update();
    Q_EMIT SelectionChanged();
    Q_EMIT Edited();
}

// A container can call this from its DesignerMouseMove. The remembered request then outranks the
// container's DesignerCursor when the mouse handler picks the cursor to show.
void TDesignWorkspace::RequestCursor(TCursor cursor)
{
    m_requestedCursor = cursor;
    ShowCursor(cursor);
}

void TDesignWorkspace::ShowCursor(TCursor cursor)
{
    m_shownCursor = cursor;
    setCursor(CursorShape(cursor));
}

// --- painting --------------------------------------------------------------

void TDesignWorkspace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (!m_page)
        return;
    const QRect paper = PaperRect();
    // The shadow is painted first and the paper over it, which leaves just a strip of 3 pixels
    // visible at the right and the bottom.
    painter.fillRect(paper.translated(3, 3), QColor(90, 90, 90));
    painter.fillRect(paper, Qt::white);

    const QPoint origin = Origin();
    const QRect printable(origin, QSize(Round(m_page->PrintableWidth() * m_zoom),
                                         Round(m_page->PrintableHeight() * m_zoom)));
    // drawRect puts its right and bottom lines one pixel beyond the rectangle's last pixels.
    // Shifting left and top out by one therefore places all four lines just outside the printable
    // area.
    painter.setPen(QPen(QColor(180, 180, 180), 1, Qt::DotLine));
    painter.drawRect(printable.adjusted(-1, -1, 0, 0));

    // All bands are painted before any view, so a band's background cannot cover an object that
    // reaches over from another band.
    for (const auto* band : m_page->Bands()) {
        PaintBand(painter, band);
        PaintBandCaption(painter, band);
    }

    painter.save();
    painter.translate(origin);
    {
        // The canvas lives in a block of its own, so it is gone before painter.restore() undoes
        // the shift to the page origin.
        TWidgetCanvas canvas(&painter);
        for (auto* view : PageViews()) {
            try {
                // Every object starts from the same canvas state, whatever
                // the one before it left behind.
                canvas.Brush()->SetStyle(bsClear);
                canvas.Pen()->SetStyle(psSolid);
                canvas.Pen()->SetMode(pmCopy);
                canvas.Pen()->SetWidth(1);
                canvas.Pen()->SetColor(clBlack);
                // The painter already starts at the page origin and the view gets the zoom as its
                // scale, so both offsets are zero.
                view->DrawView(&canvas, m_zoom, m_zoom, 0, 0);
            } catch (const std::exception&) {
                // A broken object must not stop the page from painting;
                // it shows as a red cross.
                const QRect r = WidgetRect(view).translated(-origin);
                // The red pen must not outlast the cross. The rectangle has the origin taken off,
                // because the painter's shift adds it again.
                painter.save();
                painter.setPen(Qt::red);
                painter.drawLine(r.topLeft(), r.bottomRight());
                painter.drawLine(r.topRight(), r.bottomLeft());
                painter.restore();
            }
        }
    }
    painter.restore();

    // Selection marks and the rubber band are in widget pixels, so they can be drawn only once the
    // shift to the origin is undone, and they end up above all objects.
    PaintSelection(painter);
    if (m_mode == Mode::RubberBand) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(m_pressPos, m_lastPos).normalized());
    }
}

void TDesignWorkspace::PaintBand(QPainter& painter, const TfrxBand* band) const
{
    const QRect r = WidgetRect(band);
    painter.fillRect(r, QColor(246, 246, 240));
    if (m_showGrid && m_gridStep > 0) {
        // Dots where objects snap to (positions within the band), fewer of
        // them when they would stand closer than a few pixels.
        double step = m_gridStep;
        // Doubling leaves every dot on a position that objects snap to. A step of 4 at zoom 0.5 is
        // 2 pixels, so it grows to 8 and then 16, which is 8 pixels: every fourth position gets a
        // dot.
        while (step * m_zoom < 6)
            step *= 2;
        painter.setPen(QColor(190, 190, 180));
        const QRectF units = UnitRect(band);
        for (double y = 0; y < units.height(); y += step)
            for (double x = 0; x < units.width(); x += step)
                painter.drawPoint(ToWidget(QPointF(units.left() + x, units.top() + y)));
    }
    painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void TDesignWorkspace::PaintBandCaption(QPainter& painter, const TfrxBand* band) const
{
    const QRect r = WidgetRect(band);
    // The height has to match the caption test in ComponentAt, or the user would click beside what
    // is drawn.
    const QRect caption(kPaperGap / 2, r.top(), kCaptionWidth, std::max(r.height(), 14));
    const bool selected = Selection().contains(const_cast<TfrxBand*>(band));
    painter.fillRect(caption.adjusted(0, 0, 0, -1), selected ? QColor(200, 215, 240) : QColor(225, 225, 215));
    painter.setPen(QColor(150, 150, 150));
    painter.drawLine(caption.topRight() + QPoint(kPaperGap / 2, 0), r.topLeft());
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 60));
    const QFontMetrics metrics(font);
    const QRect text = caption.adjusted(4, 1, -4, -1);
    // The second line names the kind of band by its class without the prefix, TfrxBand giving
    // Band.
    QString kind = QString::fromLatin1(band->metaObject()->className());
    if (kind.startsWith(QLatin1String("Tfrx")))
        kind.remove(0, 4);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(band->Name(), Qt::ElideRight, text.width()));
    // The kind is left out unless two full lines fit; on a low band the name alone remains.
    if (text.height() >= 2 * metrics.height()) {
        painter.setPen(QColor(120, 120, 120));
        painter.drawText(text.adjusted(0, metrics.height(), 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         metrics.elidedText(kind, Qt::ElideRight, text.width()));
    }
}

void TDesignWorkspace::PaintSelection(QPainter& painter) const
{
    const auto selected = Selection();
    painter.setPen(Qt::NoPen);
    for (const auto* c : selected) {
        const QRect r = WidgetRect(c);
        const auto points = HandlePoints(r);
        for (int i = 0; i < points.size(); ++i) {
            // Black handles can be dragged, grey ones merely mark the selection. The condition
            // mirrors HandleAt: one selected component, and for a band only the bottom handle.
            const bool active = selected.size() == 1 && (!IsBand(c) || i + 1 == Bottom);
            // Even indexes are the corners, which a band does not show; it keeps the four side
            // marks, with just the bottom one active.
            if (IsBand(c) && !active && i % 2 == 0)
                continue;
            const int side = 2 * kHandleRadius;
            painter.setBrush(active ? QColor(Qt::black) : QColor(Qt::gray));
            painter.drawRect(points[i].x() - kHandleRadius, points[i].y() - kHandleRadius, side, side);
        }
    }
}

// --- mouse -------------------------------------------------------------------

TDesignWorkspace::Handle TDesignWorkspace::HandleAt(QPoint pos) const
{
    const auto selected = Selection();
    // Resizing works on a single component, so with several selected no handle reacts and a press
    // near one falls through to moving or selecting.
    if (selected.size() != 1)
        return NoHandle;
    const TfrxComponent* c = selected.first();
    const auto points = HandlePoints(WidgetRect(c));
    for (int i = 0; i < points.size(); ++i) {
        const Handle h = Handle(i + 1);
        if (IsBand(c) && h != Bottom)
            continue;
        // On a tiny object the handles overlap, and the first one in Handle order is taken,
        // LeftTop before Top.
        if (std::abs(pos.x() - points[i].x()) <= kHandleRadius
            && std::abs(pos.y() - points[i].y()) <= kHandleRadius)
            return h;
    }
    return NoHandle;
}

void TDesignWorkspace::mousePressEvent(QMouseEvent* event)
{
    GuardedCall(this, [&] {
        setFocus(Qt::MouseFocusReason);
        if (event->button() != Qt::LeftButton || !m_page)
            return;
        const QPoint pos = event->position().toPoint();
        m_pressPos = m_lastPos = pos;
        m_changed = false;
        // An armed insert outranks handles and objects under the mouse. The mode stays Idle, so
        // the release that follows changes nothing.
        if (m_insertClass) {
            InsertArmedObject(pos);
            return;
        }
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        // Handles are tested before objects because they stick out over the edge, where a
        // neighbour may lie. With Shift they are passed over, as Shift adds to or takes from the
        // selection.
        if (!shift) {
            m_handle = HandleAt(pos);
            if (m_handle != NoHandle) {
                m_mode = Mode::Resizing;
                RememberBounds();
                return;
            }
        }
        TfrxComponent* hit = ComponentAt(pos);
        auto* view = qobject_cast<TfrxView*>(hit);
        // A container gets the press first, in pixels from the page origin and not in report
        // units. If it declines by returning false, the press goes on below and selects or moves
        // it like any other view.
        if (view && view->IsContainer() && !shift) {
            const QPoint ws = pos - Origin();
            if (view->DesignerMouseDown(this, ws.x(), ws.y())) {
                m_mode = Mode::Container;
                m_captured = view;
                if (!Selection().contains(view))
                    SetSelection({view});
                update();
                return;
            }
        }
        // A band counts as a hit too, so a rubber band can start only on an area that no band
        // covers.
        if (!hit) {
            if (!shift)
                ClearSelection();
            m_mode = Mode::RubberBand;
            return;
        }
        auto selected = Selection();
        if (shift) {
            if (selected.contains(hit))
                selected.removeAll(hit);
            else
                selected.append(hit);
            SetSelection(selected);
            return;
        }
        // Pressing on a component that is already selected keeps the whole selection, so a group
        // can be dragged by any of its members.
        if (!selected.contains(hit))
            SetSelection({hit});
        m_mode = Mode::Moving;
        RememberBounds();
    });
}

void TDesignWorkspace::mouseMoveEvent(QMouseEvent* event)
{
    GuardedCall(this, [&] {
        const QPoint pos = event->position().toPoint();
        switch (m_mode) {
        case Mode::Idle:
            UpdateHoverCursor(pos);
            break;
        case Mode::Container:
            if (m_captured) {
                const QPoint ws = pos - Origin();
                // Reset before the call, so only a cursor asked for during this very move counts;
                // without one the container's standing DesignerCursor is shown.
                m_requestedCursor.reset();
                m_captured->DesignerMouseMove(this, ws.x(), ws.y());
                ShowCursor(m_requestedCursor.value_or(m_captured->DesignerCursor()));
            }
            break;
        case Mode::Moving: ApplyMove(pos); break;
        case Mode::Resizing: ApplyResize(pos); break;
        // update() merely schedules the painting, which therefore already sees the new m_lastPos
        // set below.
        case Mode::RubberBand: update(); break;
        }
        m_lastPos = pos;
    });
}

void TDesignWorkspace::mouseReleaseEvent(QMouseEvent* event)
{
    GuardedCall(this, [&] {
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint pos = event->position().toPoint();
        const Mode mode = m_mode;
        // Set before the work is done, so a call that throws cannot leave the gesture running. The
        // captured view is released ahead of its DesignerMouseUp for the same reason.
        m_mode = Mode::Idle;
        switch (mode) {
        case Mode::Container:
            if (m_captured) {
                const QPoint ws = pos - Origin();
                QPointer<TfrxView> captured = m_captured;
                m_captured = nullptr;
                captured->DesignerMouseUp(this, ws.x(), ws.y());
            }
            break;
        case Mode::Moving:
            // The release can come at a position no move event reported. Applying it again is
            // harmless at an unchanged position, since bounds are computed from the start and not
            // from the last step.
            ApplyMove(pos);
            FinishMove();
            break;
        case Mode::Resizing:
            ApplyResize(pos);
            if (m_changed)
                Q_EMIT Edited();
            break;
        case Mode::RubberBand:
            m_lastPos = pos;
            SelectInRubberBand(event->modifiers() & Qt::ShiftModifier);
            break;
        case Mode::Idle: break;
        }
        m_startBounds.clear();
        update();
        // A container's cursor is its own business after its release.
        if (mode != Mode::Container)
            UpdateHoverCursor(pos);
    });
}

// Qt sends this in place of the second press, so no mode begins here and the second release finds
// Idle.
void TDesignWorkspace::mouseDoubleClickEvent(QMouseEvent* event)
{
    GuardedCall(this, [&] {
        if (event->button() != Qt::LeftButton)
            return;
        if (TfrxComponent* hit = ComponentAt(event->position().toPoint())) {
            SetSelection({hit});
            Q_EMIT ComponentDoubleClicked(hit);
        }
    });
}

// Asks in the same order as mousePressEvent (insert, handle, container), so the cursor tells what
// a press would do. A container is sent the move even with no button down, which lets it choose a
// cursor for the spot.
void TDesignWorkspace::UpdateHoverCursor(QPoint pos)
{
    if (m_insertClass) {
        ShowCursor(-3);
        return;
    }
    const Handle handle = HandleAt(pos);
    if (handle != NoHandle) {
        ShowCursor(HandleCursor(handle));
        return;
    }
    auto* view = qobject_cast<TfrxView*>(ComponentAt(pos));
    if (view && view->IsContainer()) {
        const QPoint ws = pos - Origin();
        m_requestedCursor.reset();
        view->DesignerMouseMove(this, ws.x(), ws.y());
        ShowCursor(m_requestedCursor.value_or(view->DesignerCursor()));
        return;
    }
    ShowCursor(crDefault);
}

// Bounds are relative to each component's parent, and their order is that of the selection. The
// entries can lose their component during a drag, so users of the list test for null.
void TDesignWorkspace::RememberBounds()
{
    m_startBounds.clear();
    for (auto* c : Selection())
        m_startBounds.append({c, c->Left(), c->Top(), c->Width(), c->Height()});
}

// Goes to the nearest grid line: with a step of 5, 12 becomes 10 and 13 becomes 15.
double TDesignWorkspace::Snap(double value) const
{
    if (!m_snap || m_gridStep <= 0)
        return value;
    return std::round(value / m_gridStep) * m_gridStep;
}

// The distance is measured from the press, so rounding errors cannot add up over many moves. It is
// rounded to whole units: 5 pixels at zoom 1.5 are 3.33 and count as 3.
void TDesignWorkspace::ApplyMove(QPoint pos)
{
    double dx = Round((pos.x() - m_pressPos.x()) / m_zoom);
    double dy = Round((pos.y() - m_pressPos.y()) / m_zoom);
    // With snapping the first object moved lands on the grid and the others
    // keep their places beside it; a click that does not move leaves it.
    const bool moved = pos != m_pressPos;
    // The first view found corrects the distance for all. With a step of 10, a view at 13 dragged
    // by 4 would reach 17 and snaps to 20, so the distance becomes 7 and a second view goes from
    // 25 to 32. If only bands are moved, nothing snaps.
    for (const auto& b : m_startBounds)
        if (moved && b.component && !IsBand(b.component)) {
            dx = Snap(b.left + dx) - b.left;
            dy = Snap(b.top + dy) - b.top;
            break;
        }
    for (const auto& b : m_startBounds) {
        if (!b.component)
            continue;
        // Bands move up and down only; their left edge stays.
        const double left = IsBand(b.component) ? b.left : b.left + dx;
        const double top = b.top + dy;
        if (left != b.component->Left() || top != b.component->Top()) {
            b.component->SetLeft(left);
            b.component->SetTop(top);
        }
        if (left != b.left || top != b.top)
            m_changed = true;
    }
    update();
}

// Views change their band only now, not while being dragged: the remembered bounds are relative to
// the old parent and would be wrong after a switch.
void TDesignWorkspace::FinishMove()
{
    if (!m_changed)
        return;
    QList<TfrxView*> moved;
    for (const auto& b : m_startBounds)
        if (auto* view = qobject_cast<TfrxView*>(b.component.data()))
            moved.append(view);
    MoveOntoBandsBelow(moved);
    Q_EMIT Edited();
}

void TDesignWorkspace::MoveOntoBandsBelow(const QList<TfrxView*>& views)
{
    for (TfrxView* view : views) {
        auto* band = qobject_cast<TfrxBand*>(view->Parent());
        if (!band || !m_page)
            continue;
        // The place on the page is read before SetParent, because afterwards the same Left and Top
        // would be counted from the new band. A view at 130 on the page that lands on a band at
        // 120 gets Top 10.
        const double absTop = view->AbsTop();
        for (auto* other : m_page->Bands()) {
            // The view's top edge alone decides, however far it hangs over the next band. If no
            // band lies there, the view stays with its old one; views whose parent is not a band
            // are skipped above.
            if (other == band || absTop < other->Top() || absTop >= other->Top() + other->Height())
                continue;
            const double absLeft = view->AbsLeft();
            view->SetParent(other);
            view->SetTop(absTop - other->Top());
            view->SetLeft(absLeft - other->Left());
            break;
        }
    }
}

QList<TfrxView*> TDesignWorkspace::SelectedViews() const
{
    QList<TfrxView*> views;
    for (TfrxComponent* c : Selection())
        if (auto* view = qobject_cast<TfrxView*>(c))
            views.append(view);
    return views;
}

bool TDesignWorkspace::CanAlign(Alignment alignment) const
{
    // Spacing keeps the outer two in place, so it takes a third one between them to have any
    // effect.
    const qsizetype needed =
        alignment == Alignment::SpaceHorizontally || alignment == Alignment::SpaceVertically ? 3 : 2;
    return SelectedViews().size() >= needed;
}

bool TDesignWorkspace::Align(Alignment alignment)
{
    if (!CanAlign(alignment))
        return false;
    QList<TfrxView*> views = SelectedViews();
    // The view selected first is the model for the others; only the spacing cases do not use it.
    const TfrxView* anchor = views.first();
    // Positions on the page: AbsLeft / AbsTop less what the parents add.
    auto moveTo = [](TfrxView* v, std::optional<double> absLeft, std::optional<double> absTop) {
        // Shifting by the difference works whatever the parent's offset: with Left 10 and AbsLeft
        // 60, a wanted 80 gives Left 30.
        if (absLeft)
            v->SetLeft(v->Left() + *absLeft - v->AbsLeft());
        if (absTop)
            v->SetTop(v->Top() + *absTop - v->AbsTop());
    };
    const QList<QRectF> before = PageRects(views);
    switch (alignment) {
    case Alignment::Lefts:
        for (TfrxView* v : views)
            moveTo(v, anchor->AbsLeft(), std::nullopt);
        break;
    case Alignment::Rights:
        for (TfrxView* v : views)
            moveTo(v, anchor->AbsLeft() + anchor->Width() - v->Width(), std::nullopt);
        break;
    case Alignment::Tops:
        for (TfrxView* v : views)
            moveTo(v, std::nullopt, anchor->AbsTop());
        break;
    case Alignment::Bottoms:
        for (TfrxView* v : views)
            moveTo(v, std::nullopt, anchor->AbsTop() + anchor->Height() - v->Height());
        break;
    case Alignment::HorizontalCentres:
        for (TfrxView* v : views)
            moveTo(v, anchor->AbsLeft() + (anchor->Width() - v->Width()) / 2, std::nullopt);
        break;
    case Alignment::VerticalCentres:
        for (TfrxView* v : views)
            moveTo(v, std::nullopt, anchor->AbsTop() + (anchor->Height() - v->Height()) / 2);
        break;
    case Alignment::SameWidth:
        for (TfrxView* v : views)
            v->SetWidth(anchor->Width());
        break;
    case Alignment::SameHeight:
        for (TfrxView* v : views)
            v->SetHeight(anchor->Height());
        break;
    case Alignment::SpaceHorizontally:
    case Alignment::SpaceVertically: {
        const bool across = alignment == Alignment::SpaceHorizontally;
        auto start = [across](const TfrxView* v) { return across ? v->AbsLeft() : v->AbsTop(); };
        auto extent = [across](const TfrxView* v) { return across ? v->Width() : v->Height(); };
        // Spacing goes by position on the page, not by the order of selecting; views that start at
        // the same place keep their selection order.
        std::stable_sort(views.begin(), views.end(),
                         [&](const TfrxView* a, const TfrxView* b) { return start(a) < start(b); });
        // The outer two stay; the gaps between neighbours become equal.
        double sum = 0;
        for (const TfrxView* v : views)
            sum += extent(v);
        // Example: three views 20 wide at 0, 30 and 100 span 120 and fill 60, so each gap is 30
        // and they end up at 0, 50 and 100. When they overlap, the gap turns negative and the
        // overlaps become equal.
        const double span = start(views.last()) + extent(views.last()) - start(views.first());
        const double gap = (span - sum) / double(views.size() - 1);
        double at = start(views.first());
        for (TfrxView* v : views) {
            if (across)
                moveTo(v, at, std::nullopt);
            else
                moveTo(v, std::nullopt, at);
            at += extent(v) + gap;
        }
        break;
    }
    }
    // SelectedViews is read again because spacing has sorted the local list, and the rectangles
    // have to be compared in the order they were taken. With nothing moved there is no Edited and
    // so no empty edit.
    if (PageRects(SelectedViews()) == before)
        return false;
    // A vertical alignment can carry a view over another band, which then takes it over as after a
    // drag.
    MoveOntoBandsBelow(SelectedViews());
    update();
    Q_EMIT Edited();
    return true;
}

void TDesignWorkspace::ApplyResize(QPoint pos)
{
    if (m_startBounds.size() != 1 || !m_startBounds.first().component)
        return;
    const Bounds& b = m_startBounds.first();
    const double dx = Round((pos.x() - m_pressPos.x()) / m_zoom);
    const double dy = Round((pos.y() - m_pressPos.y()) / m_zoom);
    double left = b.left, top = b.top, width = b.width, height = b.height;
    const Handle h = m_handle;
    // A corner handle counts for two edges, one per axis, and a side handle for one.
    const bool leftEdge = h == LeftTop || h == Left || h == LeftBottom;
    const bool rightEdge = h == RightTop || h == Right || h == RightBottom;
    const bool topEdge = h == LeftTop || h == Top || h == RightTop;
    const bool bottomEdge = h == LeftBottom || h == Bottom || h == RightBottom;
    // The edge that moves lands on the grid (bands keep their heights free).
    const bool snaps = !IsBand(b.component) && pos != m_pressPos;
    // The moving edge is snapped and turned back into a distance. With left 3, width 20, a drag of
    // 4 and a step of 10, the right edge goes from 27 to 30, so the distance is 7 and the width
    // 27.
    const double sx = !snaps ? dx : leftEdge ? Snap(b.left + dx) - b.left : Snap(b.left + b.width + dx) - b.left - b.width;
    const double sy = !snaps ? dy : topEdge ? Snap(b.top + dy) - b.top : Snap(b.top + b.height + dy) - b.top - b.height;
    // On an axis where neither edge moves, ResizeAxis leaves position and length as they were,
    // whatever distance was computed for it.
    ResizeAxis(leftEdge, rightEdge, b.left, b.width, sx, left, width);
    ResizeAxis(topEdge, bottomEdge, b.top, b.height, sy, top, height);
    TfrxComponent* c = b.component;
    if (left != c->Left() || top != c->Top() || width != c->Width() || height != c->Height())
        c->SetBounds(left, top, width, height);
    // Assigned anew at every move, so dragging an edge out and back to its start counts as no
    // edit.
    m_changed = left != b.left || top != b.top || width != b.width || height != b.height;
    update();
}

// Touching is enough, a view need not lie fully inside. Bands are not picked up; with add the
// former selection stays and a view already in it is not entered twice.
void TDesignWorkspace::SelectInRubberBand(bool add)
{
    const QRect area = QRect(m_pressPos, m_lastPos).normalized();
    auto selected = add ? Selection() : QList<TfrxComponent*>();
    for (auto* view : PageViews())
        if (area.intersects(WidgetRect(view)) && !selected.contains(view))
            selected.append(view);
    SetSelection(selected);
}

// Climbs from the object under the mouse to its parents, so a band is found through nested objects
// too.
TfrxBand* TDesignWorkspace::BandAt(QPoint pos) const
{
    for (TfrxComponent* c = ComponentAt(pos); c; c = c->Parent())
        if (auto* band = qobject_cast<TfrxBand*>(c))
            return band;
    return nullptr;
}

TfrxComponent* TDesignWorkspace::DropField(QPoint pos, const QString& dataSet, const QString& field)
{
    if (!m_page)
        return nullptr;
    const QPointF point = ToUnits(pos);
    TfrxComponent* hit = ComponentAt(pos);
    // An object under the drop decides alone. If it is no drop target or refuses the field, the
    // drop ends with a message; no memo is put on top of it.
    if (auto* view = qobject_cast<TfrxView*>(hit)) {
        auto* target = dynamic_cast<IFieldDropTarget*>(view);
        if (!target || !target->DropField(point, dataSet, field)) {
            Q_EMIT StatusMessage(tr("%1 не принимает поле %2").arg(view->Name(), FieldExpression(dataSet, field)));
            return nullptr;
        }
        SetSelection({view});
        update();
        Q_EMIT Edited();
        return view;
    }
    TfrxBand* band = BandAt(pos);
    if (!band) {
        Q_EMIT StatusMessage(tr("Поле можно поместить только на бэнд"));
        return nullptr;
    }
    auto* memo = new TfrxMemoView(band);
    memo->SetDesigning(band->IsDesigning());
    memo->AssignUniqueName();
    memo->DropField(point, dataSet, field);
    // As wide and high as the field's name in the memo's font.
    const QFontMetricsF metrics(memo->Font()->ToQFont());
    const double width = std::ceil(metrics.horizontalAdvance(field) + 2 * TfrxMemoView::kGapX + 2);
    const double height = std::ceil(metrics.height() + 2 * TfrxMemoView::kGapY);
    // Bounds count from the band, so its position is taken off before snapping; very short field
    // names still get a width of 20.
    memo->SetBounds(Snap(Round(point.x() - band->Left())), Snap(Round(point.y() - band->Top())),
                    std::max(width, 20.0), height);
    SetSelection({memo});
    update();
    Q_EMIT Edited();
    return memo;
}

void TDesignWorkspace::InsertArmedObject(QPoint pos)
{
    // Kept in a local because disarming clears m_insertClass. The insert is disarmed even if the
    // click then misses every band.
    const QMetaObject* meta = m_insertClass;
    ArmInsert(nullptr);
    TfrxComponent* hit = ComponentAt(pos);
    // A click on an object inserts beside it on the same band. Only the direct parent is tried, so
    // an object nested deeper does not lead to a band here.
    auto* band = qobject_cast<TfrxBand*>(hit);
    if (!band && hit)
        band = qobject_cast<TfrxBand*>(hit->Parent());
    if (!band) {
        Q_EMIT StatusMessage(tr("Объект можно поместить только на бэнд"));
        return;
    }
    TfrxComponent* object = TfrxClassRegistry::Create(QString::fromLatin1(meta->className()), band);
    if (!object)
        throw Exception(tr("Класс %1 не зарегистрирован").arg(QLatin1String(meta->className())));
    object->SetDesigning(band->IsDesigning());
    object->AssignUniqueName();
    const QPointF p = ToUnits(pos);
    const double width = object->Width() > 0 ? object->Width() : kDefaultObjectWidth;
    const double height = object->Height() > 0 ? object->Height() : kDefaultObjectHeight;
    object->SetBounds(Snap(Round(p.x() - band->Left())), Snap(Round(p.y() - band->Top())), width, height);
    SetSelection({object});
    update();
    Q_EMIT Edited();
}

// --- keyboard ----------------------------------------------------------------

void TDesignWorkspace::keyPressEvent(QKeyEvent* event)
{
    GuardedCall(this, [&] {
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        double dx = 0, dy = 0;
        switch (event->key()) {
        case Qt::Key_Left: dx = -1; break;
        case Qt::Key_Right: dx = 1; break;
        case Qt::Key_Up: dy = -1; break;
        case Qt::Key_Down: dy = 1; break;
        // DeleteSelection emits Edited itself, hence the return instead of going on to the end.
        case Qt::Key_Delete: DeleteSelection(); return;
        case Qt::Key_Escape:
            if (m_insertClass)
                ArmInsert(nullptr);
            else
                ClearSelection();
            return;
        // Other keys go to the base class, which lets them travel on to the parent widget.
        default: QWidget::keyPressEvent(event); return;
        }
        if (Selection().isEmpty())
            return;
        // One press is one unit and one edit. Arrow steps bypass the grid, which allows fine
        // placing, and they do not move a view to another band.
        if (shift)
            ResizeSelectionBy(dx, dy);
        else
            MoveSelectionBy(dx, dy);
        update();
        Q_EMIT Edited();
    });
}

void TDesignWorkspace::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();  // the scroll area scrolls
        return;
    }
    // A wheel notch is 120; smaller deltas give zero steps and no zoom. Two notches up at zoom 1
    // ask for 1.5625. The zoom is only requested here and takes effect when SetZoom is called.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        Q_EMIT ZoomRequested(std::clamp(m_zoom * std::pow(1.25, steps), kMinZoom, kMaxZoom));
    event->accept();
}

// Decides by the kind of data alone; whether the place under the mouse can take the field is left
// to dragMoveEvent.
void TDesignWorkspace::dragEnterEvent(QDragEnterEvent* event)
{
    QString dataSet, field;
    if (m_page && TDataTree::ReadFieldMimeData(event->mimeData(), dataSet, field))
        event->acceptProposedAction();
}

void TDesignWorkspace::dragMoveEvent(QDragMoveEvent* event)
{
    // Taken where a band or an object is.
    if (ComponentAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDesignWorkspace::dropEvent(QDropEvent* event)
{
    GuardedCall(this, [&] {
        QString dataSet, field;
        if (!TDataTree::ReadFieldMimeData(event->mimeData(), dataSet, field))
            return;
        setFocus(Qt::OtherFocusReason);
        // Accepted only when the field found a place, so a refused drop is reported to the drag's
        // source as not taken.
        if (DropField(event->position().toPoint(), dataSet, field))
            event->acceptProposedAction();
    });
}

void TDesignWorkspace::MoveSelectionBy(double dx, double dy)
{
    for (auto* c : Selection()) {
        if (!IsBand(c))
            c->SetLeft(c->Left() + dx);
        c->SetTop(c->Top() + dy);
    }
}

// Shift with an arrow moves the right or bottom edge, the top left corner staying where it is.
// Bands change in height only, and nothing shrinks below kMinSize.
void TDesignWorkspace::ResizeSelectionBy(double dw, double dh)
{
    for (auto* c : Selection()) {
        if (!IsBand(c))
            c->SetWidth(std::max(kMinSize, c->Width() + dw));
        c->SetHeight(std::max(kMinSize, c->Height() + dh));
    }
}
