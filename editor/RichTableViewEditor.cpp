/*
 * Runs a modal window that edits a copy of a report table and writes it back only when the user
 * accepts. LoadFromView scales the table into the grid and SaveToView scales it back. The controls
 * show the first selected cell and segment, while a change made in them is applied to the whole
 * selection through UpdateProperties. Step wraps such changes, records the grid before and after
 * in the undo history and rolls back on an error. Typing is collected between BeginTyping and
 * CommitTyping, which must run before the selection or history moves on. While controls are being
 * filled, m_updating stops them from writing back.
 */
#include "editor/RichTableViewEditor.h"
#include "editor/EditorIcons.h"
#include "editor/RichTableViewControl.h"
#include "editor/TableViewProperties.h"
#include "editor/UpDown.h"
#include "host/base/Errors.h"
#include "host/ui/ColorSelector.h"
#include "host/ui/FontBoxes.h"
#include "host/ui/FontChoice.h"
#include "host/ui/LineStyleSelector.h"
#include "host/ui/UiErrors.h"
#include "rich/RichTableView.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

// The constructor shows it alone; EditTableView adds a dash and the table's name.
const QString TfmRichTableViewEditor::kCaption = QStringLiteral("Редактор таблицы");

namespace {

// Inserted columns and rows are this many grid pixels wide (high).
constexpr int kInsertedSize = 30;

// Steps of the same key in a row (and the same selection) are one.
enum StepKey { kNoMerge = 0, kFieldKeyBase = 100 };

// A whole number typed into a field, or the conversion error the user sees.
int ToInteger(const QString& text)
{
    // Blanks around the number are dropped, so " 7" gives 7, while an empty or blank field and a
    // text such as "10.5" fail. The exception is meant to leave through Step, which puts the grid
    // back and shows the message.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' не является целым числом").arg(text));
    return value;
}

} // namespace

// The selection by grid positions, made again on a grid put back by undo or
// redo (whose cells and segments are new objects).
struct TSelectionPlaces {
    // A segment is named by its position and its direction, since a vertical and a horizontal one
    // may share the same column and row.
    struct Border {
        int column;
        int row;
        bool vertical;
    };
    // Both lists keep the order of selection, so the first entry becomes the anchor again when
    // SelectIn adds them in turn.
    QList<QPoint> cells;
    QList<Border> borders;

    // Stores positions and no pointers, because restoring a snapshot replaces the cells and
    // segments themselves.
    static TSelectionPlaces Of(const TfrxRichTableViewControl& grid)
    {
        TSelectionPlaces places;
        for (const TRichTableViewCell* cell : grid.SelectedCells().List())
            places.cells.append(QPoint(cell->Column, cell->Row));
        for (const TRichTableViewBorder* border : grid.SelectedBorders().List())
            places.borders.append({border->Column, border->Row, border->Vertical});
        return places;
    }

    // Expects an empty selection, which RestoreSnapshot leaves behind, and adds to it.
    void SelectIn(TfrxRichTableViewControl& grid) const
    {
        for (const QPoint& at : cells) {
            // A position without a visible cell in this grid is passed over, so places taken from
            // a different layout cause no error; a segment that is not found is passed over
            // likewise.
            TCell* cell = nullptr;
            if (grid.CellManager().Cells().FindCell(at.x(), at.y(), cell, cfVisible))
                grid.SelectedCells().Select(static_cast<TRichTableViewCell*>(cell), true, false);
        }
        for (const Border& at : borders)
            if (TRichTableViewBorder* border = grid.CellManager().FindBorder(at.column, at.row, at.vertical))
                grid.SelectedBorders().Select(border, true, false);
        // RestoreSnapshot has already reported the empty selection, so a second report is needed
        // only when something was to be selected again.
        if (!cells.isEmpty() || !borders.isEmpty()) {
            grid.SelectionChanged();
            grid.update();
        }
    }
};

namespace {

// One step of the window's history: the grid and its selection before and
// after it.
class TGridStep : public QUndoCommand {
public:
    // The snapshots share their models when copied, so a step adds no further copies of the grid
    // beyond those its maker took.
    TGridStep(TfrxRichTableViewControl* grid, TGridSnapshot before, TSelectionPlaces beforePlaces,
              TGridSnapshot after, TSelectionPlaces afterPlaces, int key, int group)
        : m_grid(grid), m_before(std::move(before)), m_beforePlaces(std::move(beforePlaces)),
          m_after(std::move(after)), m_afterPlaces(std::move(afterPlaces)), m_key(key), m_group(group)
    {
    }
    void undo() override
    {
        // The order matters: restoring clears the selection and replaces the cells, and only then
        // can the old places be looked up in the new grid.
        m_grid->RestoreSnapshot(m_before);
        m_beforePlaces.SelectIn(*m_grid);
    }
    void redo() override
    {
        // Pushed after the change was made.
        if (m_done) {
            // QUndoStack calls redo as soon as a command is pushed, when the grid already holds
            // the change. Only this first call is swallowed; later ones restore the state after
            // the step.
            m_done = false;
            return;
        }
        m_grid->RestoreSnapshot(m_after);
        m_afterPlaces.SelectIn(*m_grid);
    }
    // For Qt an id of -1 means that a command never merges. Other keys serve as ids, so only steps
    // from the same number field are offered to mergeWith.
    int id() const override { return m_key == kNoMerge ? -1 : m_key; }
    bool mergeWith(const QUndoCommand* other) override
    {
        // The cast relies on the stack offering only commands with an equal id. The older step
        // keeps its own state before and takes over the newer state after: clicks going 1, 2, 3, 4
        // become one step, and undoing it gives 1. Returning true lets the stack drop the newer
        // command.
        const auto* next = static_cast<const TGridStep*>(other);
        if (next->m_group != m_group)
            return false;
        m_after = next->m_after;
        m_afterPlaces = next->m_afterPlaces;
        return true;
    }

private:
    // Not owned; the grid must live as long as the history can still undo or redo.
    TfrxRichTableViewControl* m_grid;
    TGridSnapshot m_before;
    TSelectionPlaces m_beforePlaces;
    TGridSnapshot m_after;
    TSelectionPlaces m_afterPlaces;
    int m_key;
    // The value of the window's merge counter when the step was made; different values keep steps
    // with the same key apart.
    int m_group;
    // True until the stack's first redo call has been skipped.
    bool m_done = true;
};

void SetDown(QToolButton* button, bool down)
{
    // Blocking the signals lets the window show a value without listeners taking it for a change
    // by the user.
    const QSignalBlocker blocker(button);
    button->setChecked(down);
}

// An exclusive group whose buttons may all be up (shown for a value none of
// them stands for).
void SetGroupDown(QButtonGroup* group, QToolButton* down)
{
    // An exclusive group does not let its checked button be released, so exclusiveness is lifted
    // while the states are set. A null button therefore leaves the whole group up.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        SetDown(static_cast<QToolButton*>(button), button == down);
    group->setExclusive(true);
}

} // namespace

struct TfmRichTableViewEditor::Typing {
    // The state when a run of typing began: the snapshot is what undo restores, the stored form is
    // what CommitTyping compares against, and the places bring the selection back.
    TGridSnapshot before;
    QByteArray form;
    TSelectionPlaces places;
};

