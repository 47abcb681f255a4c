#pragma once
// What the designer remembers between sessions: the inspector's length unit,
// the recently opened reports, the grid and snapping.  Kept with QSettings
// (~/.config/Tabella/designer.conf), or in a file of the caller's choice.

#include "host/ui/LengthUnits.h"
#include <QString>
#include <QStringList>

namespace DesignerSettings {

// The most reports the recent files list keeps.
inline constexpr int kMaxRecentFiles = 8;

// Keeps the settings in File from now on (an empty name: the usual place).
void UseFile(const QString& file);

TLengthUnit LengthUnit();
void SetLengthUnit(TLengthUnit unit);

// Most recent first, each once, as absolute paths.
QStringList RecentFiles();
// Puts File first (kept to kMaxRecentFiles).
void AddRecentFile(const QString& file);
void RemoveRecentFile(const QString& file);

bool ShowGrid();
void SetShowGrid(bool on);
bool SnapToGrid();
void SetSnapToGrid(bool on);

} // namespace DesignerSettings
