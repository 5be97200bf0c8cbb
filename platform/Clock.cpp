#include "platform/Clock.h"

#include "platform/SystemClock.h"

#include <QTimer>

#include <atomic>

namespace {

SystemClock systemClock;
std::atomic<Clock*> installedClock{nullptr};

} // namespace

Clock& Clock::instance()
{
    Clock* clock = installedClock.load(std::memory_order_acquire);
    return clock ? *clock : systemClock;
}

void Clock::setInstance(Clock* clock)
{
    installedClock.store(clock, std::memory_order_release);
}

void Clock::singleShot(int milliseconds, QObject* context, std::function<void()> work)
{
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, context, std::move(work));
}
