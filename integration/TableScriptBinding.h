#pragma once
// What report scripts see of the table objects: the two enumerations, the
// table classes with their script ancestors, and the read-only run-time
// properties CurrentTablePart, CurrentTableColumn and CurrentTableRow; and
// the signatures the designer uses for new handlers of the table events.

#include "host/script/RTTIModule.h"
#include <QMetaObject>
#include <QString>
#include <QVariant>

class TfsScript;

class TFunctions : public TfsRTTIModule {
public:
    explicit TFunctions(TfsScript* script);

    // Read handler of the three properties: ClassType is the class they are
    // registered on, PropName arrives in upper case.
    static QVariant GetTableProperty(QObject* instance, const QMetaObject* classType,
                                     const QString& propName);
};

// Adds TFunctions to the script engines' module list (start-up) and takes it
// out again while the list still exists (shut-down).
void RegisterTableScriptModule();
void UnregisterTableScriptModule();

// Hands the signatures of the seven table event types to the resource store.
void RegisterEventSignatures();
