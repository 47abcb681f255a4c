/*
 * Builds the report designer's window around a live report and keeps the page view, script text,
 * inspector, trees and undo history in step with it. Edits end in RecordEdit, which saves the
 * whole report as XML into the history; undo and redo load such a snapshot back and rebuild the
 * views through Reloaded. Text typed in the script editor reaches the report through SyncScript,
 * so saving, previewing and compiling call it first. The inspector and workspace point into the
 * report, so opening a file or deleting a page empties both first. While m_loading is set, tab
 * changes and RecordEdit do nothing.
 */
#include "host/ui/ReportDesigner.h"
#include "host/core/Band.h"
#include "host/core/DataSet.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Registry.h"
#include "host/core/ReportFile.h"
#include "host/ui/AlignmentToolBar.h"
#include "host/ui/BandLayout.h"
#include "host/ui/DataTree.h"
#include "host/ui/DesignerSettings.h"
#include "host/ui/DesignWorkspace.h"
#include "host/ui/EventHandlers.h"
#include "host/ui/ExpressionEditor.h"
#include "host/ui/HostPalette.h"
#include "host/ui/ObjectInspector.h"
#include "host/ui/ReportTree.h"
#include "host/ui/Rulers.h"
#include "host/ui/ReportWindows.h"
#include "host/ui/ScriptEditor.h"
#include "host/ui/UiErrors.h"
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDataStream>
#include <QDockWidget>
#include <QFileDialog>
#include <QInputDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// An entry of the band menu. The title is only marked for translation here; tr translates it when
// BuildActions makes the menu.
struct BandKind {
    const QMetaObject* meta;
    const char* title;
};

// The order of this list is the order of the menu entries.
const QList<BandKind>& BandKinds()
{
    static const QList<BandKind> kinds{
        {&TfrxReportTitle::staticMetaObject, QT_TRANSLATE_NOOP("TReportDesigner", "Заголовок отчёта")},
        {&TfrxPageHeader::staticMetaObject, QT_TRANSLATE_NOOP("TReportDesigner", "Заголовок страницы")},
        {&TfrxHeader::staticMetaObject, QT_TRANSLATE_NOOP("TReportDesigner", "Заголовок данных")},
        {&TfrxMasterData::staticMetaObject, QT_TRANSLATE_NOOP("TReportDesigner", "Данные")},
        {&TfrxFooter::staticMetaObject, QT_TRANSLATE_NOOP("TReportDesigner", "Подвал данных")},
        {&TfrxPageFooter::staticMetaObject, QT_TRANSLATE_NOOP("TReportDesigner", "Подвал страницы")},
        {&TfrxReportSummary::staticMetaObject, QT_TRANSLATE_NOOP("TReportDesigner", "Итоги отчёта")},
    };
    return kinds;
}

// The zoom box's fitting entries.
constexpr int kZoomPageWidth = -1;
// Both values are negative, so they can share the zoom box's item data with the positive
// percentages of ZoomSteps.
constexpr int kZoomWholePage = -2;

// Percentages for the view menu and the zoom box. SetZoom takes a factor, so 150 is passed on as
// 1.5. They are whole numbers because SetZoom looks up its rounded percentage among them.
const QList<int>& ZoomSteps()
{
    static const QList<int> steps{50, 75, 100, 150, 200, 300, 400};
    return steps;
}

} // namespace

// The report is edited in place and must outlive the designer. Its former designer and designing
// state are read in the initialiser list, before the body replaces them, so that the destructor
// can put them back.
TReportDesigner::TReportDesigner(TfrxReport& report, QWidget* parent)
    : QDialog(parent),
      m_report(report),
      m_previousDesigner(report.Designer()),
      m_wasDesigning(report.IsDesigning()),
      m_window(new QMainWindow(this, Qt::Widget)),
      m_workspace(new TDesignWorkspace),
      m_scroll(new TRulerScrollArea),
      m_inspector(new TObjectInspector),
      m_script(new TScriptEditor),
      m_dataTree(new TDataTree),
      m_reportTree(new TReportTree),
      m_pageTabs(new QTabBar),
      m_stack(new QStackedWidget)
{
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(1200, 850);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A main window is always made a window of its own; here it is a child.
    m_window->setWindowFlags(Qt::Widget);
    layout->addWidget(m_window);

    // Comes before BuildPalette, which reads the object registry once and does not look again.
    RegisterHostPaletteObjects();
    m_report.SetDesigning(true);
    m_report.SetDesigner(this);

    // BuildCentral comes first: it puts the workspace into the scroll area and creates the status
    // label that handlers connected by the later steps write to.
    BuildCentral();
    BuildActions();
    BuildPalette();
    BuildDocks();

    // Connected once all panels are built, because the handlers reach into them: SelectionChanged
    // switches the menu actions and SetZoom updates the zoom box.
    connect(m_workspace, &TDesignWorkspace::SelectionChanged, this, &TReportDesigner::SelectionChanged);
    connect(m_workspace, &TDesignWorkspace::Edited, this, &TReportDesigner::RecordEdit);
    connect(m_workspace, &TDesignWorkspace::ComponentDoubleClicked, this, &TReportDesigner::EditComponent);
    connect(m_workspace, &TDesignWorkspace::ZoomRequested, this, &TReportDesigner::SetZoom);
    connect(m_workspace, &TDesignWorkspace::StatusMessage, this,
            [this](const QString& text) { m_status->setText(text); });
    // A page's name is also the text of its tab. The path does not say whose name changed, so a
    // rename of whatever object rebuilds the tabs.
    connect(m_inspector, &TObjectInspector::PropertyChanged, this, [this](const QString& path) {
        RecordEdit();
        if (path == QLatin1String("Name"))
            RefreshPages();
    });
    connect(m_inspector, &TObjectInspector::EventActivated, this, &TReportDesigner::ActivateEvent);
    // The inspector holds the unit in use. The unit menu only calls its SetLengthUnit, so a choice
    // made in either place arrives here to be stored, marked in the menu and applied to rulers and
    // grid.
    connect(m_inspector, &TObjectInspector::LengthUnitChanged, this, [this](TLengthUnit unit) {
        DesignerSettings::SetLengthUnit(unit);
        ShowLengthUnit(unit);
        ApplyGrid();
    });
    // The menu mark and the grid are set explicitly below, so they do not depend on whether
    // putting in the stored unit signals a change.
    m_inspector->SetLengthUnit(DesignerSettings::LengthUnit());
    ShowLengthUnit(m_inspector->LengthUnit());
    ApplyGrid();
    // Typing sets the modified mark but neither copies the text into the report nor records a
    // step. SyncScript does both later, so a run of typing becomes one undo step.
    connect(m_script, &TScriptEditor::TextEdited, this, [this] {
        m_modified = true;
        UpdateTitle();
    });

    // Reloaded arranges the bands, which can change the report, so it runs before the first
    // snapshot; otherwise the arranging would show up as a difference from the saved state.
    Reloaded();
    ResetHistory();
    // The state ConfirmDiscard goes back to, and the one LoadState compares with to tell whether
    // an undo landed on the saved report.
    m_savedState = m_history.Current();
}

