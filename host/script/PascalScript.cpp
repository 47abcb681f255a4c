/*
 * Hands the report a new TfsScript that refers to the given context.
 */
#include "host/script/PascalScript.h"
#include "host/script/Script.h"

std::unique_ptr<IReportScript> CreatePascalScript(IScriptContext& context)
{
    return std::make_unique<TfsScript>(context);
}
