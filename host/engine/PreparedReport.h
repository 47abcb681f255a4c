#pragma once
// A prepared report: the pages the engine made.  Each page holds copies of
// the objects placed on it, every one a separate instance (a split object
// has one copy per part) with absolute positions in the page's printable
// area.  Pages are drawn by the preview, the printer and the exports, and can
// be saved to and read back from a file without the report that made them.
//
// Pages are not all kept as objects: the last page, the one being made, is,
// but the copies placed on it are packed into a compact stored form
// (ComponentPack.h) as they are added, and the page with them as soon as the
// next page is added; stored pages are kept in a temporary file (or in
// memory when no temporary file can be made) and read back when asked for.
// The few pages read last stay as objects for the next questions (a
// preview's repaints, an export's several looks at one page), so memory does
// not grow with the pages.

#include "host/core/Page.h"
#include <QByteArray>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

class TCanvas;
class TComponentPacker;
struct TPackedChildren;
class TfrxReport;
class TfrxView;

// One prepared page: the paper and margins of the design page it was made
// from, and the object copies in drawing order.
class TfrxPreparedPage : public TfrxReportPage {
    Q_OBJECT
public:
    explicit TfrxPreparedPage(TfrxComponent* owner = nullptr);

    // The objects drawn on the page, in order.
    QList<TfrxView*> Views() const;
    // The printable area's origin on the paper, in report units.
    double OriginX() const { return LeftMargin() * kUnitsPerMm; }
    double OriginY() const { return TopMargin() * kUnitsPerMm; }
};

class TfrxPreparedReport {
public:
    static constexpr int kFileVersion = 1;

    TfrxPreparedReport();
    ~TfrxPreparedReport();
    TfrxPreparedReport(const TfrxPreparedReport&) = delete;
    TfrxPreparedReport& operator=(const TfrxPreparedReport&) = delete;

    // Pages kept at once as objects, besides the one being made.
    static constexpr int kLivePages = 8;

    int PageCount() const;
    // The page at Index (from 0), read back from its stored form when it is
    // not at hand; throws EListError outside the pages.  The page stays valid
    // until kLivePages other pages were asked for, or a page is added; what a
    // caller changes on a stored page is not kept.  The last page added
    // stays the same object until the next one is added; once it was asked
    // for, the copies added to it are kept on it as objects.
    TfrxPreparedPage* Page(int index) const;
    // A new last page with the paper settings of Layout; the page before it
    // is stored (pointers to it are no longer valid).
    TfrxPreparedPage* AddPage(const TfrxReportPage& layout);
    // A copy of Source placed on Page (the last page) at (Left, Top) of its
    // printable area (CopyForPreparedPage).
    void AddObject(TfrxPreparedPage& page, const TfrxView& source, double left, double top);
    // Removes the last page (one left unfinished).
    void DropLastPage();
    void Clear();

    // The working copy of the report the pages were prepared from
    // (PreparationCopy.h): its script and objects serve the copies' drawing
    // events.  Kept until the pages are cleared or replaced; none for pages
    // read from a file.
    void KeepSourceReport(std::unique_ptr<TfrxReport> report);
    TfrxReport* SourceReport() const { return m_sourceReport.get(); }

    // True when the preparation was cancelled before the last page.
    bool Cancelled() const { return m_cancelled; }
    void SetCancelled(bool value) { m_cancelled = value; }

    // Draws page Index: the paper's top-left corner lies at (OffsetX,
    // OffsetY) pixels and a report unit is Scale pixels.  Each visible object
    // draws itself with DrawView, in order.
    void DrawPage(int index, TCanvas& canvas, double scale, double offsetX, double offsetY) const;
    // The paper of page Index in pixels at Scale.
    QSize PagePixelSize(int index, double scale) const;

    // The file form: a TfrxPreparedReport element holding one
    // TfrxPreparedPage element per page, each object as in report files.
    QByteArray SaveToXml() const;
    // Replaces Path only once the whole file is written; throws EFileWriteError
    // naming the file and the reason, leaving the old file as it was.
    void SaveToFile(const QString& path) const;
    // Replaces the pages; on any error throws EReadError naming the source
    // and leaves the pages as they were.
    void LoadFromXml(const QByteArray& xml, const QString& sourceName = QStringLiteral("prepared report"));
    void LoadFromFile(const QString& path);

private:
    struct StoredPage;
    class PageFile;

    // Makes Page the last page, storing the one before it.
    TfrxPreparedPage* Append(std::unique_ptr<TfrxPreparedPage> page);
    void StoreOpenPage();
    TComponentPacker& Packer();
    TfrxPreparedPage* ReadPage(int index) const;

    // Declared first, so that it goes after the pages that call into it.
    std::unique_ptr<TfrxReport> m_sourceReport;
    std::unique_ptr<TComponentPacker> m_packer;
    std::unique_ptr<PageFile> m_file;
    std::vector<StoredPage> m_stored;
    std::unique_ptr<TfrxPreparedPage> m_open;  // the last page, while it is made
    // The copies placed on the open page, packed, until the page is stored
    // or asked for; from then on they are added to it as objects.
    mutable std::unique_ptr<TPackedChildren> m_openCopies;
    mutable bool m_openLive = false;
    mutable std::deque<std::pair<int, std::unique_ptr<TfrxPreparedPage>>> m_live;  // read last, newest first
    bool m_cancelled = false;
};