// Gives the report back with the designer and designing flag it had before, so the report must
// still exist at this point.
TReportDesigner::~TReportDesigner()
{
    m_report.SetDesigner(m_previousDesigner);
    m_report.SetDesigning(m_wasDesigning);
}

// --- building ----------------------------------------------------------------

void TReportDesigner::BuildCentral()
{
    m_scroll->SetWorkspace(m_workspace);
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Which of the two widgets is current also tells CurrentPage whether a page or the script is
    // showing.
    m_stack->addWidget(m_scroll);
    m_stack->addWidget(m_script);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pageTabs->setShape(QTabBar::RoundedNorth);
    m_pageTabs->setExpanding(false);
    layout->addWidget(m_pageTabs);
    layout->addWidget(m_stack, 1);
    m_window->setCentralWidget(central);
    // The tabs are the report's pages in order, then the script. With two pages, indexes 0 and 1
    // are pages and 2 is the script. RefreshPages sets m_loading while it rebuilds the tabs, so
    // the passing index changes are ignored.
    connect(m_pageTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_loading || index < 0)
            return;
        GuardedCall(this, [&] {
            if (index >= m_report.Pages().size()) {
                m_stack->setCurrentWidget(m_script);
            } else {
                // Script edits are taken over before the page shows, so they become a step of
                // their own, ahead of edits made on the page.
                SyncScript();
                m_stack->setCurrentWidget(m_scroll);
                m_workspace->SetPage(m_report.Pages().at(index));
                SelectionChanged();
            }
        });
    });
    m_status = new QLabel;
    m_window->statusBar()->addWidget(m_status, 1);
}

void TReportDesigner::BuildActions()
{
    QStyle* s = style();
    // Makes a menu command whose work runs inside GuardedCall, as Qt does not support exceptions
    // leaving a slot. Commands such as Paste and DeletePage can therefore refuse by throwing. The
    // slot is captured by value, because the connection outlives this call.
    auto add = [this](QMenu* menu, const QString& text, const QKeySequence& key, auto slot,
                      const QIcon& icon = {}) {
        auto* action = menu->addAction(icon, text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, slot] { GuardedCall(this, [&] { slot(); }); });
        return action;
    };
    QMenuBar* bar = m_window->menuBar();

    QMenu* file = bar->addMenu(tr("&Файл"));
    QAction* newAction = add(file, tr("Новый"), QKeySequence::New, [this] { NewReport(); },
                             s->standardIcon(QStyle::SP_FileIcon));
    // Unsaved changes are settled before the file dialog opens. Cancel there ends the command, and
    // an empty name from the dialog leaves the report open.
    QAction* openAction = add(file, tr("Открыть…"), QKeySequence::Open, [this] {
        if (!ConfirmDiscard())
            return;
        const QString name = AskFileName(false);
        if (!name.isEmpty())
            OpenFile(name);
    }, s->standardIcon(QStyle::SP_DialogOpenButton));
    QAction* saveAction = add(file, tr("Сохранить"), QKeySequence::Save, [this] { Save(); },
                              s->standardIcon(QStyle::SP_DialogSaveButton));
    add(file, tr("Сохранить как…"), QKeySequence::SaveAs, [this] { SaveAs(); });
    m_recentMenu = file->addMenu(tr("Последние файлы"));
    UpdateRecentFiles();
    file->addSeparator();
    QAction* previewAction = add(file, tr("Предварительный просмотр"), QKeySequence(Qt::CTRL | Qt::Key_P),
                                 [this] { Preview(); }, s->standardIcon(QStyle::SP_FileDialogContentsView));
    file->addSeparator();
    // Goes through reject, so closing from the menu asks about unsaved changes just as closing the
    // window does.
    add(file, tr("Закрыть"), QKeySequence(), [this] { reject(); });

    QMenu* edit = bar->addMenu(tr("&Правка"));
    m_undo = add(edit, tr("Отменить"), QKeySequence::Undo, [this] { Undo(); },
                 s->standardIcon(QStyle::SP_ArrowBack));
    m_redo = add(edit, tr("Повторить"), QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { Redo(); },
                 s->standardIcon(QStyle::SP_ArrowForward));
    edit->addSeparator();
    m_cut = add(edit, tr("Вырезать"), QKeySequence::Cut, [this] { Cut(); });
    m_copy = add(edit, tr("Копировать"), QKeySequence::Copy, [this] { Copy(); });
    add(edit, tr("Вставить"), QKeySequence::Paste, [this] { Paste(); });
    m_delete = add(edit, tr("Удалить"), QKeySequence(), [this] { DeleteSelected(); },
                   s->standardIcon(QStyle::SP_TrashIcon));
    edit->addSeparator();
    add(edit, tr("Выделить всё"), QKeySequence::SelectAll, [this] { SelectAll(); });
    // Shortcuts of editing commands act on the workspace only, so that the
    // inspector's and the script's text fields keep their own.
    for (QAction* a : edit->actions())
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut with this context works while the focus is in a widget holding the action or in
    // one of its children, so the scroll area must hold the actions as well as the menu.
    m_scroll->addActions(edit->actions());

    QMenu* reportMenu = bar->addMenu(tr("&Отчёт"));
    QMenu* bands = reportMenu->addMenu(tr("Вставить бэнд"));
    for (const BandKind& kind : BandKinds()) {
        const QMetaObject* meta = kind.meta;
        add(bands, tr(kind.title), QKeySequence(), [this, meta] { InsertBand(meta); });
    }
    add(reportMenu, tr("Добавить страницу"), QKeySequence(), [this] { AddPage(); });
    add(reportMenu, tr("Удалить страницу"), QKeySequence(), [this] { DeletePage(); });
    reportMenu->addSeparator();
    add(reportMenu, tr("Проверить сценарий"), QKeySequence(Qt::CTRL | Qt::Key_F9), [this] { CheckScript(); });

    QMenu* view = bar->addMenu(tr("&Вид"));
    add(view, tr("По ширине страницы"), QKeySequence(), [this] { ZoomToPageWidth(); });
    add(view, tr("Страница целиком"), QKeySequence(), [this] { ZoomToWholePage(); });
    for (int step : ZoomSteps())
        add(view, tr("Масштаб %1%").arg(step), QKeySequence(), [this, step] { SetZoom(step / 100.0); });
    view->addSeparator();
    QMenu* units = view->addMenu(tr("Единицы измерения"));
    // The entries carry the unit as a number in their data, by which ShowLengthUnit finds the one
    // to mark.
    auto* unitGroup = new QActionGroup(this);
    for (TLengthUnit unit : LengthUnits()) {
        QAction* action = units->addAction(LengthUnitName(unit));
        action->setCheckable(true);
        action->setData(int(unit));
        unitGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, unit] { m_inspector->SetLengthUnit(unit); });
    }
    m_unitActions = unitGroup;
    m_gridAction = view->addAction(tr("Сетка"));
    m_gridAction->setCheckable(true);
    m_gridAction->setChecked(DesignerSettings::ShowGrid());
    m_snapAction = view->addAction(tr("Привязка к сетке"));
    m_snapAction->setCheckable(true);
    m_snapAction->setChecked(DesignerSettings::SnapToGrid());
    // Both switches are connected after the stored values were put in, so restoring them neither
    // writes the settings again nor runs ApplyGrid, which reads both actions, too early.
    connect(m_gridAction, &QAction::toggled, this, [this](bool on) {
        DesignerSettings::SetShowGrid(on);
        ApplyGrid();
    });
    connect(m_snapAction, &QAction::toggled, this, [this](bool on) {
        DesignerSettings::SetSnapToGrid(on);
        ApplyGrid();
    });

    QToolBar* tools = m_window->addToolBar(tr("Стандартная"));
    tools->setObjectName(QStringLiteral("StandardToolBar"));
    tools->addActions({newAction, openAction, saveAction});
    tools->addSeparator();
    tools->addActions({m_undo, m_redo});
    tools->addSeparator();
    tools->addAction(m_delete);
    tools->addSeparator();
    m_zoomBox = new QComboBox;
    m_zoomBox->addItem(tr("По ширине"), kZoomPageWidth);
    m_zoomBox->addItem(tr("Страница целиком"), kZoomWholePage);
    for (int step : ZoomSteps())
        m_zoomBox->addItem(QStringLiteral("%1%").arg(step), step);
    // Found by its data rather than its place: behind the two fitting entries, 50 and 75, the 100
    // % entry stands at index 4.
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(100));
    m_zoomBox->setToolTip(tr("Масштаб"));
    m_zoomBox->setEditable(true);
    // A typed percentage must not become an entry, since an entry added by typing would carry no
    // percentage in its data.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    // Accepts "125", "125%" and "125 %", which all become the factor 1.25; the decimal separator
    // is a point. Text that is no number, such as the name of a fitting entry, keeps the zoom in
    // use, and SetZoom then writes its percentage back into the box.
    connect(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const double percent = m_zoomBox->currentText().remove(QLatin1Char('%')).trimmed().toDouble(&ok);
        SetZoom(ok ? percent / 100.0 : m_workspace->Zoom());
    });
    // The activated signal comes from a choice by the user only, so SetZoom's own setCurrentIndex
    // does not lead back here.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const int data = m_zoomBox->itemData(index).toInt();
        if (data == kZoomPageWidth)
            ZoomToPageWidth();
        else if (data == kZoomWholePage)
            ZoomToWholePage();
        else
            SetZoom(data / 100.0);
    });
    tools->addWidget(m_zoomBox);
    tools->addSeparator();
    tools->addAction(previewAction);
    tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_alignment = new TAlignmentToolBar(m_workspace, m_window);
    m_window->addToolBar(m_alignment);
}

