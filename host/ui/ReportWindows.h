#pragma once
// Entry points of the designer and the preview, for the demo and the
// command line.  Every one of them shows its errors in a message box and
// lets no exception escape.

#include <QStringList>

class QWidget;
class TfrxReport;
class TfrxPreparedReport;

// Opens the designer on Report, modally.  True when the report was saved
// from the designer.
bool OpenDesigner(TfrxReport& report, QWidget* parent = nullptr);

// Prepares Report (progress display with a cancel button) and shows the
// preview modally; a preparation error is shown as a message.
void ShowReport(TfrxReport& report, QWidget* parent = nullptr);
// How long a preparation runs before ShowReport shows its progress and cancel
// button (milliseconds; 400 unless changed).
void SetPreparationProgressDelay(int milliseconds);

// Shows pages that are already prepared, modally.
void ShowPreparedReport(TfrxPreparedReport& prepared, QWidget* parent = nullptr);

// The command-line entry points need a QApplication; they make one when the
// program has none yet.
// `tabella design [REPORT.tbr]`: opens the designer on the file (or on a new
// report); returns the process exit code.
int RunDesignerCommand(const QStringList& arguments);
// `tabella preview REPORT.tbr`: prepares the report and shows the preview.
int RunPreviewCommand(const QStringList& arguments);
