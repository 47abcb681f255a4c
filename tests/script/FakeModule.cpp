/*
 * Registers the fake enumerations and table classes with a script and answers reads of three
 * computed table properties. A FakeModuleRegistration puts the module's factory in the global list
 * and takes it out again when destroyed. The static counters and last-read fields are shared by
 * all module instances, so tests should compare counts from a known start.
 */
#include "FakeModule.h"
#include "host/script/Script.h"

int FakeTableModule::liveModules = 0;
int FakeTableModule::createdModules = 0;
const QMetaObject* FakeTableModule::lastClassType = nullptr;
QString FakeTableModule::lastPropName;

FakeTableModule::FakeTableModule(TfsScript* script) : TfsRTTIModule(script)
{
    ++liveModules;
    ++createdModules;
    script->AddEnum(QStringLiteral("TTableRepeatDirection"), QStringLiteral("rdVertical, rdHorizontal"));
    script->AddEnum(QStringLiteral("TCellBorder"), QStringLiteral("cbLeft, cbTop, cbRight, cbBottom"));
    script->AddClass(&FakeCustomTable::staticMetaObject, QStringLiteral("TfrxStretcheable"));
    TfsClassVariable* table = script->AddClass(&FakeTable::staticMetaObject, QStringLiteral("FakeCustomTable"));
    // The reader captures this, so the module must outlive any property read made through it.
    const auto read = [this](QObject* instance, const QMetaObject* classType, const QString& propName) {
        return GetTableProperty(instance, classType, propName);
    };
    for (const char* name : {"CurrentTablePart", "CurrentTableColumn", "CurrentTableRow"})
        table->AddProperty(QString::fromLatin1(name), QStringLiteral("Integer"), read);
    script->AddClass(&FakeRichTable::staticMetaObject, QStringLiteral("FakeTable"));
}

FakeTableModule::~FakeTableModule() { --liveModules; }

// Names arrive in upper case, although they are registered in mixed case.
QVariant FakeTableModule::GetTableProperty(QObject* instance, const QMetaObject* classType, const QString& propName)
{
    lastClassType = classType;
    lastPropName = propName;
    if (classType != &FakeTable::staticMetaObject)
        return 0;
    // The cast is unchecked: instance must be a FakeCustomTable.
    const auto* table = static_cast<const FakeCustomTable*>(instance);
    if (propName == QLatin1String("CURRENTTABLEPART"))
        return std::max(table->currentPart, 0);
    if (propName == QLatin1String("CURRENTTABLECOLUMN"))
        return table->currentTableColumn;
    if (propName == QLatin1String("CURRENTTABLEROW"))
        return table->currentTableRow;
    return 0;
}

FakeModuleRegistration::FakeModuleRegistration()
{
    TfsRTTIModuleList::Instance()->Add(&CreateRTTIModule<FakeTableModule>);
}

FakeModuleRegistration::~FakeModuleRegistration()
{
    // Does nothing if the list has already been destroyed.
    if (TfsRTTIModuleList::Exists())
        TfsRTTIModuleList::Instance()->Remove(&CreateRTTIModule<FakeTableModule>);
}