void TReportDesigner::BuildPalette()
{
    m_palette = new QToolBar(tr("Объекты"));
    m_palette->setObjectName(QStringLiteral("Palette"));
    m_palette->setOrientation(Qt::Vertical);
    m_palette->setIconSize(QSize(16, 16));
    m_window->addToolBar(Qt::LeftToolBarArea, m_palette);
    // The group is exclusive: choosing an object releases the select button and the other way
    // round.
    auto* group = new QActionGroup(m_palette);
    QAction* select = m_palette->addAction(style()->standardIcon(QStyle::SP_ArrowUp), tr("Выбор"));
    select->setCheckable(true);
    select->setChecked(true);
    group->addAction(select);
    // A null class disarms the workspace, so clicks select again instead of inserting.
    connect(select, &QAction::triggered, this, [this] { m_workspace->ArmInsert(nullptr); });
    for (const TfrxObjectItem& item : TfrxObjectRegistry::Objects()) {
        const QString className = QLatin1String(item.meta->className());
        QString letter = className;
        // Cuts the prefix for the drawn letter: "TfrxMemoView" becomes "MemoView". The longer
        // alternative must stand first, as a leading "T" alone would leave "frxMemoView".
        letter.remove(QRegularExpression(QStringLiteral("^(Tfrx|T)")));
        // Objects registered without a picture get one drawn from their name.
        const QImage bitmap = item.bitmap.isNull() ? LetterBitmap(letter) : item.bitmap;
        QAction* action = m_palette->addAction(QIcon(QPixmap::fromImage(bitmap)), className);
        action->setToolTip(item.category.isEmpty() ? className
                                                   : QStringLiteral("%1: %2").arg(item.category, className));
        action->setCheckable(true);
        action->setData(className);
        group->addAction(action);
        const QMetaObject* meta = item.meta;
        connect(action, &QAction::triggered, this, [this, meta] {
            m_workspace->ArmInsert(meta);
            m_status->setText(tr("Щёлкните на бэнде, чтобы поместить объект"));
        });
    }
    // After an insertion the palette returns to selecting.
    connect(m_workspace, &TDesignWorkspace::Edited, select, [this, select] {
        // setChecked does not emit triggered, so this moves the mark without calling ArmInsert
        // again. While a class is still armed, its button stays pressed.
        if (!m_workspace->ArmedClass())
            select->setChecked(true);
    });
}

