/*
 * Gives each script the class table of the report objects, built only with a script engine.
 * Registration puts a creator function, not a finished module, in the global module list, and the
 * module's constructor enters every class into the script it is given.
 */
#ifdef TABELLA_HAVE_SCRIPT
#include "host/engine/HostScriptClasses.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/Font.h"
#include "host/core/Band.h"
#include "host/core/DataSet.h"
#include "host/core/Frame.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Picture.h"
#include "host/core/Report.h"
#include "host/core/ReportVariable.h"
#include "host/core/View.h"
#include "host/script/Script.h"

THostScriptClasses::THostScriptClasses(TfsScript* script) : TfsRTTIModule(script)
{
    // Each with its script ancestor, the class it derives from.
    const struct {
        // The meta-object supplies the C++ class, while the ancestor is plain text, so a misspelt
        // ancestor still compiles.
        const QMetaObject* meta;
        const char* ancestor;
    } classes[] = {
        {&TFont::staticMetaObject, "TPersistent"},
        {&TfrxFrame::staticMetaObject, "TPersistent"},
        {&TCanvas::staticMetaObject, "TObject"},
        {&TfrxComponent::staticMetaObject, "TPersistent"},
        {&TfrxReport::staticMetaObject, "TfrxComponent"},
        {&TfrxReportVariable::staticMetaObject, "TfrxComponent"},
        {&TfrxDataSet::staticMetaObject, "TfrxComponent"},
        {&TfrxPage::staticMetaObject, "TfrxComponent"},
        {&TfrxReportPage::staticMetaObject, "TfrxPage"},
        {&TfrxBand::staticMetaObject, "TfrxComponent"},
        {&TfrxReportTitle::staticMetaObject, "TfrxBand"},
        {&TfrxReportSummary::staticMetaObject, "TfrxBand"},
        {&TfrxPageHeader::staticMetaObject, "TfrxBand"},
        {&TfrxPageFooter::staticMetaObject, "TfrxBand"},
        {&TfrxHeader::staticMetaObject, "TfrxBand"},
        {&TfrxFooter::staticMetaObject, "TfrxBand"},
        {&TfrxDataBand::staticMetaObject, "TfrxBand"},
        {&TfrxMasterData::staticMetaObject, "TfrxDataBand"},
        {&TfrxView::staticMetaObject, "TfrxComponent"},
        {&TfrxStretcheable::staticMetaObject, "TfrxView"},
        {&TfrxMemoView::staticMetaObject, "TfrxStretcheable"},
        {&TfrxPictureView::staticMetaObject, "TfrxView"},
    };
    // The table is walked from top to bottom, and every host ancestor stands above the classes
    // that name it: TfrxBand comes before TfrxDataBand, and that before TfrxMasterData. Put a new
    // class below its ancestor to keep this order.
    for (const auto& c : classes)
        script->AddClass(c.meta, QLatin1String(c.ancestor));
}

void RegisterHostScriptClasses()
{
    static bool done = false;
    if (done)
        return;
    // Later calls return early, so the list gets the creator once at most.
    done = true;
    if (auto* list = TfsRTTIModuleList::Instance())
        list->Add(&CreateRTTIModule<THostScriptClasses>);
}
#endif
