#pragma once
// The designer's tree of the data sets a report can use (its own list, the
// data sets it owns and the process-wide ones) with their fields.  An open
// data set shows its fields at once; a closed one asks for them when its item
// is first expanded, so that opening a report in the designer runs no query.

#include <QPointer>
#include <QTreeWidget>

class TfrxReport;
class TfrxDataSet;

class TDataTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TDataTree(QWidget* parent = nullptr);
    void SetReport(TfrxReport* report);
    void Refresh();

    // Every data set the report can use, each once, in the order shown.
    static QList<TfrxDataSet*> ReportDataSets(const TfrxReport* report);

private:
    void FetchFields(QTreeWidgetItem* item);

    TfrxReport* m_report = nullptr;
    QList<QPointer<TfrxDataSet>> m_dataSets;  // one per top-level item
};
