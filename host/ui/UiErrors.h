#pragma once
// Every entry point of the designer and the preview runs its work through
// GuardedCall, so that no exception reaches Qt's event loop: the message is
// shown in a message box instead.

#include "host/base/Errors.h"
#include <QString>
#include <exception>
#include <functional>
#include <utility>

class QWidget;

// The window a dialog opened for Requested (any widget, or none) belongs to:
// Requested's window, else the window the user is working in, so that no
// dialog opens without an owner and hides behind it.
QWidget* DialogOwner(QWidget* requested);

// Shows Message in a modal message box over DialogOwner(Parent) (or hands it
// to the installed hook).
void ShowErrorMessage(QWidget* parent, const QString& message);

// Replaces the message box, e.g. by a recorder in tests; an empty function
// restores the box.
using ErrorMessageHook = std::function<void(QWidget* parent, const QString& message)>;
void SetErrorMessageHook(ErrorMessageHook hook);

// The text a user is shown for E: an Exception's message, a plain sentence
// for an allocation that failed, what() of anything else.
QString ExceptionMessage(const std::exception& e);

// Runs Work; an Exception or std::exception (an allocation that failed among
// them) is shown and false returned.
template <class Work> bool GuardedCall(QWidget* parent, Work&& work)
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(parent, ExceptionMessage(e));
    }
    return false;
}
