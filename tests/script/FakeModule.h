#pragma once
// A registration module shaped like the table binding: two enumerations,
// the three table classes with their script ancestors, and the three
// computed properties on the text table class.

#include "FakeObjects.h"
#include "host/script/RTTIModule.h"
#include <QString>

class FakeTableModule : public TfsRTTIModule {
public:
    explicit FakeTableModule(TfsScript* script);
    ~FakeTableModule() override;

    QVariant GetTableProperty(QObject* instance, const QMetaObject* classType, const QString& propName);

    static int liveModules;
    static int createdModules;
    // What the last read received.
    static const QMetaObject* lastClassType;
    static QString lastPropName;
};

// Enters the module class in the global list for the lifetime of the object.
class FakeModuleRegistration {
public:
    FakeModuleRegistration();
    ~FakeModuleRegistration();
};
