#pragma once
#include "common/RoleTable.h"
#include "platform/Slot.h"

#include <QString>

#include <cstdint>

// Values the whole process shares. The login writes the role and the language;
// start-up sets command-line mode; the file selection and the common settings page
// set the software version text (the last writer wins). A test puts its own value
// in a slot with a ScopedOverride, which gives the previous one back.

// The logged-in role's number (see Role); Customer's before any login. Tests put
// numbers that name no role here too.
extern int32_t g_nUserRole;
// The role g_nUserRole names, if any.
std::optional<Role> CurrentRole();
// 0 Chinese, 1 English; 1 before any login.
extern int32_t g_nLanguage;

// Printed first on a cell's page when a device attaches; empty until set.
Slot<QString>& SoftwareVersionSlot();
QString SoftwareVersionText();
void SetSoftwareVersionText(const QString& text);

// Set at start-up when the command line names a package. Read by the download
// worker as well, so it is safe from any thread.
Slot<bool>& CommandLineModeSlot();
bool IsCommandLineMode();
