/*
 * Copies the repeat settings field by field from another object of the same class.
 */
#include "table/TableRepeatMode.h"

TTableRepeatMode::TTableRepeatMode(QObject* parent) : TPersistent(parent) {}

void TTableRepeatMode::Assign(const TPersistent* source)
{
    const auto* mode = qobject_cast<const TTableRepeatMode*>(source);
    // A null source fails the cast as well, so the base class decides about it.
    if (!mode) {
        TPersistent::Assign(source);
        return;
    }
    m_tableColumnCount = mode->m_tableColumnCount;
    m_tableRowCount = mode->m_tableRowCount;
    m_direction = mode->m_direction;
    m_enabled = mode->m_enabled;
    m_horizontalOffset = mode->m_horizontalOffset;
    m_verticalOffset = mode->m_verticalOffset;
    m_recordCount = mode->m_recordCount;
}
