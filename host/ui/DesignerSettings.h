#pragma once
// What the designer and the preview remember between sessions: the
// inspector's length unit, the recently opened reports, the grid and
// snapping, where exports went and the PNG resolution.  Kept with QSettings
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

// The folder an export dialog starts in for the report kept in ReportFile
// (empty: a report never saved): the folder the last export went to when
// it was this report's, else the report's own folder; a report without a
// file starts where the last export went, else in the home folder.
QString ExportFolder(const QString& reportFile);
void SetExportFolder(const QString& reportFile, const QString& folder);
// The resolution last chosen for PNG export (kDefaultPngResolution at first).
int PngResolution();
void SetPngResolution(int dpi);

} // namespace DesignerSettings
