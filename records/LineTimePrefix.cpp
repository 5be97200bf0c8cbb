#include "records/LineTimePrefix.h"

#include "platform/Clock.h"

#include <QTime>

const QString& LineTimePrefix::current()
{
    const Clock& clock = Clock::instance();
    const qint64 ticks = clock.ticks();
    const qint64 since = ticks - m_readAt;
    if (since >= 0 && since < m_sameSecond)
        return m_text;
    const QTime now = clock.now().time();
    m_readAt = ticks;
    m_sameSecond = 1000 - now.msec();
    m_text = QString::asprintf("%02d:%02d:%02d  ", now.hour(), now.minute(), now.second());
    return m_text;
}
