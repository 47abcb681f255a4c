#pragma once
// The common base of the table objects a report author places: the script
// events through which the report's script gives cell texts and data, draws
// cells or whole tables and steers the page layout of repeated tables; the
// captured value sets; the repeat settings; and the drawing pipeline
// (background, the table body of the concrete class, frame).

#include "cells/CellValues.h"
#include "table/BaseTableView.h"
#include "table/CopyHeights.h"
#include "table/TableDrawStates.h"
#include "table/TableRepeatMode.h"
#include <QVariantList>

class TfrxReport;

class TfrxCustomTableView : public TfrxBaseTableView {
    Q_OBJECT
    Q_PROPERTY(TTableRepeatMode* RepeatMode READ RepeatMode WRITE SetRepeatMode)
    Q_PROPERTY(QString OnDrawCell READ OnDrawCell WRITE SetOnDrawCell)
    Q_PROPERTY(QString OnDrawTable READ OnDrawTable WRITE SetOnDrawTable)
    Q_PROPERTY(QString OnGetCellText READ OnGetCellText WRITE SetOnGetCellText)
    Q_PROPERTY(QString OnGetCellData READ OnGetCellData WRITE SetOnGetCellData)
    Q_PROPERTY(QString OnGetPageLayout READ OnGetPageLayout WRITE SetOnGetPageLayout)
    Q_PROPERTY(QString OnGetPageColumnCount READ OnGetPageColumnCount WRITE SetOnGetPageColumnCount)
    Q_PROPERTY(QString OnGetPageRowCount READ OnGetPageRowCount WRITE SetOnGetPageRowCount)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,BrushStyle,Color,Font,Frame,"
                             "ParentFont,DataSet,DataSetName,DataField,Visible,StretchMode,"
                             "RepeatMode,OnDrawCell,OnDrawTable,OnGetCellText,OnGetCellData,"
                             "OnGetPageLayout,OnGetPageColumnCount,OnGetPageRowCount")
    // Event types, whose signatures the designer uses for new handlers.
    Q_CLASSINFO("EventType:OnDrawCell", "TfrxDrawCellEvent")
    Q_CLASSINFO("EventType:OnDrawTable", "TfrxDrawTableEvent")
    Q_CLASSINFO("EventType:OnGetCellText", "TfrxGetCellTextEvent")
    Q_CLASSINFO("EventType:OnGetCellData", "TfrxGetCellTextEvent")
    Q_CLASSINFO("EventType:OnGetPageLayout", "TfrxGetPageLayoutEvent")
    Q_CLASSINFO("EventType:OnGetPageColumnCount", "TfrxGetPageColumnCountEvent")
    Q_CLASSINFO("EventType:OnGetPageRowCount", "TfrxGetPageRowCountEvent")
