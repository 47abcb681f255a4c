#pragma once
// Printing of prepared pages (the PDF and PNG exports are host/export's).

class QPrinter;
class TfrxPreparedReport;

// Prints pages From .. To (1-based, inclusive; To 0 = the last) on a printer
// the caller set up, each page on its own paper size.  Printing to a file
// writes it as the PDF export does, so a failed write throws EFileWriteError and
// keeps the old file instead of leaving a cut-off one.
void PrintPages(const TfrxPreparedReport& pages, QPrinter& printer, int from, int to);
