#pragma once
// While the engine copies a printed object onto a prepared page, an object
// may leave bulky print-time state out of the component stream and hand it
// over with TfrxComponent::CopyPrintStateTo instead (for instance by sharing
// it).  Writing to or reading from a file never happens inside the scope,
// so files keep the full state.

class TPreparedCopyScope {
public:
    TPreparedCopyScope();
    ~TPreparedCopyScope();
    TPreparedCopyScope(const TPreparedCopyScope&) = delete;
    TPreparedCopyScope& operator=(const TPreparedCopyScope&) = delete;
};

// True while a TPreparedCopyScope is open (scopes nest).
bool PreparedCopyInProgress();

// Print-time state one object hands to its prepared copies to share
// (TfrxComponent::SharePrintState); each kind of object derives its own.
class TSharedPrintState {
public:
    virtual ~TSharedPrintState() = default;
};
