#pragma once
// The designer's tree of the report: its pages, their bands in print order
// and the objects on each band (and inside objects that hold others).
// Clicking an entry selects it in the workspace; the workspace's selection
// is marked in the tree.

#include <QHash>
#include <QPointer>
#include <QTreeWidget>

class TfrxComponent;
class TfrxReport;

class TReportTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TReportTree(QWidget* parent = nullptr);

    // Builds the tree again from Report (after any edit that may have added,
    // removed or renamed objects).
    void SetReport(TfrxReport* report);
    void Refresh();
    // Marks Components (the workspace's selection) without signalling.
    void ShowSelection(const QList<TfrxComponent*>& components);

    // The entry of a component; nullptr when it has none.
    QTreeWidgetItem* ItemOf(const TfrxComponent* component) const;
    TfrxComponent* ComponentOf(const QTreeWidgetItem* item) const;

Q_SIGNALS:
    // The author picked entries: a page, or bands and objects of one page.
    void ComponentsChosen(const QList<TfrxComponent*>& components);

private:
    void AddChildren(QTreeWidgetItem* parent, const TfrxComponent& owner);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, TfrxComponent& component);
    void Chosen();

    QPointer<TfrxReport> m_report;
    QHash<QTreeWidgetItem*, QPointer<TfrxComponent>> m_components;
    bool m_showing = false;
};
