#pragma once
// Qt's own dialogs (question boxes, file, font, colour and print dialogs)
// speak the language of the rest of the interface, Russian, whatever the
// system's locale: Qt's translations (Debian's qt6-translations-l10n) are
// installed into the application at start-up.

// Installs Qt's Russian translations once; false when they are not there
// (the dialogs then stay in English).  Needs the application object.
bool LoadQtTranslations();
