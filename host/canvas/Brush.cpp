/*
 * Holds a fill colour and style; both setters and Assign go through Set, which signals real
 * changes only.
 */
#include "host/canvas/Brush.h"

TBrush::TBrush(QObject* parent) : TPersistent(parent) {}

void TBrush::SetColor(TColor value)
{
    Set(value, m_style == bsClear ? bsSolid : m_style);
}

void TBrush::SetStyle(TBrushStyle value)
{
    Set(m_color, value);
}

void TBrush::Set(TColor color, TBrushStyle style)
{
    if (color == m_color && style == m_style)
        return;
    m_color = color;
    m_style = style;
    Q_EMIT Changed();
}

void TBrush::Assign(const TPersistent* source)
{
    const auto* brush = qobject_cast<const TBrush*>(source);
    if (!brush) {
        TPersistent::Assign(source);
        return;
    }
    // Set keeps a bsClear source clear, where SetColor would make it solid, and emits Changed at
    // most once.
    Set(brush->m_color, brush->m_style);
}
