#pragma once
// The script classes an engine knows: one entry per registered QObject class,
// with its script ancestor and the read-only properties whose value a
// registration module computes.

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// Reads a registered property: the instance, the class the property was
// registered on and the property name in upper case.
using TfsGetValueEvent =
    std::function<QVariant(QObject* instance, const QMetaObject* classType, const QString& propName)>;

struct TfsPropertyInfo {
    QString name;
    QString typeName;
    QString upperName;
    TfsGetValueEvent read;
};

// A class entry, as returned by class registration.
class TfsClassVariable {
public:
    TfsClassVariable(const QMetaObject* meta, QString ancestorName);

    void AddProperty(const QString& name, const QString& typeName, TfsGetValueEvent read);

    const QMetaObject* Meta() const { return m_meta; }
    QString Name() const { return QString::fromLatin1(m_meta->className()); }
    const QString& AncestorName() const { return m_ancestor; }
    const TfsPropertyInfo* FindProperty(const QString& upperName) const;

private:
    const QMetaObject* m_meta;
    QString m_ancestor;
    QHash<QString, TfsPropertyInfo> m_properties;
};

class TfsClassRegistry {
public:
    // Registering a class again returns its existing entry.
    TfsClassVariable* AddClass(const QMetaObject* meta, const QString& ancestorName);
    const TfsClassVariable* FindClass(const QString& name) const;
    // The registered property of an instance of Meta: searched along the real
    // class chain and, from each registered class, along its script ancestors.
    const TfsPropertyInfo* FindProperty(const QMetaObject* meta, const QString& upperName,
                                        const QMetaObject** registeredOn) const;

private:
    std::vector<std::unique_ptr<TfsClassVariable>> m_classes;
    QHash<const QMetaObject*, TfsClassVariable*> m_byMeta;
    QHash<QString, TfsClassVariable*> m_byName; // upper-case script names
};
