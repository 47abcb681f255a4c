#pragma once
// The host's registries: the classes report files may hold, the objects the
// designer's palette offers, component editors, and the resource store of
// named texts (event signatures, property hints).

#include "host/core/Component.h"
#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

using ComponentFactory = std::function<TfrxComponent*(TfrxComponent* owner)>;

// Classes that can be created by name when a report file is read.  The
// host's own classes are always registered.
class TfrxClassRegistry {
public:
    static void Register(const QMetaObject* meta, ComponentFactory factory);
    template <class T> static void Register()
    {
        Register(&T::staticMetaObject, [](TfrxComponent* owner) { return new T(owner); });
    }
    static void Unregister(const QMetaObject* meta);
    static bool IsRegistered(const QString& className);
    // A new object of the class owned by Owner, or nullptr for an unknown class.
    static TfrxComponent* Create(const QString& className, TfrxComponent* owner);
    // A fresh object of the class kept for comparison: properties equal to
    // its values are not written to report files.
    static const TfrxComponent* DefaultInstance(const QMetaObject* meta);
};

// Objects offered by the designer's palette.
struct TfrxObjectItem {
    const QMetaObject* meta = nullptr;
    QImage bitmap;
    QString category;
};

class TfrxObjectRegistry {
public:
    // Registers the class for the palette (and for report files).
    static void RegisterObject(const QMetaObject* meta, ComponentFactory factory,
                               const QImage& bitmap, const QString& category = {});
    template <class T> static void RegisterObject(const QImage& bitmap, const QString& category = {})
    {
        RegisterObject(&T::staticMetaObject, [](TfrxComponent* owner) { return new T(owner); },
                       bitmap, category);
    }
    static void UnregisterObject(const QMetaObject* meta);
    static QList<TfrxObjectItem> Objects();
};

// A component editor opens an object's own editing window from the designer.
class TfrxComponentEditor {
public:
    explicit TfrxComponentEditor(TfrxComponent* component) : m_component(component) {}
    virtual ~TfrxComponentEditor() = default;
    TfrxComponent* Component() const { return m_component; }
    // True when the object was changed.
    virtual bool EditComponent() { return false; }
    virtual bool HasComponentEditor() { return false; }

private:
    TfrxComponent* m_component;
};

using ComponentEditorFactory = std::function<std::unique_ptr<TfrxComponentEditor>(TfrxComponent*)>;

class TfrxComponentEditorRegistry {
public:
    static void Register(const QMetaObject* meta, ComponentEditorFactory factory);
    // The editor for the object's class (or nearest registered ancestor), or nullptr.
    static std::unique_ptr<TfrxComponentEditor> CreateEditor(TfrxComponent* component);
};

// Named texts.  XML resource documents hold <StrRes Name="..." Text="..."/>
// entries under a root element.
class TfrxResources {
public:
    static void Add(const QString& name, const QString& text);
    // The text of Name, or an empty string.
    static QString Get(const QString& name);
    static bool Contains(const QString& name);
    // Reads every StrRes entry of the document; throws EReadError for a
    // document that is not well-formed XML.
    static void LoadFromXml(const QByteArray& utf8Document);
};
