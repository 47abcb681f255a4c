#pragma once
// Copies of components made from what they store: published properties
// (nested settings copied property by property) and defined properties
// (through the component stream), children included.  The copy is read the
// way a report file is read (loading state, setters in published order,
// Loaded at the end), without going through XML text.

class TfrxComponent;

// A copy of Source and its descendants, owned by Owner.  A reference to an
// object inside Source becomes a reference to that object's copy; a
// reference to an object outside it is kept when KeepOutsideReferences,
// else left empty.  Throws Exception for a class that is not registered.
TfrxComponent* CloneComponent(const TfrxComponent& source, TfrxComponent* owner,
                              bool keepOutsideReferences = false);

// The same copy made into Target, an object the caller made (the report,
// which no registry creates): Source's properties are copied onto Target and
// Source's descendants cloned under it.  On an error the children added to
// Target are deleted again.
void CloneContentInto(const TfrxComponent& source, TfrxComponent& target, bool keepOutsideReferences = false);