TfmRichTableViewEditor::TfmRichTableViewEditor(QWidget* parent)
    : QDialog(parent), m_frame(new QMainWindow(nullptr, Qt::Widget)), m_history(new QUndoStack(this))
{
    setWindowTitle(kCaption);
    QFont font(QStringLiteral("Arial"), 9);
    setFont(font);
    m_dialogFont.SetName(QStringLiteral("Arial"));
    m_dialogFont.SetSize(9);
    m_dialogFont.SetCharset(204);
    // Held as a replaceable function, so the rest of the code depends only on its result: a font,
    // or nothing when the dialog was cancelled.
    m_fontDialog = [](QWidget* owner, const QFont& offered) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, offered, owner, tr("Шрифт"));
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    };
    // The order is fixed: the layout puts the actions into menus and bars, and the connections
    // need both the actions and the controls to exist.
    BuildActions();
    BuildLayout();
    ConnectProperties();
    // The colour buttons show the colour they gave last under their picture.
    FontColorB->setIcon(EditorColorIcon(TEditorIcon::FontColor, clBlack));
    FillColorB->setIcon(EditorColorIcon(TEditorIcon::FillColor, clWhite));
    LineColorB->setIcon(EditorColorIcon(TEditorIcon::LineColor, clBlack));
    // The font boxes start empty, the number fields at "1".
    FontNameCB->SetFontName(QString());
    FontSizeCB->SetSizeText(QString());
    resize(966, 562);
    // The window opens with the grid focused, not the first number field.
    TableView->setFocus();
    // Nothing is selected yet, so this disables inserting and deleting until a cell is picked.
    ActionListUpdate();
}

TfmRichTableViewEditor::~TfmRichTableViewEditor() = default;

QAction* TfmRichTableViewEditor::Action(const QString& name, const QString& caption, const QString& hint,
                                        const QKeySequence& key)
{
    // An empty hint or key leaves Qt's default in place; the name lets the action be found as a
    // child object.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    if (!key.isEmpty())
        action->setShortcut(key);
    // The window's commands answer their keys whatever control has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    // An action's shortcut works only once the action belongs to a widget. Adding it to the dialog
    // gives keys even to actions that appear in no menu, such as EscapeAction.
    addAction(action);
    return action;
}

