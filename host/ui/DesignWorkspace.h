#pragma once
// The page workspace of the designer: draws a report page, its bands and
// every object through DrawView at the zoom in use, and edits them with the
// mouse and the keyboard (selection, rubber band, moving, resizing with
// handles, insertion from the palette).
//
// Coordinates.  Objects are drawn with offset 0 in a coordinate system whose
// origin is the page's margin corner (Origin()); a report-unit position p on
// the page (AbsLeft / AbsTop space) lies at Zoom * p from it.  The container
// mouse hooks receive mouse positions in that same space.

#include "host/base/Enums.h"
#include "host/core/Page.h"
#include "host/core/View.h"
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class TfrxBand;

class TDesignWorkspace : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 4.0;
    // Gap between the widget's edge and the paper, in pixels.
    static constexpr int kPaperGap = 20;
    // The column left of the paper where the bands' names stand, so that they
    // never hide the objects.
    static constexpr int kCaptionWidth = 110;
    // Half the side of a resize handle, in pixels.
    static constexpr int kHandleRadius = 3;

    enum Handle { NoHandle, LeftTop, Top, RightTop, Right, RightBottom, Bottom, LeftBottom, Left };

    explicit TDesignWorkspace(QWidget* parent = nullptr);
    ~TDesignWorkspace() override;

    void SetPage(TfrxReportPage* page);
    TfrxReportPage* Page() const { return m_page; }

    void SetZoom(double zoom);

    // The grid: Step in report units (relative to each band's corner), dots
    // shown or not, and whether moved, resized, inserted and dropped objects
    // snap to it (the arrow keys still move by one unit).
    void SetGrid(double step, bool show, bool snap);
    double GridStep() const { return m_gridStep; }
    bool GridShown() const { return m_showGrid; }
    bool SnapsToGrid() const { return m_snap; }
    // Value rounded to the grid when snapping, else as it is.
    double Snap(double value) const;
    // After the page's paper or margins changed.
    void UpdateGeometry();
    double Zoom() const { return m_zoom; }

    // Widget position of the page's margin corner.
    QPoint Origin() const;
    // Widget position of a report-unit point on the page.
    QPoint ToWidget(QPointF units) const;
    QPointF ToUnits(QPoint widgetPos) const;

    QList<TfrxComponent*> Selection() const;
    void SetSelection(const QList<TfrxComponent*>& components);
    void ClearSelection() { SetSelection({}); }

    // The next press on a band inserts an object of the class there.
    void ArmInsert(const QMetaObject* meta);
    const QMetaObject* ArmedClass() const { return m_insertClass; }

    // The alignment tools for several selected objects: edges and centres
    // lined up with the first one selected, its width or height given to
    // the others, or the objects spaced evenly between the outer two (three
    // or more).  Bands in the selection take no part.
    enum class Alignment {
        Lefts, Rights, Tops, Bottoms, HorizontalCentres, VerticalCentres, SameWidth, SameHeight,
        SpaceHorizontally, SpaceVertically
    };
    // True when an object moved or changed its size (one edit).
    bool Align(Alignment alignment);
    // Whether the tool has enough objects selected to act.
    bool CanAlign(Alignment alignment) const;

    // A band of the class in its place in print order; it is selected.
    // Prepare, when given, sets it up before the edit is reported.
    TfrxBand* AddBand(const QMetaObject* bandClass, const std::function<void(TfrxBand&)>& prepare = {});
    // After an edit: the bands of the selected objects grow to hold them and
    // the page's bands stand in print order (BandLayout.h).  True when a
    // band changed.
    bool FitBands();
    // Deletes the selected objects (bands with their objects).
    void DeleteSelection();

    // A data field dropped at a widget position: an object there that takes
    // fields (IFieldDropTarget) takes it; on a band elsewhere a memo showing
    // the field appears, as wide as the field's name.  The object is
    // selected and returned; nullptr (with a status message) when nothing
    // took the field.
    TfrxComponent* DropField(QPoint widgetPos, const QString& dataSet, const QString& field);

    // The topmost object or band at a widget position.
    TfrxComponent* ComponentAt(QPoint widgetPos) const;

    // Shows a cursor an object asked for (crDefault, crSizeWE, ...).
    void RequestCursor(TCursor cursor);
    TCursor ShownCursor() const { return m_shownCursor; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void SelectionChanged();
    // A finished edit of the page (move, resize, insert, delete, ...).
    void Edited();
    void ComponentDoubleClicked(TfrxComponent* component);
    void StatusMessage(const QString& text);
    // Ctrl + wheel asks for another zoom.
    void ZoomRequested(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Mode { Idle, Moving, Resizing, RubberBand, Container };
    struct Bounds {
        QPointer<TfrxComponent> component;
        double left, top, width, height;
    };

    QRectF UnitRect(const TfrxComponent* component) const;
    // The band a widget position lies on (through the object there).
    TfrxBand* BandAt(QPoint widgetPos) const;
    QRect WidgetRect(const TfrxComponent* component) const;
    double BandWidth(const TfrxBand* band) const;
    QList<TfrxView*> PageViews() const;
    Handle HandleAt(QPoint widgetPos) const;
    void UpdateHoverCursor(QPoint widgetPos);
    void ShowCursor(TCursor cursor);
    void RememberBounds();
    void ApplyMove(QPoint widgetPos);
    void ApplyResize(QPoint widgetPos);
    void FinishMove();
    // Objects whose top now lies over another band move onto it, keeping
    // their place on the page.
    void MoveOntoBandsBelow(const QList<TfrxView*>& views);
    QList<TfrxView*> SelectedViews() const;
    void SelectInRubberBand(bool add);
    void InsertArmedObject(QPoint widgetPos);
    void MoveSelectionBy(double dx, double dy);
    void ResizeSelectionBy(double dw, double dh);
    void PaintBand(QPainter& painter, const TfrxBand* band) const;
    void PaintBandCaption(QPainter& painter, const TfrxBand* band) const;
    QRect PaperRect() const;
    void PaintSelection(QPainter& painter) const;
    void UpdateSize();
    void PruneSelection();

    QPointer<TfrxReportPage> m_page;
    double m_zoom = 1.0;
    double m_gridStep = 0;
    bool m_showGrid = false;
    bool m_snap = false;
    QList<QPointer<TfrxComponent>> m_selection;
    const QMetaObject* m_insertClass = nullptr;

    Mode m_mode = Mode::Idle;
    Handle m_handle = NoHandle;
    QPoint m_pressPos;
    QPoint m_lastPos;
    QList<Bounds> m_startBounds;
    QPointer<TfrxView> m_captured;
    bool m_changed = false;

    std::optional<TCursor> m_requestedCursor;
    TCursor m_shownCursor = crDefault;
};
