#pragma once
// The report on which every table event is raised.  A table that is
// streamed, prepared or drawn while it belongs to a report makes that report
// current, so a stored part restored outside any report still reaches the
// report's script.  The reference clears itself when the report goes.

class TfrxReport;

TfrxReport* CurrentReport();
void SetCurrentReport(TfrxReport* report);
