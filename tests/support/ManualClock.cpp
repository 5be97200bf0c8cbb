/*
 * Keeps the test's time and the total slept under one mutex; sleeps and timers add their delay to
 * both instead of waiting.
 */
#include "tests/support/ManualClock.h"

#include <QMutexLocker>
#include <QTimer>

ManualClock::ManualClock(const QDateTime& start)
    : m_now(start)
{
}

QDateTime ManualClock::now() const
{
    QMutexLocker locker(&m_mutex);
    return m_now;
}

void ManualClock::sleep(int milliseconds)
{
    QMutexLocker locker(&m_mutex);
    m_now = m_now.addMSecs(milliseconds);
    m_slept += milliseconds;
}

void ManualClock::singleShot(int milliseconds, QObject* context, std::function<void()> work)
{
    // Counted as a sleep first, so the time has already moved on when the work runs at zero delay.
    sleep(milliseconds);
    QTimer::singleShot(0, context, std::move(work));
}

void ManualClock::setNow(const QDateTime& time)
{
    QMutexLocker locker(&m_mutex);
    m_now = time;
}

int ManualClock::sleptMilliseconds() const
{
    QMutexLocker locker(&m_mutex);
    return m_slept;
}
