#pragma once
// Copies of report objects for prepared pages: a component-stream copy (the
// published properties and the defined ones, which carry an object's
// print-time state) restored as a separate instance.

class TfrxComponent;

// A copy of Source and its children, owned by Owner.  References to objects
// outside Source are left empty in the copy (the objects they name are not on
// the prepared page).  Memos are copied with their evaluated text as Text and
// expressions off, so the copy draws what was printed without a report.
TfrxComponent* CopyForPreparedPage(const TfrxComponent& source, TfrxComponent* owner);
