#pragma once
// The object inspector: the published properties of the selected object on
// one tab (nested settings such as Font and Frame expandable, sets as one
// check box per element) and its events on another, each edited with the
// editor that fits its kind; under the tabs the hint line shows the current
// property's hint from the resource store (PropertyHints.h).
//
// Integer properties whose name ends in "Color" are colours (TColor).

#include <QMetaProperty>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfrxReport;

class TObjectInspector : public QWidget {
    Q_OBJECT
public:
    explicit TObjectInspector(QWidget* parent = nullptr);
    ~TObjectInspector() override;

    // Shows Object; Report supplies the objects references may point to.
    void SetObject(QObject* object, TfrxReport* report);
    QObject* Object() const { return m_object; }
    // Reads every shown value again (after an edit elsewhere).
    void RefreshValues();

    QTreeWidget* PropertyTree() const { return m_properties; }
    QTreeWidget* EventTree() const { return m_events; }
    QTabWidget* Tabs() const { return m_tabs; }
    // The row of a property by its dotted path ("Font.Name", "Frame.Typ.ftLeft",
    // "OnGetCellText"), and the editor widget in it; nullptr when not shown.
    QTreeWidgetItem* FindItem(const QString& path) const;
    QWidget* EditorFor(const QString& path) const;
    // Makes the row current, which shows its hint.
    void SelectProperty(const QString& path);
    QString HintText() const;

    // Writes Value into the property shown at Path, as an editor does.
    bool WriteProperty(const QString& path, const QVariant& value);

Q_SIGNALS:
    // A property was changed through the inspector.
    void PropertyChanged(const QString& path);
    // An event row was double-clicked.
    void EventActivated(QObject* object, const QString& eventName);

private:
    struct Row {
        QPointer<QObject> owner;
        QMetaProperty property;
        QString path;
        QTreeWidgetItem* item = nullptr;
        std::function<void()> load;  // shows the current value in the row
        int flag = 0;                // the element of a set row, 0 otherwise
    };

    void Build();
    void AddProperties(QTreeWidget* tree, QTreeWidgetItem* parent, QObject* owner,
                       const QString& prefix, int depth);
    void AddRow(QTreeWidget* tree, QTreeWidgetItem* parent, QObject* owner,
                const QMetaProperty& property, const QString& path, int depth);
    QTreeWidgetItem* NewItem(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& name);
    QWidget* CreateEditor(Row& row);
    QWidget* CreateReferenceEditor(Row& row);
    QWidget* CreateFontEditor(Row& row, QObject* font);
    void AddSetElements(QTreeWidget* tree, const Row& setRow);
    bool Write(QObject* owner, const QMetaProperty& property, const QString& path,
               const QVariant& value);
    void Watch(QWidget* editor, QTreeWidgetItem* item);
    const Row* RowOf(const QTreeWidgetItem* item) const;
    void UpdateHint(QTreeWidgetItem* item);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QObject> m_object;
    QPointer<TfrxReport> m_report;
    QTabWidget* m_tabs;
    QTreeWidget* m_properties;
    QTreeWidget* m_events;
    QLabel* m_hint;
    std::vector<Row> m_rows;
};
