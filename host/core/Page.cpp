#include "host/core/Page.h"
#include "host/core/Band.h"
#include <utility>

TfrxPage::TfrxPage(TfrxComponent* owner) : TfrxComponent(owner) {}

TfrxReportPage::TfrxReportPage(TfrxComponent* owner) : TfrxPage(owner)
{
    UpdateSize();
}

void TfrxReportPage::SetOrientation(TPrinterOrientation value)
{
    if (value == m_orientation)
        return;
    m_orientation = value;
    std::swap(m_paperWidth, m_paperHeight);
    UpdateSize();
}

void TfrxReportPage::SetPaperWidth(double mm)
{
    m_paperWidth = mm;
    UpdateSize();
}

void TfrxReportPage::SetPaperHeight(double mm)
{
    m_paperHeight = mm;
    UpdateSize();
}

void TfrxReportPage::SetPaperSize(int value)
{
    m_paperSize = value;
    double w = 0, h = 0;
    switch (value) {
    case 1: w = 215.9; h = 279.4; break; // Letter
    case 8: w = 297; h = 420; break;     // A3
    case 9: w = 210; h = 297; break;     // A4
    case 11: w = 148; h = 210; break;    // A5
    default: return;                     // custom: width and height as given
    }
    if (m_orientation == poLandscape)
        std::swap(w, h);
    m_paperWidth = w;
    m_paperHeight = h;
    UpdateSize();
}

void TfrxReportPage::SetDefaults()
{
    m_leftMargin = m_rightMargin = m_topMargin = m_bottomMargin = 10;
    m_orientation = poPortrait;
    SetPaperSize(kA4);
}

double TfrxReportPage::PrintableWidth() const
{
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
    TfrxComponent::SetWidth(m_paperWidth * kUnitsPerMm);
    TfrxComponent::SetHeight(m_paperHeight * kUnitsPerMm);
}
