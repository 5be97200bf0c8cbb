/*
 * Keeps the installed desktop service in a function-local static slot that starts empty.
 */
#include "config/DesktopService.h"

Slot<DesktopService*>& DesktopService::slot()
{
    static Slot<DesktopService*> installed(nullptr);
    return installed;
}
