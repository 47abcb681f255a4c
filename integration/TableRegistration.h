#pragma once
// Makes the table objects available to the host: palette entries with their
// bitmaps, the streaming registry, event signatures, the script module and
// the property hints.  InitializeTableObjects runs once at program start,
// before the main window exists; FinalizeTableObjects once at the end.

#include <QImage>

// Start-up, in order: the two palette bitmaps, RegisterTableObjects,
// RegisterEventSignatures, the script module, LoadPropertyHints.  Running it
// again does nothing.
void InitializeTableObjects();
// Shut-down, in order: the hint document is released (the hints stay with the
// host), then UnregisterTableObjects.  Signatures and hints are not removed.
void FinalizeTableObjects();

// Loads the palette bitmaps from the program's resources and registers the
// table classes with the object registry (top-level palette entries).
// Throws Exception when a bitmap resource is missing.
void RegisterTableObjects();
// Removes the script module while its list exists, unregisters the table
// classes and frees the bitmaps.
void UnregisterTableObjects();

// The bitmaps while the classes are registered (null images otherwise).
const QImage& TableViewBitmap();
const QImage& RichTableViewBitmap();