void TfmRichTableViewEditor::BuildActions()
{
    SaveAction = Action(QStringLiteral("SaveAction"), tr("Сохранить и выйти"), tr("Сохранить изменения и выйти"),
                        QKeySequence(Qt::Key_F2));
    SaveAction->setIcon(EditorIcon(TEditorIcon::Save));
    CancelAction = Action(QStringLiteral("CancelAction"), tr("Выйти без сохранения"),
                          tr("Выйти без сохранения изменений"), QKeySequence(Qt::ALT | Qt::Key_X));
    CancelAction->setIcon(EditorIcon(TEditorIcon::Cancel));
    ClearTableAction =
        Action(QStringLiteral("ClearTableAction"), tr("Очистить таблицу"), tr("Очистить таблицу"), {});
    ClearTableAction->setIcon(EditorIcon(TEditorIcon::ClearTable));
    ClearCellTextAction =
        Action(QStringLiteral("ClearCellTextAction"), tr("Очистить ячейку"), {}, QKeySequence(Qt::Key_Delete));
    ClearFormattingAction = Action(QStringLiteral("ClearFormattingAction"), tr("Очистить форматирование"), {},
                                   QKeySequence(Qt::CTRL | Qt::Key_Delete));
    CopyAction = Action(QStringLiteral("CopyAction"), tr("Копировать"), {}, QKeySequence(Qt::CTRL | Qt::Key_C));
    CutAction = Action(QStringLiteral("CutAction"), tr("Вырезать"), {}, QKeySequence(Qt::CTRL | Qt::Key_X));
    PasteAction = Action(QStringLiteral("PasteAction"), tr("Вставить"), {}, QKeySequence(Qt::CTRL | Qt::Key_V));
    SelectAllCellsAction = Action(QStringLiteral("SelectAllCellsAction"), tr("Выбрать все ячейки"), {},
                                  QKeySequence(Qt::CTRL | Qt::Key_A));
    SelectAllBordersAction = Action(QStringLiteral("SelectAllBordersAction"), tr("Выбрать все границы"), {},
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    SelectColumnAction = Action(QStringLiteral("SelectColumnAction"), tr("Выбрать столбец"), {}, {});
    SelectRowAction = Action(QStringLiteral("SelectRowAction"), tr("Выбрать строку"), {}, {});
    InsertColumnAction = Action(QStringLiteral("InsertColumnAction"), tr("Вставить столбец"), {},
                                QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    InsertRowAction = Action(QStringLiteral("InsertRowAction"), tr("Вставить строку"), {},
                             QKeySequence(Qt::ALT | Qt::Key_Insert));
    DeleteColumnAction = Action(QStringLiteral("DeleteColumnAction"), tr("Удалить столбец"), {},
                                QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    DeleteRowAction =
        Action(QStringLiteral("DeleteRowAction"), tr("Удалить строку"), {}, QKeySequence(Qt::ALT | Qt::Key_Delete));
    SetAutomergeAction = Action(QStringLiteral("SetAutomergeAction"), tr("Автообъединение ячеек"), {}, {});
    // A checkable action passes its new state along with triggered, and the handlers of this
    // action and the next write that state into the cells.
    SetAutomergeAction->setCheckable(true);
    SetExpandableAction = Action(QStringLiteral("SetExpandableAction"), tr("Расширяемая ячейка"), {}, {});
    SetExpandableAction->setCheckable(true);
    SelectFontAction = Action(QStringLiteral("SelectFontAction"), {}, tr("Выбрать шрифт текста ячеек"), {});
    SelectFontAction->setIcon(EditorIcon(TEditorIcon::Font));
    MergeAction = Action(QStringLiteral("MergeAction"), {}, tr("Объединить ячейки"), {});
    MergeAction->setIcon(EditorIcon(TEditorIcon::Merge));
    UnmergeAction = Action(QStringLiteral("UnmergeAction"), {}, tr("Разъединить ячейки"), {});
    UnmergeAction->setIcon(EditorIcon(TEditorIcon::Unmerge));
    UndoAction = Action(QStringLiteral("UndoAction"), tr("Отменить"), {}, QKeySequence(Qt::CTRL | Qt::Key_Z));
    RedoAction = Action(QStringLiteral("RedoAction"), tr("Повторить"), {}, QKeySequence(Qt::CTRL | Qt::Key_Y));
    // The shortcut takes Escape before the dialog's own key handling sees it, so the key clears
    // the selection where a plain QDialog would close.
    EscapeAction = Action(QStringLiteral("EscapeAction"), {}, {}, QKeySequence(Qt::Key_Escape));
}

QToolButton* TfmRichTableViewEditor::ToolButton(const QString& name, int icon, const QString& hint, bool checkable)
{
    // Made without a parent; the tool bar it is later added to takes it over.
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(EditorIcon(TEditorIcon(icon)));
    button->setAutoRaise(true);
    button->setCheckable(checkable);
    // A click leaves the focus where it was, so the text box gets no FocusOut from it. Typing
    // still in progress is closed by the CommitTyping call at the start of Step.
    button->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty()) {
        button->setToolTip(hint);
        button->setStatusTip(hint);
    }
    return button;
}

void TfmRichTableViewEditor::BuildLayout()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The frame is a main window created with the plain widget flag, so it can sit inside the
    // dialog and bring menus, tool bars and a status bar with it.
    outer->addWidget(m_frame);

    // The menus.
    QMenuBar* menus = m_frame->menuBar();
    QMenu* table = menus->addMenu(tr("Таблица"));
    table->addActions({ClearTableAction, SaveAction, CancelAction});
    QMenu* edit = menus->addMenu(tr("Правка"));
    edit->addActions({UndoAction, RedoAction});
    edit->addSeparator();
    edit->addActions({CopyAction, CutAction, PasteAction, ClearCellTextAction, ClearFormattingAction});
    edit->addSeparator();
    edit->addActions({SelectAllCellsAction, SelectAllBordersAction});
    QMenu* cells = menus->addMenu(tr("Ячейки"));
    cells->addActions({InsertColumnAction, InsertRowAction, DeleteColumnAction, DeleteRowAction});
    cells->addSeparator();
    cells->addActions({SetAutomergeAction, SetExpandableAction});
    menus->addMenu(tr("Границы"));

    // First row of the control bar: the table, the borders and the cells,
    // compact so that the three fit beside each other.
    m_frame->setIconSize(QSize(16, 16));
    m_frame->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; } "
                                          "QToolBar QToolButton { padding: 1px; }"));
    QToolBar* tableBar = m_frame->addToolBar(tr("Таблица"));
    tableBar->setObjectName(QStringLiteral("TableToolBar"));
    tableBar->addActions({ClearTableAction, SaveAction, CancelAction});

    QToolBar* borders = m_frame->addToolBar(tr("Границы"));
    borders->setObjectName(QStringLiteral("BordersToolBar"));
    VisibleLineB = ToolButton(QStringLiteral("VisibleLineB"), int(TEditorIcon::VisibleLine), tr("Видимая линия"), true);
    DoubleLineB = ToolButton(QStringLiteral("DoubleLineB"), int(TEditorIcon::DoubleLine), tr("Двойная линия"), true);
    LineColorB = ToolButton(QStringLiteral("LineColorB"), int(TEditorIcon::LineColor), tr("Цвет линии"), false);
    LineStyleB = ToolButton(QStringLiteral("LineStyleB"), int(TEditorIcon::LineStyle), tr("Стиль линии"), false);
    // Shared by the line width and the four margins. The pattern also lets blanks and an empty
    // field through, which ToInteger then reports when the value is applied.
    const auto numberEdit = [](const QString& name) {
        auto* edit = new QLineEdit;
        edit->setObjectName(name);
        // Two digits at most; an emptied field is a number the user is told
        // is not one.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,2}")), edit));
        edit->setMaxLength(2);
        edit->setFixedWidth(26);
        edit->setText(QStringLiteral("1"));
        return edit;
    };
    edLineWidth = numberEdit(QStringLiteral("edLineWidth"));
    edLineWidth->setToolTip(tr("Толщина линии"));
    edLineWidth->setStatusTip(tr("Толщина линии"));
    // The range 0 to 99 matches the two characters the field accepts.
    udLineWidth = new TUpDown(edLineWidth, 0, 99);
    udLineWidth->setObjectName(QStringLiteral("udLineWidth"));
    borders->addWidget(VisibleLineB);
    borders->addWidget(DoubleLineB);
    borders->addWidget(LineColorB);
    borders->addWidget(LineStyleB);
    borders->addWidget(edLineWidth);
    borders->addWidget(udLineWidth);

    QToolBar* cellBar = m_frame->addToolBar(tr("Ячейки"));
    cellBar->setObjectName(QStringLiteral("CellsToolBar"));
    FontNameCB = new TFontNameComboBox;
    FontNameCB->setObjectName(QStringLiteral("FontNameCB"));
    FontNameCB->setFixedWidth(145);
    FontNameCB->setToolTip(tr("Название шрифта текста ячеек"));
    FontNameCB->setStatusTip(FontNameCB->toolTip());
    FontSizeCB = new TFontSizeComboBox;
    FontSizeCB->setObjectName(QStringLiteral("FontSizeCB"));
    FontSizeCB->setFixedWidth(46);
    FontSizeCB->setToolTip(tr("Размер шрифта текста ячеек"));
    FontSizeCB->setStatusTip(FontSizeCB->toolTip());
    BoldB = ToolButton(QStringLiteral("BoldB"), int(TEditorIcon::Bold), tr("Полужирный"), true);
    ItalicB = ToolButton(QStringLiteral("ItalicB"), int(TEditorIcon::Italic), tr("Курсив"), true);
    UnderlineB = ToolButton(QStringLiteral("UnderlineB"), int(TEditorIcon::Underline), tr("Подчёркнутый"), true);
    FontColorB = ToolButton(QStringLiteral("FontColorB"), int(TEditorIcon::FontColor), tr("Цвет текста ячеек"), false);
    FontB = new QToolButton;
    FontB->setObjectName(QStringLiteral("FontB"));
    // The button takes its picture, hint and enabled state from the action, and a click triggers
    // it, so it needs no connection of its own.
    FontB->setDefaultAction(SelectFontAction);
    FontB->setAutoRaise(true);
    FontB->setFocusPolicy(Qt::NoFocus);
    WordWrapB = ToolButton(QStringLiteral("WordWrapB"), int(TEditorIcon::WordWrap), tr("Перенос текста"), true);
    FillColorB = ToolButton(QStringLiteral("FillColorB"), int(TEditorIcon::FillColor), tr("Цвет фона ячеек"), false);
    TextAlignLeftB = ToolButton(QStringLiteral("TextAlignLeftB"), int(TEditorIcon::AlignLeft), tr("По левому краю"), true);
    TextAlignCenterB =
        ToolButton(QStringLiteral("TextAlignCenterB"), int(TEditorIcon::AlignCenter), tr("По центру"), true);
    TextAlignRightB =
        ToolButton(QStringLiteral("TextAlignRightB"), int(TEditorIcon::AlignRight), tr("По правому краю"), true);
    TextAlignBlockB = ToolButton(QStringLiteral("TextAlignBlockB"), int(TEditorIcon::AlignLeft), {}, true);
    TextAlignBlockB->setVisible(false);
    TextAlignTopB = ToolButton(QStringLiteral("TextAlignTopB"), int(TEditorIcon::AlignTop), tr("По верхнему краю"), true);
    TextAlignMiddleB =
        ToolButton(QStringLiteral("TextAlignMiddleB"), int(TEditorIcon::AlignMiddle), tr("По середине"), true);
    TextAlignBottomB =
        ToolButton(QStringLiteral("TextAlignBottomB"), int(TEditorIcon::AlignBottom), tr("По нижнему краю"), true);
    ExpressionsB = ToolButton(QStringLiteral("ExpressionsB"), int(TEditorIcon::Expression),
                              tr("Задать текст ячейки в виде выражения"), true);
    // A button group is exclusive by default, so pressing one alignment releases the others.
    // ShowCellProperties reaches the groups through their first buttons, so these must stay
    // members.
    auto* horizontal = new QButtonGroup(this);
    horizontal->setObjectName(QStringLiteral("HorizontalAlignment"));
    for (QToolButton* b : {TextAlignLeftB, TextAlignCenterB, TextAlignRightB, TextAlignBlockB})
        horizontal->addButton(b);
    auto* vertical = new QButtonGroup(this);
    vertical->setObjectName(QStringLiteral("VerticalAlignment"));
    for (QToolButton* b : {TextAlignTopB, TextAlignMiddleB, TextAlignBottomB})
        vertical->addButton(b);
    cellBar->addWidget(FontNameCB);
    cellBar->addWidget(FontSizeCB);
    for (QToolButton* b : {BoldB, ItalicB, UnderlineB, FontColorB, FontB, WordWrapB})
        cellBar->addWidget(b);
    cellBar->addSeparator();
    cellBar->addWidget(FillColorB);
    cellBar->addSeparator();
    for (QToolButton* b : {TextAlignLeftB, TextAlignCenterB, TextAlignRightB})
        cellBar->addWidget(b);
    // In a tool bar the visibility belongs to the action that addWidget returns; hiding just the
    // button would not last once the bar lays itself out.
    cellBar->addWidget(TextAlignBlockB)->setVisible(false);
    cellBar->addSeparator();
    for (QToolButton* b : {TextAlignTopB, TextAlignMiddleB, TextAlignBottomB})
        cellBar->addWidget(b);
    cellBar->addSeparator();
    cellBar->addWidget(ExpressionsB);
    cellBar->addActions({MergeAction, UnmergeAction});

    // Second row: the four margins.
    m_frame->addToolBarBreak();
    QToolBar* marginBar = m_frame->addToolBar(tr("Отступы"));
    marginBar->setObjectName(QStringLiteral("MarginsToolBar"));
    auto* margins = new QWidget;
    auto* marginLayout = new QHBoxLayout(margins);
    marginLayout->setContentsMargins(4, 0, 4, 0);
    marginLayout->setSpacing(2);
    // Creates one labelled field with its arrows and hands both back through the reference
    // parameters. The name "LeftMargin" yields the objects "edLeftMargin" and "udLeftMargin".
    const auto marginField = [&](const QString& label, const QString& name, QLineEdit*& edit, TUpDown*& upDown) {
        auto* caption = new QLabel(label);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        edit = numberEdit(QStringLiteral("ed") + name);
        upDown = new TUpDown(edit, 0, 99);
        upDown->setObjectName(QStringLiteral("ud") + name);
        marginLayout->addWidget(caption);
        marginLayout->addWidget(edit);
        marginLayout->addWidget(upDown);
        marginLayout->addSpacing(8);
    };
    marginField(tr("Л:"), QStringLiteral("LeftMargin"), edLeftMargin, udLeftMargin);
    marginField(tr("В:"), QStringLiteral("TopMargin"), edTopMargin, udTopMargin);
    marginField(tr("П:"), QStringLiteral("RightMargin"), edRightMargin, udRightMargin);
    marginField(tr("Н:"), QStringLiteral("BottomMargin"), edBottomMargin, udBottomMargin);
    marginLayout->addStretch();
    marginBar->addWidget(margins);

    // Centre: the grid in its scroll box; bottom: the cell text.
    TableView = new TfrxRichTableViewControl;
    TableView->setObjectName(QStringLiteral("TableView"));
    ScrollBox = new QScrollArea;
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The grid is stretched to fill the viewport when its size hint is smaller, and this stretched
    // extent is what LoadFromView scales the table to.
    ScrollBox->setWidgetResizable(true);
    ScrollBox->setWidget(TableView);
    // Presses beside the grid arrive at the viewport and not at the grid, so eventFilter watches
    // it to clear the selection.
    ScrollBox->viewport()->installEventFilter(this);
    mmCellText = new QPlainTextEdit;
    mmCellText->setObjectName(QStringLiteral("mmCellText"));
    // The filter is needed for two things: closing a run of typing when the box loses the focus,
    // and sharing the undo keys with the window's history.
    mmCellText->installEventFilter(this);
    auto* textPanel = new QWidget;
    auto* textLayout = new QVBoxLayout(textPanel);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(mmCellText);
    textPanel->setMinimumHeight(30);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("Splitter"));
    splitter->addWidget(ScrollBox);
    splitter->addWidget(textPanel);
    // Extra height goes to the grid; the text panel keeps its height until the user moves the
    // splitter.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({400, 50});
    m_frame->setCentralWidget(splitter);
    StatusBar = m_frame->statusBar();
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addActions({SelectColumnAction, SelectRowAction, SelectAllCellsAction, SelectAllBordersAction});
    TableView->SetPopupMenu(PopupMenu);
}