void TReportDesigner::BuildDocks()
{
    auto* inspectorDock = new QDockWidget(tr("Инспектор объектов"), m_window);
    inspectorDock->setObjectName(QStringLiteral("InspectorDock"));
    inspectorDock->setWidget(m_inspector);
    // The three panels can be moved and floated but not closed; the view menu has no entry that
    // would bring a closed one back.
    inspectorDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_window->addDockWidget(Qt::RightDockWidgetArea, inspectorDock);
    auto* dataDock = new QDockWidget(tr("Данные"), m_window);
    dataDock->setObjectName(QStringLiteral("DataDock"));
    dataDock->setWidget(m_dataTree);
    dataDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_window->addDockWidget(Qt::RightDockWidgetArea, dataDock);
    auto* treeDock = new QDockWidget(tr("Дерево отчёта"), m_window);
    treeDock->setObjectName(QStringLiteral("ReportTreeDock"));
    treeDock->setWidget(m_reportTree);
    treeDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // Needs dataDock in the window already, since the tree becomes a tab of the area it occupies.
    m_window->tabifyDockWidget(dataDock, treeDock);
    // The data sets' fields in front: they are what a new report is built from.
    dataDock->raise();
    connect(m_reportTree, &TReportTree::ComponentsChosen, this, &TReportDesigner::TreeChosen);
    m_window->resizeDocks({inspectorDock}, {330}, Qt::Horizontal);
    m_window->resizeDocks({inspectorDock, dataDock}, {560, 200}, Qt::Vertical);
}

// --- state -------------------------------------------------------------------

void TReportDesigner::ApplyGrid()
{
    // The unit comes from the inspector and the two switches from the menu actions, not from the
    // settings, so this can run only after BuildActions.
    m_scroll->SetUnit(m_inspector->LengthUnit());
    m_workspace->SetGrid(GridStepFor(m_inspector->LengthUnit()), m_gridAction->isChecked(),
                         m_snapAction->isChecked());
}

void TReportDesigner::ShowLengthUnit(TLengthUnit unit)
{
    // Marking an entry does not emit triggered, so the unit is not sent back to the inspector.
    for (QAction* action : m_unitActions->actions())
        action->setChecked(action->data().toInt() == int(unit));
}

void TReportDesigner::UpdateTitle()
{
    // The first of these that is not empty names the window: file name, report title, report name,
    // and then a text for an unnamed report.
    QString name;
    if (!m_fileName.isEmpty())
        name = QFileInfo(m_fileName).fileName();
    else if (!m_report.ReportTitle().isEmpty())
        name = m_report.ReportTitle();
    else if (!m_report.Name().isEmpty())
        name = m_report.Name();
    else
        name = tr("Без имени");
    // The "[*]" is Qt's place holder for the modified mark, which setWindowModified shows or
    // hides; it has to stay in the title for the mark to appear.
    setWindowTitle(tr("Дизайнер отчётов - %1[*]").arg(name));
    setWindowModified(m_modified);
}

// Must run after each change of the history or the selection. Paste is not switched here; it looks
// at the clipboard when it runs.
void TReportDesigner::UpdateActions()
{
    m_undo->setEnabled(m_history.CanUndo());
    m_redo->setEnabled(m_history.CanRedo());
    const bool selected = !m_workspace->Selection().isEmpty();
    m_cut->setEnabled(selected);
    m_copy->setEnabled(selected);
    m_delete->setEnabled(selected);
}

// Tells the designer which file the report came from, without loading it. A name with no existing
// file behind it still serves the title and Save, but does not enter the recent list.
void TReportDesigner::SetFileName(const QString& fileName)
{
    m_fileName = fileName;
    UpdateTitle();
    // A report opened from elsewhere (the command line) is a recent file too.
    if (QFileInfo(fileName).isFile()) {
        DesignerSettings::AddRecentFile(fileName);
        UpdateRecentFiles();
    }
}

// Makes the report as it stands the starting point of undo. Callers run Reloaded first, so that
// the arranged bands are in the snapshot.
void TReportDesigner::ResetHistory()
{
    m_history.Reset(SaveReportToXml(m_report));
    UpdateActions();
}

// Call this after a change, not before it: the history keeps the state the change led to. The
// views are then refreshed from the report, and while m_loading is set nothing is recorded.
void TReportDesigner::RecordEdit()
{
    if (m_loading)
        return;
    // An object that no longer fits its band grows it, as it prints.
    m_workspace->FitBands();
    // Taken after FitBands, so that a band grown by it belongs to the same undo step as the edit
    // that made it grow.
    m_history.Record(SaveReportToXml(m_report));
    m_modified = true;
    m_reportTree->Refresh();
    m_inspector->RefreshValues();
    m_workspace->UpdateGeometry();
    UpdateTitle();
    UpdateActions();
}

void TReportDesigner::RepaintWorkspace()
{
    m_workspace->update();
}

// Setting the flag counts as an edit and records a step. Clearing it only removes the mark:
// m_savedState stays, so a later undo still compares with the state last saved or opened.
void TReportDesigner::SetModified(bool modified)
{
    if (modified) {
        RecordEdit();
    } else {
        m_modified = false;
        UpdateTitle();
    }
}

void TReportDesigner::SetWorkspaceCursor(int cursor)
{
    m_workspace->RequestCursor(cursor);
}

// Rebuilds the tabs from the report's pages and keeps the current index where it can. It leaves
// the workspace's page alone unless the last line changes the tab.
void TReportDesigner::RefreshPages()
{
    const int current = m_pageTabs->currentIndex();
    m_loading = true;
    while (m_pageTabs->count() > 0)
        m_pageTabs->removeTab(0);
    for (auto* page : m_report.Pages())
        m_pageTabs->addTab(page->Name());
    m_pageTabs->addTab(tr("Сценарий"));
    m_loading = false;
    // The script tab is there even for a report without pages, so the upper bound is never below
    // 0. An index of 3 with three tabs left becomes 2. This runs with m_loading off, so a changed
    // index reaches the tab handler; an unchanged one signals nothing.
    m_pageTabs->setCurrentIndex(std::clamp(current, 0, m_pageTabs->count() - 1));
}

