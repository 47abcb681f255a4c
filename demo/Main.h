#pragma once
// The demo's main window: ten buttons open the stored reports (in the
// designer or the preview, as the check box says), two build a small report
// at run time and open it in the designer to show the mouse drags.

#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class TfrxBand;
class TfrxDBDataset;
class TfrxHTMLExport;
class TfrxRTFExport;
class TfrxReport;

class TDemoForm : public QWidget {
    Q_OBJECT
public:
    // The data sets read DatabaseFile (the generated sample database).
    explicit TDemoForm(QWidget* parent = nullptr, const QString& databaseFile = {});
    ~TDemoForm() override;

    // How reports are opened and messages shown; the host's designer,
    // preview and message box by default.  Tests replace them.
    std::function<void(TfrxReport&, QWidget*)> openDesigner;
    std::function<void(TfrxReport&, QWidget*)> showReport;
    std::function<void(QWidget*, const QString&)> showMessage;

    // The designer when the check box is checked, else the report prepared
    // afresh and previewed.
    void OpenDemoReport(TfrxReport& report);
    // Opens the stored report of that name (loaded at the first use, then
    // kept); a report not added yet shows a message instead.
    void OpenStoredReport(const QString& reportName);

    // A fresh report with a landscape page and a report title band (Top 0,
    // Height 300); Band receives the band.
    std::unique_ptr<TfrxReport> NewDemoReport(TfrxBand*& band);
    // The stored-report buttons.
    void CustomDrawDemoClick();
    void CustomTextDemoClick();
    void CustomDBTextDemoClick();
    void CustomDrawDemoExClick();
    void CustomTextDemoExClick();
    void CustomDBTextExDemoClick();
    void RichTableDemoClick();
    void BiolifeReportClick();
    void EventsReportBtnClick();
    void Button1Click();
    void DragDemoClick();
    void ResizeDemoClick();

    QCheckBox* ShowDesignerBox() const { return m_showDesigner; }
    // The four data sets ("BioLife", "Events", "Biolife query", "Customers").
    const std::vector<std::unique_ptr<TfrxDBDataset>>& DataSets() const { return m_dataSets; }
    // The HTML and RTF export filters ("frxHTMLExport1", "frxRTFExport1"),
    // children of the window: the preview's exports take their settings.
    TfrxHTMLExport* HtmlExport() const { return m_htmlExport; }
    TfrxRTFExport* RtfExport() const { return m_rtfExport; }
    // The stored report once a button has loaded it, else null.
    TfrxReport* LoadedReport(const QString& reportName) const;

private:
    void BuildControls();
    // A button at left 24 that opens a stored report.
    struct TReportButton {
        const char* name;
        const char* caption;
        void (TDemoForm::*handler)();
        int top;
    };
    void AddReportButtons(QWidget* parent, std::initializer_list<TReportButton> buttons, int height);
    void OpenNewReportInDesigner(const std::function<void(TfrxBand&)>& addObject);

    QCheckBox* m_showDesigner = nullptr;
    TfrxHTMLExport* m_htmlExport = nullptr;  // Qt children
    TfrxRTFExport* m_rtfExport = nullptr;
    std::vector<std::unique_ptr<TfrxDBDataset>> m_dataSets;
    std::map<QString, std::unique_ptr<TfrxReport>> m_reports;
};
