/*
 * Shows a message through the installed handler, or prints it and answers as if declined.
 */
#include "platform/MessageBox.h"

#include <cstdio>

namespace Platform {
namespace {

// OK/Cancel answers Cancel, Yes/No answers No, and any other button set answers OK.
int declinedAnswer(int buttons)
{
    switch (buttons) {
    case MB_OKCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

} // namespace

int messageBox(const QString& text, const QString& caption, int buttons)
{
    const MessageBoxHandler handler = messageBoxSlot().get();
    if (handler)
        return handler(text, caption, buttons);
    // The caption and its ": " separator are printed only when a caption is given.
    std::fprintf(stderr, "%s%s%s\n", qPrintable(caption), caption.isEmpty() ? "" : ": ", qPrintable(text));
    return declinedAnswer(buttons);
}

Slot<MessageBoxHandler>& messageBoxSlot()
{
    static Slot<MessageBoxHandler> installed;
    return installed;
}

} // namespace Platform