// After the report was replaced as a whole (open, new, undo).
void TReportDesigner::Reloaded()
{
    // The bands show in the order they print.
    for (TfrxReportPage* page : m_report.Pages())
        ArrangeBands(*page);
    // Keeps signals sent while the views are being filled from recording a history step.
    m_loading = true;
    m_script->SetText(m_report.ScriptText());
    m_dataTree->SetReport(&m_report);
    m_reportTree->SetReport(&m_report);
    m_loading = false;
    // CurrentPage is -1 while the script shows or when the workspace's page was cleared or is no
    // longer in the report; the first page is then used.
    const int page = std::max(0, CurrentPage());
    RefreshPages();
    const auto pages = m_report.Pages();
    if (m_stack->currentWidget() == m_scroll || pages.isEmpty())
        m_pageTabs->setCurrentIndex(pages.isEmpty() ? 0 : std::min<int>(page, int(pages.size()) - 1));
    // Set directly, because the tab handler does not run when the index stays the same, although
    // the page object behind it may be a new one. An old index of 2 in a report with two pages
    // becomes 1.
    m_workspace->SetPage(pages.isEmpty() ? nullptr : pages.at(std::min<int>(page, int(pages.size()) - 1)));
    SelectionChanged();
    UpdateTitle();
}

void TReportDesigner::SelectionChanged()
{
    const auto selection = m_workspace->Selection();
    QList<QObject*> shown(selection.begin(), selection.end());
    // With nothing selected the inspector shows the page, or the report itself when there is no
    // page.
    if (shown.isEmpty())
        shown.append(m_workspace->Page() ? static_cast<QObject*>(m_workspace->Page()) : &m_report);
    // A signal for objects already shown does not set them again.
    if (shown != m_inspector->Objects())
        m_inspector->SetObjects(shown, &m_report);
    QList<TfrxComponent*> marked(selection.begin(), selection.end());
    if (marked.isEmpty() && m_workspace->Page())
        marked.append(m_workspace->Page());
    m_reportTree->ShowSelection(marked);
    // With nothing selected neither branch applies, and the status line keeps its last text.
    if (selection.size() == 1)
        m_status->setText(QStringLiteral("%1: %2").arg(selection.first()->Name(), selection.first()->Description()));
    else if (selection.size() > 1)
        m_status->setText(tr("Выбрано объектов: %1").arg(selection.size()));
    UpdateActions();
}

void TReportDesigner::TreeChosen(const QList<TfrxComponent*>& components)
{
    if (components.isEmpty())
        return;
    TfrxComponent* first = components.first();
    // The report's entry has no page to show. The inspector is set after the selection is cleared,
    // because SelectionChanged would put the page there. Other entries chosen together with the
    // report are passed over.
    if (first == &m_report) {
        m_workspace->ClearSelection();
        m_inspector->SetObjects({&m_report}, &m_report);
        return;
    }
    // The first entry is either a page itself or an object that lies on one.
    auto* page = qobject_cast<TfrxReportPage*>(first);
    if (!page)
        page = qobject_cast<TfrxReportPage*>(first->Page());
    if (!page)
        return;
    // The page must show before the selection is set, as changing the tab replaces the workspace's
    // page.
    ShowPage(int(m_report.Pages().indexOf(page)));
    // One page at a time: the entries of the first one's page.
    QList<TfrxComponent*> selected;
    for (TfrxComponent* c : components)
        if (c != page && c->Page() == page)
            selected.append(c);
    // When only the page was chosen the list is empty, and SelectionChanged then shows the page
    // itself.
    m_workspace->SetSelection(selected);
    SelectionChanged();
}

// Puts a snapshot of the history in place of the report and restores page and selection. The
// selection is remembered by name because loading replaces the objects; names the snapshot lacks
// drop out.
void TReportDesigner::LoadState(const QByteArray& xml)
{
    QStringList selected;
    for (auto* c : m_workspace->Selection())
        selected.append(c->Name());
    const int page = CurrentPage();
    m_inspector->SetObject(nullptr, nullptr);
    LoadReportFromXml(m_report, xml, tr("отмена"));
    m_workspace->SetPage(nullptr);
    Reloaded();
    // Reloaded ran with no page in the workspace and so fell back to the first one. This returns
    // to the former page if the snapshot still has it; -1 means the script was showing.
    if (page >= 0 && page < m_report.Pages().size()) {
        m_pageTabs->setCurrentIndex(page);
        m_workspace->SetPage(m_report.Pages().at(page));
    }
    QList<TfrxComponent*> restored;
    for (const QString& name : selected)
        if (TfrxComponent* c = m_report.FindObject(name))
            restored.append(c);
    m_workspace->SetSelection(restored);
    SelectionChanged();
    // Compared by content: undoing back to the saved state clears the modified mark, and undoing
    // past it sets the mark again.
    m_modified = m_history.Current() != m_savedState;
    UpdateTitle();
    UpdateActions();
}

// Copies the editor's text into the report. Many commands call this without the script having
// changed, and the comparison keeps them from recording empty steps.
void TReportDesigner::SyncScript()
{
    if (m_script->Text() != m_report.ScriptText()) {
        m_report.SetScriptText(m_script->Text());
        RecordEdit();
    }
}

// The index of the page in the workspace, or -1 while the script shows or when that page is not in
// the report. Callers must handle -1.
int TReportDesigner::CurrentPage() const
{
    if (m_stack->currentWidget() != m_scroll)
        return -1;
    return int(m_report.Pages().indexOf(m_workspace->Page()));
}

// Switches by way of the tab, whose handler sets the workspace's page. An index out of range is
// ignored, and nothing happens when the tab is already current.
void TReportDesigner::ShowPage(int index)
{
    if (index >= 0 && index < m_report.Pages().size())
        m_pageTabs->setCurrentIndex(index);
}

void TReportDesigner::ShowScript()
{
    // The script is the last tab. The stack is switched directly as well, since the handler does
    // not run for a tab that is already current.
    m_pageTabs->setCurrentIndex(m_pageTabs->count() - 1);
    m_stack->setCurrentWidget(m_script);
}

// --- commands ----------------------------------------------------------------

