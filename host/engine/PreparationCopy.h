#pragma once
// The report the engine prepares is a working copy of the one it is given:
// scripts, data bands and the objects' own preparation hooks change the
// objects they run on (a memo's evaluated text, a table's captured values,
// heights), and none of that may reach the design a designer shows or a
// file is saved from.  The copy lives as long as the prepared report made
// from it, because its objects and script are what the prepared copies
// call back into while they are drawn.

#include <memory>

class TfrxReport;

// A copy of Design with its pages, bands, objects, own data sets and script,
// the data sets it was given (not owned, shared) and its settings; it is not
// in the designing state and has no designer.
std::unique_ptr<TfrxReport> CopyReportForPreparation(const TfrxReport& design);

// After the working copy was prepared: every object of it hands what the
// design keeps to the design object of the same name
// (TfrxComponent::KeepPreparedStateIn).
void KeepPreparedState(const TfrxReport& working, TfrxReport& design);
