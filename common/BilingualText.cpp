/*
 * Chooses a text's language from the process-wide number g_nLanguage.
 */
#include "common/BilingualText.h"

#include "common/ProcessGlobals.h"

bool InterfaceIsEnglish()
{
    return IsEnglish(g_nLanguage);
}

QString BilingualText::current() const
{
    return text(g_nLanguage);
}
