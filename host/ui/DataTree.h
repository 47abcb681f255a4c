#pragma once
// The designer's tree of the data sets a report can use (its own list, the
// data sets it owns and the process-wide ones) with their fields.  An open
// data set shows its fields at once; a closed one asks for them when its item
// is first expanded, so that opening a report in the designer runs no query.
// Below them come the user's named connections (--connection, the
// connection file): expanded, one lists its tables and views, and a table
// its fields.  A data set's or a connection's context menu tests it.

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

    // Connects as the item's data set or connection would and says whether
    // that worked ("Соединение установлено: ..." or the reason); empty for
    // other items.  The context menu shows it.
    QString TestConnectionOf(QTreeWidgetItem* item);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FetchFields(QTreeWidgetItem* item);
    void FetchConnection(QTreeWidgetItem* item);
    void AddConnections();
    void ShowError(QTreeWidgetItem* item, const QString& error);

    TfrxReport* m_report = nullptr;
    QList<QPointer<TfrxDataSet>> m_dataSets;  // one per top-level item
};
