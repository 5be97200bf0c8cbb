#pragma once
#include "platform/Slot.h"

#include <QString>

#include <functional>

namespace Platform {

// The modal message box. The window layer puts a handler that shows a real dialog
// into messageBoxSlot(); tests put a recorder there so that nothing blocks. Without
// a handler the text goes to standard error and the box answers as if the operator
// declined.
enum MessageBoxButtons { MB_OK = 0, MB_OKCANCEL = 1, MB_YESNO = 4 };
enum MessageBoxAnswer { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

using MessageBoxHandler = std::function<int(const QString& text, const QString& caption, int buttons)>;

int messageBox(const QString& text, const QString& caption = QString(), int buttons = MB_OK);

Slot<MessageBoxHandler>& messageBoxSlot();

} // namespace Platform
