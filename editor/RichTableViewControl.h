#pragma once
// The grid of the table editor: a formatted table's cell model of its own,
// drawn at scale 1 from the control's top-left corner in editor mode
// (invisible segments dotted, selected cells hatched, selected segments
// dotted with markers), where cells and segments are picked with the mouse.
// The editor window copies a report table in, edits it through the
// selection, content and structure operations below and copies it back.
//
// A press:
//   left button alone          clears the selection first
//   Ctrl                       toggles the item under the pointer
//   Shift                      adds it and the rectangle from the anchor to it
//   Alt                        also selects the sides of every selected cell
//   other buttons, double click  add without clearing
// A point less than 3 pixels from a grid line hits the line's segment, never
// the cell behind it; near a crossing only vertical segments count.  The
// outer lines are found against the control's own width and height.
//
// Positions are control pixels; the column widths and row heights are the
// manager's own size lists.

#include "editor/Selections.h"
#include "editor/ShiftState.h"
#include "host/canvas/Font.h"
#include "rich/RichTableViewCellManager.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class TFiler;

// A copy of a grid's whole cell model (counts, sizes, segments with their
// styles, cells with their formatting and texts, both border parameter
// sets), for undoing a change.  Immutable; copies share it.
class TGridSnapshot {
public:
    TGridSnapshot() = default;
    bool IsEmpty() const { return !m_model; }

private:
    friend class TfrxRichTableViewControl;
    std::shared_ptr<const TRichTableViewCellManager> m_model;
};

class TfrxRichTableViewControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ColumnCount READ ColumnCount WRITE SetColumnCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    // An empty model (no columns, no rows), white, in editor mode.
    explicit TfrxRichTableViewControl(QWidget* parent = nullptr);
    ~TfrxRichTableViewControl() override;

    TRichTableViewCellManager& CellManager() { return *m_cellManager; }
    const TRichTableViewCellManager& CellManager() const { return *m_cellManager; }
    TSelectedCells& SelectedCells() { return *m_selectedCells; }
    const TSelectedCells& SelectedCells() const { return *m_selectedCells; }
    TSelectedBorders& SelectedBorders() { return *m_selectedBorders; }
    const TSelectedBorders& SelectedBorders() const { return *m_selectedBorders; }

    // The manager's counts; setting them grows or shrinks the grid (cells
    // that go leave the selection).
    int ColumnCount() const { return m_cellManager->ColumnCount(); }
    void SetColumnCount(int count);
    int RowCount() const { return m_cellManager->RowCount(); }
    void SetRowCount(int count);
    // The background.
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    // The manager's parameter sets (changed in place).
    TRichBorderParams* InnerBorders() const { return m_cellManager->InnerBorders(); }
    TRichBorderParams* OuterBorders() const { return m_cellManager->OuterBorders(); }
    // Shown on the context-menu event (after the press has selected); not owned.
    QMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu* menu) { m_popupMenu = menu; }
    // The font of cells without a font of their own is the widget's font().

    // Selection.  The first five end with SelectionChanged and a repaint.
    // Resets every selected cell's and segment's flag and empties both lists.
    void ClearSelection();
    // Clears, then selects every cell (Cells) and every segment (Borders)
    // that is not hidden, in collection order.
    void SelectAll(bool cells, bool borders);
    // Clears, then selects the visible cells whose own column (row) is Index.
    void SelectColumn(int index);
    void SelectRow(int index);
    // Adds the cells covering the rectangle, column by column; nothing when
    // the last column (row) lies before the first.
    void SelectRange(int firstColumn, int firstRow, int lastColumn, int lastRow);
    // Adds the segments of the sides of each cell of Cells that are not
    // hidden; no notification, no repaint.
    void SelectBordersOfCells(const TSelectedCells& cells);
    // The anchor, or none.
    TRichTableViewCell* SelectedCell() const { return m_selectedCells->First(); }
    // Emits OnSelectionChanged.
    virtual void SelectionChanged();

    // Hit testing.
    TRichTableViewCell* CellAt(int x, int y) const;
    TRichTableViewBorder* BorderAt(int x, int y) const;
    // The visible cell covering the position; "Ячейка не найдена" when none.
    TRichTableViewCell* GetCell(int column, int row) const;
    // Select (Toggle: toggle) what lies under the point; false when nothing.
    // Range adds the rectangle from the anchor to the cell.
    bool SelectCellAt(int x, int y, bool toggle, bool range);
    bool SelectBorderAt(int x, int y, bool toggle);
    // What a press does (see above); emits OnMouseDown last.
    void MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y);

    // Content of the selected cells; each repaints, none changes the selection.
    void ClearSelectedText();
    // Resets the formatting; text, brush style and Expandable stay.
    void ClearSelectedFormatting();
    // The anchor's text, as plain text.
    void CopyToClipboard();
    void CutToClipboard();
    // The clipboard's plain text into every selected cell.
    void PasteFromClipboard();

    // Structure.  Insertion keeps the selection; deletion clears it first.
    // The manager refuses an index at or beyond the count.
    void InsertColumns(int index, int count, double width);
    void InsertRows(int index, int count, int height);
    void DeleteColumns(int index, int count);
    void DeleteRows(int index, int count);
    // The counts from the size lists' lengths.
    void SyncCounts();
    // With at least two cells selected: one merged cell over their bounding
    // rectangle (cells inside it that were not selected too); the selection
    // is emptied first, as merging replaces cells.
    void MergeSelectedCells();
    // With a cell selected: the merged cells anchored in the bounding
    // rectangle are dissolved; the selection is emptied first.
    void UnmergeSelectedCells();

    // The stored form: "Columns", "Rows" (the size lists, when not empty),
    // "Borders" and "Cells" (when not empty).
    void DefineProperties(TFiler& filer);
    QByteArray StoredForm() const;
    // Replaces the model by a stored form (empty: an empty model).  A form
    // that cannot be read, or whose model is inconsistent, is refused with
    // an error and the control keeps its model.
    void LoadStoredForm(QByteArrayView data);

    // Undo support.  A snapshot of the model as it is now; restoring one
    // clears the selection, puts the model back, repaints and then raises
    // SelectionChanged (it does not raise the model signals).
    TGridSnapshot TakeSnapshot() const;
    void RestoreSnapshot(const TGridSnapshot& snapshot);

    QSize sizeHint() const override;

