#pragma once
// The classes of the host's report objects as scripts know them: their names
// declare parameters and variables (Sender: TfrxMemoView) and cast
// (TfrxMemoView(Sender)), and the event check matches a handler's Sender
// against the event's class along them.

#include "host/script/RTTIModule.h"

class THostScriptClasses : public TfsRTTIModule {
public:
    explicit THostScriptClasses(TfsScript* script);
};

// Enters the module in the global list once.
void RegisterHostScriptClasses();
