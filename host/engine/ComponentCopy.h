#pragma once
// Copies of report objects for prepared pages: a component-stream copy (the
// published properties and the defined ones, which carry an object's
// print-time state) restored as a separate instance.

class TComponentPacker;
class TfrxComponent;
struct TPackedChildren;

// A copy of Source and its children, owned by Owner.  References to objects
// outside Source are left empty in the copy (the objects they name are not on
// the prepared page).  Memos are copied with their evaluated text as Text and
// expressions off, so the copy draws what was printed without a report.
TfrxComponent* CopyForPreparedPage(const TfrxComponent& source, TfrxComponent* owner);

// Packs into Into what CopyForPreparedPage would make of Source, placed at
// (Left, Top) of the page.  Where every object of Source's tree is copied by
// its published properties alone (CopiedByPublishedProperties) or says its
// copy is what it writes itself (PackedAsItsPreparedCopy), the copy is packed
// straight from Source, without being made, and true is returned; otherwise
// it is made under Owner (the page), packed and deleted.
bool PackForPreparedPage(TComponentPacker& packer, const TfrxComponent& source, double left, double top,
                         TfrxComponent& owner, TPackedChildren& into);
