/*
 * Reads and writes the designer's preferences through a QSettings object opened anew for each
 * access. The getters and setters share just the file name that UseFile stores, so a change of
 * file takes effect from the next call. A setter's value is written out when its temporary
 * QSettings is destroyed at the end of the statement.
 */
#include "host/ui/DesignerSettings.h"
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
    // A stored key that yields no unit falls back to millimetres.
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
    // Removing before prepending moves a known path to the front instead of listing it twice. With
    // eight entries, a new path makes nine and the last one is dropped.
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

} // namespace DesignerSettings