void TfmRichTableViewEditor::ConnectProperties()
{
    connect(TableView, &TfrxRichTableViewControl::OnSelectionChanged, this, [this] {
        // Typing is recorded first, because TableViewSelectionChanged refills the text box for the
        // new anchor and the run belongs to the earlier selection.
        CommitTyping();
        // Steps on other items do not merge with those before.
        ++m_mergeGroup;
        TableViewSelectionChanged();
    });

    // Each change of a control is one step for the whole selection.
    int key = kFieldKeyBase;
    // Uses clicked, which only user action emits, so setting a button from code starts no step.
    // The button is captured by value because the connection outlives this function.
    const auto onClick = [this](QToolButton* button) {
        connect(button, &QToolButton::clicked, this, [this, button] { Step(kNoMerge, [=, this] { UpdateProperties(button); }); });
    };
    for (QToolButton* b : {BoldB, ItalicB, UnderlineB, WordWrapB, ExpressionsB, TextAlignLeftB, TextAlignCenterB,
                           TextAlignRightB, TextAlignTopB, TextAlignMiddleB, TextAlignBottomB, VisibleLineB,
                           DoubleLineB})
        onClick(b);
    connect(FontNameCB, &TFontNameComboBox::ValueEdited, this,
            [this] { Step(kNoMerge, [this] { UpdateProperties(FontNameCB); }); });
    connect(FontSizeCB, &TFontSizeComboBox::ValueEdited, this,
            [this] { Step(kNoMerge, [this] { UpdateProperties(FontSizeCB); }); });
    for (TUpDown* upDown : {udLeftMargin, udTopMargin, udRightMargin, udBottomMargin, udLineWidth}) {
        // The field and not its arrows is passed on as the sender, so typing a number and clicking
        // an arrow end in the same branch of the apply methods.
        QLineEdit* edit = upDown->Associate();
        const int fieldKey = key++;
        // Typed numbers count when confirmed; clicks on the buttons in a
        // row are one step.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            // Leaving a field also ends editing. Without this test, passing through an unchanged
            // field would write the anchor's value into all the selected cells.
            if (!edit->isModified())
                return;
            // Reset before the step runs, because an error message takes the focus away and may
            // end the editing a second time.
            edit->setModified(false);
            Step(kNoMerge, [=, this] { UpdateProperties(edit); });
        });
        // The field's key lets a series of clicks merge, as long as no other step and no selection
        // change comes between them.
        connect(upDown, &TUpDown::Clicked, this,
                [this, edit, fieldKey] { Step(fieldKey, [=, this] { UpdateProperties(edit); }); });
    }
    connect(mmCellText, &QPlainTextEdit::textChanged, this, [this] {
        // ShowCellProperties also changes the text; that must neither start a run of typing nor be
        // written back into the cells.
        if (m_updating)
            return;
        // The state before must be captured before the new text reaches the cells. Step is not
        // used here, as it would close the run and record each keystroke as a step of its own.
        BeginTyping();
        GuardedCall(this, [this] { UpdateProperties(mmCellText); });
    });

    // These buttons only open a selector; the step is made in ColorChanged once a colour has been
    // picked.
    for (QToolButton* b : {FontColorB, FillColorB, LineColorB})
        connect(b, &QToolButton::clicked, this, [this, b] { CreateColorSelector(b); });
    connect(LineStyleB, &QToolButton::clicked, this, &TfmRichTableViewEditor::LineStyleBClick);

    connect(SaveAction, &QAction::triggered, this, [this] {
        CommitTyping();
        accept();
    });
    // Nothing has to be undone on cancelling, as the edits live in the window's own grid and
    // EditTableView then skips SaveToView.
    connect(CancelAction, &QAction::triggered, this, &QDialog::reject);
    connect(EscapeAction, &QAction::triggered, this, [this] { TableView->ClearSelection(); });
    connect(UndoAction, &QAction::triggered, this, &TfmRichTableViewEditor::Undo);
    connect(RedoAction, &QAction::triggered, this, &TfmRichTableViewEditor::Redo);
    // Wraps a member function of the window in Step, so the handlers may throw freely; onGrid does
    // the same for operations called directly on the grid.
    const auto onCommand = [this](QAction* action, void (TfmRichTableViewEditor::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { Step(kNoMerge, [this, handler] { (this->*handler)(); }); });
    };
    const auto onGrid = [this](QAction* action, std::function<void()> operation) {
        connect(action, &QAction::triggered, this, [this, operation] { Step(kNoMerge, operation); });
    };
    onCommand(MergeAction, &TfmRichTableViewEditor::MergeActionExecute);
    onCommand(UnmergeAction, &TfmRichTableViewEditor::UnmergeActionExecute);
    onCommand(InsertColumnAction, &TfmRichTableViewEditor::InsertColumnActionExecute);
    onCommand(InsertRowAction, &TfmRichTableViewEditor::InsertRowActionExecute);
    onCommand(DeleteColumnAction, &TfmRichTableViewEditor::DeleteColumnActionExecute);
    onCommand(DeleteRowAction, &TfmRichTableViewEditor::DeleteRowActionExecute);
    onCommand(ClearTableAction, &TfmRichTableViewEditor::ClearTableActionExecute);
    onGrid(ClearCellTextAction, [this] { TableView->ClearSelectedText(); });
    onGrid(ClearFormattingAction, [this] { TableView->ClearSelectedFormatting(); });
    onGrid(CutAction, [this] { TableView->CutToClipboard(); });
    onGrid(PasteAction, [this] { TableView->PasteFromClipboard(); });
    // Copying and selecting leave the model unchanged, so they run without a step, only inside
    // GuardedCall.
    connect(CopyAction, &QAction::triggered, this, [this] { GuardedCall(this, [this] { TableView->CopyToClipboard(); }); });
    connect(SelectAllCellsAction, &QAction::triggered, this,
            [this] { GuardedCall(this, [this] { TableView->SelectAll(true, false); }); });
    connect(SelectAllBordersAction, &QAction::triggered, this,
            [this] { GuardedCall(this, [this] { TableView->SelectAll(false, true); }); });
    connect(SelectColumnAction, &QAction::triggered, this, [this] { GuardedCall(this, [this] { SelectColumnActionExecute(); }); });
    connect(SelectRowAction, &QAction::triggered, this, [this] { GuardedCall(this, [this] { SelectRowActionExecute(); }); });
    // Connected without Step, because the dialog may be cancelled; the handler makes its step
    // after a font was chosen.
    connect(SelectFontAction, &QAction::triggered, this, &TfmRichTableViewEditor::SelectFontActionExecute);
    connect(SetAutomergeAction, &QAction::triggered, this,
            [this](bool checked) { Step(kNoMerge, [this, checked] { SetAutomergeActionExecute(checked); }); });
    connect(SetExpandableAction, &QAction::triggered, this,
            [this](bool checked) { Step(kNoMerge, [this, checked] { SetExpandableActionExecute(checked); }); });
}

