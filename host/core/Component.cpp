/*
 * Implements the owner tree on top of Qt's parent chain: geometry, lookup, naming, copying and
 * teardown. Positions, the report and the page are worked out by walking up the parents, while
 * searches and recursive settings walk down through the children. Objects that watch each other
 * are linked by two mirrored lists, and the destructor uses both so that no pointer to the dead
 * object stays behind.
 */
#include "host/core/Component.h"
#include "host/core/PropertyInfo.h"
#include "host/core/Report.h"
#include "host/core/Page.h"
#include "host/core/PreparedCopy.h"
#include <QSet>

TfrxComponent::TfrxComponent(TfrxComponent* owner) : TPersistent(owner)
{
    // Taken once, at construction; a later SetParent does not refresh it.
    if (owner)
        m_designing = owner->IsDesigning();
}

TfrxComponent::~TfrxComponent()
{
    m_state |= csDestroying;
    // Children go first, while this object is still a component, so their
    // notifications reach a living tree.
    const auto children = Objects();
    for (auto* child : children)
        delete child;
    // Works on a copy, so handlers that register or unregister do not disturb the loop. Derived
    // destructors have already run, so a handler may compare the pointer it gets but not use it as
    // its derived class.
    const auto toNotify = m_notifyOnFree;
    m_notifyOnFree.clear();
    for (auto* other : toNotify) {
        other->m_watching.removeAll(this);
        other->Notification(this, opRemove);
    }
    // The other direction: objects this one watched must not notify it after it is gone.
    for (auto* watched : std::as_const(m_watching))
        watched->m_notifyOnFree.removeAll(this);
}

void TfrxComponent::SetName(const QString& name)
{
    m_name = name;
    setObjectName(name);
}

void TfrxComponent::SetLeft(double value) { m_left = value; }
void TfrxComponent::SetTop(double value) { m_top = value; }
void TfrxComponent::SetWidth(double value) { m_width = value; }
void TfrxComponent::SetHeight(double value) { m_height = value; }

// Goes through the virtual setters, so overrides in derived classes take effect, in this order.
void TfrxComponent::SetBounds(double left, double top, double width, double height)
{
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
}

// A view at 10 on a band at 5 gives 15; the walk stops at the first page or report above.
double TfrxComponent::AbsLeft() const
{
    double result = m_left;
    for (auto* p = Parent(); p && !qobject_cast<TfrxPage*>(p) && !qobject_cast<TfrxReport*>(p);
         p = p->Parent())
        result += p->Left();
    return result;
}

double TfrxComponent::AbsTop() const
{
    double result = m_top;
    for (auto* p = Parent(); p && !qobject_cast<TfrxPage*>(p) && !qobject_cast<TfrxReport*>(p);
         p = p->Parent())
        result += p->Top();
    return result;
}

TfrxComponent* TfrxComponent::Parent() const
{
    return qobject_cast<TfrxComponent*>(parent());
}

void TfrxComponent::SetParent(TfrxComponent* parent)
{
    setParent(parent);
}

// Returns a new list, so callers can delete children while looping over it.
QList<TfrxComponent*> TfrxComponent::Objects() const
{
    QList<TfrxComponent*> result;
    for (QObject* child : children())
        if (auto* c = qobject_cast<TfrxComponent*>(child))
            result.append(c);
    return result;
}

QList<TfrxComponent*> TfrxComponent::AllObjects() const
{
    QList<TfrxComponent*> result;
    for (auto* child : Objects()) {
        result.append(child);
        result.append(child->AllObjects());
    }
    return result;
}

// The search starts at the object itself, so a report returns itself. Unlike Parent(), the walk
// also passes through parents that are not components.
TfrxReport* TfrxComponent::Report() const
{
    for (QObject* p = const_cast<TfrxComponent*>(this); p; p = p->parent())
        if (auto* report = qobject_cast<TfrxReport*>(p))
            return report;
    return nullptr;
}

TfrxPage* TfrxComponent::Page() const
{
    for (QObject* p = const_cast<TfrxComponent*>(this); p; p = p->parent())
        if (auto* page = qobject_cast<TfrxPage*>(p))
            return page;
    return nullptr;
}

