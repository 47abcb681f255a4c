#pragma once
// The preview window: one page at a time drawn through the pages' DrawView
// at the zoom in use (whole page, page width or a percentage), page
// navigation (also with the wheel past a page's end), Ctrl + wheel zoom,
// export to PDF, PNG, HTML, RTF and XLSX, printing through the print dialog.
// The export dialogs start where the report's exports went last (or in its
// folder) with the report's name, and the window says which files it wrote.

#include "host/export/PngExport.h"
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <optional>

class TfrxPreparedReport;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QWheelEvent;
class TPreviewPageView;

class TPreviewWindow : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { WholePage, PageWidth, Percent };

    // Prepared must outlive the window.
    explicit TPreviewWindow(const TfrxPreparedReport& prepared, QWidget* parent = nullptr);
    ~TPreviewWindow() override;

    int PageIndex() const { return m_page; }
    int PageCount() const;
    void SetPageIndex(int index);
    void FirstPage() { SetPageIndex(0); }
    void PriorPage() { SetPageIndex(m_page - 1); }
    void NextPage() { SetPageIndex(m_page + 1); }
    void LastPage() { SetPageIndex(PageCount() - 1); }

    void SetZoomMode(ZoomMode mode, double percent = 100);
    ZoomMode CurrentZoomMode() const { return m_zoomMode; }
    // Device pixels per report unit in use.
    double Scale() const;

    // The report's file (empty for one never saved) and its name, for the
    // folder and the name the export dialogs suggest.
    void SetReportFile(const QString& reportFile, const QString& reportName = {});
    // Where an export of the format with the suffix is suggested: folder and
    // file name.
    QString SuggestedExportPath(const QString& suffix) const;

    bool ExportPdf(const QString& fileName);
    bool ExportPng(const QString& fileName, int dpi = kDefaultPngResolution);
    // The table-keeping formats, with the settings of the program's export
    // filter objects where it has them.
    bool ExportHtml(const QString& fileName);
    bool ExportRtf(const QString& fileName);
    bool ExportXlsx(const QString& fileName);
    void Print();
    // The files the last export wrote (none after a failed one) and the line
    // under the page that says so.
    QStringList WrittenFiles() const { return m_written; }
    QString StatusText() const;

    TPreviewPageView* PageView() const { return m_view; }
    QToolBar* ToolBar() const { return m_toolBar; }

protected:
    // The file to export to, the dialog starting on Suggested; empty when
    // the user cancelled.
    virtual QString AskExportFileName(const QString& filter, const QString& suggested);
    // The PNG resolution in dots per inch, starting from Suggested; nullopt
    // when the user cancelled.
    virtual std::optional<int> AskPngResolution(int suggested);
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Format { Pdf, Png, Html, Rtf, Xlsx };
    // Asks for the file (and the PNG resolution), exports, and remembers the
    // folder of a file written.
    void ExportFromDialog(Format format, const QString& filter, const QString& suffix);
    // Writes the format (errors shown), says which files were written.
    bool Export(Format format, const QString& fileName, int dpi = kDefaultPngResolution);
    QStringList WriteFiles(Format format, const QString& fileName, int dpi) const;
    void UpdateView();
    // Ctrl + wheel zooms; the wheel at a page's end turns the page.  True
    // when the wheel was taken.
    bool Wheel(const QWheelEvent& event);

    const TfrxPreparedReport& m_pages;
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    double m_percent = 100;
    QScrollArea* m_scroll;
    TPreviewPageView* m_view;
    QToolBar* m_toolBar;
    QSpinBox* m_pageBox;
    QLabel* m_pageCount;
    QComboBox* m_zoomBox;
    QLabel* m_status;
    QString m_reportFile;
    QString m_reportName;
    QStringList m_written;
};

// The widget that draws one page.
class TPreviewPageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 12;
    explicit TPreviewPageView(const TfrxPreparedReport& pages, QWidget* parent = nullptr);
    void Show(int page, double scale);
    QSize sizeHint() const override;
    // The paper of a page in report units.
    static QSizeF PaperSize(const TfrxPreparedReport& pages, int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TfrxPreparedReport& m_pages;
    int m_page = 0;
    double m_scale = 1;
    // A drawing error is said in a message box once: pages painted again, or
    // the next pages failing alike, show theirs on the page only.
    bool m_errorShown = false;
};
