/*
 * Applies the stored look once at start and, on each toggle, flips the process-wide ContrastLook
 * before writing its new state back to the user configuration.
 */
#include "app/StoredLook.h"

#include "config/UserConfiguration.h"
#include "widgets/ContrastLook.h"

#include <QtGlobal>

void ApplyStoredLook()
{
    UserConfiguration configuration;
    configuration.Load();
    const bool stored = configuration.HighContrast().value_or(false);
    ContrastLook::Instance().SetHighContrast(stored || ContrastLook::DesktopAsksForHighContrast());
}

bool ToggleStoredLook()
{
    ContrastLook& look = ContrastLook::Instance();
    look.SetHighContrast(!look.IsHighContrast());
    UserConfiguration configuration;
    // A failed load, set or save only warns, so the look stays switched for this run even when the
    // file keeps the old choice.
    if (!configuration.Load() || !configuration.SetHighContrast(look.IsHighContrast()) || !configuration.Save())
        qWarning("the look could not be stored in UserConfig.xml");
    return look.IsHighContrast();
}
