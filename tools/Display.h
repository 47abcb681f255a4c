#pragma once
// Commands that show windows need a display.  Qt aborts the program when its
// platform cannot reach one, so the command line asks for the desktop's
// platform with the off-screen one behind it and, when the fallback is what
// it got, says that the command needs a display instead.

#include <QString>

struct QMessageLogContext;

// Before the application object is made: unless the user chose a platform
// (QT_QPA_PLATFORM), the desktop's (Wayland or X11) is tried first and the
// off-screen one last.
void ChooseWindowPlatform();
// After the application object was made: false when no display was reached.
bool HaveDisplay();
// Why, for the message ("DISPLAY is not set", "the display :1 could not be
// opened").
QString NoDisplayReason();
// True for Qt's own complaints while the desktop platform is tried, which
// say nothing to a user of the command line.
bool IsPlatformProbeMessage(const QMessageLogContext& context);