// ---- opening and saving

void TfmRichTableViewEditor::LayOutForLoading()
{
    // The grid's extent is what the table is scaled to, so the window must
    // be laid out before it has been shown.
    if (isVisible())
        return;
    // The layouts are settled from the outside in: first the dialog, then the frame inside it,
    // then the splitter that divides the centre.
    ensurePolished();
    layout()->activate();
    m_frame->layout()->activate();
    if (auto* splitter = qobject_cast<QSplitter*>(m_frame->centralWidget()))
        splitter->refresh();
    // This is the viewport's size without scroll bars. The grid is resized by hand, since the
    // scroll area need not have done so before the first show.
    const QSize viewport = ScrollBox->maximumViewportSize();
    TableView->resize(viewport);
}

void TfmRichTableViewEditor::LoadFromView(TfrxRichTableView& view)
{
    // Must come first, as the grid's width and height are read right after it and fix the scale.
    LayOutForLoading();
    const double gridWidth = TableView->width();
    const double gridHeight = TableView->height();
    TRichTableViewCellManager& grid = TableView->CellManager();
    // One pixel is held back for the closing line. A grid 801 pixels wide and a table of width 400
    // give 800 / 400 = 2, so a column of 50 becomes 100. A table without width keeps its sizes,
    // which avoids a division by zero.
    grid.Columns().AssignScaled(view.Columns(), view.Width() > 0 ? (gridWidth - 1) / view.Width() : 1.0);
    grid.Rows().AssignScaled(view.Rows(), view.Height() > 0 ? (gridHeight - 1) / view.Height() : 1.0);
    // The counts have to follow the new size lists before the cells and segments are taken over.
    TableView->SyncCounts();
    TableView->SetColor(view.Color());
    grid.AssignCellsAndBorders(view.CellManager());
    TableView->update();
    // Loading cannot be undone: the oldest step the user can reach starts from the table as it was
    // opened.
    m_history->clear();
}

void TfmRichTableViewEditor::SaveToView(TfrxRichTableView& view)
{
    // Must see the grid at its current extent, as the factors are worked out from it; a grid
    // without width or height leaves the sizes unscaled.
    const double gridWidth = TableView->width();
    const double gridHeight = TableView->height();
    const TRichTableViewCellManager& grid = TableView->CellManager();
    view.Columns().AssignScaled(grid.Columns(), gridWidth > 0 ? view.Width() / gridWidth : 1.0);
    view.Rows().AssignScaled(grid.Rows(), gridHeight > 0 ? view.Height() / gridHeight : 1.0);
    // The table's grid follows its size lists, then takes the edited
    // segments and cells; tables taking their sizes from this one follow.
    TRichTableViewCellManager& model = view.CellManager();
    model.SetColumnCount(view.ColumnCount());
    model.SetRowCount(view.RowCount());
    model.AssignCellsAndBorders(grid);
    view.NotifyDependents();
}

bool EditTableView(TfrxRichTableView& view, QWidget* parent)
{
    // A table of one cell is given its size first and then equal columns and
    // rows, whatever the user answered; an error of the table (a count it
    // refuses) ends the opening here.  Other tables keep their sizes.
    if (view.ColumnCount() == 1 && view.RowCount() == 1) {
        // These changes go straight to the report table and not to the window's copy, so they stay
        // even when the editor is cancelled afterwards.
        EditTableSize(view, parent);
        view.EqualizeColumns();
        view.EqualizeRows();
    }
    TfmRichTableViewEditor window(parent);
    // Kept as a plain pointer; the table has to outlive the window, which it does because the
    // window ends with this function.
    window.m_editedView = &view;
    window.setWindowTitle(TfmRichTableViewEditor::kCaption + QStringLiteral(" - ") + view.Name());
    window.LoadFromView(view);
    // Blocks until the window closes. The grid is still alive after that, so SaveToView can read
    // it.
    if (window.exec() != QDialog::Accepted)
        return false;
    window.SaveToView(view);
    return true;
}

