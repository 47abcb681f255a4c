#pragma once
// The formatted table: every cell has its own fill, font, alignment, margins
// and text, plain or an expression (a data field, a script expression or one
// of the table's tags), cells may be merged, equal values of consecutive
// copies may merge by themselves, rows may grow to fit their text, and each
// line segment has its own style.  The grid is kept by a formatted cell
// manager that works on the table's own column and row size lists.
//
// Tags (a whole cell text, compared in upper case, ASCII letters only):
//   <COLUMN>, <ROW>      the cell's own column and row (0-based)
//   <TCOLUMN>, <TROW>    the page column and page row of the copy
//   <COUNT>              the number of the copy (1-based)
//   <COUNT,n>            the group number of the automatic merge of column n
// Any text that begins with "<COUNT" counts as a tag: it is never handed to
// the report's expression calculation, and prints as written unless it is
// one of the forms above.
//
// Printing differs from the text table in four steps: a copy's values come
// from the cells' texts and expressions (OnGetCellData is never raised);
// after fetching, equal consecutive values of AutoMerge cells are merged
// across the copies and group tags numbered; before each copy is drawn the
// top lines of the merged continuations are hidden; and rows holding
// Expandable cells grow to their text, always starting again from the
// design heights kept in SavedRows.

#include "host/core/ExportGrid.h"
#include "host/core/FieldDrop.h"
#include "host/canvas/Font.h"
#include "rich/MergedRun.h"
#include "rich/RichTableViewCellManager.h"
#include "table/CustomTableView.h"

#include <memory>

class TImageCanvas;

class TfrxRichTableView : public TfrxCustomTableView, public IExportGridSource, public IFieldDropTarget {
    Q_OBJECT
    Q_PROPERTY(TRichBorderParams* InnerBorders READ InnerBorders WRITE SetInnerBorders)
    Q_PROPERTY(TRichBorderParams* OuterBorders READ OuterBorders WRITE SetOuterBorders)
    // The counts follow from the stored size lists; they are never stored.
    Q_PROPERTY(int ColumnCount READ ColumnCount WRITE SetColumnCount STORED false)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount STORED false)
    Q_PROPERTY(bool GroupedListing READ GroupedListing WRITE SetGroupedListing)
    Q_PROPERTY(bool RepeatGroupValue READ RepeatGroupValue WRITE SetRepeatGroupValue)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,"
                             "InnerBorders,OuterBorders,StretchMode,BrushStyle,Color,Font,Frame,"
                             "ParentFont,DataSet,DataSetName,ColumnCount,RowCount,DefaultColumnWidth,"
                             "DefaultRowHeight,Options,RowSample,ColumnSample,RepeatMode,"
                             "GroupedListing,RepeatGroupValue,OnDrawCell,OnDrawTable,OnGetCellText,OnGetCellData,"
                             "OnGetPageLayout,OnGetPageColumnCount,OnGetPageRowCount")
