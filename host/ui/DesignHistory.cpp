/*
 * Keeps whole-report snapshots in one list with an index to the current one: undo and redo just
 * step the index, and a new edit cuts off everything after it.
 */
#include "host/ui/DesignHistory.h"

void TDesignHistory::Reset(const QByteArray& state)
{
    m_states = {state};
    m_current = 0;
}

void TDesignHistory::Record(const QByteArray& state)
{
    if (state == m_states.at(m_current))
        return;
    m_states.resize(m_current + 1);
    m_states.append(state);
    if (m_states.size() > kMaxStates)
        m_states.removeFirst();
    m_current = m_states.size() - 1;
}

const QByteArray& TDesignHistory::Undo()
{
    return m_states.at(--m_current);
}

const QByteArray& TDesignHistory::Redo()
{
    return m_states.at(++m_current);
}
