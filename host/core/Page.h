#pragma once
// Pages of a report.  A report page has a paper size and margins in
// millimetres; its Width and Height are the paper's, in report units.
//
// While a page is loaded (a file, a copy) its paper settings are only
// recorded, and Loaded settles them whatever order they came in: a width or
// height given wins, the others come from the paper number in the given
// orientation.  Outside loading each setter acts at once, as described.

#include "host/core/Component.h"
#include "host/base/Enums.h"

class TfrxBand;

class TfrxPage : public TfrxComponent {
    Q_OBJECT
    Q_CLASSINFO("Published", "Name")
public:
    explicit TfrxPage(TfrxComponent* owner = nullptr);
};

class TfrxReportPage : public TfrxPage {
    Q_OBJECT
    Q_PROPERTY(TabellaEnums::TPrinterOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(double PaperWidth READ PaperWidth WRITE SetPaperWidth)
    Q_PROPERTY(double PaperHeight READ PaperHeight WRITE SetPaperHeight)
    Q_PROPERTY(int PaperSize READ PaperSize WRITE SetPaperSize)
    Q_PROPERTY(double LeftMargin READ LeftMargin WRITE SetLeftMargin)
    Q_PROPERTY(double RightMargin READ RightMargin WRITE SetRightMargin)
    Q_PROPERTY(double TopMargin READ TopMargin WRITE SetTopMargin)
    Q_PROPERTY(double BottomMargin READ BottomMargin WRITE SetBottomMargin)
    Q_CLASSINFO("Published", "Name,Orientation,PaperWidth,PaperHeight,PaperSize,LeftMargin,"
                             "RightMargin,TopMargin,BottomMargin")
public:
    static constexpr int kA4 = 9;
    static constexpr double kUnitsPerMm = 96.0 / 25.4;

    explicit TfrxReportPage(TfrxComponent* owner = nullptr);

    TPrinterOrientation Orientation() const { return m_orientation; }
    // Changing the orientation exchanges the paper's width and height.
    void SetOrientation(TPrinterOrientation value);
    // A paper width or height outside kMinPaperMm .. kMaxPaperMm (ValueLimits.h)
    // raises Exception.
    double PaperWidth() const { return m_paperWidth; }
    void SetPaperWidth(double mm);
    double PaperHeight() const { return m_paperHeight; }
    void SetPaperHeight(double mm);
    // A known paper number (9 = A4 210 x 297 mm, 8 = A3, 11 = A5, 1 = Letter)
    // sets the paper's width and height for the current orientation.
    int PaperSize() const { return m_paperSize; }
    void SetPaperSize(int value);
    double LeftMargin() const { return m_leftMargin; }
    void SetLeftMargin(double mm) { m_leftMargin = mm; }
    double RightMargin() const { return m_rightMargin; }
    void SetRightMargin(double mm) { m_rightMargin = mm; }
    double TopMargin() const { return m_topMargin; }
    void SetTopMargin(double mm) { m_topMargin = mm; }
    double BottomMargin() const { return m_bottomMargin; }
    void SetBottomMargin(double mm) { m_bottomMargin = mm; }

    // The designer's defaults: A4 portrait, 10 mm margins.
    void SetDefaults();

    // From another report page, the paper as it is (and the rest as any
    // component copies it).
    void Assign(const TPersistent* source) override;
    void Loaded() override;
    // A paper width or height equal to a new page's is still stored when
    // loading would otherwise give another (a landscape page 210 mm wide).
    bool StoresDefaultValue(const QMetaProperty& property) const override;

    // Printable area in report units.
    double PrintableWidth() const;
    double PrintableHeight() const;

    QList<TfrxBand*> Bands() const;

private:
    void UpdateSize();
    // The width and height of a known paper number in the current
    // orientation; false for a custom number.
    bool KnownPaper(int number, double& width, double& height) const;
    // The width and height a page read without them takes: its paper
    // number's in its orientation, A4's for a custom number.
    void DefaultPaper(double& width, double& height) const;

    // Which dimensions the settings being loaded gave.
    bool m_widthGiven = false;
    bool m_heightGiven = false;

    TPrinterOrientation m_orientation = poPortrait;
    double m_paperWidth = 210;
    double m_paperHeight = 297;
    int m_paperSize = kA4;
    double m_leftMargin = 10;
    double m_rightMargin = 10;
    double m_topMargin = 10;
    double m_bottomMargin = 10;
};
