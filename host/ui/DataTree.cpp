#include "host/ui/DataTree.h"
#include "host/core/DataSet.h"
#include "host/core/Report.h"
#include "host/ui/UiErrors.h"

namespace {
// Set on a data set's item until its fields have been asked for.
constexpr int kFieldsPendingRole = Qt::UserRole + 1;

void AddFields(QTreeWidgetItem* item, const QStringList& fields)
{
    for (const QString& field : fields)
        (new QTreeWidgetItem(item))->setText(0, field);
}
} // namespace

TDataTree::TDataTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderLabel(tr("Данные"));
    connect(this, &QTreeWidget::itemExpanded, this, &TDataTree::FetchFields);
}

void TDataTree::SetReport(TfrxReport* report)
{
    m_report = report;
    Refresh();
}

QList<TfrxDataSet*> TDataTree::ReportDataSets(const TfrxReport* report)
{
    QList<TfrxDataSet*> result;
    auto add = [&](TfrxDataSet* ds) {
        // A data set without a name (a class's prototype) cannot be used by a report.
        if (ds && !result.contains(ds) && !(ds->UserName().isEmpty() && ds->Name().isEmpty()))
            result.append(ds);
    };
    if (report) {
        for (auto* ds : report->DataSets())
            add(ds);
        for (auto* c : report->AllObjects())
            add(qobject_cast<TfrxDataSet*>(c));
    }
    for (auto* ds : TfrxDataSet::AllDataSets())
        add(ds);
    return result;
}

void TDataTree::Refresh()
{
    clear();
    m_dataSets.clear();
    for (TfrxDataSet* ds : ReportDataSets(m_report)) {
        auto* item = new QTreeWidgetItem(this);
        m_dataSets.append(ds);
        item->setText(0, ds->UserName().isEmpty() ? ds->Name() : ds->UserName());
        QStringList fields;
        try {
            fields = ds->FieldNames();
        } catch (const std::exception& e) {
            item->setToolTip(0, QString::fromLocal8Bit(e.what()));
        }
        if (fields.isEmpty()) {
            item->setData(0, kFieldsPendingRole, true);
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        } else {
            AddFields(item, fields);
            item->setExpanded(true);
        }
    }
}

void TDataTree::FetchFields(QTreeWidgetItem* item)
{
    if (!item || !item->data(0, kFieldsPendingRole).toBool())
        return;
    item->setData(0, kFieldsPendingRole, false);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    TfrxDataSet* ds = m_dataSets.value(indexOfTopLevelItem(item));
    if (!ds)
        return;
    QString error;
    try {
        AddFields(item, ds->AvailableFieldNames());
    } catch (const Exception& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (error.isEmpty())
        return;
    // Shown in the tree: the designer goes on, the author sees why.
    auto* message = new QTreeWidgetItem(item);
    message->setText(0, error);
    message->setToolTip(0, error);
    message->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
    item->setToolTip(0, error);
}
