/*
 * Keeps one process-wide list of draw states, searched linearly by report identity and table name.
 * GetState appends a state on a miss, and ReportIdentity supplies the number used in the key.
 */
#include "table/TableDrawStates.h"
#include "host/core/Report.h"
#include <QPointer>

TTableViewDrawState* TTableViewDrawStateList::FindState(int report, const QString& name) const
{
    for (const auto& state : m_states)
        if (state->Report == report && state->Name == name)
            return state.get();
    return nullptr;
}

TTableViewDrawState& TTableViewDrawStateList::GetState(int report, const QString& name)
{
    if (TTableViewDrawState* state = FindState(report, name))
        return *state;
    // Each state has its own allocation, so references handed out earlier stay valid when the
    // vector grows.
    m_states.push_back(std::make_unique<TTableViewDrawState>());
    m_states.back()->Report = report;
    m_states.back()->Name = name;
    return *m_states.back();
}

TTableViewDrawStateList& DrawStates()
{
    static TTableViewDrawStateList states;
    return states;
}

int ReportIdentity(TfrxReport* report)
{
    struct Entry {
        QPointer<TfrxReport> report;
        int identity;
    };
    static std::vector<Entry> entries;
    static int lastIdentity = 0;
    if (!report)
        return 0;
    for (const Entry& entry : entries)
        if (entry.report == report)
            return entry.identity;
    // The entry of a report that is gone takes the new one, with a new number.
    for (Entry& entry : entries)
        if (entry.report.isNull()) {
            // QPointer turned null when the old report was destroyed. If report 1 is gone, its
            // slot is reused under number 2, so states keyed by 1 are not matched.
            entry = {report, ++lastIdentity};
            return entry.identity;
        }
    entries.push_back({report, ++lastIdentity});
    return lastIdentity;
}
