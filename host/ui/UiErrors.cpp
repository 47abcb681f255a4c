#include "host/ui/UiErrors.h"
#include <QApplication>
#include <QMessageBox>

namespace {
ErrorMessageHook& Hook()
{
    static ErrorMessageHook hook;
    return hook;
}
} // namespace

void SetErrorMessageHook(ErrorMessageHook hook)
{
    Hook() = std::move(hook);
}

void ShowErrorMessage(QWidget* parent, const QString& message)
{
    if (Hook()) {
        Hook()(parent, message);
        return;
    }
    QMessageBox::critical(parent, QApplication::translate("Tabella", "Ошибка"), message);
}