// ---- showing the selection

void TfmRichTableViewEditor::TableViewSelectionChanged()
{
    // With several items selected the controls show the first of each kind only, yet a change made
    // in them goes to all.
    ShowCellProperties(TableView->SelectedCell());
    ShowBorderProperties(TableView->SelectedBorders().First());
    ActionListUpdate();
}

void TfmRichTableViewEditor::ShowCellProperties(TRichTableViewCell* cell)
{
    // The former value comes back on leaving the method, also through an exception, so the
    // controls cannot stay cut off from the grid.
    const QScopedValueRollback<bool> updating(m_updating, true);
    // Setting the text also empties the box's own undo list, so the undo keys go to the window's
    // history until something new is typed.
    mmCellText->setPlainText(cell ? cell->Text : QString());
    FontNameCB->SetFontName(cell ? cell->FontName : QString());
    FontSizeCB->SetSizeText(cell ? QString::number(cell->FontSize) : QString());
    SetDown(BoldB, cell && cell->FontStyles.testFlag(fsBold));
    SetDown(ItalicB, cell && cell->FontStyles.testFlag(fsItalic));
    SetDown(UnderlineB, cell && cell->FontStyles.testFlag(fsUnderline));
    QToolButton* horizontal = nullptr;
    QToolButton* vertical = nullptr;
    if (cell) {
        // An alignment other than these three leaves the pointer null, and the whole group is then
        // shown up. Vertically, whatever is neither top nor centre counts as bottom.
        horizontal = cell->HAlign == haLeft     ? TextAlignLeftB
                     : cell->HAlign == haCenter ? TextAlignCenterB
                     : cell->HAlign == haRight  ? TextAlignRightB
                                                : nullptr;
        vertical = cell->VAlign == vaTop      ? TextAlignTopB
                   : cell->VAlign == vaCenter ? TextAlignMiddleB
                                              : TextAlignBottomB;
    }
    SetGroupDown(TextAlignLeftB->group(), horizontal);
    SetGroupDown(TextAlignTopB->group(), vertical);
    SetDown(WordWrapB, cell && cell->WordWrap);
    SetDown(ExpressionsB, cell && cell->Expression);
    // Without a cell the margins read 0 and are disabled further down, so that 0 is never taken
    // for a value of the grid.
    udLeftMargin->SetPosition(cell ? cell->TextMargins()->Left : 0);
    udTopMargin->SetPosition(cell ? cell->TextMargins()->Top : 0);
    udRightMargin->SetPosition(cell ? cell->TextMargins()->Right : 0);
    udBottomMargin->SetPosition(cell ? cell->TextMargins()->Bottom : 0);
    for (QLineEdit* edit : {edLeftMargin, edTopMargin, edRightMargin, edBottomMargin})
        edit->setModified(false);

    const bool enabled = cell != nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{
             mmCellText, FontNameCB, FontSizeCB, BoldB, ItalicB, UnderlineB, FontB, TextAlignLeftB,
             TextAlignCenterB, TextAlignRightB, TextAlignTopB, TextAlignMiddleB, TextAlignBottomB, WordWrapB,
             ExpressionsB, udLeftMargin, udTopMargin, udRightMargin, udBottomMargin, edLeftMargin, edTopMargin,
             edRightMargin, edBottomMargin})
        w->setEnabled(enabled);
    SelectFontAction->setEnabled(enabled);
    SetAutomergeAction->setEnabled(enabled);
    SetExpandableAction->setEnabled(enabled);
    // setChecked emits toggled but not triggered, so the handlers that write these flags into the
    // cells do not run here.
    SetAutomergeAction->setChecked(cell && cell->AutoMerge);
    SetExpandableAction->setChecked(cell && cell->Expandable);
}

void TfmRichTableViewEditor::ShowBorderProperties(TRichTableViewBorder* border)
{
    const QScopedValueRollback<bool> updating(m_updating, true);
    // Filled under the same guard as the cell controls; clearing the modified mark keeps a later
    // loss of focus from applying the number just shown.
    udLineWidth->SetPosition(border ? border->Width() : 0);
    edLineWidth->setModified(false);
    SetDown(DoubleLineB, border && border->Double());
    SetDown(VisibleLineB, border && border->Visible());
    const bool enabled = border != nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{udLineWidth, edLineWidth, DoubleLineB, VisibleLineB})
        w->setEnabled(enabled);
}

// ---- applying changes

void TfmRichTableViewEditor::UpdateProperties(QObject* sender)
{
    // Changes that come from filling the controls stop here, before a cell is touched.
    if (m_updating)
        return;
    // Both kinds of item are offered each change, and the apply methods ignore senders that are
    // not theirs. A bad number throws at the first item, and Step deals with the exception.
    for (TRichTableViewCell* cell : TableView->SelectedCells().List())
        ApplyCellProperty(cell, sender);
    for (TRichTableViewBorder* border : TableView->SelectedBorders().List())
        ApplyBorderProperty(border, sender);
    TableView->update();
}

void TfmRichTableViewEditor::ApplyCellProperty(TRichTableViewCell* cell, QObject* sender)
{
    // The sender is compared once more, so only the pressed button's flag is written. If Bold is
    // pressed while one of the selected cells is italic, that cell stays italic although the
    // Italic button may be up.
    const auto style = [&](QToolButton* button, TFontStyle flag) {
        if (sender == button)
            cell->FontStyles.setFlag(flag, button->isChecked());
    };
    if (sender == mmCellText) {
        cell->Text = mmCellText->toPlainText();
    } else if (sender == FontNameCB) {
        cell->FontName = FontNameCB->currentText();
    } else if (sender == FontSizeCB) {
        cell->FontSize = ToInteger(FontSizeCB->currentText());
    } else if (sender == BoldB || sender == ItalicB || sender == UnderlineB) {
        style(BoldB, fsBold);
        style(ItalicB, fsItalic);
        style(UnderlineB, fsUnderline);
    } else if (sender == TextAlignLeftB || sender == TextAlignCenterB || sender == TextAlignRightB) {
        // The group's state is read, not the sender, so the cell gets whichever button is down
        // after the click.
        if (TextAlignLeftB->isChecked())
            cell->HAlign = haLeft;
        else if (TextAlignCenterB->isChecked())
            cell->HAlign = haCenter;
        else if (TextAlignRightB->isChecked())
            cell->HAlign = haRight;
    } else if (sender == TextAlignTopB || sender == TextAlignMiddleB || sender == TextAlignBottomB) {
        if (TextAlignTopB->isChecked())
            cell->VAlign = vaTop;
        else if (TextAlignMiddleB->isChecked())
            cell->VAlign = vaCenter;
        else if (TextAlignBottomB->isChecked())
            cell->VAlign = vaBottom;
    } else if (sender == WordWrapB) {
        cell->WordWrap = WordWrapB->isChecked();
    } else if (sender == ExpressionsB) {
        cell->Expression = ExpressionsB->isChecked();
    } else if (sender == edLeftMargin) {
        // Margins are whole numbers and are converted anew for each cell; the text stays the same
        // during the loop, so either all conversions succeed or the first one throws.
        cell->TextMargins()->Left = ToInteger(edLeftMargin->text());
    } else if (sender == edTopMargin) {
        cell->TextMargins()->Top = ToInteger(edTopMargin->text());
    } else if (sender == edRightMargin) {
        cell->TextMargins()->Right = ToInteger(edRightMargin->text());
    } else if (sender == edBottomMargin) {
        cell->TextMargins()->Bottom = ToInteger(edBottomMargin->text());
    }
}

