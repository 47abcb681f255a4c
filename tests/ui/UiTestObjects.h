#pragma once
// Report objects for the designer tests: a plain view that records how it was
// drawn, and a container that takes presses in its right half, records the
// designer mouse hooks and asks for a cursor there.

#include "host/core/FieldDrop.h"
#include "host/core/Filer.h"
#include "host/core/Registry.h"
#include "host/core/SizeLists.h"
#include "host/core/Report.h"
#include "host/core/View.h"
#include <QList>

class TUiPlainView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(int Counter READ Counter WRITE SetCounter)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,BrushStyle,Color,Font,Frame,ParentFont,"
                             "DataSet,DataSetName,DataField,Visible,Counter")
public:
    explicit TUiPlainView(TfrxComponent* owner = nullptr) : TfrxView(owner) {}
    int Counter() const { return m_counter; }
    void SetCounter(int value) { m_counter = value; }

    void DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override
    {
        TfrxView::DrawView(canvas, scaleX, scaleY, offsetX, offsetY);
        ++drawCount;
        drawnDesigning = IsDesigning();
        lastScale = scaleX;
        lastOffset = offsetX;
    }

    int drawCount = 0;
    bool drawnDesigning = false;
    double lastScale = 0;
    double lastOffset = -1;

private:
    int m_counter = 0;
};

class TUiContainerView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(TfrxComponent* Buddy READ Buddy WRITE SetBuddy)
    Q_PROPERTY(QString OnTest READ OnTest WRITE SetOnTest)
    Q_PROPERTY(QString OnOther READ OnOther WRITE SetOnOther)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,Color,Frame,Buddy,OnTest,OnOther")
    Q_CLASSINFO("EventType:OnTest", "TUiTestEvent")
public:
    struct Call {
        char kind;  // 'd', 'm', 'u'
        int x, y;
    };

    explicit TUiContainerView(TfrxComponent* owner = nullptr) : TfrxView(owner) { SetContainer(true); }

    TfrxComponent* Buddy() const { return m_buddy; }
    void SetBuddy(TfrxComponent* value) { m_buddy = value; }
    QString OnTest() const { return m_onTest; }
    void SetOnTest(const QString& value) { m_onTest = value; }
    QString OnOther() const { return m_onOther; }
    void SetOnOther(const QString& value) { m_onOther = value; }

    // The right half of the object, in report units from the workspace
    // position (p lies at Scale * p).
    bool InRightHalf(int x) const { return x / ScaleX() > AbsLeft() + Width() / 2; }

    bool DesignerMouseDown(QObject*, int x, int y) override
    {
        calls.append({'d', x, y});
        dragging = InRightHalf(x);
        return dragging;
    }
    void DesignerMouseMove(QObject*, int x, int y) override
    {
        calls.append({'m', x, y});
        if (auto* designer = Report() ? Report()->Designer() : nullptr) {
            if (dragging)
                designer->RepaintWorkspace();
            designer->SetWorkspaceCursor(InRightHalf(x) ? crSizeWE : crDefault);
        }
    }
    void DesignerMouseUp(QObject*, int x, int y) override
    {
        calls.append({'u', x, y});
        if (dragging && Report() && Report()->Designer()) {
            dragging = false;
            SetWidth(Width() + 10);  // what a finished drag changes
            Report()->Designer()->SetModified(true);
        }
    }

    QList<Call> calls;
    bool dragging = false;

private:
    TfrxComponent* m_buddy = nullptr;
    QString m_onTest;
    QString m_onOther;
};

// A view with one list of sizes ("Widths", stored with the object) that it
// offers the inspector; sizes over 1000 units are refused.  It takes dropped
// fields in its left half, as a table takes them in a cell.
class TUiSizedView : public TfrxView, public IEditableSizeLists, public IFieldDropTarget {
    Q_OBJECT
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height")
public:
    explicit TUiSizedView(TfrxComponent* owner = nullptr) : TfrxView(owner) {}
    QStringList SizeListNames() const override { return {QStringLiteral("Widths")}; }
    QString SizeListCaption(const QString&) const override { return QStringLiteral("Ширины частей"); }
    QList<double> SizeList(const QString&) const override { return widths; }
    void SetSizeList(const QString&, const QList<double>& sizes) override
    {
        for (double size : sizes)
            if (size > 1000)
                throw Exception(QStringLiteral("Слишком широко"));
        widths = sizes;
        ++sets;
    }
    void DefineProperties(TFiler& filer) override
    {
        TfrxView::DefineProperties(filer);
        filer.DefineProperty(
            QStringLiteral("Widths"),
            [this](TReader& r) {
                widths.clear();
                r.ReadListBegin();
                while (!r.EndOfList())
                    widths.append(r.ReadFloat());
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                w.WriteListBegin();
                for (double width : widths)
                    w.WriteFloat(width);
                w.WriteListEnd();
            },
            true);
    }
    bool DropField(const QPointF& point, const QString& dataSet, const QString& field) override
    {
        if (point.x() >= AbsLeft() + Width() / 2)
            return false;
        dropped = FieldExpression(dataSet, field);
        dropPoint = point;
        return true;
    }
    QList<double> widths{96, 192};
    int sets = 0;
    QString dropped;
    QPointF dropPoint;
};

// Registers the classes once for files, the palette and the clipboard.
inline void RegisterUiTestObjects()
{
    static const bool done = [] {
        QImage plainBitmap(16, 16, QImage::Format_RGB32);
        plainBitmap.fill(Qt::red);
        TfrxObjectRegistry::RegisterObject<TUiPlainView>(plainBitmap, QStringLiteral("Test"));
        TfrxObjectRegistry::RegisterObject<TUiContainerView>(QImage());
        TfrxClassRegistry::Register<TUiSizedView>();
        return true;
    }();
    (void)done;
}