QMessageBox::StandardButton TReportDesigner::AskSaveChanges()
{
    // Owned by the designer and modal to it, so that it stands over it.
    QMessageBox box(QMessageBox::Question, windowTitle(), tr("Отчёт был изменён. Сохранить изменения?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setWindowModality(Qt::WindowModal);
    box.setDefaultButton(QMessageBox::Yes);
    return QMessageBox::StandardButton(box.exec());
}

// Returns an empty name when the user cancels.
QString TReportDesigner::AskFileName(bool forSaving)
{
    const QString filter = tr("Отчёты (*.tbr);;Все файлы (*)");
    if (!forSaving)
        return QFileDialog::getOpenFileName(this, tr("Открыть отчёт"), QFileInfo(m_fileName).path(), filter);
    QString name = QFileDialog::getSaveFileName(this, tr("Сохранить отчёт"), m_fileName, filter);
    // Only a name without a suffix is completed: "sales" becomes "sales.tbr", while "sales.xml"
    // stays as typed.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".tbr");
    return name;
}

// Returns true when the report may be replaced or the window closed. The script is synced first,
// so the text just typed is part of what Save writes.
bool TReportDesigner::ConfirmDiscard()
{
    SyncScript();
    if (!m_modified)
        return true;
    switch (AskSaveChanges()) {
    // A failed save or a cancelled file dialog gives false, so the edits are not lost.
    case QMessageBox::Yes: return Save();
    case QMessageBox::No:
        // The report goes back to its last saved state.
        m_loading = true;
        // Dropping the window's state would not be enough: the caller's report itself was edited
        // and outlives the designer.
        LoadReportFromXml(m_report, m_savedState, tr("отмена"));
        m_loading = false;
        m_history.Reset(m_savedState);
        Reloaded();
        m_modified = false;
        UpdateTitle();
        return true;
    default: return false;
    }
}

// QDialog also comes here when the window is closed by its button. If ConfirmDiscard throws, close
// stays false and the window stays open.
void TReportDesigner::reject()
{
    bool close = false;
    GuardedCall(this, [&] { close = ConfirmDiscard(); });
    if (!close)
        return;
    QDialog::reject();
}

void TReportDesigner::keyPressEvent(QKeyEvent* event)
{
    // QDialog would turn a plain Escape into reject; taking the key here keeps it from closing the
    // designer.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TReportDesigner::NewReport()
{
    if (!ConfirmDiscard())
        return;
    // The views let go of the page and its objects before Clear removes them.
    m_inspector->SetObject(nullptr, nullptr);
    m_workspace->SetPage(nullptr);
    m_report.Clear();
    AddDefaultPage(m_report);
    StartFresh(QString());
}

// The common end of opening and creating a report. Reloaded precedes ResetHistory so that the
// arranged bands count as the saved state. The modified flag is cleared last, because the tab
// handler set off by ShowPage can end in RecordEdit. An empty name makes the next Save ask for a
// file.
void TReportDesigner::StartFresh(const QString& fileName)
{
    m_fileName = fileName;
    Reloaded();
    ShowPage(0);
    ResetHistory();
    m_savedState = m_history.Current();
    m_modified = false;
    UpdateTitle();
}

// The page is created with the report as its owner, so callers have nothing to free.
TfrxReportPage* TReportDesigner::AddDefaultPage(TfrxReport& report)
{
    auto* page = new TfrxReportPage(&report);
    page->SetDefaults();
    page->AssignUniqueName();
    return page;
}

void TReportDesigner::UpdateRecentFiles()
{
    m_recentMenu->clear();
    const QStringList files = DesignerSettings::RecentFiles();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        // The number is the entry's key: the first file shows as "1 sales.tbr" with 1 underlined.
        // The name is put in last, so a percent sign in it is not taken for a place holder.
        QAction* action = m_recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
        action->setToolTip(file);
        action->setStatusTip(file);
        action->setData(file);
        connect(action, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
    }
    if (!files.isEmpty())
        m_recentMenu->addSeparator();
    QAction* clear = m_recentMenu->addAction(tr("Очистить список"), this, [this] {
        for (const QString& file : DesignerSettings::RecentFiles())
            DesignerSettings::RemoveRecentFile(file);
        UpdateRecentFiles();
    });
    clear->setEnabled(!files.isEmpty());
    m_recentMenu->setEnabled(!files.isEmpty());
}

void TReportDesigner::OpenRecentFile(const QString& fileName)
{
    GuardedCall(this, [&] {
        if (!ConfirmDiscard())
            return;
        if (!QFileInfo(fileName).isFile()) {
            // A file that is gone leaves the list.
            DesignerSettings::RemoveRecentFile(fileName);
            UpdateRecentFiles();
            // Thrown after the list was updated, so the entry is gone although the command fails.
            throw Exception(tr("Файл %1 не найден").arg(fileName));
        }
        OpenFile(fileName);
    });
}

// Does not ask about unsaved changes; callers run ConfirmDiscard first. Returns false when loading
// failed.
bool TReportDesigner::OpenFile(const QString& fileName)
{
    return GuardedCall(this, [&] {
        m_inspector->SetObject(nullptr, nullptr);
        m_workspace->SetPage(nullptr);
        try {
            LoadReportFromFile(m_report, fileName);
        } catch (...) {
            Reloaded();  // the report is as it was; show it again
            // Passed on so that StartFresh is not reached: file name, history and modified mark
            // keep their values, and GuardedCall learns of the failure.
            throw;
        }
        StartFresh(fileName);
        DesignerSettings::AddRecentFile(fileName);
        UpdateRecentFiles();
    });
}

bool TReportDesigner::SaveFile(const QString& fileName)
{
    return GuardedCall(this, [&] {
        SyncScript();
        // If writing throws, nothing below runs, and the file name, saved state and modified mark
        // stay as they were.
        SaveReportToFile(m_report, fileName);
        m_fileName = fileName;
        // Moves the saved state without resetting the history, so undo still reaches back before
        // the save and then marks the report as modified.
        m_savedState = SaveReportToXml(m_report);
        m_modified = false;
        // Remembers that a save took place, while m_modified tells of edits not yet saved.
        m_changed = true;
        UpdateTitle();
        DesignerSettings::AddRecentFile(fileName);
        UpdateRecentFiles();
    });
}

bool TReportDesigner::Save()
{
    if (m_fileName.isEmpty())
        return SaveAs();
    return SaveFile(m_fileName);
}

// A cancelled dialog counts as not saved, which ConfirmDiscard takes as a reason to keep the
// report open.
bool TReportDesigner::SaveAs()
{
    const QString name = AskFileName(true);
    return !name.isEmpty() && SaveFile(name);
}

void TReportDesigner::Undo()
{
    // Script text typed since the last sync becomes a step first, so Undo takes back that typing
    // instead of discarding it together with an older step.
    SyncScript();
    if (m_history.CanUndo())
        LoadState(m_history.Undo());
}

void TReportDesigner::Redo()
{
    if (m_history.CanRedo())
        LoadState(m_history.Redo());
}

void TReportDesigner::Copy()
{
    const auto selection = m_workspace->Selection();
    // An empty selection leaves the clipboard as it is.
    if (selection.isEmpty())
        return;
    QList<QByteArray> fragments;
    for (auto* c : selection) {
        // An object whose band is selected too travels with the band.
        if (selection.contains(c->Parent()))
            continue;
        fragments.append(SaveComponentToXml(*c));
    }
    QByteArray data;
    // Paste reads the list back with the same stream type, so the two must change together.
    QDataStream out(&data, QIODevice::WriteOnly);
    out << fragments;
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kClipboardMime), data);
    // The clipboard takes ownership of the data object.
    QApplication::clipboard()->setMimeData(mime);
}

void TReportDesigner::Cut()
{
    Copy();
    DeleteSelected();
}

// The first selected band, or the band holding a selected object, whichever comes first in the
// selection; failing that, the page's first band. Null when the page has no bands.
TfrxComponent* TReportDesigner::PasteTarget() const
{
    for (auto* c : m_workspace->Selection()) {
        if (auto* band = qobject_cast<TfrxBand*>(c))
            return band;
        if (auto* band = qobject_cast<TfrxBand*>(c->Parent()))
            return band;
    }
    if (TfrxReportPage* page = m_workspace->Page()) {
        const auto bands = page->Bands();
        if (!bands.isEmpty())
            return bands.first();
    }
    return nullptr;
}

void TReportDesigner::Paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(QLatin1String(kClipboardMime)) || !m_workspace->Page())
        return;
    QList<QByteArray> fragments;
    QDataStream in(mime->data(QLatin1String(kClipboardMime)));
    in >> fragments;
    TfrxComponent* band = PasteTarget();
    QList<TfrxComponent*> pasted;
    for (const QByteArray& fragment : fragments) {
        // Bands go onto the page, other objects onto the target band.
        TfrxComponent* owner = band;
        // Whether a fragment is a band is known only once it is loaded, so it is first put on the
        // target band or, without one, on the page, and sorted out below.
        TfrxComponent* c = LoadComponentFromXml(fragment, owner ? owner : m_workspace->Page());
        if (qobject_cast<TfrxBand*>(c)) {
            c->SetParent(m_workspace->Page());
            // A pasted band goes 20 units below the lowest edge found: a band at 100 with height
            // 40 puts it at 160, and on a page without others it lands at 0. The new band is
            // already on the page and must not count itself.
            double bottom = 0;
            for (auto* b : m_workspace->Page()->Bands())
                if (b != c)
                    bottom = std::max(bottom, b->Top() + b->Height() + 20);
            c->SetTop(bottom);
        } else if (!owner) {
            // The object was loaded onto the page and must be removed again before the refusal.
            delete c;
            throw Exception(tr("На странице нет бэнда, на который можно вставить объект"));
        }
        c->SetDesigning(true);
        // A pasted band brings its objects along, and their names can be taken too.
        QList<TfrxComponent*> family{c};
        family += c->AllObjects();
        for (auto* member : family) {
            // The pasted object is already in the report and counts itself once, so more than one
            // means that another object has the name. Case is ignored: "Memo1" and "memo1" clash.
            int same = 0;
            for (auto* other : m_report.AllObjects())
                same += other->Name().compare(member->Name(), Qt::CaseInsensitive) == 0;
            if (same > 1 || member->Name().isEmpty()) {
                member->AssignUniqueName(&m_report);
                // An object whose name was taken is moved by 8 units so that it does not cover its
                // original. After a cut the name is free, so it returns to its old place.
                // Contained objects move with their parent, and a band was placed above.
                if (member == c && !qobject_cast<TfrxBand*>(c)) {
                    c->SetLeft(c->Left() + 8);
                    c->SetTop(c->Top() + 8);
                }
            }
        }
        pasted.append(c);
    }
    m_workspace->SetSelection(pasted);
    // One call after the loop makes the whole paste a single undo step.
    RecordEdit();
}