TfrxComponent* TfrxComponent::FindObject(const QString& name) const
{
    // An empty name would otherwise match the first unnamed object.
    if (name.isEmpty())
        return nullptr;
    // Each child is tested before its own descendants, ignoring case; the first match wins.
    for (auto* child : Objects()) {
        if (child->Name().compare(name, Qt::CaseInsensitive) == 0)
            return child;
        if (auto* found = child->FindObject(name))
            return found;
    }
    return nullptr;
}

QString TfrxComponent::BaseName() const
{
    QString name = QString::fromLatin1(metaObject()->className());
    if (name.startsWith(QLatin1String("Tfrx")))
        name.remove(0, 4);
    else if (name.startsWith(QLatin1Char('T')))
        name.remove(0, 1);
    // The length check keeps a bare "View" from becoming empty.
    if (name.endsWith(QLatin1String("View")) && name.size() > 4)
        name.chop(4);
    if (name == QLatin1String("ReportPage"))
        name = QStringLiteral("Page");
    return name;
}

void TfrxComponent::AssignUniqueName(TfrxReport* report)
{
    if (!report)
        report = Report();
    // Names are compared in lower case, to agree with FindObject. With Memo1 and Memo3 taken, a
    // Memo gets Memo2. The object's own name does not count, and without a report the number is 1.
    QSet<QString> used;
    if (report) {
        used.insert(report->Name().toLower());
        for (auto* c : report->AllObjects())
            if (c != this)
                used.insert(c->Name().toLower());
    }
    const QString base = BaseName();
    for (int i = 1;; ++i) {
        const QString candidate = base + QString::number(i);
        if (!used.contains(candidate.toLower())) {
            SetName(candidate);
            return;
        }
    }
}

void TfrxComponent::Assign(const TPersistent* source)
{
    const auto* src = qobject_cast<const TfrxComponent*>(source);
    if (!src) {
        TPersistent::Assign(source);
        return;
    }
    const QMetaObject* meta = src->metaObject();
    for (const QMetaProperty& p : PublishedProperties(meta)) {
        if (qstrcmp(p.name(), "Name") == 0 || !p.isWritable())
            continue;
        // Looked up by name in this object's class, so source and target may differ in class;
        // properties missing here are skipped.
        const int index = metaObject()->indexOfProperty(p.name());
        if (index < 0)
            continue;
        const QMetaProperty target = metaObject()->property(index);
        // Nested objects are copied by content, so each component keeps its own.
        if (KindOf(p) == PropertyKind::Persistent) {
            auto* from = qobject_cast<TPersistent*>(NestedObject(src, p));
            auto* to = qobject_cast<TPersistent*>(NestedObject(this, target));
            if (from && to)
                to->Assign(from);
        } else {
            target.write(this, p.read(src));
        }
    }
}

void TfrxComponent::FreeNotification(TfrxComponent* component)
{
    if (!component || component == this)
        return;
    // Registering twice leaves one entry, hence one notification. Both lists must be changed
    // together, since the destructor relies on them mirroring each other.
    if (!component->m_notifyOnFree.contains(this))
        component->m_notifyOnFree.append(this);
    if (!m_watching.contains(component))
        m_watching.append(component);
}

void TfrxComponent::RemoveFreeNotification(TfrxComponent* component)
{
    if (!component)
        return;
    component->m_notifyOnFree.removeAll(this);
    m_watching.removeAll(component);
}

void TfrxComponent::Notification(TfrxComponent*, TOperation) {}

void TfrxComponent::SetDesigning(bool designing, bool recursive)
{
    m_designing = designing;
    if (recursive)
        for (auto* child : Objects())
            child->SetDesigning(designing, true);
}

// Flags is a mask: clearing 1 from a state of 5 leaves 4.
void TfrxComponent::SetComponentState(int flags, bool on)
{
    if (on)
        m_state |= flags;
    else
        m_state &= ~flags;
}

void TfrxComponent::CopyPrintStateTo(TfrxComponent& copy) const
{
    // Without shared state the copy is left as it is.
    if (std::shared_ptr<TSharedPrintState> state = SharePrintState())
        copy.AdoptPrintState(state);
}

QString TfrxComponent::Description() const
{
    return QString::fromLatin1(metaObject()->className());
}
