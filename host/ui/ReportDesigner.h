#pragma once
// The report designer window: page workspace with a palette and bands,
// object inspector with hint line, data tree, script page, undo and redo,
// clipboard, files and preview.  While it is open the report carries the
// designing flag and reaches the designer through IReportDesigner.

#include "host/core/Report.h"
#include "host/ui/DesignHistory.h"
#include "host/ui/LengthUnits.h"
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QMainWindow;
class QStackedWidget;
class TRulerScrollArea;
class QTabBar;
class QToolBar;
class TAlignmentToolBar;
class TDataTree;
class TDesignWorkspace;
class TObjectInspector;
class TReportTree;
class TfrxBand;
class TfrxReportPage;
class TScriptEditor;

class TReportDesigner : public QDialog, public IReportDesigner {
    Q_OBJECT
public:
    // Mime type of objects on the clipboard.
    static constexpr const char* kClipboardMime = "application/x-tabella-components";

    explicit TReportDesigner(TfrxReport& report, QWidget* parent = nullptr);
    ~TReportDesigner() override;

    TfrxReport& Report() const { return m_report; }
    TDesignWorkspace* Workspace() const { return m_workspace; }
    TObjectInspector* Inspector() const { return m_inspector; }
    TScriptEditor* ScriptPage() const { return m_script; }
    TDataTree* DataTree() const { return m_dataTree; }
    TReportTree* ReportTree() const { return m_reportTree; }
    TRulerScrollArea* WorkspaceArea() const { return m_scroll; }
    const TDesignHistory& History() const { return m_history; }
    QToolBar* Palette() const { return m_palette; }
    QAction* GridAction() const { return m_gridAction; }
    TAlignmentToolBar* AlignmentBar() const { return m_alignment; }
    QAction* SnapAction() const { return m_snapAction; }

    bool Modified() const { return m_modified; }
    // True once the report was saved or kept with changes.
    bool ReportChanged() const { return m_changed; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName);

    // IReportDesigner
    void RepaintWorkspace() override;
    void SetModified(bool modified) override;
    void SetWorkspaceCursor(int cursor) override;

    // Commands (also behind the menus); each shows its own errors.
    void NewReport();
    bool OpenFile(const QString& fileName);
    // An entry of the File menu's recent files: asks about unsaved changes
    // first; a file that is gone is said so and leaves the list.
    void OpenRecentFile(const QString& fileName);
    QMenu* RecentFilesMenu() const { return m_recentMenu; }
    bool SaveFile(const QString& fileName);
    bool Save();
    bool SaveAs();
    void Undo();
    void Redo();
    void Copy();
    void Cut();
    void Paste();
    void DeleteSelected();
    void SelectAll();
    // Compiles the script; an error is shown at its line.  True without error.
    bool CheckScript();
    void Preview();
    void SetZoom(double zoom);
    // The zoom at which the page fills the workspace's width, or shows whole.
    void ZoomToPageWidth();
    void ZoomToWholePage();
    void AddPage();
    void DeletePage();
    // A band of the class on the current page; a data band first asks for
    // its data set (AskDataSetName), and nothing is added when the author
    // cancels.
    TfrxBand* InsertBand(const QMetaObject* bandClass);

    // Pages are shown by index; the script page after the last one.
    void ShowPage(int index);
    void ShowScript();
    int CurrentPage() const;

    // Double click on an event: creates the handler when the event is empty,
    // then shows its procedure on the script page.
    void ActivateEvent(QObject* object, const QString& eventName);

    // The finished edit of the workspace, inspector or script: recorded for
    // undo and marks the design modified.
    void RecordEdit();

    // A page with the designer's defaults (A4 portrait, 10 mm margins) at the
    // end of Report.
    static TfrxReportPage* AddDefaultPage(TfrxReport& report);

    // Closing: asks first when there are unsaved changes.
    void reject() override;

protected:
    // Escape cancels the edit in hand where it is pressed (the inspector's
    // editors, the workspace's insertion or selection) and never closes the
    // designer: only the window's own close does.
    void keyPressEvent(QKeyEvent* event) override;
    // Asked before unsaved changes would be lost; tests answer without a box.
    virtual QMessageBox::StandardButton AskSaveChanges();
    // The file to open or save; empty when the user cancelled.
    virtual QString AskFileName(bool forSaving);
    // The data set of a new data band, from Names (the user names of the
    // data sets the report can use): one of them, an empty string for none,
    // nullopt when the author cancelled.
    virtual std::optional<QString> AskDataSetName(const QStringList& names);

private:
    void BuildActions();
    void BuildPalette();
    void BuildCentral();
    void BuildDocks();
    void UpdateTitle();
    void UpdateActions();
    void ShowLengthUnit(TLengthUnit unit);
    // The workspace's grid from the unit and the View menu's switches.
    void ApplyGrid();
    void UpdateRecentFiles();
    void RefreshPages();
    void SelectionChanged();
    // Entries picked in the report tree.
    void TreeChosen(const QList<TfrxComponent*>& components);
    void LoadState(const QByteArray& xml);
    void Reloaded();
    void SyncScript();
    bool ConfirmDiscard();
    void EditComponent(TfrxComponent* component);
    TfrxComponent* PasteTarget() const;
    void ResetHistory();
    // After a new or opened report: its first page, no history, unmodified.
    void StartFresh(const QString& fileName);

    TfrxReport& m_report;
    IReportDesigner* m_previousDesigner;
    bool m_wasDesigning;
    QMainWindow* m_window;
    TDesignWorkspace* m_workspace;
    TRulerScrollArea* m_scroll;
    TObjectInspector* m_inspector;
    TScriptEditor* m_script;
    TDataTree* m_dataTree;
    TReportTree* m_reportTree;
    QTabBar* m_pageTabs;
    QStackedWidget* m_stack;
    QToolBar* m_palette = nullptr;
    TAlignmentToolBar* m_alignment = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLabel* m_status = nullptr;
    TDesignHistory m_history;
    QByteArray m_savedState;
    QString m_fileName;
    bool m_modified = false;
    bool m_changed = false;
    bool m_loading = false;

    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_delete = nullptr;
    QActionGroup* m_unitActions = nullptr;
    QMenu* m_recentMenu = nullptr;
    QAction* m_gridAction = nullptr;
    QAction* m_snapAction = nullptr;
};
