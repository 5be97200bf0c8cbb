#pragma once

// The look chosen last in UserConfig.xml, kept for the next start.
// Applies the stored look; the high-contrast look also when the desktop asks for it.
void ApplyStoredLook();
// Switches between the default and the high-contrast look and stores the choice;
// gives whether the high-contrast look is now on.
bool ToggleStoredLook();
