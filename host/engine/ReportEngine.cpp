#include "host/engine/ReportEngine.h"
#include "host/core/Band.h"
#include "host/core/DataSet.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/PrintEvents.h"
#include "host/core/View.h"
#include "host/engine/EngineErrors.h"
#include "host/engine/PreparationCopy.h"
#include "host/engine/PreparedReport.h"
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr double kSplitTolerance = 1e-6;  // report units

// Thrown through the band loops when the caller asked to stop.
class EPreparationCancelled : public Exception {
public:
    EPreparationCancelled() : Exception(QStringLiteral("Preparation cancelled")) {}
};

// Runs F for Object, turning any error into an EReportError that names the
// object (and the script line of script errors).
template <class F> auto Guarded(const TfrxComponent& object, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const EPreparationCancelled&) {
        throw;
    } catch (...) {
        RethrowNamingObject(object);
    }
}

// The print event Handler names of Object, its errors named as Object's.
void RaiseGuarded(TfrxComponent& object, const QString& handler)
{
    Guarded(object, [&] { RaisePrintEvent(object, handler); });
}

bool UsesTotalPages(const TfrxReport& report)
{
    const QString key = QStringLiteral("TotalPages#");
    if (report.ScriptText().contains(key, Qt::CaseInsensitive))
        return true;
    for (auto* c : report.AllObjects())
        if (auto* memo = qobject_cast<TfrxMemoView*>(c))
            if (memo->Text().contains(key, Qt::CaseInsensitive))
                return true;
    return false;
}

QList<TfrxBand*> BandsInOrder(const TfrxReportPage& page)
{
    QList<TfrxBand*> bands = page.Bands();
    std::stable_sort(bands.begin(), bands.end(),
                     [](const TfrxBand* a, const TfrxBand* b) { return a->Top() < b->Top(); });
    return bands;
}

template <class T> bool Is(const TfrxBand* band)
{
    return qobject_cast<const T*>(band) != nullptr;
}

} // namespace

// One object of a measured band: its top within the band and the height it
// is placed with.
struct TfrxReportEngine::PlacedObject {
    TfrxView* view;
    double top;
    double height;
};

struct TfrxReportEngine::MeasuredBand {
    TfrxBand* band;
    double height;
    std::vector<PlacedObject> objects;
    bool hidden = false;  // by its OnBeforePrint or its Visible: not placed
};

// The engine sets objects' heights while it places them; the design objects
// get their geometry back once the band is done, and everything the band's
// print event handlers changed.
class TfrxReportEngine::BandStateGuard {
public:
    explicit BandStateGuard(TfrxBand& band)
    {
        bool handlers = band.NamesPrintEventHandlers();
        for (TfrxView* view : band.Views()) {
            m_saved.push_back({view, view->Top(), view->Height()});
            handlers = handlers || view->NamesPrintEventHandlers();
        }
        if (handlers)
            m_printState.emplace(band);
    }
    ~BandStateGuard()
    {
        for (const PlacedObject& s : m_saved) {
            s.view->SetTop(s.top);
            s.view->SetHeight(s.height);
        }
        if (m_printState)
            m_printState->Restore();
    }
    BandStateGuard(const BandStateGuard&) = delete;
    BandStateGuard& operator=(const BandStateGuard&) = delete;

private:
    std::vector<PlacedObject> m_saved;
    std::optional<TfrxPrintStateSnapshot> m_printState;
};

TfrxReportEngine::TfrxReportEngine(TfrxReport& report, TfrxPrepareOptions options)
    : m_design(report), m_report(&report), m_options(std::move(options))
{
}

TfrxReportEngine::~TfrxReportEngine() = default;

double TfrxReportEngine::PageWidth() const
{
    if (m_designPage)
        return m_designPage->PrintableWidth();
    const auto pages = m_report->Pages();
    return pages.isEmpty() ? 0.0 : pages.first()->PrintableWidth();
}

QVariant TfrxReportEngine::SystemVariable(const QString& name) const
{
    if (name.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0)
        return m_pageNumber;
    if (name.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0)
        return m_totalPages;
    if (name.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0)
        return m_line;
    return {};
}