Q_SIGNALS:
    void OnSelectionChanged(TfrxRichTableViewControl* sender);
    void OnMouseDown(Qt::MouseButton button, TShiftState shift, int x, int y);
    void OnMouseMove(TShiftState shift, int x, int y);
    void OnMouseUp(Qt::MouseButton button, TShiftState shift, int x, int y);
    // Around each change of the model by the content, structure, merge and
    // count operations above (and only when they change something).  An
    // AboutToChange without Changed means the operation failed with an error.
    void ModelAboutToChange();
    void ModelChanged();

protected:
    // Background, then the table through the manager in editor mode.
    void Paint();
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Empties both selections without notifying.
    void ResetSelection();
    // Adds the visible cells Wanted accepts, in collection order; no
    // notification, no repaint.
    void AddVisibleCells(const std::function<bool(const TCell&)>& wanted);
    // SelectRange without the notification and the repaint.
    void AddRange(int firstColumn, int firstRow, int lastColumn, int lastRow);
    // Clears, then selects the visible cells Wanted accepts, and reports.
    void SelectOnly(const std::function<bool(const TCell&)>& wanted);
    // Runs Change between the model signals, then repaints.
    template <typename Change>
    void ChangeModel(Change&& change);
    // ChangeModel over each selected cell; nothing when none is selected.
    template <typename Change>
    void ChangeSelectedCells(Change&& change);
    // The widget's font as the manager's default cell font.
    void TakeWidgetFont();

    // Declared first: freed last, after the selections that refer into it.
    std::unique_ptr<TRichTableViewCellManager> m_cellManager;
    std::unique_ptr<TSelectedCells> m_selectedCells;
    std::unique_ptr<TSelectedBorders> m_selectedBorders;
    TColor m_color = clWhite;
    TFont m_defaultFont;
    QPointer<QMenu> m_popupMenu;
};
