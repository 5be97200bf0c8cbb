/*
 * System clock: local time of day, a thread sleep, and a monotonic millisecond count.
 */
#include "platform/SystemClock.h"

#include <QThread>

#include <chrono>

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

void SystemClock::sleep(int milliseconds)
{
    // Negative durations are clamped to zero.
    QThread::msleep(static_cast<unsigned long>(qMax(0, milliseconds)));
}

qint64 SystemClock::ticks() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
