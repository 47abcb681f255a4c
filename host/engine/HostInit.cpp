/*
 * Installs the Pascal script factory and registers the script, data and prepared-page classes, the
 * first two only where their TABELLA_HAVE_ macros are defined.
 */
#include "host/engine/HostInit.h"
#include "host/core/Registry.h"
#include "host/core/ScriptInterface.h"
#include "host/engine/PreparedReport.h"
#ifdef TABELLA_HAVE_SCRIPT
#include "host/engine/HostScriptClasses.h"
#include "host/script/PascalScript.h"
#endif
#ifdef TABELLA_HAVE_DATA
#include "host/data/DBDataset.h"
#endif

void InitializeHost()
{
    static bool done = false;
    if (done)
        return;
    done = true;
#ifdef TABELLA_HAVE_SCRIPT
    SetReportScriptFactory([](IScriptContext& context) { return CreatePascalScript(context); });
    RegisterHostScriptClasses();
#endif
#ifdef TABELLA_HAVE_DATA
    RegisterDataClasses();
#endif
    // A handler of the objects' print events gets the object as Sender.
    TfrxResources::Add(QStringLiteral("TfrxNotifyEvent"), QStringLiteral("PascalScript=(Sender: TfrxComponent);"));
    // TfrxPreparedReport registers the same class when it first adds, reads or loads a page, so
    // the class may already be registered here.
    if (!TfrxClassRegistry::IsRegistered(QStringLiteral("TfrxPreparedPage")))
        TfrxClassRegistry::Register<TfrxPreparedPage>();
}

bool HostHasScriptEngine()
{
#ifdef TABELLA_HAVE_SCRIPT
    return true;
#else
    return false;
#endif
}
