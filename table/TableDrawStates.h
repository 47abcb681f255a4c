#pragma once
// What the stored parts of one printed table drew.  Every part of a split
// table is a separate object restored from the prepared report.  A part
// keeps its own first copy since it is split off (FirstCopy); one read from
// a prepared report stored without it starts after the copies the parts
// before it drew, which is only known once they are drawn.  The parts share
// their state under the key (report identity, table name).

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TfrxReport;

struct TTableViewDrawState {
    QList<int> Counts; // entry p: the copies part p drew
    int Report = 0;    // identity of the report (ReportIdentity)
    QString Name;
};

class TTableViewDrawStateList {
public:
    // The first state with the same report identity and exactly the name.
    TTableViewDrawState* FindState(int report, const QString& name) const;
    // FindState, or a new state with no counts appended.
    TTableViewDrawState& GetState(int report, const QString& name);
    int Count() const { return int(m_states.size()); }

private:
    std::vector<std::unique_ptr<TTableViewDrawState>> m_states;
};

// The one list of the process; it lives until the program ends.
TTableViewDrawStateList& DrawStates();

// A small number that stands for Report for as long as the process runs
// (the stored "OriginalReport"); 0 for no report.  A report made later at
// the same address gets a number of its own.
int ReportIdentity(TfrxReport* report);
