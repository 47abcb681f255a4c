#pragma once
// What the fuzz targets that run reports share: the program's start-up (a
// GUI application on the offscreen platform, the host and the table objects
// registered as the command line registers them), script budgets small
// enough for thousands of inputs a second, and the demo data sets.

#include "host/base/Errors.h"
#include <QString>

class TfrxReport;

// Starts Qt (a GUI application on the offscreen platform, kept until the
// process ends) and the host, installs the budgeted script engine and opens
// the demo data sets; later calls do nothing.  FuzzHost.cpp defines
// LLVMFuzzerInitialize, which libFuzzer calls before the first input, to
// call it.
void StartFuzzHost(int* argc, char*** argv);

// The step budget of every script a fuzz target runs: an endless loop stops
// within milliseconds instead of running the default hundred million steps.
constexpr long long kFuzzScriptSteps = 200'000;

// Adds the four demo data sets (over the sample database of the build, or
// $TABELLA_DEMO_DB) to Report.  They are opened once per process and shared
// by every report; a missing database leaves the report without them.
void AddFuzzDataSets(TfrxReport& report);

// An error the input ended in, as expected of a bad input: printed on
// standard error when $TABELLA_FUZZ_VERBOSE is set (to see why a seed
// stops early), ignored otherwise.
void NoteError(const char* step, const Exception& error);

// Reports a broken invariant on standard error and aborts, which libFuzzer
// records as a crash with the input that caused it.
[[noreturn]] void FuzzFailure(const QString& what);
