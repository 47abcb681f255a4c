#include "ReportObjects.h"
#ifdef TABELLA_HAVE_TABLES
#include "integration/TableScriptBinding.h"
#include "table/TableView.h"
#endif

void RegisterReportObjects()
{
#ifdef TABELLA_HAVE_TABLES
    static const bool done = [] {
        RegisterTableViewClasses();
        RegisterTableScriptModule();
        return true;
    }();
    (void)done;
#endif
}
