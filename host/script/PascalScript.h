#pragma once
// The factory the report uses to create its script engine.

#include "host/core/ScriptInterface.h"
#include <memory>

std::unique_ptr<IReportScript> CreatePascalScript(IScriptContext& context);