void TReportDesigner::DeleteSelected()
{
    // The inspector lets go of the objects before they are deleted; SelectionChanged fills it
    // again.
    m_inspector->SetObject(nullptr, nullptr);
    m_workspace->DeleteSelection();
    SelectionChanged();
}

void TReportDesigner::SelectAll()
{
    QList<TfrxComponent*> all;
    if (TfrxReportPage* page = m_workspace->Page())
        for (auto* c : page->AllObjects())
            if (qobject_cast<TfrxView*>(c))
                all.append(c);
    m_workspace->SetSelection(all);
}

// Returns false only when the script does not compile. Events without a procedure and warnings are
// listed as notes and still give true.
bool TReportDesigner::CheckScript()
{
    SyncScript();
    // Removes the mark of an earlier check before the new result is known.
    m_script->ClearError();
    try {
        m_report.CompileScript();
    } catch (const EScriptError& e) {
        ShowScript();
        m_script->ShowError(e.Line(), e.Column(), e.Message());
        return false;
    }
    m_status->setText(tr("Сценарий не содержит ошибок"));
    QStringList notes;
    // Events naming a procedure the script lacks do nothing when printed:
    // no error, but the author should know (a typo prints empty cells).
    const QList<TfrxMissingHandler> missing = m_report.MissingEventHandlers();
    if (!missing.isEmpty()) {
        notes.append(tr("Сценарий не содержит ошибок, но для этих событий в нём нет процедур "
                        "(при печати они ничего не делают):"));
        for (const TfrxMissingHandler& m : missing)
            notes.append(tr("  %1.%2: процедура %3 не найдена").arg(m.objectName, m.eventName, m.procedure));
        m_status->setText(tr("Событий без процедур: %1").arg(missing.size()));
    }
    // Warnings (a function that never sets its result, a handler that does
    // not fit its event) leave the report printable.
    int warnings = 0;
    // Only findings that are not errors become notes; a script that fails to compile has already
    // returned above.
    for (const TfrxScriptFinding& finding : m_report.CheckScript())
        if (!finding.error) {
            notes.append(finding.text);
            ++warnings;
        }
    // The status line has room for one message, so events without procedures take precedence; the
    // notes list both kinds.
    if (warnings > 0 && missing.isEmpty())
        m_status->setText(tr("Предупреждений в сценарии: %1").arg(warnings));
    if (!notes.isEmpty()) {
        ShowScript();
        m_script->ShowNotes(notes);
    }
    return true;
}

void TReportDesigner::Preview()
{
    // The preview runs the report's own script text, so typing must be taken over first.
    SyncScript();
    ShowReport(m_report, this, m_fileName);
    m_workspace->update();
}