void TfrxReportEngine::Prepare(TfrxPreparedReport& prepared)
{
    prepared.Clear();
    // Everything below runs on a working copy; the design is left as it was.
    std::unique_ptr<TfrxReport> working = CopyReportForPreparation(m_design);
    m_report = working.get();
    m_running = true;
    m_report->SetEngine(this);
    struct Restore {
        TfrxReportEngine& engine;
        ~Restore()
        {
            engine.m_running = false;
            engine.m_report->SetEngine(nullptr);
            engine.m_report = &engine.m_design;
            engine.m_target = nullptr;
            engine.m_page = nullptr;
            engine.m_designPage = nullptr;
        }
    } restore{*this};

    // Data set queries opened while preparing take their parameters from the
    // report's variables and stop, on the server too, when the preparation
    // is cancelled.
    const TfrxQueryContextScope queries({m_report, [this] { CheckCancel(); }});
    try {
        CheckDataNames();
        // Reading the report file ran no query; data sets stored as open open now.
        OpenStoredDataSets();
        m_totalPages = 0;
        if (UsesTotalPages(*m_report)) {
            // A first pass counts the pages, so that every page of the second
            // one knows the total.
            TfrxPreparedReport counting;
            m_storeObjects = false;
            RunPass(counting);
            m_storeObjects = true;
            m_totalPages = counting.PageCount();
        }
        RunPass(prepared);
    } catch (const EPreparationCancelled&) {
        m_storeObjects = true;
        prepared.SetCancelled(true);
    } catch (...) {
        m_storeObjects = true;
        if (m_options.keepPagesOnError && m_pagesFinished > 0) {
            // The finished pages stay drawable: their objects call into the
            // working copy, which goes with them.
            if (prepared.PageCount() > m_pagesFinished)
                prepared.DropLastPage();
            prepared.SetCancelled(true);
            prepared.KeepSourceReport(std::move(working));
            throw;
        }
        // No half-made pages: their objects would call into a copy that is gone.
        prepared.Clear();
        throw;
    }
    KeepPreparedState(*m_report, m_design);
    // The prepared copies call back into the working copy's script and
    // objects while they are drawn.
    m_report->SetEngine(nullptr);
    prepared.KeepSourceReport(std::move(working));
}

namespace {
// The data sets Report names (its list, its own, those its bands and views
// use), each once.
QList<TfrxDataSet*> DataSetsOf(const TfrxReport& report)
{
    QList<TfrxDataSet*> result = report.DataSets();
    auto add = [&](TfrxDataSet* ds) {
        if (ds && !result.contains(ds))
            result.append(ds);
    };
    for (auto* c : report.AllObjects()) {
        add(qobject_cast<TfrxDataSet*>(c));
        if (auto* band = qobject_cast<TfrxDataBand*>(c))
            add(band->DataSet());
        else if (auto* view = qobject_cast<TfrxView*>(c))
            add(view->DataSet());
    }
    return result;
}

// "; the data sets are "BioLife", "Events"" for an unknown name's message.
QString KnownDataSetsHint(const TfrxReport& report)
{
    constexpr qsizetype kShown = 10;
    QStringList names;
    auto add = [&](const TfrxDataSet* ds) {
        const QString quoted = QStringLiteral("\"%1\"").arg(ds->UserName());
        if (!ds->UserName().isEmpty() && !names.contains(quoted))
            names.append(quoted);
    };
    for (const TfrxDataSet* ds : DataSetsOf(report))
        add(ds);
    for (const TfrxDataSet* ds : TfrxDataSet::AllDataSets())
        add(ds);
    if (names.isEmpty())
        return QStringLiteral("; no data set is available");
    const qsizetype count = names.size();
    if (count > kShown) {
        names.resize(kShown);
        names.append(QStringLiteral("and %1 more").arg(count - kShown));
    }
    return QStringLiteral("; the data sets are ") + names.join(QStringLiteral(", "));
}
} // namespace

void TfrxReportEngine::CheckDataNames() const
{
    for (auto* c : m_report->AllObjects()) {
        QString name;
        bool found = true;
        if (auto* band = qobject_cast<TfrxDataBand*>(c)) {
            name = band->DataSetName();
            found = name.isEmpty() || band->DataSet();
        } else if (auto* view = qobject_cast<TfrxView*>(c)) {
            name = view->DataSetName();
            found = name.isEmpty() || view->DataSet();
        }
        if (!found)
            throw EReportError(QStringLiteral("%1: unknown data set \"%2\"%3")
                                   .arg(c->Name(), name, KnownDataSetsHint(*m_report)),
                               c->Name());
    }
}

