// Feeds arbitrary bytes to the whole road of a report file: loaded from XML
// (with the table objects registered as at start-up and the demo data sets
// available), saved and loaded again, prepared by the report engine, its
// pages drawn to images, the prepared report saved and read back.  An input
// whose first element is a prepared report is read as a stored prepared
// report instead, drawn and saved and read back.  A broken file may only end
// in an Exception.  Beyond crashes and sanitizer reports,
// these are findings (the target aborts):
// - a report that loaded does not save to XML that loads again (into the
//   same report) and saves to the same bytes;
// - a prepared report does not save to XML that loads again and saves to the
//   same bytes.

#include "FuzzHost.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/ReportFile.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/PngExport.h"
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdint>

namespace {

// Bounds of the work one input may cause, so the fuzzer keeps its pace: a
// long report is cut after a few pages, and only its first pages are drawn.
constexpr int kMaxPreparedPages = 8;
constexpr int kMaxDrawnPages = 3;
// Pages larger than this at 96 dpi are drawn scaled down onto an image of
// this size; the PNG export's own size limit is not what is fuzzed here.
constexpr int kMaxImageSide = 2000;

// Reads what the report saves back into the same report (the tables store
// the identity of the report they are in, a number of this process) and
// saves again.
void CheckReportRoundTrip(TfrxReport& report)
{
    const QByteArray saved = SaveReportToXml(report);
    try {
        LoadReportFromXml(report, saved, QStringLiteral("saved report"));
    } catch (const Exception& e) {
        FuzzFailure(QStringLiteral("a loaded report saves to XML that does not load: %1\n%2")
                        .arg(e.Message(), QString::fromUtf8(saved)));
    }
    const QByteArray resaved = SaveReportToXml(report);
    if (resaved != saved)
        FuzzFailure(QStringLiteral("a report saved, loaded and saved again changed:\n%1\n---\n%2")
                        .arg(QString::fromUtf8(saved), QString::fromUtf8(resaved)));
}

void CheckPreparedRoundTrip(const TfrxPreparedReport& prepared)
{
    const QByteArray saved = prepared.SaveToXml();
    TfrxPreparedReport again;
    try {
        again.LoadFromXml(saved, QStringLiteral("saved prepared report"));
    } catch (const Exception& e) {
        FuzzFailure(QStringLiteral("a prepared report saves to XML that does not load: %1").arg(e.Message()));
    }
    if (again.SaveToXml() != saved)
        FuzzFailure(QStringLiteral("a prepared report saved, loaded and saved again changed"));
}

bool IsPreparedReport(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    return reader.readNextStartElement() && reader.name() == QLatin1String("TfrxPreparedReport");
}

void DrawPage(const TfrxPreparedReport& prepared, int index)
{
    const QSize size = prepared.PagePixelSize(index, 1.0);
    if (size.width() <= kMaxImageSide && size.height() <= kMaxImageSide) {
        RenderPageImage(prepared, index);
        return;
    }
    const double scale = std::min(double(kMaxImageSide) / std::max(size.width(), 1),
                                  double(kMaxImageSide) / std::max(size.height(), 1));
    TImageCanvas canvas(kMaxImageSide, kMaxImageSide);
    prepared.DrawPage(index, canvas, scale, 0, 0);
}

void DrawPages(const TfrxPreparedReport& prepared)
{
    try {
        for (int i = 0; i < std::min(prepared.PageCount(), kMaxDrawnPages); ++i)
            DrawPage(prepared, i);
    } catch (const Exception& e) {
        // Drawing runs the objects' drawing events: script errors end it.
        NoteError("draw", e);
    }
}

void FuzzPreparedReport(const QByteArray& xml)
{
    TfrxPreparedReport prepared;
    try {
        prepared.LoadFromXml(xml, QStringLiteral("fuzz input"));
    } catch (const Exception& e) {
        NoteError("load prepared", e);
        return;
    }
    CheckPreparedRoundTrip(prepared);
    DrawPages(prepared);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    if (IsPreparedReport(xml)) {
        FuzzPreparedReport(xml);
        return 0;
    }
    TfrxReport report;
    try {
        LoadReportFromXml(report, xml, QStringLiteral("fuzz input"));
    } catch (const Exception& e) {
        NoteError("load", e);
        return 0;
    }
    CheckReportRoundTrip(report);
    if (report.Pages().isEmpty())
        return 0;
    AddFuzzDataSets(report);

    int pagesMade = 0;
    TfrxPrepareOptions options;
    options.progress = [&](int pages) { pagesMade = pages; };
    options.cancelRequested = [&] { return pagesMade >= kMaxPreparedPages; };
    std::unique_ptr<TfrxPreparedReport> prepared;
    try {
        prepared = PrepareReport(report, options);
    } catch (const Exception& e) {
        NoteError("prepare", e);
        return 0;
    }
    DrawPages(*prepared);
    CheckPreparedRoundTrip(*prepared);
    return 0;
}
