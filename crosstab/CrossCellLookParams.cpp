/*
 * Converts between the plain look value and the published object. The constructor copies the
 * border values into the child m_borders, where later edits land, and Look puts them back together
 * with the rest.
 */
#include "crosstab/CrossCellLookParams.h"

TCrossCellLookParams::TCrossCellLookParams(const TCrossCellLook& defaults, QObject* parent)
    : TPersistent(parent), m_look(defaults), m_borders(new TRichBorderParams(this))
{
    m_borders->SetColor(defaults.Border.Color);
    m_borders->SetStyle(defaults.Border.Style);
    m_borders->SetWidth(defaults.Border.Width);
    m_borders->SetVisible(defaults.Border.Visible);
    m_borders->SetDouble(defaults.Border.Double);
    m_borders->SetMode(defaults.Border.Mode);
}

TCrossCellLook TCrossCellLookParams::Look() const
{
    // m_look.Border does not follow edits made through m_borders, so the live line values must
    // replace it here.
    TCrossCellLook look = m_look;
    look.Border = {m_borders->Color(), m_borders->Style(), m_borders->Width(),
                   m_borders->Visible(), m_borders->Double(), m_borders->Mode()};
    return look;
}

void TCrossCellLookParams::Assign(const TPersistent* source)
{
    const auto* other = qobject_cast<const TCrossCellLookParams*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    m_look = other->m_look;
    m_borders->Assign(other->m_borders);
}
