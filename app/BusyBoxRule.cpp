#include "app/BusyBoxRule.h"

#include "views/BusyDlg.h"

BusyBoxRule::BusyBoxRule(QWidget& frame)
    : m_frame(frame)
{
}

BusyBoxRule::~BusyBoxRule() = default;

void BusyBoxRule::Apply(bool commandsEnabled, bool startedByFrame)
{
    if (!commandsEnabled && !m_box && startedByFrame) {
        m_box = new CBusyDlg(&m_frame);
        m_box->Create();
        m_box->CentreOnParent();
    } else if (commandsEnabled && m_box) {
        m_box->close();
        delete m_box;
    }
}

CBusyDlg* BusyBoxRule::Box() const
{
    return m_box;
}

void BusyBoxRule::Centre()
{
    if (m_box)
        m_box->CentreOnParent();
}