public:
    explicit TfrxRichTableView(TfrxComponent* owner = nullptr);
    ~TfrxRichTableView() override;

    // Printed whole by itself, its prepared copy is packed straight from it;
    // a subclass may hold more and says so for itself.
    bool PackedAsItsPreparedCopy() const override
    {
        return metaObject() == &staticMetaObject && PrintedWholeByItself();
    }

    // The grid's cells and segments.  Changing them through the mutable
    // accessor (or GetCell) is seen as a change of the model that prepared
    // copies share.
    TRichTableViewCellManager& CellManager();
    const TRichTableViewCellManager& CellManager() const { return Model(); }

    // The manager's parameter sets; setting the property does nothing (the
    // values are changed in place).
    TRichBorderParams* InnerBorders() const { return m_cellManager->InnerBorders(); }
    void SetInnerBorders(TRichBorderParams*) {}
    TRichBorderParams* OuterBorders() const { return m_cellManager->OuterBorders(); }
    void SetOuterBorders(TRichBorderParams*) {}

    // The design row heights of the first preparation (see AdjustRowHeights).
    TCellSizeList& SavedRows() { return *m_savedRows; }
    const TCellSizeList& SavedRows() const { return *m_savedRows; }
    // The number of groups the last automatic merge found.
    int GroupCount() const { return m_groupCount; }

    // A grouped listing (GroupedListing.cpp): each repeated copy as high as
    // its expandable cells need with its own values, and each run of equal
    // values of an AutoMerge cell drawn as one cell over the run's copies on
    // the page.  It takes effect only for copies in one page column
    // (GroupedListingApplies).
    bool GroupedListing() const { return m_groupedListing; }
    void SetGroupedListing(bool value) { m_groupedListing = value; }
    // In a grouped listing, the run's value is shown again in its first
    // copy after a page break (instead of leaving it empty).
    bool RepeatGroupValue() const { return m_repeatGroupValue; }
    void SetRepeatGroupValue(bool value) { m_repeatGroupValue = value; }
    // GroupedListing is set, repeat mode is on, the copies run down one page
    // column (vertical, one table column, the page rows not fixed) and no
    // OnGetPageRowCount or OnGetPageLayout handler places them.
    bool GroupedListingApplies() const;
    bool CopiesHaveOwnHeights() const override { return GroupedListingApplies(); }

    QString Description() const override;
    // The base copy, then from another formatted table its cell model (counts,
    // sizes, segments, cells); the parameter sets, SavedRows and GroupCount
    // stay.
    void Assign(const TPersistent* source) override;
    // The base definitions; when reading, the grid then follows the size
    // lists read so far; then "Borders", "Cells" and "SavedRows".
    void DefineProperties(TFiler& filer) override;

    // The visible cell anchored at the position; "Неверные индексы ячейки
    // (column, row)" when there is none.
    TRichTableViewCell* GetCell(int column, int row);
    // Every segment of that cell's left (LeftSide) or top side becomes
    // visible or invisible (drawing state: the continuation lines of each
    // copy are set this way before it is drawn).
    void SetBordersVisible(int column, int row, bool value, bool leftSide);

    // Whether Text is a tag (see above).
    static bool IsTag(const QString& text);
    // The value of the tag Text for Cell, as decimal text; false when Text
    // is not one of the forms above for this cell.
    bool ResolveTag(const TRichTableViewCell& cell, const QString& text, QString& value) const;
    // The printed text of an expression cell: a tag's value, a tag as
    // written when it does not resolve, or what the report calculates of the
    // text.  Calculation errors pass to the caller.
    QString EvaluateCellText(const TRichTableViewCell& cell, const QString& text);

    // The cell manager's callbacks.  The text shown: in the designer the
    // cell's own text, otherwise the text of the copy's value set through
    // OnGetCellText.
    void CellDisplayText(TRichTableViewCellManager* sender, TRichTableViewCell* cell, QString& text);
    // OnDrawCell over the painted cell's inner rectangle.
    void CellPainted(TRichTableViewCellManager* sender, TCanvas& canvas, TRichTableViewCell* cell, int left,
                     int top, int right, int bottom);

    // Printing.
    // The value set of a copy: every cell that is not hidden, in list order,
    // with its text, an expression cell's evaluated.
    void FillCellValues(TCellValues& values) override;
    void PrepareForPrint() override;
    void FetchData() override;
    // Merges the AutoMerge cells over the value sets: data cells first,
    // then the cells whose text is a tag.
    void ApplyAutoMerge();
    // Empties and marks the values of Cell's position that equal the copy
    // before, counting the groups; resolves group tags on the way.
    void MergeColumnValues(const TRichTableViewCell& cell);
    // Replaces every stored text of Values that is a tag resolving for Cell.
    void ResolveCountTags(TCellValues& values, const TRichTableViewCell& cell);
    // Hides the top lines of AutoMerge cells whose value continues the copy
    // above on the same page column; shows them otherwise.
    void HideContinuationBorders();
    // The row height each row needs: the tallest anchored visible cell.
    double RowNeededHeight(int row);
    // An expandable cell's text height at its text rectangle's width, in its
    // font or the table's, with the room its own lines and margins take
    // above and below the text; any other cell's row height.
    double CellNeededHeight(const TRichTableViewCell& cell);

    std::vector<TExportGrid> ExportGrids(const TGridRequest& request) override;

    // A data field dropped from the designer's data tree: the visible cell
    // under Point (merged cells by their anchor) becomes an expression cell
    // printing it.  False outside the grid and when the cell prints that
    // field already.
    bool DropField(const QPointF& point, const QString& dataSet, const QString& field) override;

    // Prepared copies (every record's copy of a table on a data band, the
    // parts of a repeated one) share the table's cell model instead of each
    // streaming it: one snapshot while the model does not change, copied
    // into a copy's own model when that is first used (drawn, measured,
    // written to a file).  Design objects do not share.
    std::shared_ptr<TSharedPrintState> SharePrintState() const override;
    void AdoptPrintState(const std::shared_ptr<TSharedPrintState>& state) override;

    void DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                  double offsetY) override;

