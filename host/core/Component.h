#pragma once
// The base of every object of a report: the report itself, pages, bands,
// views and data sets.  Components form one owner tree (the Qt parent chain,
// which owns them); the owner of a view is the band it stands on, so the owner
// is also the visual Parent.

#include "host/base/Persistent.h"
#include <QList>
#include <QMetaProperty>
#include <QString>
#include <memory>

class TfrxReport;
class TfrxPage;
class TSharedPrintState;

enum TComponentStateFlag {
    csLoading = 1,     // being read from a stream or file
    csDesigning = 2,   // in the development environment (never set by our tools)
    csDestroying = 4,
};

enum TOperation { opInsert, opRemove };

class TfrxComponent : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(double Left READ Left WRITE SetLeft)
    Q_PROPERTY(double Top READ Top WRITE SetTop)
    Q_PROPERTY(double Width READ Width WRITE SetWidth)
    Q_PROPERTY(double Height READ Height WRITE SetHeight)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height")
public:
    explicit TfrxComponent(TfrxComponent* owner = nullptr);
    ~TfrxComponent() override;

    QString Name() const { return m_name; }
    void SetName(const QString& name);

    // Geometry in report units (pixels at 96 per inch), relative to the parent.
    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    virtual void SetLeft(double value);
    virtual void SetTop(double value);
    virtual void SetWidth(double value);
    virtual void SetHeight(double value);
    void SetBounds(double left, double top, double width, double height);
    // Position on the page: the sum of the lefts (tops) up the parent chain,
    // pages and the report excluded.
    virtual double AbsLeft() const;
    virtual double AbsTop() const;

    // The owner tree.
    TfrxComponent* Parent() const;
    void SetParent(TfrxComponent* parent);
    QList<TfrxComponent*> Objects() const;           // direct children, in order
    QList<TfrxComponent*> AllObjects() const;        // every descendant, depth first
    TfrxReport* Report() const;                      // the report up the chain, or nullptr
    TfrxPage* Page() const;                          // the page up the chain, or nullptr
    TfrxComponent* FindObject(const QString& name) const; // descendant by name

    // The class name without the T/Tfrx prefix and the View suffix's noise,
    // used for unique names ("Memo", "TableView", "ReportTitle").
    virtual QString BaseName() const;
    // Name := BaseName + the smallest number from 1 not used in the report.
    void AssignUniqueName(TfrxReport* report = nullptr);

    // Copies the published properties of Source (name excepted); nested
    // settings are assigned, references copied.
    void Assign(const TPersistent* source) override;

    // Free notification: Notification(Component, opRemove) is called on every
    // object that asked with FreeNotification when Component is destroyed.
    void FreeNotification(TfrxComponent* component);
    void RemoveFreeNotification(TfrxComponent* component);
    virtual void Notification(TfrxComponent* component, TOperation operation);

    // Designing flag: set while the object is being edited in the report
    // designer.  New objects take it from their owner.
    bool IsDesigning() const { return m_designing; }
    void SetDesigning(bool designing, bool recursive = true);

    int ComponentState() const { return m_state; }
    void SetComponentState(int flags, bool on);
    bool IsLoading() const { return m_state & csLoading; }

    // Container objects get the designer's mouse events inside them.
    bool IsContainer() const { return m_container; }

    // A short text the designer shows for the object.
    virtual QString Description() const;

    // Called after an object has been read from a file, when every reference
    // in the file has been resolved.
    virtual void Loaded() {}
    // Whether a file must carry Property although its value is a new
    // object's: one whose value, when missing, is worked out from others
    // while loading (see Loaded) and might come out differently.
    virtual bool StoresDefaultValue(const QMetaProperty& property) const
    {
        (void)property;
        return false;
    }

    // Print-time state the object leaves out of its stream while a
    // TPreparedCopyScope is open and hands to its copies to share instead
    // (see PreparedCopy.h); nullptr when it has none.  AdoptPrintState takes
    // such state, from an object of the same class, into a copy.
    virtual std::shared_ptr<TSharedPrintState> SharePrintState() const { return nullptr; }
    virtual void AdoptPrintState(const std::shared_ptr<TSharedPrintState>& state) { (void)state; }
    // Called on the source of a prepared copy (CopyForPreparedPage) for each
    // object of the copied tree with its copy, after the stream copy: hands
    // over the shared print-time state.
    void CopyPrintStateTo(TfrxComponent& copy) const;
    // True when a prepared copy of the object may be packed straight from
    // it (ComponentCopy.h in host/engine): the copy, read from the object's
    // stream and given its shared print-time state, writes back the same
    // stream and shares the same state, so making it changes nothing.
    // Classes copied by their published properties alone need not say so.
    virtual bool PackedAsItsPreparedCopy() const { return false; }

    // The engine prepares a working copy of a report and leaves the design
    // objects alone (PreparationCopy.h in host/engine).  After a preparation
    // it calls this on each object of the copy with the design object it was
    // made from: state that a preparation is meant to keep in the design
    // goes back here.  Nothing does by default.
    virtual void KeepPreparedStateIn(TfrxComponent& design) const { (void)design; }

protected:
    void SetContainer(bool value) { m_container = value; }

private:
    QString m_name;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    bool m_designing = false;
    bool m_container = false;
    int m_state = 0;
    QList<TfrxComponent*> m_notifyOnFree;  // told when this object goes
    QList<TfrxComponent*> m_watching;      // objects this one asked to be told about
};