public:
    // The most parts a table is split into (a part per page at most); a
    // stored part number beyond it is refused.
    static constexpr int kMaxParts = 1000000;
    // The most copies one part draws: a page holds a hundred by a hundred
    // copies at most in any layout worth printing, and a layout (or its
    // events) asking for more would keep drawing for minutes.
    static constexpr int kMaxPartCopies = 10000;

    explicit TfrxCustomTableView(TfrxComponent* owner = nullptr);
    ~TfrxCustomTableView() override;

    // The table keeps its own repeat settings; assigning one does nothing.
    TTableRepeatMode* RepeatMode() const { return m_repeatMode; }
    void SetRepeatMode(TTableRepeatMode*) {}

    // Event properties: the name of a procedure of the report's script.
    QString OnDrawCell() const { return m_onDrawCell; }
    void SetOnDrawCell(const QString& value) { m_onDrawCell = value; }
    QString OnDrawTable() const { return m_onDrawTable; }
    void SetOnDrawTable(const QString& value) { m_onDrawTable = value; }
    QString OnGetCellText() const { return m_onGetCellText; }
    void SetOnGetCellText(const QString& value) { m_onGetCellText = value; }
    QString OnGetCellData() const { return m_onGetCellData; }
    void SetOnGetCellData(const QString& value) { m_onGetCellData = value; }
    QString OnGetPageLayout() const { return m_onGetPageLayout; }
    void SetOnGetPageLayout(const QString& value) { m_onGetPageLayout = value; }
    QString OnGetPageColumnCount() const { return m_onGetPageColumnCount; }
    void SetOnGetPageColumnCount(const QString& value) { m_onGetPageColumnCount = value; }
    QString OnGetPageRowCount() const { return m_onGetPageRowCount; }
    void SetOnGetPageRowCount(const QString& value) { m_onGetPageRowCount = value; }

    TCellValuesList& CellValues() { return m_cellValues; }
    const TCellValuesList& CellValues() const { return m_cellValues; }

    // Print-time state.
    int CurrentPart() const { return m_currentPart; }
    // The part index events and scripts see: CurrentPart, 0 when negative.
    int PartIndex() const { return m_currentPart < 0 ? 0 : m_currentPart; }
    double OriginalHeight() const { return m_originalHeight; }
    QString OriginalName() const { return m_originalName; }
    // The identity (ReportIdentity) of the report the table was printed by.
    int OriginalReport() const { return m_originalReport; }
    int FontSize() const { return m_fontSize; }
    int TableIndex() const { return m_tableIndex; }
    int CurrentTableColumn() const { return m_currentTableColumn; }
    int CurrentTableRow() const { return m_currentTableRow; }

    // Cell operations the concrete classes call while drawing.
    // Raises OnDrawCell when it is set and returns true: the cell is the
    // handler's then, whether or not the procedure ran.
    bool DoDrawCell(int column, int row, int left, int top, int right, int bottom);
    // The text of a cell of copy ValuesIndex: the stored text passed through
    // OnGetCellText.  A copy without a value set gets one captured on the
    // spot; one further past the end has empty stored texts.
    void GetCellText(int valuesIndex, int column, int row, QString& text);
    virtual void DoGetCellText(int column, int row, const QString& text, QString& result);
    virtual void DoGetCellData(int column, int row, QString& text);
    // Every cell, row by row, through OnGetCellData into Values.  The text is
    // carried from cell to cell, so a handler that leaves it alone repeats
    // the previous cell's text.
    virtual void FillCellValues(TCellValues& values);

    QString Description() const override;
    void Assign(const TPersistent* source) override;
    void DefineProperties(TFiler& filer) override;
    // The prepared copies (parts) of a repeated table share its captured
    // value sets.
    std::shared_ptr<TSharedPrintState> SharePrintState() const override;
    void AdoptPrintState(const std::shared_ptr<TSharedPrintState>& state) override;

    // Repeat mode and page splitting.
    // Page rows of copies needed for every value set.
    int PartRowCount() const;
    // The height of N page rows of copies with the gaps between them.
    double PartsHeight(int count) const;
    // Page rows of copies a split part of the current Height holds: whole
    // copies each with the gap below it.  SplitPart keeps these for the part
    // and the part draws these.
    int PageRowsHeld() const;
    // The printable width of the page the object stands on (see PageWidth in
    // the source for an object on no report page).
    double PageWidth() const;
    // The shared state of this table's parts.
    TTableViewDrawState& DrawState() const;
    // Copies drawn by the parts before Part, as far as they were drawn: the
    // first copy of a part that was stored without its range.
    int SumCounts(int part) const;
    // The most copies one part draws: kMaxPartCopies, or fewer so that
    // their cells stay within kMaxCells, one at least.
    int MaxCopiesPerPart() const;
    void StoreCount(int part, int count) const;
    // True when a data set is named and every captured value set is drawn.
    bool AllRecordsDrawn() const;
    // Direction, page columns and page rows of copies for the current part,
    // after OnGetPageLayout.
    void GetPageLayout(TTableRepeatDirection& direction, int& columns, int& rows);

    void PrepareForPrint() override;
    void FetchData() override;
    double CalcHeight() override;
    double SplitPart() override;
    void DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                  double offsetY) override;

    // Copies of their own heights (OwnHeightCopies.cpp): when a concrete
    // table says so, each copy of a repeated table is as high as its rows
    // measure with its own values, one copy below the other; a split part
    // holds the copies FirstCopy .. FirstCopy + CopyCount - 1 that fit whole.
    virtual bool CopiesHaveOwnHeights() const { return false; }
    // A split part of a repeated table holds the copies FirstCopy ..
    // FirstCopy + CopyCount - 1, worked out when it is split off, so that it
    // draws them whatever order the parts are drawn in.  A part read from a
    // prepared report stored without them (HasCopyRange false) starts where
    // the parts drawn before it ended.
    int FirstCopy() const { return m_firstCopy; }
    int CopyCount() const { return m_copyCount; }
    bool HasCopyRange() const { return m_currentPart >= 0 && (m_copyRangeKnown || CopiesHaveOwnHeights()); }
    // The heights measured for the height asked for; none before that.
    const TCopyHeights* CopyHeights() const { return m_copyHeights.get(); }

