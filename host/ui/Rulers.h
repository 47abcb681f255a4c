#pragma once
// Rulers along the top and the left of the designer's workspace, in the
// inspector's length unit, zero at the page's margin corner (where the
// objects' Left and the bands' Top count from).  They follow the zoom and
// the scrolling, and shade the extent of the selection.

#include "host/ui/LengthUnits.h"
#include <QPointer>
#include <QScrollArea>

class TDesignWorkspace;

class TRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThickness = 20;

    TRuler(Qt::Orientation orientation, QWidget* parent = nullptr);
    void SetWorkspace(TDesignWorkspace* workspace);
    void SetUnit(TLengthUnit unit);
    TLengthUnit Unit() const { return m_unit; }
    Qt::Orientation Orientation() const { return m_orientation; }

    // The labelled step in the unit, chosen so that labels stand at least
    // 50 pixels apart at the zoom in use.
    double LabelStep() const;
    // The ruler position (pixels along it) of a page position in report
    // units, and the labels shown with their positions.
    int PositionOf(double units) const;
    QList<QPair<int, QString>> Labels() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the page's margin corner lies along the ruler.
    int Origin() const;

    Qt::Orientation m_orientation;
    QPointer<TDesignWorkspace> m_workspace;
    TLengthUnit m_unit = TLengthUnit::Millimetres;
};

// The scroll area of the workspace, with the rulers in its margins.
class TRulerScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit TRulerScrollArea(QWidget* parent = nullptr);
    // Shows Workspace with rulers along it.
    void SetWorkspace(TDesignWorkspace* workspace);
    void SetUnit(TLengthUnit unit);
    TRuler* HorizontalRuler() const { return m_horizontal; }
    TRuler* VerticalRuler() const { return m_vertical; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceRulers();

    TRuler* m_horizontal;
    TRuler* m_vertical;
};
