/*
 * Registers the table objects when TABELLA_HAVE_TABLES is defined, and otherwise does nothing.
 */
#include "ReportObjects.h"
#ifdef TABELLA_HAVE_TABLES
#include "integration/frxTableViewReportReg.h"
#endif

void RegisterReportObjects()
{
#ifdef TABELLA_HAVE_TABLES
    InitializeTableObjects();
#endif
}