void TfrxReportEngine::OpenStoredDataSets() const
{
    for (TfrxDataSet* ds : DataSetsOf(*m_report)) {
        try {
            ds->OpenIfActive();
        } catch (const EPreparationCancelled&) {
            throw;
        } catch (const Exception& e) {
            // The message names the data set already.
            throw EReportError(e.Message(), ds->Name());
        }
    }
}

void TfrxReportEngine::RunScript()
{
    if (!GetReportScriptFactory())
        return;
    try {
        m_report->CompileScript();
    } catch (const EScriptError& e) {
        throw EReportError(QStringLiteral("Script error: %1").arg(WithScriptLine(e.Message(), e.Line(), e.Column())),
                           QStringLiteral("Script"), e.Line());
    }
    try {
        m_report->RunScriptMain();
    } catch (const EScriptError& e) {
        // The script's message names the main block and the line itself.
        throw EReportError(QStringLiteral("Script error: %1").arg(WithScriptLine(e.Message(), e.Line())),
                           QStringLiteral("Script"), e.Line());
    } catch (const Exception& e) {
        throw EReportError(QStringLiteral("Script error in the main block: %1").arg(e.Message()),
                           QStringLiteral("Script"));
    }
}

void TfrxReportEngine::RunPass(TfrxPreparedReport& target)
{
    m_target = &target;
    m_pageNumber = 0;
    m_pagesFinished = 0;
    m_line = 0;
    RunScript();
    for (TfrxReportPage* page : m_report->Pages())
        RunPage(*page);
}

void TfrxReportEngine::RunPage(TfrxReportPage& page)
{
    m_designPage = &page;
    const QList<TfrxBand*> bands = BandsInOrder(page);
    m_pageHeaders.clear();
    m_pageFooters.clear();
    QList<TfrxBand*> titles, body, summaries;
    for (TfrxBand* band : bands) {
        if (Is<TfrxPageHeader>(band))
            m_pageHeaders.append(band);
        else if (Is<TfrxPageFooter>(band))
            m_pageFooters.append(band);
        else if (Is<TfrxReportTitle>(band))
            titles.append(band);
        else if (Is<TfrxReportSummary>(band))
            summaries.append(band);
        else
            body.append(band);
    }

    // The report title comes first on the first page, above the page header.
    const QList<TfrxBand*> headers = std::exchange(m_pageHeaders, {});
    StartPage();
    for (TfrxBand* band : titles)
        ShowBand(*band);
    m_pageHeaders = headers;
    for (TfrxBand* band : m_pageHeaders)
        PlaceAt(*band, m_y);
    // A title is content: a page holding it is not an empty one.
    if (titles.isEmpty())
        m_bodyTop = m_y;

    // A header belongs to the data band below it, a footer to the one above.
    TfrxBand* pendingHeader = nullptr;
    for (qsizetype i = 0; i < body.size(); ++i) {
        TfrxBand* band = body[i];
        if (auto* data = qobject_cast<TfrxDataBand*>(band)) {
            TfrxBand* footer = nullptr;
            if (i + 1 < body.size() && Is<TfrxFooter>(body[i + 1]))
                footer = body[++i];
            RunDataBand(*data, std::exchange(pendingHeader, nullptr), footer);
        } else if (Is<TfrxHeader>(band)) {
            if (pendingHeader)
                ShowBand(*pendingHeader);
            pendingHeader = band;
        } else {
            if (pendingHeader)
                ShowBand(*std::exchange(pendingHeader, nullptr));
            ShowBand(*band);
        }
    }
    if (pendingHeader)
        ShowBand(*pendingHeader);
    for (TfrxBand* band : summaries)
        ShowBand(*band);
    EndPage();
}

