#pragma once
// Undo and redo of the designer: every finished edit records the whole
// report as XML; undoing loads the previous state back.

#include <QByteArray>
#include <QList>

class TDesignHistory {
public:
    // Forgets everything; State is the state edits start from.
    void Reset(const QByteArray& state);
    // Records the state after an edit (equal consecutive states are merged)
    // and drops what could have been redone.
    void Record(const QByteArray& state);

    bool CanUndo() const { return m_current > 0; }
    bool CanRedo() const { return m_current + 1 < m_states.size(); }
    // The state to load; call only when CanUndo / CanRedo.
    const QByteArray& Undo();
    const QByteArray& Redo();
    const QByteArray& Current() const { return m_states.at(m_current); }

private:
    static constexpr qsizetype kMaxStates = 200;
    QList<QByteArray> m_states{QByteArray()};
    qsizetype m_current = 0;
};
