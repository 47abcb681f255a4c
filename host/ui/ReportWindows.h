#pragma once
// Entry points of the designer and the preview, for the demo and the
// command line.  Those that return no error show their errors in a message
// box and let no exception escape.

#include <QString>
#include <memory>

class QWidget;
class TfrxReport;
class TfrxPreparedReport;

// Opens the designer on Report, modally.  True when the report was saved
// from the designer.  FileName is where the report is saved (empty: asked
// on saving).
bool OpenDesigner(TfrxReport& report, QWidget* parent = nullptr, const QString& fileName = {});

// Prepares Report for the preview: a progress display with a cancel button
// shows when the preparation takes a while, and the first page is drawn once
// where nobody sees it, so that an error of an object's drawing event there
// stops here too (later pages show their errors when they are shown, so a
// long report opens at once).  Throws the preparation's or the drawing's error (EReportError
// naming the object and the script line); a cancelled preparation returns
// the pages made until then.
std::unique_ptr<TfrxPreparedReport> PrepareForPreview(TfrxReport& report, QWidget* parent = nullptr);
// Draws the first page of Prepared where nobody sees it: the objects' drawing
// events run when a page is drawn, and an error in one there is thrown here,
// before a preview of a half-drawn page opens.
void RunFirstPageDrawingEvents(const TfrxPreparedReport& prepared);

// Prepares Report with the preview open, modally, from its first finished
// page on (LivePreview.h), until the window is closed.  An error before the
// first page (or in the first page's drawing events) is shown as a message
// and no preview opens; one after it is shown over the preview, which keeps
// the pages made.  False after an error.  ReportFile (where the report is
// kept, if anywhere) is where exports are first suggested.
bool ShowReport(TfrxReport& report, QWidget* parent = nullptr, const QString& reportFile = {});
// ShowReport for callers that say errors their own way too: an error before
// the first page is thrown, with no window opened; one after it is shown over
// the preview and returned (empty when there was none).  Title names the
// report in the window.
QString PreviewReport(TfrxReport& report, QWidget* parent, const QString& title, const QString& reportFile);
// How long a preparation runs before its progress and cancel button show
// (milliseconds; 400 unless changed); the preview opening on the first page
// takes their place.
void SetPreparationProgressDelay(int milliseconds);
int PreparationProgressDelay();

// Shows pages that are already prepared, modally; Title (the report's)
// follows the window's own and names the exports of a report without
// ReportFile.
void ShowPreparedReport(TfrxPreparedReport& prepared, QWidget* parent = nullptr, const QString& title = {},
                        const QString& reportFile = {});
