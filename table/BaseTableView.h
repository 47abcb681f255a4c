#pragma once
// The grid geometry every table object shares: a width per column and a
// height per row (report units), kept consistent with the object's Width and
// Height when counts change, equalised on request, and copied from other
// tables named as samples.

#include "cells/BorderParams.h"
#include "cells/CellSizeList.h"
#include "host/core/SizeLists.h"
#include "table/ContainerView.h"
#include "table/TableEnums.h"
#include <QList>

class TfrxBaseTableView : public TfrxContainerView, public IEditableSizeLists {
    Q_OBJECT
    Q_PROPERTY(int ColumnCount READ ColumnCount WRITE SetColumnCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int DefaultColumnWidth READ DefaultColumnWidth WRITE SetDefaultColumnWidth)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
    Q_PROPERTY(TfrxBaseTableView* RowSample READ RowSample WRITE SetRowSample)
    Q_PROPERTY(TfrxBaseTableView* ColumnSample READ ColumnSample WRITE SetColumnSample)
    Q_PROPERTY(TableViewEnums::TTableViewOptions Options READ Options WRITE SetOptions)
public:
    // The most cells (columns times rows) a table may have: each one is
    // captured, kept and drawn, and the counts travel as 32-bit integers.
    static constexpr qint64 kMaxCells = 1000000;
    // The most copies a repeated table without a data set may capture (with
    // one, the data set's own row limit bounds them).
    static constexpr int kMaxCopies = 1000000;

    explicit TfrxBaseTableView(TfrxComponent* owner = nullptr);
    ~TfrxBaseTableView() override;

    int ColumnCount() const { return m_columns.Count(); }
    // Changing the count raises ETableViewError for a value <= 0 or one that
    // would make more than kMaxCells cells; growing halves the last entry and
    // shares the rest of the extent among the new ones; then the entries are
    // equalised or the last one fitted.
    void SetColumnCount(int value);
    int RowCount() const { return m_rows.Count(); }
    void SetRowCount(int value);

    // Both raise ETableViewError for a size beyond kMaxReportLength.
    int DefaultColumnWidth() const { return m_defaultColumnWidth; }
    void SetDefaultColumnWidth(int value);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int value);

    TTableViewOptions Options() const { return m_options; }
    void SetOptions(TTableViewOptions value);

    // A sample whose sizes would give this table, or a table taking sizes
    // from it, more than kMaxCells cells raises ETableViewError and leaves the
    // sample as it was; so does a sample that takes the same sizes from this
    // table, directly or along a chain (the table itself included).  Sizes
    // pass along a chain of samples, so a chain read from a file ends the
    // same whatever order its tables were read in.
    TfrxBaseTableView* RowSample() const { return m_rowSample; }
    void SetRowSample(TfrxBaseTableView* value);
    TfrxBaseTableView* ColumnSample() const { return m_columnSample; }
    void SetColumnSample(TfrxBaseTableView* value);
    // Tables naming this one as a sample, each once.
    const QList<TfrxBaseTableView*>& Dependents() const { return m_dependents; }

    double GetColumnWidth(int index) const { return m_columns.GetSize(index); }
    void SetColumnWidth(int index, double value) { m_columns.SetSize(index, value); }
    double GetRowHeight(int index) const { return m_rows.GetSize(index); }
    void SetRowHeight(int index, double value) { m_rows.SetSize(index, value); }
    TCellSizeList& Columns() { return m_columns; }
    const TCellSizeList& Columns() const { return m_columns; }
    TCellSizeList& Rows() { return m_rows; }
    const TCellSizeList& Rows() const { return m_rows; }

    // The column widths ("Columns") and row heights ("Rows") for the
    // designer's inspector.  Setting a list sets the count too and makes
    // Width (Height) the sum, so every size stays as typed; a list the table
    // takes from a sample, or equalises, is refused with a message, as are
    // sizes that are not positive, a total beyond kMaxReportLength and too
    // many cells.  Dependents take the new sizes.
    QStringList SizeListNames() const override;
    QString SizeListCaption(const QString& name) const override;
    QList<double> SizeList(const QString& name) const override;
    void SetSizeList(const QString& name, const QList<double>& sizes) override;

    void EqualizeColumns();
    void EqualizeRows();
    void FitLastColumn();
    void FitLastRow();
    // Lets every dependent copy what it takes from this table, and their
    // dependents in turn.
    void NotifyDependents();

    // Designer drag state (the drag itself is the designer interaction's).
    int DragColumn() const { return m_dragColumn; }
    int DragRow() const { return m_dragRow; }
    TBorderParams* DragLineParams() const { return m_dragLineParams; }

    // Designer drags of the inner lines.  FindDragLine sets DragColumn
    // (DragRow) to the column (row) whose far boundary lies under workspace
    // position (X, Y), -1 for none; outer edges and equalised entries never
    // qualify.
    bool FindDragLine(int x, int y);
    bool DragHitTest(int x, int y) override;
    TCursor CursorAt(int x, int y) override;
    // The end of a drag: dependents take the new sizes, the design is modified.
    void ApplyDrag(int x, int y) override;

    // Width passes straight on; Height refits (or equalises) the rows while
    // the object is being designed.
    void SetHeight(double value) override;

    // From another table: size, data set name, stretch mode, options and the
    // size lists; other sources get the component copy.
    void Assign(const TPersistent* source) override;
    // "Columns" and "Rows", lists of floats; a stored list must hold one entry
    // at least and, with the other list, stay within kMaxCells.
    void DefineProperties(TFiler& filer) override;
    void Notification(TfrxComponent* component, TOperation operation) override;
    void DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                  double offsetY) override;