void TfmRichTableViewEditor::ApplyBorderProperty(TRichTableViewBorder* border, QObject* sender)
{
    // Compares with the field even for arrow clicks, since these pass their field as the sender.
    if (sender == edLineWidth)
        border->SetWidth(ToInteger(edLineWidth->text()));
    else if (sender == DoubleLineB)
        border->SetDouble(DoubleLineB->isChecked());
    else if (sender == VisibleLineB)
        border->SetVisible(VisibleLineB->isChecked());
}

void TfmRichTableViewEditor::CreateColorSelector(QToolButton* sender)
{
    GuardedCall(this, [&] {
        // The start colour is white unless the first selected item supplies one. For the line
        // button without a selected segment a cell may be found, but neither inner test matches
        // and white remains.
        TColor start = clWhite;
        if (sender == LineColorB && !TableView->SelectedBorders().IsEmpty()) {
            start = TableView->SelectedBorders().First()->Color();
        } else if (TRichTableViewCell* cell = TableView->SelectedCell()) {
            if (sender == FontColorB)
                start = cell->FontColor;
            else if (sender == FillColorB)
                start = cell->Color;
        }
        auto* selector = new TColorSelector(sender);
        selector->setObjectName(QStringLiteral("ColorSelector"));
        selector->SetColor(start);
        connect(selector, &TColorSelector::ColorChanged, this, &TfmRichTableViewEditor::ColorChanged);
        // Set before the selector opens, because ColorChanged learns from it which property the
        // colour is meant for.
        m_colorButton = sender;
        selector->Popup();
    });
}

void TfmRichTableViewEditor::ColorChanged(TColor color)
{
    // The picture changes even with nothing selected and is not part of the step, so undo does not
    // bring the earlier bar back.
    if (m_colorButton)
        m_colorButton->setIcon(EditorColorIcon(m_colorButton == FillColorB   ? TEditorIcon::FillColor
                                               : m_colorButton == FontColorB ? TEditorIcon::FontColor
                                                                             : TEditorIcon::LineColor,
                                               color));
    // Capturing by reference works because Step runs the function before it returns and does not
    // keep it.
    Step(kNoMerge, [&] {
        for (TRichTableViewCell* cell : TableView->SelectedCells().List()) {
            if (m_colorButton == FillColorB)
                cell->Color = color;
            else if (m_colorButton == FontColorB)
                cell->FontColor = color;
        }
        if (m_colorButton == LineColorB)
            for (TRichTableViewBorder* border : TableView->SelectedBorders().List())
                border->SetColor(color);
        TableView->update();
    });
}

void TfmRichTableViewEditor::LineStyleBClick()
{
    GuardedCall(this, [&] {
        auto* selector = new TLineStyleSelector(LineStyleB);
        selector->setObjectName(QStringLiteral("LineStyleSelector"));
        connect(selector, &TLineStyleSelector::StyleChanged, this, &TfmRichTableViewEditor::LineStyleChanged);
        selector->Popup();
    });
}

void TfmRichTableViewEditor::LineStyleChanged(int index)
{
    // Entries 0 .. 5 are the pen styles solid .. clear in their order.
    Step(kNoMerge, [&] {
        for (TRichTableViewBorder* border : TableView->SelectedBorders().List())
            border->SetStyle(TPenStyle(index));
        TableView->update();
    });
}

void TfmRichTableViewEditor::SelectFontActionExecute()
{
    // Closes the typing before the dialog opens, so that it becomes a step of its own ahead of the
    // font change.
    CommitTyping();
    GuardedCall(this, [&] {
        // The dialog starts from the anchor's font; without an anchor it offers the font used
        // last, at first Arial 9.
        if (TRichTableViewCell* cell = TableView->SelectedCell())
            cell->ApplyFont(&m_dialogFont);
        const QFont offered = DialogFontOf(m_dialogFont);
        const std::optional<QFont> chosen = m_fontDialog(this, offered);
        // On cancelling no step is made and the cells keep their fonts.
        if (!chosen)
            return;
        ApplyChosenFont(m_dialogFont, offered, *chosen);
        // The step begins only after the dialog has closed, so its state before is the grid as it
        // stands right ahead of the change.
        Step(kNoMerge, [&] {
            for (TRichTableViewCell* selected : TableView->SelectedCells().List())
                selected->TakeFont(&m_dialogFont);
            TableView->update();
        });
    });
}

// ---- commands

// The grid merges only two or more selected cells and unmerges only with
// some selected.
void TfmRichTableViewEditor::MergeActionExecute()
{
    TableView->MergeSelectedCells();
}

void TfmRichTableViewEditor::UnmergeActionExecute()
{
    TableView->UnmergeSelectedCells();
}

void TfmRichTableViewEditor::SetCellFlags(int left, int top, int right, int bottom, bool value, bool autoMerge,
                                          bool expandable)
{
    // Both ends of the rectangle are included. With cells (0, 0) and (2, 1) selected, all six
    // positions are visited, also those not selected. Positions without a visible cell of their
    // own, such as those covered by a merged cell, are passed over.
    for (int column = left; column <= right; ++column)
        for (int row = top; row <= bottom; ++row) {
            TCell* found = nullptr;
            if (!TableView->CellManager().Cells().FindCell(column, row, found, cfVisible))
                continue;
            auto* cell = static_cast<TRichTableViewCell*>(found);
            if (autoMerge)
                cell->AutoMerge = value;
            if (expandable)
                cell->Expandable = value;
        }
    TableView->update();
}

void TfmRichTableViewEditor::SetAutomergeActionExecute(bool checked)
{
    if (TableView->SelectedCells().IsEmpty())
        return;
    // The bounds are those of the whole selection, and the new state of the action, not the old
    // flag of each cell, decides the value.
    const TGridRect r = TableView->SelectedCells().GetBounds();
    SetCellFlags(r.Left, r.Top, r.Right, r.Bottom, checked, true, false);
}

void TfmRichTableViewEditor::SetExpandableActionExecute(bool checked)
{
    if (TableView->SelectedCells().IsEmpty())
        return;
    const TGridRect r = TableView->SelectedCells().GetBounds();
    SetCellFlags(r.Left, r.Top, r.Right, r.Bottom, checked, false, true);
}

void TfmRichTableViewEditor::SelectColumnActionExecute()
{
    // The selection is replaced by the column of the anchor; columns of other selected cells are
    // not kept.
    if (TRichTableViewCell* anchor = TableView->SelectedCell())
        TableView->SelectColumn(anchor->Column);
}

void TfmRichTableViewEditor::SelectRowActionExecute()
{
    if (TRichTableViewCell* anchor = TableView->SelectedCell())
        TableView->SelectRow(anchor->Row);
}

