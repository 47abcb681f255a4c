#pragma once
// A prepared report: the pages the engine made.  Each page holds copies of
// the objects placed on it, every one a separate instance (a split object
// has one copy per part) with absolute positions in the page's printable
// area.  Pages are drawn by the preview, the printer and the exports, and can
// be saved to and read back from a file without the report that made them.

#include "host/core/Page.h"
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class TCanvas;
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

    int PageCount() const { return int(m_pages.size()); }
    // The page at Index (from 0); throws EListError outside the pages.
    TfrxPreparedPage* Page(int index) const;
    // A new last page with the paper settings of Layout.
    TfrxPreparedPage* AddPage(const TfrxReportPage& layout);
    // A copy of Source placed on Page at (Left, Top) of its printable area.
    TfrxView* AddObject(TfrxPreparedPage& page, const TfrxView& source, double left, double top);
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
    // Declared first, so that it goes after the pages that call into it.
    std::unique_ptr<TfrxReport> m_sourceReport;
    std::vector<std::unique_ptr<TfrxPreparedPage>> m_pages;
    bool m_cancelled = false;
};
