/*
 * Maps frame styles to pen styles and copies the settings of one frame to another.
 */
#include "host/core/Frame.h"

TPenStyle FramePenStyle(TfrxFrameStyle style)
{
    // Indexed by the numeric value of the style, so the entries must keep the order of
    // TfrxFrameStyle and cover each of its values.
    static constexpr TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psSolid};
    return styles[int(style)];
}

TfrxFrame::TfrxFrame(QObject* parent) : TPersistent(parent) {}

void TfrxFrame::Assign(const TPersistent* source)
{
    if (const auto* src = qobject_cast<const TfrxFrame*>(source)) {
        m_color = src->m_color;
        m_style = src->m_style;
        m_typ = src->m_typ;
        m_width = src->m_width;
        return;
    }
    TPersistent::Assign(source);
}
