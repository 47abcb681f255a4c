/*
 * Sets the list of Qt platforms before the application object exists, and afterwards tells from
 * the platform Qt settled on whether a display was reached. A shared flag records that the list
 * was set here, so an off-screen platform the user asked for does not count as a missing display.
 */
#include "Display.h"
#include <QByteArray>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <cstdlib>
#include <cstring>

namespace {
bool g_fallbackChosen = false;
}

void ChooseWindowPlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                         || qgetenv("XDG_SESSION_TYPE") == "wayland";
    // Qt tries the names from left to right, so offscreen is reached when those before it fail.
    qputenv("QT_QPA_PLATFORM", wayland ? "wayland;xcb;offscreen" : "xcb;offscreen");
    g_fallbackChosen = true;
}

bool HaveDisplay()
{
    return !(g_fallbackChosen && QGuiApplication::platformName() == QLatin1String("offscreen"));
}

QString NoDisplayReason()
{
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty() && wayland.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    // DISPLAY is the one named when both are set.
    const QByteArray shown = display.isEmpty() ? wayland : display;
    return QStringLiteral("the display %1 could not be opened").arg(QString::fromLocal8Bit(shown));
}

bool IsPlatformProbeMessage(const QMessageLogContext& context)
{
    return g_fallbackChosen && context.category && std::strncmp(context.category, "qt.qpa.", 7) == 0;
}
