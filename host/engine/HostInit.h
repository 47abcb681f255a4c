#pragma once
// Start-up of the host: installs the script engine for reports and registers
// the classes report and prepared-report files may hold.  The command line,
// the demo and the tests call it once before they load a report; calling it
// again does nothing.

void InitializeHost();

// True when a script engine is built into this program.
bool HostHasScriptEngine();
