#include "host/engine/PreparationCopy.h"
#include "host/core/ComponentClone.h"
#include "host/core/Report.h"
#include <QHash>

std::unique_ptr<TfrxReport> CopyReportForPreparation(const TfrxReport& design)
{
    auto working = std::make_unique<TfrxReport>();
    // References to data sets outside the report stay what they are.
    CloneContentInto(design, *working, true);
    for (TfrxDataSet* ds : design.DataSets())
        working->AddDataSet(ds);
    return working;
}

void KeepPreparedState(const TfrxReport& working, TfrxReport& design)
{
    working.KeepPreparedStateIn(design);
    // Names are unique within a report; objects the script made while
    // preparing have no design counterpart.
    QHash<QString, TfrxComponent*> byName;
    for (TfrxComponent* c : design.AllObjects())
        if (!c->Name().isEmpty())
            byName.insert(c->Name().toLower(), c);
    for (TfrxComponent* copy : working.AllObjects()) {
        TfrxComponent* original = byName.value(copy->Name().toLower(), nullptr);
        if (original && original->metaObject() == copy->metaObject())
            copy->KeepPreparedStateIn(*original);
    }
}
