#pragma once
// The preview window: one page at a time drawn through the pages' DrawView
// at the zoom in use (whole page, page width or a percentage), page
// navigation (also with the wheel past a page's end), Ctrl + wheel zoom,
// export to PDF, PNG, HTML, RTF and XLSX, printing through the print dialog.
// The export dialogs start where the report's exports went last (or in its
// folder) with the report's name, and the window says which files it wrote.
// It can show a report still being prepared (LivePreview.h): the pages
// finished so far are there to turn and zoom, printing and exports wait
// for the whole report, and a button stops the preparation.

#include "host/export/PngExport.h"
#include <QDialog>
#include <QPointer>
#include <QImage>
#include <QStringList>
#include <optional>

class TfrxPreparedReport;
class QAction;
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
    // The pages there are to show: while preparing, those finished.
    int PageCount() const;
    const TfrxPreparedReport& Pages() const { return m_pages; }

    // While Preparing, only the first FinishedPages pages are shown and
    // counted (the count is followed by "…"), printing and exports are
    // disabled (the report is not whole yet), and the stop button shows.
    void SetPreparing(bool preparing, int finishedPages = 0);
    bool Preparing() const { return m_preparing; }
    void SetFinishedPages(int count);
    // True once the stop button was pressed (closing the window stops the
    // preparation too).
    bool StopRequested() const { return m_stopRequested; }
    // "Предварительный просмотр - Title", saying when the preparation was
    // stopped before the end.
    void ShowTitle(const QString& title);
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
    QAction* StopAction() const { return m_stopAction; }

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
    // The page count and the page box's range (the page box tells no one).
    void ShowPageCount();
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
    QList<QAction*> m_outputActions;  // printing and exports
    QAction* m_stopAction;
    bool m_preparing = false;
    bool m_stopRequested = false;
    int m_finishedPages = 0;
    QString m_reportFile;
    QString m_reportName;
    QStringList m_written;
};

// The widget that draws one page.  The page is drawn once into a picture
// at the scale in use, which repaints (scrolling, uncovering) show again.
class TPreviewPageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 12;
    // Pages larger than this many pixels are drawn on the widget each time
    // instead of into a picture.
    static constexpr qint64 kMaxPicturePixels = qint64(16) << 20;
    explicit TPreviewPageView(const TfrxPreparedReport& pages, QWidget* parent = nullptr);
    void Show(int page, double scale);
    QSize sizeHint() const override;
    // The paper of a page in report units.
    static QSizeF PaperSize(const TfrxPreparedReport& pages, int index);

    // While drawing is held (the report is being prepared and its objects'
    // drawing events may not run at this moment), a repaint shows the
    // picture at hand, or the blank sheet until drawing is allowed again.
    void SetDrawingHeld(bool held);
    bool DrawingHeld() const { return m_held; }
    // The page of the picture at hand (-1 none) and that picture.
    int DrawnPage() const { return m_picturePage; }
    const QImage& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws the page (or its drawing error) on Sheet of Painter's device.
    void DrawSheet(QPainter& painter, const QRect& sheet);
    bool PictureFits(const QSize& sheet) const;

    const TfrxPreparedReport& m_pages;
    int m_page = 0;
    double m_scale = 1;
    bool m_held = false;
    bool m_drawPending = false;  // a repaint while held showed a blank sheet
    QImage m_picture;
    int m_picturePage = -1;
    double m_pictureScale = 0;
    // A drawing error is said in a message box once: pages painted again, or
    // the next pages failing alike, show theirs on the page only.
    bool m_errorShown = false;
};