void TfrxReportEngine::RunDataBand(TfrxDataBand& band, TfrxBand* header, TfrxBand* footer)
{
    TfrxDataSet* dataSet = band.DataSet();
    int printed = 0;
    auto printRecord = [&] {
        if (printed == 0 && header)
            ShowBand(*header);
        ++printed;
        m_line = printed;
        ShowBand(band);
    };
    if (dataSet) {
        Guarded(band, [&] {
            dataSet->Open();
            dataSet->First();
        });
        while (!Guarded(band, [&] { return dataSet->Eof(); })) {
            printRecord();
            Guarded(band, [&] { dataSet->Next(); });
        }
    } else {
        // As many rows as a data set may read at most (its default limit).
        constexpr int kMaxBandRows = 1000000;
        if (band.RowCount() > kMaxBandRows)
            throw EReportError(QStringLiteral("%1: RowCount %2 is more than the %3 rows a band may print")
                                   .arg(band.Name())
                                   .arg(band.RowCount())
                                   .arg(kMaxBandRows),
                               band.Name());
        for (int i = 0; i < band.RowCount(); ++i)
            printRecord();
    }
    if (printed > 0 && footer)
        ShowBand(*footer);
    m_line = 0;
}

void TfrxReportEngine::StartPage()
{
    CheckCancel();
    if (m_target->PageCount() >= m_options.maxPages)
        throw EReportError(
            QStringLiteral("the report has more than %1 pages, the limit for one preparation").arg(m_options.maxPages));
    m_page = m_target->AddPage(*m_designPage);
    ++m_pageNumber;
    m_y = 0;
    double footers = 0;
    for (TfrxBand* band : m_pageFooters)
        footers += band->Height();
    m_bottom = m_designPage->PrintableHeight() - footers;
    for (TfrxBand* band : m_pageHeaders)
        PlaceAt(*band, m_y);
    m_bodyTop = m_y;
}

void TfrxReportEngine::EndPage()
{
    // Page footers stand at the bottom of the printable area, the last band
    // lowest.
    double bottom = m_designPage->PrintableHeight();
    for (auto it = m_pageFooters.rbegin(); it != m_pageFooters.rend(); ++it)
        PrintBand(**it, [&](MeasuredBand& measured) {
            bottom -= measured.height;
            Place(measured, bottom);
        });
    if (m_options.progress)
        m_options.progress(m_target->PageCount());
    if (m_storeObjects) {
        m_pagesFinished = m_target->PageCount();
        if (m_options.pageFinished)
            m_options.pageFinished(m_pagesFinished);
    }
}

void TfrxReportEngine::NewPage()
{
    EndPage();
    StartPage();
}

void TfrxReportEngine::CheckCancel() const
{
    if (m_options.cancelRequested && m_options.cancelRequested())
        throw EPreparationCancelled();
}

TfrxReportEngine::MeasuredBand TfrxReportEngine::Measure(TfrxBand& band)
{
    RaiseGuarded(band, band.OnBeforePrint());
    MeasuredBand result{&band, band.Height(), {}};
    if (!band.Visible()) {
        result.hidden = true;
        return result;
    }
    for (TfrxView* view : band.Views()) {
        RaiseGuarded(*view, view->OnBeforePrint());
        if (!view->Visible())
            continue;
        const double calculated = Guarded(*view, [&] {
            view->PrepareForPrint();
            view->FetchData();
            return view->CalcHeight();
        });
        const auto* stretchable = qobject_cast<TfrxStretcheable*>(view);
        const bool stretches = band.Stretched() && stretchable && stretchable->StretchMode() != smDontStretch;
        const double height = stretches ? calculated : view->Height();
        if (stretches)
            result.height = std::max(result.height, view->Top() + height);
        result.objects.push_back({view, view->Top(), height});
    }
    // Objects of maximal height reach down to the band's new bottom.
    for (PlacedObject& object : result.objects) {
        const auto* stretchable = qobject_cast<TfrxStretcheable*>(object.view);
        if (band.Stretched() && stretchable && stretchable->StretchMode() == smMaxHeight)
            object.height = std::max(object.height, result.height - object.top);
    }
    return result;
}

void TfrxReportEngine::StoreCopy(TfrxView& view, double left, double top)
{
    if (m_storeObjects)
        m_target->AddObject(*m_page, view, left, top);
}

