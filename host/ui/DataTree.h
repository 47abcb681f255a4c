#pragma once
// The designer's tree of the data sets a report can use (its own list, the
// data sets it owns and the process-wide ones) with their fields.  An open
// data set shows its fields at once; a closed one asks for them when its item
// is first expanded, so that opening a report in the designer runs no query.
// Below them come the user's named connections (--connection, the
// connection file): expanded, one lists its tables and views, and a table
// its fields.  A data set's or a connection's context menu tests it.
// Last come the report's variables ("Переменные", each "Name = Value"),
// which the context menu adds, changes, renames and deletes and a double
// click edits.
// A data set's field can be dragged onto the workspace (TDesignWorkspace
// takes it).

#include <QPointer>
#include <QTreeWidget>

class TfrxReport;
class TfrxDataSet;
class TfrxReportVariable;
class QMimeData;

class TDataTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TDataTree(QWidget* parent = nullptr);
    void SetReport(TfrxReport* report);
    // Whether the report's variables are listed (they are by default; the
    // memo text editor lists them beside the engine's own).
    void ShowVariables(bool shown);
    void Refresh();

    // Every data set the report can use, each once, in the order shown.
    static QList<TfrxDataSet*> ReportDataSets(const TfrxReport* report);

    // Connects as the item's data set or connection would and says whether
    // that worked ("Соединение установлено: ..." or the reason); empty for
    // other items.  The context menu shows it.
    QString TestConnectionOf(QTreeWidgetItem* item);

    // Fields are dragged onto the workspace with this mime type; the data
    // holds the data set's user name and the field's name.
    static constexpr const char* kFieldMime = "application/x-tabella-field";
    static QMimeData* FieldMimeData(const QString& dataSet, const QString& field);
    // The data set and field of a drag; false for other data.
    static bool ReadFieldMimeData(const QMimeData* mime, QString& dataSet, QString& field);
    // The data set shown at a top-level item; nullptr for other items.
    TfrxDataSet* DataSetAt(const QTreeWidgetItem* item) const;
    // The data set's user name and the field of a data set's field item;
    // false for other items.
    bool FieldAt(const QTreeWidgetItem* item, QString& dataSet, QString& field) const;

    // Edits of the report's variables, as the context menu makes them: each
    // refreshes the tree and tells the report's designer the report
    // changed.  They throw Exception for a name that is empty, not a plain
    // name or already taken.
    TfrxReportVariable* AddVariable(const QString& name, const QString& value);
    void SetVariableValue(const QString& name, const QString& value);
    void RenameVariable(const QString& name, const QString& newName);
    void RemoveVariable(const QString& name);
    // The variable shown at an item; nullptr for other items.
    TfrxReportVariable* VariableAt(const QTreeWidgetItem* item) const;
    // The item of the variables' list.
    QTreeWidgetItem* VariablesItem() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;

private:
    void FetchFields(QTreeWidgetItem* item);
    void FetchConnection(QTreeWidgetItem* item);
    void AddConnections();
    void AddVariables();
    // The report's variable of that name; nullptr without one (or a report).
    TfrxReportVariable* FindVariable(const QString& name) const;
    void VariableChanged();
    void VariableMenu(QTreeWidgetItem* item, const QPoint& at);
    void EditVariableValue(QTreeWidgetItem* item);
    void ShowError(QTreeWidgetItem* item, const QString& error);

    TfrxReport* m_report = nullptr;
    bool m_showVariables = true;
    QList<QPointer<TfrxDataSet>> m_dataSets;  // one per top-level item
};
