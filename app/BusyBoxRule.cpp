/*
 * Shows or hides one busy box, made at construction, and covers the frame only when the commands
 * go off for a session the frame started.
 */
#include "app/BusyBoxRule.h"

#include "views/BusyDlg.h"

BusyBoxRule::BusyBoxRule(QWidget& frame)
    : m_box(new CBusyDlg(&frame))
{
}

void BusyBoxRule::Apply(bool commandsEnabled, bool startedByFrame)
{
    if (!commandsEnabled && startedByFrame && !m_box->IsCovering())
        m_box->Cover();
    else if (commandsEnabled)
        m_box->Uncover();
}

CBusyDlg* BusyBoxRule::Box() const
{
    return m_box->IsCovering() ? m_box : nullptr;
}

void BusyBoxRule::Centre()
{
    if (m_box->IsCovering())
        m_box->CentreOnParent();
}
