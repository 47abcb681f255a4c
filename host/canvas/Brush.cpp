#include "host/canvas/Brush.h"

TBrush::TBrush(QObject* parent) : TPersistent(parent) {}

void TBrush::SetColor(TColor value)
{
    m_color = value;
    if (m_style == bsClear)
        m_style = bsSolid;
}

void TBrush::Assign(const TPersistent* source)
{
    const auto* brush = qobject_cast<const TBrush*>(source);
    if (!brush) {
        TPersistent::Assign(source);
        return;
    }
    m_color = brush->m_color;
    m_style = brush->m_style;
}
