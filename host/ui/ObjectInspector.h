#pragma once
// The object inspector: the published properties of the selected object on
// one tab (nested settings such as Font and Frame expandable, sets as one
// check box per element) and its events on another, each edited with the
// editor that fits its kind; under the tabs the hint line shows the current
// property's hint from the resource store (PropertyHints.h).
//
// Integer properties whose name ends in "Color" are colours (TColor).
//
// Lengths (LengthUnits.h) show in the unit chosen in the box above the tabs,
// millimetres unless changed; stored values stay in report units.  Objects
// that keep sizes in lists (IEditableSizeLists, host/core/SizeLists.h) get a
// row per list after their properties: the sizes in that unit, typed as
// "50; 70; 70" or edited one by one in a dialog, each change one step.
//
// With several objects shown, the rows are the properties they all publish
// with the same name and kind (Name excepted); a row shows the value they
// agree on and stays empty where they differ, and an edit goes to every
// object as one change.

#include "host/ui/LengthUnits.h"
#include <QList>
#include <QMetaProperty>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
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
    // Shows what Objects have in common (the same as SetObject for one).
    void SetObjects(const QList<QObject*>& objects, TfrxReport* report);
    // The first shown object, and all of them (those still alive).
    QObject* Object() const;
    QList<QObject*> Objects() const;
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

    // One shown object's holder of a row's property: the object itself or
    // the nested setting (its Font, its Frame) the property belongs to.
    struct Target {
        QPointer<QObject> owner;
        QMetaProperty property;
    };
    using Targets = std::vector<Target>;

    // Writes Value into the property shown at Path of every shown object, as
    // an editor does.
    bool WriteProperty(const QString& path, const QVariant& value);
    // Writes Sizes (report units) into the size list Name of every shown
    // object, as the list's editor does.
    bool WriteSizeList(const QString& name, const QList<double>& sizes);

    TLengthUnit LengthUnit() const { return m_unit; }
    void SetLengthUnit(TLengthUnit unit);
    QComboBox* UnitBox() const { return m_unitBox; }

Q_SIGNALS:
    // A property was changed through the inspector.
    void PropertyChanged(const QString& path);
    // An event row was double-clicked.
    void EventActivated(QObject* object, const QString& eventName);
    // The author chose another unit.
    void LengthUnitChanged(TLengthUnit unit);

private:
    struct Row {
        Targets targets;  // one per shown object, the first one's first
        QString path;
        QTreeWidgetItem* item = nullptr;
        std::function<void()> load;  // shows the current value in the row
        int flag = 0;                // the element of a set row, 0 otherwise
        QString sizeList;            // the list of a size-list row
    };

    void Build();
    void AddProperties(QTreeWidget* tree, QTreeWidgetItem* parent, const QList<QObject*>& owners,
                       const QString& prefix, int depth);
    void AddRow(QTreeWidget* tree, QTreeWidgetItem* parent, const Targets& targets,
                const QString& path, int depth);
    QTreeWidgetItem* NewItem(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& name);
    QWidget* CreateEditor(Row& row);
    QWidget* CreateReferenceEditor(Row& row);
    QWidget* CreateFontEditor(Row& row);
    void AddSetElements(QTreeWidget* tree, const Row& setRow);
    // The rows of the size lists every shown object offers.
    void AddSizeLists(const QList<QObject*>& owners);
    bool WriteSizeList(const Targets& targets, const QString& name, const QList<double>& sizes);
    // Writes into every target the value ValueOf gives for it; one
    // PropertyChanged when anything was written.
    bool Write(const Targets& targets, const QString& path,
               const std::function<QVariant(const Target&)>& valueOf);
    bool Write(const Targets& targets, const QString& path, const QVariant& value);
    void Watch(QWidget* editor, QTreeWidgetItem* item);
    const Row* RowOf(const QTreeWidgetItem* item) const;
    // Double click on an event: only for a single object.
    void ActivateEventRow(const Row& row);
    void UpdateHint(QTreeWidgetItem* item);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QList<QPointer<QObject>> m_objects;
    QPointer<TfrxReport> m_report;
    TLengthUnit m_unit = TLengthUnit::Millimetres;
    QComboBox* m_unitBox;
    QTabWidget* m_tabs;
    QTreeWidget* m_properties;
    QTreeWidget* m_events;
    QLabel* m_hint;
    std::vector<Row> m_rows;
};
