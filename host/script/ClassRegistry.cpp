/*
 * Stores class entries and finds a property by name, falling back through two kinds of ancestry.
 * The registry owns the entries in one vector, and its two hashes point into them, by meta-object
 * and by upper-case name. A lookup climbs the Qt superclasses and, from each registered one,
 * follows the script ancestors by name.
 */
#include "host/script/ClassRegistry.h"

TfsClassVariable::TfsClassVariable(const QMetaObject* meta, QString ancestorName)
    : m_meta(meta), m_ancestor(std::move(ancestorName))
{
}

void TfsClassVariable::AddProperty(const QString& name, const QString& typeName, TfsGetValueEvent read)
{
    // Names that differ only in case share this key, so a later registration replaces the earlier
    // one.
    const QString upper = name.toUpper();
    m_properties.insert(upper, TfsPropertyInfo{name, typeName, upper, std::move(read)});
}

const TfsPropertyInfo* TfsClassVariable::FindProperty(const QString& upperName) const
{
    const auto it = m_properties.constFind(upperName);
    return it == m_properties.cend() ? nullptr : &it.value();
}

TfsClassVariable* TfsClassRegistry::AddClass(const QMetaObject* meta, const QString& ancestorName)
{
    // The ancestorName of a repeated call is ignored; the first one stays.
    if (TfsClassVariable* existing = m_byMeta.value(meta))
        return existing;
    m_classes.push_back(std::make_unique<TfsClassVariable>(meta, ancestorName));
    TfsClassVariable* entry = m_classes.back().get();
    m_byMeta.insert(meta, entry);
    m_byName.insert(entry->Name().toUpper(), entry);
    return entry;
}

const TfsClassVariable* TfsClassRegistry::FindClass(const QString& name) const
{
    return m_byName.value(name.toUpper());
}

const TfsPropertyInfo* TfsClassRegistry::FindProperty(const QMetaObject* meta, const QString& upperName,
                                                      const QMetaObject** registeredOn) const
{
    if (m_classes.empty())
        return nullptr;
    for (const QMetaObject* m = meta; m; m = m->superClass()) {
        const TfsClassVariable* entry = m_byMeta.value(m);
        // Script ancestors may form a loop by mistake; the class count bounds the walk.
        for (size_t hops = 0; entry && hops <= m_classes.size(); ++hops) {
            if (const TfsPropertyInfo* info = entry->FindProperty(upperName)) {
                *registeredOn = entry->Meta();
                return info;
            }
            // An unregistered ancestor yields null, which ends this inner walk and resumes with
            // the next Qt superclass.
            entry = m_byName.value(entry->AncestorName().toUpper());
        }
    }
    return nullptr;
}