protected:
    void GeometryChanged() override;
    void DrawTableAt(int left, int top, int right, int bottom) override;
    void AdjustRowHeights() override;
    // Each row of copy TableIndex as RowNeededHeight measures it from the
    // saved design heights.
    void MeasureCopyRows(std::vector<double>& rows) override;
    void DrawContent() override;

private:
    struct SharedModel;
    // The model a copy draws with instead of taking a copy of its own when
    // that would be the snapshot unchanged (the shared state's drawing
    // model, brought to this copy's sizes), or none.
    TRichTableViewCellManager* BorrowedModel();
    void HideContinuationBorders(TRichTableViewCellManager& model);
    static void SetBordersVisible(TRichTableViewCellManager& model, int column, int row, bool value, bool leftSide);
    // The merged runs of a grouped listing while a part is drawn.
    bool DrawsMergedRuns() const;
    // Before a copy: the runs its cells do not continue are finished.
    void CloseEndedRuns();
    // After a copy: its AutoMerge cells start runs or lengthen them.
    void ExtendRuns();
    // Draws the text of every open run over its area and closes it.
    void FinishRuns();
    void FinishRun(TMergedRun& run);
    // The value shown in a run that starts at the copy being drawn.
    QString RunValue(const TRichTableViewCell& cell);
    bool ContinuesRun(int copy, const TRichTableViewCell& cell) const;
    bool JoinsCopies(const TRichTableViewCell& cell) const;
    void RecordTableAt(int left, int top, int right, int bottom);
    // A grouped listing's copies on the page exported as one grid, each run
    // of equal values one cell over its copies.
    void JoinRunCopies(std::vector<TExportGrid>& grids) const;
    // The cell model, brought up to date first: a model adopted from the
    // snapshot is copied in, a geometry step left for later is done.
    // Logically const: it only makes the model what it already stands for.
    TRichTableViewCellManager& Model() const;
    // The model changed: the snapshot no longer describes it.
    void ModelChanged() const;
    bool SharesModelWithCopies() const;

    std::unique_ptr<TRichTableViewCellManager> m_cellManager;
    // The snapshot shared with prepared copies (or adopted), none until
    // asked for; the shared state made of it alone, kept for the next copy.
    mutable std::shared_ptr<const TRichTableViewCellManager> m_sharedModel;
    mutable std::shared_ptr<TSharedPrintState> m_sharedState;
    // The model is still to be copied from the adopted snapshot.
    mutable bool m_modelPending = false;
    // A new table, or a prepared copy being read, leaves the geometry step
    // until the model is used.
    mutable bool m_geometryPending = false;
    std::unique_ptr<TCellSizeList> m_savedRows;
    int m_groupCount = 0;
    bool m_groupedListing = false;
    bool m_repeatGroupValue = false;
    std::vector<TMergedRun> m_runs;
    bool m_drawingRuns = false; // AutoMerge texts wait for their run
    // The table's font as the current drawing began: the font of cells
    // without one of their own (OnDrawCell may change the table's font
    // while the cells are drawn).
    TFont m_drawingFont;
    TGridRecording* m_recording = nullptr; // set while ExportGrids runs
    std::vector<int> m_recordedCopies;       // the copy each recorded grid shows
    std::unique_ptr<TImageCanvas> m_measuring; // made by the first height measurement
};

// Registers the formatted table with the object registry (and so the class
// registry) so report files holding it load; does nothing when it is
// registered already.  Runs at start-up in every program that links it.
void RegisterRichTableViewClasses();
