/*
 * Keeps the remembered choices in QSettings alone and caches none of them: each getter and setter
 * opens its own settings object, whose destruction passes changes on for writing. The only shared
 * state is the file name UseFile sets, which the next opening reads, so a switch takes effect at
 * once. The length unit, export folder and PNG resolution are checked when read, not when stored.
 */
#include "host/ui/DesignerSettings.h"
#include "host/export/PngExport.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <memory>

namespace {

QString& SettingsFile()
{
    static QString file;
    return file;
}

std::unique_ptr<QSettings> Open()
{
    if (!SettingsFile().isEmpty())
        return std::make_unique<QSettings>(SettingsFile(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("Tabella"), QStringLiteral("designer"));
}

bool Flag(const char* key, bool byDefault)
{
    return Open()->value(QLatin1String(key), byDefault).toBool();
}

void SetFlag(const char* key, bool on)
{
    Open()->setValue(QLatin1String(key), on);
}

} // namespace

namespace DesignerSettings {

void UseFile(const QString& file)
{
    SettingsFile() = file;
}

TLengthUnit LengthUnit()
{
    // A missing or unknown key yields no unit, so millimetres also serve the first start.
    return LengthUnitFromKey(Open()->value(QStringLiteral("inspector/unit")).toString())
        .value_or(TLengthUnit::Millimetres);
}

void SetLengthUnit(TLengthUnit unit)
{
    Open()->setValue(QStringLiteral("inspector/unit"), LengthUnitKey(unit));
}

QStringList RecentFiles()
{
    return Open()->value(QStringLiteral("files/recent")).toStringList();
}

void AddRecentFile(const QString& file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    QStringList files = RecentFiles();
    // Duplicates are found by comparing text, so the path is made absolute first. Reopening the
    // third file moves it to the front, and a ninth new file pushes out the oldest.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kMaxRecentFiles)
        files.removeLast();
    Open()->setValue(QStringLiteral("files/recent"), files);
}

void RemoveRecentFile(const QString& file)
{
    QStringList files = RecentFiles();
    files.removeAll(QFileInfo(file).absoluteFilePath());
    Open()->setValue(QStringLiteral("files/recent"), files);
}

bool ShowGrid()
{
    return Flag("workspace/grid", true);
}

void SetShowGrid(bool on)
{
    SetFlag("workspace/grid", on);
}

bool SnapToGrid()
{
    return Flag("workspace/snap", true);
}

void SetSnapToGrid(bool on)
{
    SetFlag("workspace/snap", on);
}

QString ExportFolder(const QString& reportFile)
{
    const auto settings = Open();
    const QString report = reportFile.isEmpty() ? QString() : QFileInfo(reportFile).absoluteFilePath();
    const QString last = settings->value(QStringLiteral("export/folder")).toString();
    // A folder deleted since the last export is passed over, so the dialog never starts in a
    // missing place.
    const bool lastIsThere = !last.isEmpty() && QFileInfo(last).isDir();
    // Both report paths were made absolute before comparing. For a/r.fr last exported to b, the
    // answer is b; another report gets its own folder.
    if (lastIsThere && (report.isEmpty() || settings->value(QStringLiteral("export/report")).toString() == report))
        return last;
    if (!report.isEmpty())
        return QFileInfo(report).absolutePath();
    return QDir::homePath();
}

void SetExportFolder(const QString& reportFile, const QString& folder)
{
    const auto settings = Open();
    settings->setValue(QStringLiteral("export/folder"), QFileInfo(folder).absoluteFilePath());
    settings->setValue(QStringLiteral("export/report"),
                       reportFile.isEmpty() ? QString() : QFileInfo(reportFile).absoluteFilePath());
}

int PngResolution()
{
    const int dpi = Open()->value(QStringLiteral("export/pngResolution"), kDefaultPngResolution).toInt();
    // Text that is no number converts to 0 and so falls back to the default too.
    return dpi >= 1 && dpi <= kMaxPngResolution ? dpi : kDefaultPngResolution;
}

void SetPngResolution(int dpi)
{
    Open()->setValue(QStringLiteral("export/pngResolution"), dpi);
}

} // namespace DesignerSettings
