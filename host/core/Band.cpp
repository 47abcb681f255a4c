/*
 * Collects the views among a band's objects and ties a data band to its data set by name.
 */
#include "host/core/Band.h"
#include "host/core/DataSet.h"
#include "host/core/Report.h"
#include "host/core/View.h"

TfrxBand::TfrxBand(TfrxComponent* owner) : TfrxComponent(owner) {}

QList<TfrxView*> TfrxBand::Views() const
{
    QList<TfrxView*> result;
    for (auto* c : Objects())
        if (auto* v = qobject_cast<TfrxView*>(c))
            result.append(v);
    return result;
}

TfrxDataBand::TfrxDataBand(TfrxComponent* owner) : TfrxBand(owner) {}

TfrxDataSet* TfrxDataBand::DataSet() const
{
    return FindDataSetFor(*this, m_dataSetName);
}

void TfrxDataBand::SetDataSet(TfrxDataSet* value)
{
    // Only the name is kept, so DataSet() searches anew on each call; null clears the link.
    m_dataSetName = value ? value->UserName() : QString();
}
