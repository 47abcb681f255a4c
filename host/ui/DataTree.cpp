#include "host/ui/DataTree.h"
#include "host/core/DataSet.h"
#include "host/core/Report.h"
#include "host/ui/UiErrors.h"

TDataTree::TDataTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderLabel(tr("Данные"));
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
        if (ds && !result.contains(ds))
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
    for (TfrxDataSet* ds : ReportDataSets(m_report)) {
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, ds->UserName().isEmpty() ? ds->Name() : ds->UserName());
        QStringList fields;
        try {
            fields = ds->FieldNames();
        } catch (const std::exception& e) {
            item->setToolTip(0, QString::fromLocal8Bit(e.what()));
        }
        for (const QString& field : fields)
            (new QTreeWidgetItem(item))->setText(0, field);
    }
    expandAll();
}
