#pragma once
// The report engine: runs a report's pages band by band and records every
// placed object as a copy on the pages of a prepared report.
//
// A band raises OnBeforePrint before its objects are measured and each
// object before its hooks; a band or object hidden then is left out.  Once
// the band is placed its objects raise OnAfterPrint, then the band; what the
// handlers changed is undone after the band (TfrxPrintStateSnapshot).
//
// For one printed object the hooks run in the order PrepareForPrint,
// FetchData, CalcHeight and, when the object crosses the bottom of the page
// on a band that may split, SplitPart once per page boundary (with Height set
// to the space left below the object's top); every part is stored as a copy
// made right after its SplitPart.

#include "host/core/QueryContext.h"
#include "host/core/Report.h"
#include <functional>
#include <memory>

class TfrxBand;
class TfrxDataBand;
class TfrxPreparedPage;
class TfrxPreparedReport;
class TfrxReportPage;
class TfrxView;

struct TfrxPrepareOptions {
    // Told the number of pages made after every finished page (for reports
    // that use TotalPages#, first through the pass that counts the pages).
    std::function<void(int pagesMade)> progress;
    // Asked before every band; true stops the preparation, keeping the pages
    // made so far (the prepared report is marked cancelled).
    std::function<bool()> cancelRequested;
    // Told the number of pages finished each time one of the pages kept is
    // (not in the pass that only counts pages).  It is called between bands,
    // with no script running, and may draw the finished pages and run the
    // event loop; an error it throws stops the preparation like any other.
    std::function<void(int pagesFinished)> pageFinished;
    // An error after pages were finished keeps them, with the report their
    // drawing events run in, instead of clearing the prepared report: the
    // unfinished page is dropped, the report marked cancelled, and the error
    // thrown as before.
    bool keepPagesOnError = false;
    // The most pages one preparation may make: a small report file must not
    // be able to keep the program busy for hours (a band printed 2^31 times).
    int maxPages = 100000;
    // Data set queries take their named parameters (":Region") from the
    // report's variables of the same names, and ask cancelRequested while
    // they wait for and read their rows.
};

class TfrxReportEngine : public IReportEngine {
public:
    explicit TfrxReportEngine(TfrxReport& report, TfrxPrepareOptions options = {});
    ~TfrxReportEngine() override;

    // Prepares the report into Prepared, which is cleared first.  The script
    // is compiled before any page is made and its main block run; errors are
    // EReportError naming the object and, for script errors, the line.
    // What is prepared is a working copy of the report (PreparationCopy.h),
    // which Prepared keeps: the report itself is left as it was.
    void Prepare(TfrxPreparedReport& prepared);

    // IReportEngine
    bool Running() const override { return m_running; }
    // The printable width of the page being made.
    double PageWidth() const override;
    double PageBodyHeight() const override { return m_bottom - m_bodyTop; }
    // "Page#" (the page being made, from 1), "TotalPages#" (the number of
    // pages, known because reports that use it are prepared twice) and
    // "Line#" (the record number within the data band being printed, from 1).
    QVariant SystemVariable(const QString& name) const override;

private:
    struct PlacedObject;
    struct MeasuredBand;
    class BandStateGuard;

    void RunPass(TfrxPreparedReport& target);
    void RunPage(TfrxReportPage& page);
    void RunDataBand(TfrxDataBand& band, TfrxBand* header, TfrxBand* footer);
    void StartPage();
    void EndPage();
    void NewPage();

    // Runs the hooks of the band's visible objects and works out the band's
    // height and each object's.
    MeasuredBand Measure(TfrxBand& band);
    // Every band printed: measured and, unless its OnBeforePrint or Visible
    // hid it, placed by Place(MeasuredBand&), then its OnAfterPrint events;
    // its objects get their state back afterwards (BandStateGuard).
    template <class PlaceMeasured>
    void PrintBand(TfrxBand& band, const PlaceMeasured& place);
    // A body band at the current position: placed, moved to the next page or
    // split over pages.
    void ShowBand(TfrxBand& band);
    void Place(const MeasuredBand& band, double top);
    // A page header or footer: placed at Top whatever room is left.
    void PlaceAt(TfrxBand& band, double top);
    void Split(MeasuredBand& band);
    // The OnAfterPrint events of a placed band's objects, then the band's.
    void AfterPrint(const MeasuredBand& band);
    void StoreCopy(TfrxView& view, double left, double top);

    void CheckCancel() const;
    void CheckDataNames() const;
    void OpenStoredDataSets() const;
    void RunScript();

    TfrxReport& m_design;
    // The report being prepared: the working copy while Prepare runs.
    TfrxReport* m_report;
    TfrxPrepareOptions m_options;
    bool m_running = false;
    bool m_storeObjects = true;  // false while a first pass only counts pages

    TfrxPreparedReport* m_target = nullptr;
    TfrxReportPage* m_designPage = nullptr;
    TfrxPreparedPage* m_page = nullptr;
    QList<TfrxBand*> m_pageHeaders;
    QList<TfrxBand*> m_pageFooters;
    int m_pageNumber = 0;
    int m_pagesFinished = 0;  // of the pages kept, for pageFinished
    int m_totalPages = 0;
    int m_line = 0;
    double m_y = 0;        // next free position in the printable area
    double m_bodyTop = 0;  // the position after the page headers
    double m_bottom = 0;   // the limit of body bands (above the page footers)
};

// Prepares Report into a new prepared report (see TfrxReportEngine::Prepare).
std::unique_ptr<TfrxPreparedReport> PrepareReport(TfrxReport& report,
                                                  const TfrxPrepareOptions& options = {});