void TfmRichTableViewEditor::InsertColumnActionExecute()
{
    // The new column gets the anchor's index and 30 grid pixels. In a grid 800 wide for a table of
    // width 400 it is saved as 30 * 400 / 800 = 15.
    if (TRichTableViewCell* anchor = TableView->SelectedCell())
        TableView->InsertColumns(anchor->Column, 1, kInsertedSize);
}

void TfmRichTableViewEditor::InsertRowActionExecute()
{
    if (TRichTableViewCell* anchor = TableView->SelectedCell())
        TableView->InsertRows(anchor->Row, 1, kInsertedSize);
}

// A table keeps one column and one row at least: a grid without any could
// not be saved into the report object.
void TfmRichTableViewEditor::DeleteColumnActionExecute()
{
    TRichTableViewCell* anchor = TableView->SelectedCell();
    // Without an anchor nothing changes, and the surrounding step then finds equal forms and
    // records nothing.
    if (!anchor)
        return;
    if (TableView->ColumnCount() <= 1)
        throw Exception(QStringLiteral("Нельзя удалить единственный столбец таблицы"));
    // One column goes, the one at the anchor's own index, however many cells are selected.
    TableView->DeleteColumns(anchor->Column, 1);
}

void TfmRichTableViewEditor::DeleteRowActionExecute()
{
    TRichTableViewCell* anchor = TableView->SelectedCell();
    if (!anchor)
        return;
    // The exception reaches Step, which shows its text and leaves the history as it was.
    if (TableView->RowCount() <= 1)
        throw Exception(QStringLiteral("Нельзя удалить единственную строку таблицы"));
    TableView->DeleteRows(anchor->Row, 1);
}

void TfmRichTableViewEditor::ClearTableActionExecute()
{
    // Every cell's text and formatting go; merges, sizes and lines stay.
    TRichTableViewCellManager& grid = TableView->CellManager();
    // Walks the whole collection without testing Hidden, so cells covered by a merge are emptied
    // too and bring back no old text when it is dissolved.
    for (int i = 0; i < grid.Cells().Count(); ++i) {
        auto* cell = static_cast<TRichTableViewCell*>(grid.Cells().Items(i));
        cell->Clear(false);
        // Clearing the formatting leaves Expandable as it is, hence the separate line after it.
        cell->Clear(true);
        cell->Expandable = false;
    }
    TableView->update();
    // The selection stays the same and raises no signal, so the controls have to be refilled by
    // hand to show the emptied values.
    TableViewSelectionChanged();
}

void TfmRichTableViewEditor::ActionListUpdate()
{
    // Inserting and deleting take their position from the anchor, so they are offered only while
    // there is one.
    const bool cell = TableView->SelectedCell() != nullptr;
    for (QAction* action : {InsertColumnAction, InsertRowAction, DeleteColumnAction, DeleteRowAction})
        action->setEnabled(cell);
}

// ---- history

void TfmRichTableViewEditor::Step(int key, const std::function<void()>& change)
{
    // An open run of typing becomes its own step first; otherwise its text would be counted into
    // this change.
    CommitTyping();
    // The snapshot serves for going back, the stored form for telling whether anything changed.
    // Both are taken before the change runs, as are the places.
    const TGridSnapshot before = TableView->TakeSnapshot();
    const QByteArray formBefore = TableView->StoredForm();
    const TSelectionPlaces places = TSelectionPlaces::Of(*TableView);
    try {
        // On an exception the forms are compared before going back, because restoring would also
        // clear the selection. A number refused at the first cell therefore leaves the selection
        // as it was.
        change();
    } catch (const std::exception& e) {
        // The grid goes back to where the step began.
        if (TableView->StoredForm() != formBefore)
            TableView->RestoreSnapshot(before);
        ShowErrorMessage(this, ExceptionMessage(e));
        ActionListUpdate();
        return;
    }
    RecordStep(before, formBefore, places, key);
    ActionListUpdate();
}

void TfmRichTableViewEditor::RecordStep(const TGridSnapshot& before, const QByteArray& formBefore,
                                        const TSelectionPlaces& places, int key)
{
    // Equal bytes mean that nothing stored has changed, so no step is made that would seem to do
    // nothing when undone.
    if (TableView->StoredForm() == formBefore)
        return;
    // A step without a key closes the group, so later clicks on a number field start a new step.
    // Steps with a key leave the counter alone and can merge.
    if (key == kNoMerge)
        ++m_mergeGroup;
    // The stack owns the command from here and may delete it at once when it merges into the one
    // before.
    m_history->push(new TGridStep(TableView, before, places, TableView->TakeSnapshot(),
                                  TSelectionPlaces::Of(*TableView), key, m_mergeGroup));
}

void TfmRichTableViewEditor::BeginTyping()
{
    // Only the first keystroke of a run captures the state; later ones belong to the same step
    // until CommitTyping ends it.
    if (m_typing)
        return;
    // The text box has already changed, the grid not yet.
    m_typing = std::make_unique<Typing>(
        Typing{TableView->TakeSnapshot(), TableView->StoredForm(), TSelectionPlaces::Of(*TableView)});
}

void TfmRichTableViewEditor::CommitTyping()
{
    if (!m_typing)
        return;
    // Moving the pointer out first makes a nested call return at once, for instance when a message
    // takes the focus from the text box while the step is being recorded.
    const std::unique_ptr<Typing> typing = std::move(m_typing);
    // Text typed and then taken back gives an equal form, and RecordStep drops the run.
    GuardedCall(this, [&] { RecordStep(typing->before, typing->form, typing->places, kNoMerge); });
    // From here the window's history undoes the typing, not the box.
    mmCellText->document()->clearUndoRedoStacks();
}

void TfmRichTableViewEditor::Undo()
{
    // Typing in progress is turned into a step first and is then the one undone.
    CommitTyping();
    if (m_history->canUndo())
        GuardedCall(this, [this] { m_history->undo(); });
    ActionListUpdate();
}

void TfmRichTableViewEditor::Redo()
{
    // When this records a step, the stack discards the steps that could still be redone, so the
    // test below finds none.
    CommitTyping();
    if (m_history->canRedo())
        GuardedCall(this, [this] { m_history->redo(); });
    ActionListUpdate();
}

bool TfmRichTableViewEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mmCellText) {
        if (event->type() == QEvent::FocusOut) {
            // Leaving the box ends the run, so coming back to it later starts a new step even for
            // the same cell.
            CommitTyping();
        } else if (event->type() == QEvent::ShortcutOverride) {
            // The box undoes (redoes) its own typing first; with nothing of
            // its own left the window's history takes the key.
            auto* key = static_cast<QKeyEvent*>(event);
            // A text box normally claims these keys for itself, and the window's shortcuts would
            // then stay silent. Ctrl+Y is tested by itself because the platform's standard redo
            // keys need not include it, while RedoAction uses it.
            QTextDocument* document = mmCellText->document();
            if ((key->matches(QKeySequence::Undo) && !document->isUndoAvailable()) ||
                ((key->matches(QKeySequence::Redo) ||
                  key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y)) &&
                 !document->isRedoAvailable())) {
                // Ignoring the event leaves the key to the shortcut, and returning true keeps the
                // box from seeing the event and accepting it after all.
                event->ignore();
                return true;
            }
        }
    } else if (watched == ScrollBox->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A click on the scroll box beside the grid.
        TableView->ClearSelection();
    }
    // Events that were only observed go on to their widget, so the box still handles its own loss
    // of focus.
    return QDialog::eventFilter(watched, event);
}
