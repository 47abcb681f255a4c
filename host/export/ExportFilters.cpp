/*
 * Keeps a list of the living filters, from which the preview's settings are copied.
 */
#include "host/export/ExportFilters.h"

TfrxCustomExportFilter::TfrxCustomExportFilter(QObject* parent) : QObject(parent)
{
    Filters().append(this);
}

TfrxCustomExportFilter::~TfrxCustomExportFilter()
{
    Filters().removeOne(this);
}

QList<TfrxCustomExportFilter*>& TfrxCustomExportFilter::Filters()
{
    // Created on first use, so it exists before the first filter's constructor appends to it, even
    // during static initialisation.
    static QList<TfrxCustomExportFilter*> filters;
    return filters;
}

THtmlExportSettings CurrentHtmlExportSettings()
{
    const auto* filter = TfrxCustomExportFilter::Find<TfrxHTMLExport>();
    return filter ? filter->Settings() : THtmlExportSettings{};
}

TRtfExportSettings CurrentRtfExportSettings()
{
    const auto* filter = TfrxCustomExportFilter::Find<TfrxRTFExport>();
    return filter ? filter->Settings() : TRtfExportSettings{};
}
