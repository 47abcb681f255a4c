#pragma once
// The text table: one alignment, wrap setting and font for all cells, one
// line style for the outer rectangle and one for the inner lines.  Cell
// texts come from OnGetCellData (captured while the report is prepared) and
// OnGetCellText (while drawing); OnDrawCell lets the script draw a whole
// cell, OnDrawCellText change a cell's alignment, wrapping and font.

#include "host/core/ExportGrid.h"
#include "table/CustomTableView.h"

class TfrxTableView : public TfrxCustomTableView, public IExportGridSource {
    Q_OBJECT
    Q_PROPERTY(TabellaEnums::TfrxHAlign HAlign READ HAlign WRITE SetHAlign)
    Q_PROPERTY(TabellaEnums::TfrxVAlign VAlign READ VAlign WRITE SetVAlign)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(TBorderParams* OuterBorders READ OuterBorders WRITE SetOuterBorders)
    Q_PROPERTY(TBorderParams* InnerBorders READ InnerBorders WRITE SetInnerBorders)
    Q_PROPERTY(QString OnDrawCellText READ OnDrawCellText WRITE SetOnDrawCellText)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,"
                             "HAlign,VAlign,WordWrap,OuterBorders,InnerBorders,StretchMode,"
                             "BrushStyle,Color,Font,Frame,ParentFont,DataSet,DataSetName,"
                             "ColumnCount,RowCount,DefaultColumnWidth,DefaultRowHeight,"
                             "RowSample,ColumnSample,Options,OnDrawCellText,"
                             "RepeatMode,OnDrawCell,OnDrawTable,OnGetCellText,OnGetCellData,"
                             "OnGetPageLayout,OnGetPageColumnCount,OnGetPageRowCount")
    Q_CLASSINFO("EventType:OnDrawCellText", "TfrxDrawCellTextEvent")
public:
    enum BorderIndex { kOuterBorders = 1, kInnerBorders = 2 };

    explicit TfrxTableView(TfrxComponent* owner = nullptr);
    ~TfrxTableView() override;

    // Printed whole by itself, its prepared copy is packed straight from it;
    // a subclass may hold more and says so for itself.
    bool PackedAsItsPreparedCopy() const override
    {
        return metaObject() == &staticMetaObject && PrintedWholeByItself();
    }

    TfrxHAlign HAlign() const { return m_hAlign; }
    void SetHAlign(TfrxHAlign value) { m_hAlign = value; }
    TfrxVAlign VAlign() const { return m_vAlign; }
    void SetVAlign(TfrxVAlign value) { m_vAlign = value; }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value) { m_wordWrap = value; }

    // The table keeps its own two parameter objects; setting copies into them.
    TBorderParams* GetBorders(int index) const;
    void SetBorders(int index, const TBorderParams* value);
    TBorderParams* OuterBorders() const { return GetBorders(kOuterBorders); }
    void SetOuterBorders(TBorderParams* value) { SetBorders(kOuterBorders, value); }
    TBorderParams* InnerBorders() const { return GetBorders(kInnerBorders); }
    void SetInnerBorders(TBorderParams* value) { SetBorders(kInnerBorders, value); }

    QString OnDrawCellText() const { return m_onDrawCellText; }
    void SetOnDrawCellText(const QString& value) { m_onDrawCellText = value; }

    // The base copy plus alignment, wrapping and both line styles.
    void Assign(const TPersistent* source) override;

    // Draws the grid lines, then every cell, into the pixel rectangle
    // (Right and Bottom one past the last pixel).
    void DrawTableAt(int left, int top, int right, int bottom) override;

    // The copies DrawView would draw now as grids: the same events in the
    // same order, the texts, alignments and fonts OnDrawCellText gives, the
    // line segments of both border styles (the frame over the outer ones).
    // Cells that OnDrawCell draws come as pictures of what it drew.
    std::vector<TExportGrid> ExportGrids(const TGridRequest& request) override;

protected:
    // One cell: the handler's when OnDrawCell is set, else its text.
    virtual void DrawCell(int column, int row, int left, int top, int right, int bottom);
    // One cell's text, after OnDrawCellText had its say.
    virtual void DrawCellText(int column, int row, int left, int top, int right, int bottom,
                              const QString& text);

private:
    void DrawInnerLines(int left, int top, int right, int bottom);
    // The cells of one row; RowBottom and Right are the cells' one-past edges.
    void DrawRowCells(int row, int left, int right, int rowTop, int rowBottom);
    // ExportGrids: DrawTableAt and DrawCellText record instead of drawing.
    void RecordTableAt(int left, int top, int right, int bottom);
    void RecordCell(int column, int row, const QString& text, TfrxHAlign hAlign, TfrxVAlign vAlign,
                    bool wordWrap, const TFont* font);
    // The cells of a copy, row by row.
    void DrawCells(int left, int top, int right, int bottom);

    TBorderParams* m_innerBorders; // both owned as Qt children
    TBorderParams* m_outerBorders;
    TfrxHAlign m_hAlign = haLeft;
    TfrxVAlign m_vAlign = vaTop;
    bool m_wordWrap = true;
    QString m_onDrawCellText;
    TGridRecording* m_recording = nullptr; // set while ExportGrids runs
};

// Registers the text table with the object registry (and so the class
// registry) so report files holding it load; does nothing when it is
// registered already.  Runs at start-up in every program that links the
// text table.
void RegisterTableViewClasses();
