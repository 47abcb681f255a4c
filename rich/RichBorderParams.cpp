/*
 * Keeps a pen mode and a double-line flag beside the base line values, reports real changes to the
 * owner and copies the whole style onto a segment.
 */
#include "rich/RichBorderParams.h"
#include "rich/RichTableViewBorder.h"

TRichBorderParams::TRichBorderParams(QObject* parent) : TBorderParams(parent) {}

void TRichBorderParams::SetMode(TPenMode value)
{
    if (m_mode == value)
        return;
    m_mode = value;
    Changed();
}

void TRichBorderParams::SetDouble(bool value)
{
    if (m_double == value)
        return;
    m_double = value;
    Changed();
}

void TRichBorderParams::Assign(const TPersistent* source)
{
    // Copied before the base call, so its notification finds the new mode and double flag in
    // place; other sources leave both unchanged.
    if (const auto* params = qobject_cast<const TRichBorderParams*>(source)) {
        m_double = params->m_double;
        m_mode = params->m_mode;
    }
    TBorderParams::Assign(source);
}

void TRichBorderParams::ApplyTo(TRichTableViewBorder* border) const
{
    border->SetColor(Color());
    border->SetMode(m_mode);
    border->SetStyle(Style());
    border->SetDouble(m_double);
    border->SetWidth(Width());
    border->SetVisible(Visible());
}
