/*
 * Mirrors a report as a two-column tree and keeps its selection in step with other views. A
 * rebuild walks report, pages, bands and nested objects, recording in one hash which component
 * each item stands for; lookups in both directions go through that hash. Selection travels out
 * through a signal and in through a setter, and a shared flag mutes the signal while the tree
 * changes itself.
 */
#include "host/ui/ReportTree.h"
#include "host/core/Band.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include <QHeaderView>
#include <algorithm>

namespace {

QString KindOf(const TfrxComponent& component)
{
    // The longer prefix is tested first because "Tfrx" also starts with "T": "TfrxBand" becomes
    // "Band", not "frxBand".
    QString kind = QString::fromLatin1(component.metaObject()->className());
    if (kind.startsWith(QLatin1String("Tfrx")))
        kind.remove(0, 4);
    else if (kind.startsWith(QLatin1Char('T')))
        kind.remove(0, 1);
    return kind;
}

} // namespace

TReportTree::TReportTree(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({tr("Объект"), tr("Вид")});
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TReportTree::Chosen);
}

void TReportTree::SetReport(TfrxReport* report)
{
    m_report = report;
    Refresh();
}

void TReportTree::Refresh()
{
    m_showing = true;
    // Read before clear(), which deletes the items; the components outlive them and let the same
    // entries be marked again after the rebuild.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QList<TfrxComponent*> marked;
    for (QTreeWidgetItem* item : selected)
        if (TfrxComponent* c = ComponentOf(item))
            marked.append(c);
    clear();
    m_components.clear();
    if (m_report) {
        QTreeWidgetItem* root = AddItem(nullptr, *m_report);
        for (TfrxReportPage* page : m_report->Pages()) {
            QTreeWidgetItem* pageItem = AddItem(root, *page);
            QList<TfrxBand*> bands = page->Bands();
            // Sorts a local copy, so the page's own list keeps its order; bands with equal Top
            // stay in the order Bands() gave.
            std::stable_sort(bands.begin(), bands.end(), [](const TfrxBand* a, const TfrxBand* b) {
                return a->Top() < b->Top();
            });
            for (TfrxBand* band : bands)
                AddChildren(AddItem(pageItem, *band), *band);
        }
        expandAll();
    }
    m_showing = false;
    ShowSelection(marked);
}

void TReportTree::AddChildren(QTreeWidgetItem* parent, const TfrxComponent& owner)
{
    for (TfrxComponent* child : owner.Objects())
        AddChildren(AddItem(parent, *child), *child);
}

QTreeWidgetItem* TReportTree::AddItem(QTreeWidgetItem* parent, TfrxComponent& component)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, component.Name().isEmpty() ? tr("(без имени)") : component.Name());
    item->setText(1, KindOf(component));
    m_components.insert(item, &component);
    return item;
}

QTreeWidgetItem* TReportTree::ItemOf(const TfrxComponent* component) const
{
    // The hash is keyed by item, so finding a component is a linear scan.
    for (auto it = m_components.cbegin(); it != m_components.cend(); ++it)
        if (it.value() == component)
            return it.key();
    return nullptr;
}

TfrxComponent* TReportTree::ComponentOf(const QTreeWidgetItem* item) const
{
    // Gives nullptr for an unknown item and also for a component destroyed since the last Refresh,
    // because the hash holds QPointers.
    return m_components.value(const_cast<QTreeWidgetItem*>(item)).data();
}

void TReportTree::ShowSelection(const QList<TfrxComponent*>& components)
{
    m_showing = true;
    clearSelection();
    QTreeWidgetItem* current = nullptr;
    // Components without an entry are skipped; the view scrolls to the first one found, in the
    // caller's order.
    for (TfrxComponent* c : components)
        if (QTreeWidgetItem* item = ItemOf(c)) {
            item->setSelected(true);
            current = current ? current : item;
        }
    if (current)
        scrollToItem(current);
    m_showing = false;
}

void TReportTree::Chosen()
{
    if (m_showing)
        return;
    // An emptied selection is signalled too, with an empty list.
    QList<TfrxComponent*> chosen;
    for (QTreeWidgetItem* item : selectedItems())
        if (TfrxComponent* c = ComponentOf(item))
            chosen.append(c);
    Q_EMIT ComponentsChosen(chosen);
}
