#pragma once
// The designer's alignment tool bar: lines up, sizes and spaces the objects
// selected in the workspace (TDesignWorkspace::Align); each tool is enabled
// while enough objects are selected.

#include "host/ui/DesignWorkspace.h"
#include <QToolBar>

class TAlignmentToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TAlignmentToolBar(TDesignWorkspace* workspace, QWidget* parent = nullptr);
    // The tool's action.
    QAction* ActionFor(TDesignWorkspace::Alignment alignment) const;

private:
    void UpdateActions();

    TDesignWorkspace* m_workspace;
    QList<QPair<TDesignWorkspace::Alignment, QAction*>> m_actions;
};