protected:
    // A table printed once, whole, by itself: not repeated (no value sets
    // shared among parts), not a split part, no samples, not a design
    // object.  Its prepared copy is then what its stream makes, and the
    // concrete classes may say so (PackedAsItsPreparedCopy).
    bool PrintedWholeByItself() const;
    // The row heights copy TableIndex needs; by default the rows as they are.
    virtual void MeasureCopyRows(std::vector<double>& rows);
    // Draws one copy into the pixel rectangle; Right and Bottom are one past
    // the last pixel.
    virtual void DrawTableAt(int left, int top, int right, int bottom) = 0;
    // Brings the row heights up to date before the height is summed.
    virtual void AdjustRowHeights() {}
    void DrawContent() override;

    // Raises the named event on the current report with Params; returns
    // false (and leaves Params) when no procedure is named.
    bool RaiseEvent(const QString& name, QVariantList& params, bool always);
    // The object's font set to the size cell text is drawn at.
    void ApplyDrawingFontSize();
    // Makes the report this table belongs to the current report.
    void TakeReport();
    // One copy of a repeated table: OnDrawTable, its background, its body.
    void DrawCopy(int left, int top, int right, int bottom);
    // The copies of the current part, laid out down or across the page.
    void DrawPart();
    // The current part's copies from TableIndex on, after the page layout
    // events; drawn, or only counted (TableIndex ends past the last one).
    void LayOutPart(bool draw);
    // Lines of copies (page columns when vertical, page rows when
    // horizontal), each of DefaultCount copies unless the page event of the
    // line says otherwise.
    void LayOutCopies(TTableRepeatDirection direction, int lines, int defaultCount, bool draw);
    // Page columns of copies across the page width (at least one).
    int CopiesAcross() const;
    // Raises a page event whose last argument is a count, and reads it back.
    int RaiseCountEvent(const QString& name, int index, int count);

private:
    void CaptureValues();
    void ReadCurrentPart(TReader& reader);
    // Measures every captured copy unless that is done.
    const TCopyHeights& MeasureCopyHeights();
    // The measured row heights of a copy, or measured now.
    void CopyRows(int copy, std::vector<double>& rows);
    // MeasureCopyRows for Copy, TableIndex left as it was.
    void MeasureRowsOf(int copy, std::vector<double>& rows);
    // A first copy kept low enough that the copy numbers of a part stay ints.
    int FirstCopyWithin(qint64 first) const;
    // The range of the part just split off, which holds Held page rows.
    void KeepCopyRange(int held);
    void DefineCopyRange(TFiler& filer);
    void ForgetCopyRange();
    double OwnHeightsCalcHeight();
    double OwnHeightsSplitPart();
    void DrawOwnHeightPart();
    // The page being filled has nothing above Room on it.
    bool RoomIsWholePage(double room) const;
    bool StoresPrintState() const;
    bool SharesValuesWithCopies() const;

    int m_currentPart = 0;
    TExtended m_originalHeight; // keeps the bytes it was read from
    QString m_onDrawCell;
    int m_currentTableRow = 0;
    int m_currentTableColumn = 0;
    TCellValuesList m_cellValues;
    QString m_onGetPageLayout;
    QString m_onGetPageColumnCount;
    QString m_onGetPageRowCount;
    QString m_onGetCellText;
    TTableRepeatMode* m_repeatMode; // owned as a Qt child
    int m_fontSize = 0;
    int m_drawingBaseSize = 10; // the font's own size when the current drawing began
    int m_tableIndex = 0;
    QString m_originalName;
    int m_originalReport = 0;
    QString m_onDrawTable;
    QString m_onGetCellData;
    int m_firstCopy = 0;
    int m_copyCount = 0;
    bool m_copyRangeKnown = false;  // worked out at the split or read with the part
    std::shared_ptr<const TCopyHeights> m_copyHeights;
};
