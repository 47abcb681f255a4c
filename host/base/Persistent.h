#pragma once
// Base of every object that carries published properties: report components,
// their nested settings (font, frame, border parameters, repeat settings) and
// collection items.  Published properties are Q_PROPERTYs; the ordered list of
// the ones that are stored and shown in the object inspector is the class info
// "Published" (see host/core/PropertyInfo.h).

#include <QObject>

class TFiler;

class TPersistent : public QObject {
    Q_OBJECT
public:
    explicit TPersistent(QObject* parent = nullptr);
    ~TPersistent() override;

    // Copies the state of Source.  The default asks Source to AssignTo this
    // object and raises the assignment error when that is refused.
    virtual void Assign(const TPersistent* source);

    // Declares the properties the object streams itself, beyond its published
    // ones (TFiler::DefineProperty); the default declares none.
    virtual void DefineProperties(TFiler& filer);

protected:
    // Returns true when this object could copy itself into Dest.
    virtual bool AssignTo(TPersistent* dest) const;
};