void TfrxReportEngine::Place(const MeasuredBand& band, double top)
{
    for (const PlacedObject& object : band.objects) {
        object.view->SetHeight(object.height);
        StoreCopy(*object.view, band.band->Left() + object.view->Left(), top + object.top);
    }
    m_y = std::max(m_y, top + band.height);
}

void TfrxReportEngine::AfterPrint(const MeasuredBand& band)
{
    for (const PlacedObject& object : band.objects)
        RaiseGuarded(*object.view, object.view->OnAfterPrint());
    RaiseGuarded(*band.band, band.band->OnAfterPrint());
}

template <class PlaceMeasured>
void TfrxReportEngine::PrintBand(TfrxBand& band, const PlaceMeasured& place)
{
    const BandStateGuard guard(band);
    MeasuredBand measured = Measure(band);
    if (measured.hidden)
        return;
    place(measured);
    AfterPrint(measured);
}

void TfrxReportEngine::PlaceAt(TfrxBand& band, double top)
{
    PrintBand(band, [&](MeasuredBand& measured) { Place(measured, top); });
}

void TfrxReportEngine::ShowBand(TfrxBand& band)
{
    CheckCancel();
    PrintBand(band, [&](MeasuredBand& measured) {
        if (m_y + measured.height <= m_bottom) {
            Place(measured, m_y);
        } else if (band.AllowSplit()) {
            Split(measured);
        } else {
            // A band taller than a whole page is placed on its own page and
            // runs past the bottom; moving it on would never end.
            if (m_y > m_bodyTop)
                NewPage();
            Place(measured, m_y);
        }
    });
}

void TfrxReportEngine::Split(MeasuredBand& band)
{
    struct Part {
        TfrxView* view;
        double top;        // within the band's part on the current page
        double remaining;  // height still to place
        bool split = false;
        bool done = false;
    };
    std::vector<Part> parts;
    for (const PlacedObject& object : band.objects)
        parts.push_back({object.view, object.top, object.height});
    const double left = band.band->Left();

    for (;;) {
        const double free = m_bottom - m_y;
        const bool freshPage = m_y <= m_bodyTop;
        if (free <= 0) {
            if (freshPage)
                throw EReportError(QStringLiteral("%1: the page has no room for its bands").arg(band.band->Name()),
                                   band.band->Name());
            // An oversized band above used up the page.
            NewPage();
            continue;
        }
        double used = 0;
        bool pending = false;
        for (Part& part : parts) {
            if (part.done)
                continue;
            if (part.top >= free) {
                // Wholly below this page's bottom: continues on the next page.
                part.top -= free;
                pending = true;
                continue;
            }
            TfrxView& view = *part.view;
            const double room = free - part.top;
            if (part.remaining <= room) {
                // The remainder is a difference of sums; a hair more keeps
                // rounding from dropping the last whole step of it.
                view.SetHeight(part.split ? std::min(room, part.remaining + kSplitTolerance) : part.remaining);
                // The last part of a split object is a part of its own.
                if (part.split)
                    Guarded(view, [&] { return view.SplitPart(); });
                StoreCopy(view, left + view.Left(), m_y + part.top);
                part.done = true;
                used = std::max(used, part.top + part.remaining);
                continue;
            }
            view.SetHeight(room);
            const double leftFree = Guarded(view, [&] { return view.SplitPart(); });
            const double fitted = room - leftFree;
            if (fitted > kSplitTolerance) {
                StoreCopy(view, left + view.Left(), m_y + part.top);
                part.split = true;
                part.remaining -= fitted;
            } else if (freshPage && part.top <= 0) {
                // Nothing of it fits even on an empty page: it is cut at the
                // bottom rather than moved on for ever.
                view.SetHeight(room);
                StoreCopy(view, left + view.Left(), m_y);
                part.done = true;
                used = free;
                continue;
            }
            part.top = 0;
            pending = true;
            used = free;
        }
        if (!pending) {
            m_y += used;
            return;
        }
        NewPage();
    }
}

std::unique_ptr<TfrxPreparedReport> PrepareReport(TfrxReport& report, const TfrxPrepareOptions& options)
{
    auto prepared = std::make_unique<TfrxPreparedReport>();
    TfrxReportEngine engine(report, options);
    engine.Prepare(*prepared);
    return prepared;
}
