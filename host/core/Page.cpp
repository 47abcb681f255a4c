/*
 * Holds a report page's paper in millimetres and mirrors it into the component's width and height
 * through UpdateSize. During loading the setters also note which dimensions were given, and Loaded
 * fills in the others from the paper number and orientation. StoresDefaultValue compares against
 * the same DefaultPaper, so saving and loading agree on which dimensions can be left out. Change
 * one side of that pair only together with the other.
 */
#include "host/core/Page.h"
#include "host/core/Band.h"
#include "host/base/Errors.h"
#include "host/core/ValueLimits.h"
#include <utility>

TfrxPage::TfrxPage(TfrxComponent* owner) : TfrxComponent(owner) {}

TfrxReportPage::TfrxReportPage(TfrxComponent* owner) : TfrxPage(owner)
{
    UpdateSize();
}

namespace {

void CheckPaper(double mm, const char* what)
{
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(mm >= kMinPaperMm && mm <= kMaxPaperMm))
        throw Exception(QStringLiteral("The paper %1 %2 mm is outside %3 .. %4 mm")
                            .arg(QLatin1String(what))
                            .arg(mm)
                            .arg(kMinPaperMm)
                            .arg(kMaxPaperMm));
}

} // namespace

void TfrxReportPage::SetOrientation(TPrinterOrientation value)
{
    if (value == m_orientation)
        return;
    m_orientation = value;
    // Swapping here would make the result depend on property order: a width loaded before the
    // orientation would end up as the height.
    if (IsLoading())
        return;
    std::swap(m_paperWidth, m_paperHeight);
    UpdateSize();
}

void TfrxReportPage::SetPaperWidth(double mm)
{
    CheckPaper(mm, "width");
    m_paperWidth = mm;
    // Outside loading this clears the flag, so only a width that came from the stream counts as
    // given.
    m_widthGiven = IsLoading();
    UpdateSize();
}

void TfrxReportPage::SetPaperHeight(double mm)
{
    CheckPaper(mm, "height");
    m_paperHeight = mm;
    m_heightGiven = IsLoading();
    UpdateSize();
}

bool TfrxReportPage::KnownPaper(int number, double& width, double& height) const
{
    switch (number) {
    case 1: width = 215.9; height = 279.4; break; // Letter
    case 8: width = 297; height = 420; break;     // A3
    case 9: width = 210; height = 297; break;     // A4
    case 11: width = 148; height = 210; break;    // A5
    default: return false;                        // custom: width and height as given
    }
    // The table lists portrait sizes; landscape A4 comes out as 297 x 210.
    if (m_orientation == poLandscape)
        std::swap(width, height);
    return true;
}

void TfrxReportPage::SetPaperSize(int value)
{
    m_paperSize = value;
    double w = 0, h = 0;
    // The number is kept even when it is custom; the current width and height then stay as they
    // are.
    if (IsLoading() || !KnownPaper(value, w, h))
        return;
    m_paperWidth = w;
    m_paperHeight = h;
    UpdateSize();
}

void TfrxReportPage::DefaultPaper(double& width, double& height) const
{
    // A custom number without its dimensions keeps the A4 of a new page.
    if (!KnownPaper(m_paperSize, width, height))
        KnownPaper(kA4, width, height);
}

void TfrxReportPage::Loaded()
{
    TfrxPage::Loaded();
    double w = 0, h = 0;
    DefaultPaper(w, h);
    // A page loaded with only PaperSize 11 and landscape orientation becomes 210 x 148 here.
    if (!m_widthGiven)
        m_paperWidth = w;
    if (!m_heightGiven)
        m_paperHeight = h;
    // Cleared so that a later load of the same page does not inherit these flags.
    m_widthGiven = m_heightGiven = false;
    UpdateSize();
}

bool TfrxReportPage::StoresDefaultValue(const QMetaProperty& property) const
{
    double w = 0, h = 0;
    DefaultPaper(w, h);
    const char* name = property.name();
    // Exact comparison works because a size taken from the paper table is only copied or swapped,
    // never calculated.
    if (qstrcmp(name, "PaperWidth") == 0)
        return m_paperWidth != w;
    if (qstrcmp(name, "PaperHeight") == 0)
        return m_paperHeight != h;
    return false;
}

void TfrxReportPage::Assign(const TPersistent* source)
{
    TfrxPage::Assign(source);
    // Fields are copied directly, after the base call, because SetOrientation would swap the
    // dimensions and SetPaperSize would replace a custom width or height.
    if (const auto* page = qobject_cast<const TfrxReportPage*>(source)) {
        m_orientation = page->m_orientation;
        m_paperSize = page->m_paperSize;
        m_paperWidth = page->m_paperWidth;
        m_paperHeight = page->m_paperHeight;
        UpdateSize();
    }
}

void TfrxReportPage::SetDefaults()
{
    m_leftMargin = m_rightMargin = m_topMargin = m_bottomMargin = 10;
    // Set directly, without a swap, and before SetPaperSize, which reads the orientation to choose
    // the dimensions.
    m_orientation = poPortrait;
    SetPaperSize(kA4);
}

double TfrxReportPage::PrintableWidth() const
{
    // A4 portrait with 10 mm margins gives 190 mm, about 718 units.
    return (m_paperWidth - m_leftMargin - m_rightMargin) * kUnitsPerMm;
}

double TfrxReportPage::PrintableHeight() const
{
    return (m_paperHeight - m_topMargin - m_bottomMargin) * kUnitsPerMm;
}

QList<TfrxBand*> TfrxReportPage::Bands() const
{
    QList<TfrxBand*> result;
    for (auto* c : Objects())
        if (auto* band = qobject_cast<TfrxBand*>(c))
            result.append(band);
    return result;
}

void TfrxReportPage::UpdateSize()
{
    // A 210 x 297 mm paper becomes about 793.7 x 1122.5 units.
    TfrxComponent::SetWidth(m_paperWidth * kUnitsPerMm);
    TfrxComponent::SetHeight(m_paperHeight * kUnitsPerMm);
}
