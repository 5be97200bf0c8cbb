/*
 * Defines the process-wide role and language numbers, and keeps the version text and the
 * command-line flag in function-local static slots created on first use.
 */
#include "common/ProcessGlobals.h"

int32_t g_nUserRole = int32_t(Role::Customer);
// 1 is kEnglish, so the interface shows English until a login writes another number.
int32_t g_nLanguage = 1;

std::optional<Role> CurrentRole()
{
    return RoleFromNumber(g_nUserRole);
}

Slot<QString>& SoftwareVersionSlot()
{
    static Slot<QString> version;
    return version;
}

QString SoftwareVersionText()
{
    return SoftwareVersionSlot().get();
}

void SetSoftwareVersionText(const QString& text)
{
    SoftwareVersionSlot().set(text);
}

Slot<bool>& CommandLineModeSlot()
{
    static Slot<bool> commandLineMode{false};
    return commandLineMode;
}

bool IsCommandLineMode()
{
    return CommandLineModeSlot().get();
}