void TReportDesigner::SetZoom(double zoom)
{
    m_workspace->SetZoom(zoom);
    // Read back from the workspace, so the box shows the zoom in use, whatever became of the
    // request. A zoom of 1.5 selects the 150 entry; 1.37 has no entry and is written as "137%".
    const int percent = qRound(m_workspace->Zoom() * 100);
    const int index = m_zoomBox->findData(percent);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    else
        m_zoomBox->setEditText(QStringLiteral("%1%").arg(percent));
}

TfrxBand* TReportDesigner::InsertBand(const QMetaObject* bandClass)
{
    // While the script shows, CurrentPage is -1 and the first page is brought up to take the band.
    ShowPage(std::max(0, CurrentPage()));
    QString dataSet;
    if (bandClass->inherits(&TfrxDataBand::staticMetaObject)) {
        QStringList names;
        for (const TfrxDataSet* ds : TDataTree::ReportDataSets(&m_report))
            names.append(ds->UserName().isEmpty() ? ds->Name() : ds->UserName());
        // Without data sets there is nothing to choose, and the band is added with none.
        if (!names.isEmpty()) {
            const std::optional<QString> chosen = AskDataSetName(names);
            // No value means the user cancelled, and no band is inserted; an empty name means a
            // data band without a data set.
            if (!chosen)
                return nullptr;
            dataSet = *chosen;
        }
    }
    return m_workspace->AddBand(bandClass, [&](TfrxBand& band) {
        if (auto* data = qobject_cast<TfrxDataBand*>(&band); data && !dataSet.isEmpty())
            data->SetDataSetName(dataSet);
    });
}

// Three results: no value when cancelled, an empty name for the last entry, otherwise the chosen
// name.
std::optional<QString> TReportDesigner::AskDataSetName(const QStringList& names)
{
    QStringList items = names;
    const QString none = tr("(без набора данных: печатать RowCount раз)");
    items.append(none);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, tr("Бэнд данных"), tr("Набор данных, по записям которого печатается бэнд:"),
                                                 items, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    return chosen == none ? QString() : chosen;
}

void TReportDesigner::ZoomToPageWidth()
{
    const TfrxReportPage* page = m_workspace->Page();
    // The width is a divisor below, so a page without one keeps the zoom in use.
    if (!page || page->Width() <= 0)
        return;
    // The page and its caption column fill the visible width.
    const int free = m_scroll->viewport()->width() - TDesignWorkspace::kCaptionWidth - 2 * TDesignWorkspace::kPaperGap;
    // The zoom is pixels per report unit: 900 free pixels for a page 750 wide give 1.2.
    SetZoom(double(free) / page->Width());
}

void TReportDesigner::ZoomToWholePage()
{
    const TfrxReportPage* page = m_workspace->Page();
    if (!page || page->Width() <= 0 || page->Height() <= 0)
        return;
    const QSize area = m_scroll->viewport()->size();
    const double byWidth = double(area.width() - TDesignWorkspace::kCaptionWidth - 2 * TDesignWorkspace::kPaperGap)
                           / page->Width();
    const double byHeight = double(area.height() - 2 * TDesignWorkspace::kPaperGap) / page->Height();
    // The smaller factor lets both sides fit: 1.2 by width and 0.7 by height give 0.7.
    SetZoom(std::min(byWidth, byHeight));
}

void TReportDesigner::AddPage()
{
    AddDefaultPage(m_report);
    // ShowPage goes by the tabs, so the new page needs its tab first.
    RefreshPages();
    ShowPage(int(m_report.Pages().size()) - 1);
    RecordEdit();
}

void TReportDesigner::DeletePage()
{
    const auto pages = m_report.Pages();
    const int index = CurrentPage();
    // Also refuses while the script shows, because no page is current then.
    if (index < 0 || pages.size() <= 1)
        throw Exception(tr("Отчёт должен содержать хотя бы одну страницу"));
    // Inspector and workspace must let go of the page before it is deleted.
    m_inspector->SetObject(nullptr, nullptr);
    m_workspace->SetPage(nullptr);
    delete pages.at(index);
    RefreshPages();
    ShowPage(std::max(0, index - 1));
    // ShowPage does nothing when that tab is already current, so the page is set here too.
    // Deleting page 2 shows page 1; deleting page 0 shows the page that took its place.
    m_workspace->SetPage(m_report.Pages().at(std::max(0, index - 1)));
    SelectionChanged();
    RecordEdit();
}

void TReportDesigner::ActivateEvent(QObject* object, const QString& eventName)
{
    GuardedCall(this, [&] {
        if (!object)
            return;
        // The script may be extended below and put back into the editor, which would overwrite
        // typing not yet taken over.
        SyncScript();
        // The event's property holds the name of its procedure; an empty one means that no handler
        // exists yet.
        const QString handler = object->property(eventName.toLatin1().constData()).toString();
        int line = 1;
        if (handler.isEmpty()) {
            QString script = m_report.ScriptText();
            line = CreateEventHandler(*object, eventName, script, m_report.ScriptLanguage());
            // Report and editor receive the same text, so the next SyncScript finds no difference
            // and records no second step.
            m_report.SetScriptText(script);
            m_script->SetText(script);
            RecordEdit();
        } else {
            // The word boundary keeps "Memo1" from matching "procedure Memo10", and case is
            // ignored.
            const QRegularExpression declaration(
                QStringLiteral("\\bprocedure\\s+%1\\b").arg(QRegularExpression::escape(handler)),
                QRegularExpression::CaseInsensitiveOption);
            const auto match = declaration.match(m_report.ScriptText());
            if (match.hasMatch())
                line = int(m_report.ScriptText().left(match.capturedStart()).count(QLatin1Char('\n'))) + 1;
        }
        ShowScript();
        m_script->GoToLine(line, 3);
    });
}

void TReportDesigner::EditComponent(TfrxComponent* component)
{
    std::unique_ptr<TfrxComponentEditor> editor = TfrxComponentEditorRegistry::CreateEditor(component);
    // An editor registered for the component takes precedence. The return stands outside the inner
    // test, so cancelling that editor does not open the memo's text editor after it.
    if (editor && editor->HasComponentEditor()) {
        if (editor->EditComponent()) {
            m_workspace->update();
            RecordEdit();
        }
        return;
    }
    // A memo without an editor of its own opens on its text.
    if (auto* memo = qobject_cast<TfrxMemoView*>(component)) {
        TExpressionEditor text(memo->Text(), &m_report, this);
        // Accepting the text unchanged records no step.
        if (text.exec() == QDialog::Accepted && text.Text() != memo->Text()) {
            memo->SetText(text.Text());
            m_workspace->update();
            RecordEdit();
        }
    }
}
