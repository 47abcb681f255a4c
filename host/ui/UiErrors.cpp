/*
 * Turns exceptions into text for the user and shows it in a message box, unless a hook is
 * installed, which then receives the requested parent unchanged.
 */
#include "host/ui/UiErrors.h"
#include <QApplication>
#include <QMessageBox>
#include <new>

namespace {
ErrorMessageHook& Hook()
{
    // Created on first use, so a hook can be set even during static initialization.
    static ErrorMessageHook hook;
    return hook;
}
} // namespace

void SetErrorMessageHook(ErrorMessageHook hook)
{
    Hook() = std::move(hook);
}

QWidget* DialogOwner(QWidget* requested)
{
    if (requested)
        return requested->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void ShowErrorMessage(QWidget* parent, const QString& message)
{
    if (Hook()) {
        Hook()(parent, message);
        return;
    }
    QMessageBox::critical(DialogOwner(parent), QApplication::translate("Tabella", "Ошибка"), message);
}

QString ExceptionMessage(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const Exception*>(&e))
        return error->Message();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QApplication::translate("Tabella", "Недостаточно памяти: действие не выполнено");
    // Qt decodes what() in the system's local encoding.
    return QString::fromLocal8Bit(e.what());
}
