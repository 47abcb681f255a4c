/*
 * Copies the settings of another TPen; a null source or another class goes to the base Assign.
 */
#include "host/canvas/Pen.h"

TPen::TPen(QObject* parent) : TPersistent(parent) {}

void TPen::Assign(const TPersistent* source)
{
    const auto* pen = qobject_cast<const TPen*>(source);
    if (!pen) {
        TPersistent::Assign(source);
        return;
    }
    m_color = pen->m_color;
    m_mode = pen->m_mode;
    m_style = pen->m_style;
    m_width = pen->m_width;
}