protected:
    // Draws the object after BeginDrawing.
    virtual void DrawContent() = 0;
    // Called after the size lists changed as a whole.
    virtual void GeometryChanged() {}
    virtual void SyncFromSample(const TfrxBaseTableView* sample, bool copyColumns, bool copyRows);

    void SetDragColumn(int value) { m_dragColumn = value; }
    void SetDragRow(int value) { m_dragRow = value; }
    // Whether the Alt key is held: a drag then changes the dragged entry alone.
    virtual bool AltKeyDown() const;

private:
    void ChangeCount(TCellSizeList& list, int newCount, double extent, bool equal);
    // Raises ETableViewError when this table with Columns x Rows, or a
    // dependent taking its sizes (along the whole chain), would have more
    // than kMaxCells cells.
    void CheckGrid(int columns, int rows) const;
    // The same for a change of the columns and/or the rows only.
    void CheckDependents(int columns, int rows, bool columnsChange, bool rowsChange) const;
    // Passes changed columns and/or rows on to the dependents taking them,
    // and on along the chain.
    void PassOnSizes(bool columns, bool rows);
    void ReadSizeList(TReader& reader, TCellSizeList& target, const char* what);
    // Draws the dotted line of a drag at the mouse (kept 5 units inside the
    // dragged entry and its neighbour) and moves the boundary there.
    void DrawDragLine(TCellSizeList& sizes, int index, int mousePos, double origin, double extent,
                      double scale, bool vertical);
    void SetSample(TfrxBaseTableView*& slot, TfrxBaseTableView* value, bool columns);
    void DetachFrom(TfrxBaseTableView* sample);
    // A sample is going: forget it without touching it further.
    void ForgetSample(TfrxBaseTableView* sample);

    int m_defaultColumnWidth = 0;
    int m_defaultRowHeight = 0;
    TTableViewOptions m_options;
    int m_dragColumn = -1;
    int m_dragRow = -1;
    TBorderParams* m_dragLineParams; // owned as a Qt child
    TfrxBaseTableView* m_rowSample = nullptr;
    TfrxBaseTableView* m_columnSample = nullptr;
    QList<TfrxBaseTableView*> m_dependents;
    TCellSizeList m_columns;
    TCellSizeList m_rows;
};
