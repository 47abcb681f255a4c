#pragma once
// Report objects that draw themselves: TfrxView and the stretchable views the
// engine may grow and split.  The engine calls the print hooks in the order
// PrepareForPrint, FetchData, CalcHeight, SplitPart; the preview, printer and
// exports call DrawView; the designer calls Description and, for containers,
// the designer mouse hooks.

#include "host/canvas/Canvas.h"
#include "host/core/Component.h"
#include "host/core/Frame.h"
#include "host/core/PrintEvents.h"

class TfrxDataSet;

// OnBeforePrint and OnAfterPrint: PrintEvents.h.
class TfrxView : public TfrxComponent, public TfrxPrintEventHandlers {
    Q_OBJECT
    Q_MOC_INCLUDE("host/core/DataSet.h")
    Q_PROPERTY(TabellaEnums::TBrushStyle BrushStyle READ BrushStyle WRITE SetBrushStyle)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(TfrxFrame* Frame READ Frame WRITE SetFrame)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(TfrxDataSet* DataSet READ DataSet WRITE SetDataSet STORED false)
    Q_PROPERTY(QString DataSetName READ DataSetName WRITE SetDataSetName)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QString OnBeforePrint READ OnBeforePrint WRITE SetOnBeforePrint)
    Q_PROPERTY(QString OnAfterPrint READ OnAfterPrint WRITE SetOnAfterPrint)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,BrushStyle,Color,Font,Frame,"
                             "ParentFont,DataSet,DataSetName,DataField,Visible,OnBeforePrint,OnAfterPrint")
    Q_CLASSINFO("EventType:OnBeforePrint", "TfrxNotifyEvent")
    Q_CLASSINFO("EventType:OnAfterPrint", "TfrxNotifyEvent")
    Q_CLASSINFO("PreparedCopy", "Properties")
public:
    explicit TfrxView(TfrxComponent* owner = nullptr);
    ~TfrxView() override;

    TBrushStyle BrushStyle() const { return m_brushStyle; }
    void SetBrushStyle(TBrushStyle value) { m_brushStyle = value; }
    TColor Color() const { return m_color; }
    void SetColor(TColor value) { m_color = value; }
    TFont* Font() const { return m_font; }
    void SetFont(TFont* value);
    TfrxFrame* Frame() const { return m_frame; }
    void SetFrame(TfrxFrame* value);
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool value) { m_parentFont = value; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value) { m_visible = value; }

    // The data set is found by its user name through the report (or the
    // process-wide list of data sets); setting it stores its name.
    TfrxDataSet* DataSet() const;
    void SetDataSet(TfrxDataSet* value);
    QString DataSetName() const { return m_dataSetName; }
    void SetDataSetName(const QString& value) { m_dataSetName = value; }
    QString DataField() const { return m_dataField; }
    void SetDataField(const QString& value) { m_dataField = value; }

    // Print hooks, with neutral defaults.
    virtual void PrepareForPrint() {}
    virtual void FetchData() {}
    // The height the object needs; the default keeps its height.
    virtual double CalcHeight() { return Height(); }
    // Called with Height set to the space left on the page: returns the height
    // left free below the part that stays on this page.  The default keeps
    // nothing (the whole Height comes back) and the object moves on.
    virtual double SplitPart() { return Height(); }

    // Drawing.  DrawView's default draws the background and the frame.
    virtual void DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                          double offsetY);
    void BeginDrawing(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                      double offsetY);
    void PaintBackground();
    void PaintFrame();

    // State of the current drawing (valid after BeginDrawing).
    TCanvas* Canvas() const { return m_canvas; }
    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }
    double OffsetX() const { return m_offsetX; }
    double OffsetY() const { return m_offsetY; }
    int PixelLeft() const { return m_pixelLeft; }
    int PixelTop() const { return m_pixelTop; }
    int PixelRight() const { return m_pixelRight; }
    int PixelBottom() const { return m_pixelBottom; }
    void SetPixelRect(int left, int top, int right, int bottom);

    // Designer mouse hooks for container objects: X and Y are workspace
    // coordinates in which a report-unit position p lies at Scale * p.
    // DesignerMouseDown returns true when the object takes the press.
    virtual bool DesignerMouseDown(QObject* sender, int x, int y) { return false; }
    virtual void DesignerMouseMove(QObject* sender, int x, int y) {}
    virtual void DesignerMouseUp(QObject* sender, int x, int y) {}
    // The cursor the designer shows over the object (crDefault by default).
    TCursor DesignerCursor() const { return m_designerCursor; }
    void SetDesignerCursor(TCursor cursor) { m_designerCursor = cursor; }

private:
    TBrushStyle m_brushStyle = bsSolid;
    TColor m_color = clNone;
    TFont* m_font;
    TfrxFrame* m_frame;
    bool m_parentFont = true;
    bool m_visible = true;
    QString m_dataSetName;
    QString m_dataField;

    TCanvas* m_canvas = nullptr;
    double m_scaleX = 1, m_scaleY = 1, m_offsetX = 0, m_offsetY = 0;
    int m_pixelLeft = 0, m_pixelTop = 0, m_pixelRight = 0, m_pixelBottom = 0;
    TCursor m_designerCursor = crDefault;
};

class TfrxStretcheable : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(TabellaEnums::TfrxStretchMode StretchMode READ StretchMode WRITE SetStretchMode)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,BrushStyle,Color,Font,Frame,"
                             "ParentFont,DataSet,DataSetName,DataField,Visible,OnBeforePrint,OnAfterPrint,"
                             "StretchMode")
public:
    explicit TfrxStretcheable(TfrxComponent* owner = nullptr);

    TfrxStretchMode StretchMode() const { return m_stretchMode; }
    void SetStretchMode(TfrxStretchMode value) { m_stretchMode = value; }

private:
    TfrxStretchMode m_stretchMode = smDontStretch;
};
