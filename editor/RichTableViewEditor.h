#pragma once
// The table editor window: a formatted table's cells and line segments are
// edited on a copy in the grid control (TableView) and written back into the
// report object only when the user saves.
//
// Every change of the property controls goes to every selected cell
// (segment); the controls show the first selected one.  Each command and
// each property change is one step of the window's own undo history; text
// typed into the cell text box becomes one step when the box loses the
// focus, and while it has the focus Ctrl+Z undoes the typing first.  A
// change that fails (a number that is not a whole number, an error of the
// cell model) is shown as a message and leaves the grid as it was.

#include "host/canvas/Font.h"
#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QStatusBar;
class QToolButton;
class QUndoStack;
class TFontNameComboBox;
class TFontSizeComboBox;
class TGridSnapshot;
struct TSelectionPlaces;
class TRichTableViewBorder;
class TRichTableViewCell;
class TfrxRichTableView;
class TfrxRichTableViewControl;

class TUpDown;

class TfmRichTableViewEditor : public QDialog {
    Q_OBJECT
public:
    static const QString kCaption;

    explicit TfmRichTableViewEditor(QWidget* parent = nullptr);
    ~TfmRichTableViewEditor() override;

    // The report object's sizes scaled to the grid (a pixel less than the
    // grid's extent), its colour, segments and cells.
    void LoadFromView(TfrxRichTableView& view);
    // The grid's sizes scaled back to the object (the grid's extent now),
    // then its segments and cells.
    void SaveToView(TfrxRichTableView& view);

    void TableViewSelectionChanged();
    void ShowCellProperties(TRichTableViewCell* cell);
    void ShowBorderProperties(TRichTableViewBorder* border);
    // Sender's value to every selected cell, then every selected segment.
    void UpdateProperties(QObject* sender);
    void ApplyCellProperty(TRichTableViewCell* cell, QObject* sender);
    void ApplyBorderProperty(TRichTableViewBorder* border, QObject* sender);
    void CreateColorSelector(QToolButton* sender);
    void ColorChanged(TColor color);
    void LineStyleBClick();
    void LineStyleChanged(int index);
    void SetCellFlags(int left, int top, int right, int bottom, bool value, bool autoMerge, bool expandable);
    void ActionListUpdate();

    // The font dialog: offered the font, returns the chosen one (nullopt when
    // cancelled).  Tests put their own in.
    using FontDialog = std::function<std::optional<QFont>(QWidget* parent, const QFont& offered)>;
    void SetFontDialog(FontDialog dialog) { m_fontDialog = std::move(dialog); }

    TfrxRichTableView* EditedView() const { return m_editedView; }
    QUndoStack* History() const { return m_history; }

    // The grid and the controls, by their names in the window's layout.
    TfrxRichTableViewControl* TableView;
    QScrollArea* ScrollBox;
    QPlainTextEdit* mmCellText;
    TFontNameComboBox* FontNameCB;
    TFontSizeComboBox* FontSizeCB;
    QToolButton *BoldB, *ItalicB, *UnderlineB, *FontColorB, *FontB, *WordWrapB, *FillColorB;
    QToolButton *TextAlignLeftB, *TextAlignCenterB, *TextAlignRightB, *TextAlignBlockB;
    QToolButton *TextAlignTopB, *TextAlignMiddleB, *TextAlignBottomB, *ExpressionsB;
    QLineEdit *edLeftMargin, *edTopMargin, *edRightMargin, *edBottomMargin, *edLineWidth;
    TUpDown *udLeftMargin, *udTopMargin, *udRightMargin, *udBottomMargin, *udLineWidth;
    QToolButton *VisibleLineB, *DoubleLineB, *LineColorB, *LineStyleB;
    QStatusBar* StatusBar;
    QMenu* PopupMenu;

    QAction *SaveAction, *CancelAction, *ClearTableAction, *SelectFontAction, *MergeAction, *UnmergeAction;
    QAction *SetAutomergeAction, *SetExpandableAction, *InsertColumnAction, *InsertRowAction;
    QAction *DeleteColumnAction, *DeleteRowAction, *CopyAction, *CutAction, *PasteAction;
    QAction *ClearCellTextAction, *ClearFormattingAction, *SelectAllCellsAction, *SelectAllBordersAction;
    QAction *SelectColumnAction, *SelectRowAction, *UndoAction, *RedoAction, *EscapeAction;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildActions();
    void BuildLayout();
    QToolButton* ToolButton(const QString& name, int icon, const QString& hint, bool checkable);
    QAction* Action(const QString& name, const QString& caption, const QString& hint, const QKeySequence& key);
    void ConnectProperties();
    void LayOutForLoading();

    // Runs Change as one step of the history (Key: steps of the same
    // non-zero key in a row make one); a failure is shown and the grid put
    // back.
    void Step(int key, const std::function<void()>& change);
    void RecordStep(const TGridSnapshot& before, const QByteArray& formBefore, const TSelectionPlaces& places,
                    int key);
    // Typing in the cell text box since it took the focus becomes a step.
    void BeginTyping();
    void CommitTyping();
    void Undo();
    void Redo();

    void MergeActionExecute();
    void UnmergeActionExecute();
    void SetAutomergeActionExecute(bool checked);
    void SetExpandableActionExecute(bool checked);
    void SelectFontActionExecute();
    void SelectColumnActionExecute();
    void SelectRowActionExecute();
    void InsertColumnActionExecute();
    void InsertRowActionExecute();
    void DeleteColumnActionExecute();
    void DeleteRowActionExecute();
    void ClearTableActionExecute();

    bool m_updating = false;
    // Steps of one key merge only within one group (one selection).
    int m_mergeGroup = 0;
    QToolButton* m_colorButton = nullptr;
    TfrxRichTableView* m_editedView = nullptr;
    QMainWindow* m_frame;
    QUndoStack* m_history;
    FontDialog m_fontDialog;
    // The font dialog keeps the font it showed last.
    TFont m_dialogFont;
    // Typing in the cell text box: the grid before it, and its stored form.
    struct Typing;
    std::unique_ptr<Typing> m_typing;

    friend bool EditTableView(TfrxRichTableView& view, QWidget* parent);
};

// Opens the editor on View (for a table of one cell the size dialog first,
// then its columns and rows are equalised whatever the user chose there);
// true when the user saved the edited table into the object.
bool EditTableView(TfrxRichTableView& view, QWidget* parent = nullptr);
