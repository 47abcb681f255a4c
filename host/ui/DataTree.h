#pragma once
// The designer's tree of the data sets a report can use (its own list, the
// data sets it owns and the process-wide ones) with their fields.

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
    TfrxReport* m_report = nullptr;
};
