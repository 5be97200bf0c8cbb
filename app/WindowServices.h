#pragma once
#include "app/ProgramDesktopService.h"
#include "platform/MessageBox.h"
#include "platform/ScopedOverride.h"

#include <cstdio>

// What the windows lend the core for as long as this object lives: the desktop
// service and the message box. Every message box text is also written to
// standard error, one line per box, so an unattended station keeps the reason in
// its log. The previous services come back when it goes.
class WindowServices {
public:
    explicit WindowServices(std::FILE* log = stderr);

    WindowServices(const WindowServices&) = delete;
    WindowServices& operator=(const WindowServices&) = delete;

    ProgramDesktopService& Desktop() { return m_desktop; }

    // False on a platform without a screen (offscreen, minimal), where nobody could
    // ever answer a window.
    static bool HasScreen();
    // The text as it goes to the log: one line, prefixed with the program's name.
    static QString LogLine(const QString& text);

private:
    int ShowMessageBox(const QString& text, const QString& caption, int buttons);

    std::FILE* m_log;
    ProgramDesktopService m_desktop;
    ScopedOverride<DesktopService*> m_desktopInstalled;
    ScopedOverride<Platform::MessageBoxHandler> m_messageBoxInstalled;
};
