/*
 * Picks the clock in use and gives the default non-blocking wait through a Qt timer.
 */
#include "platform/Clock.h"

#include "platform/SystemClock.h"

#include <QTimer>

namespace {

SystemClock systemClock;

} // namespace

Clock& Clock::instance()
{
    Clock* clock = slot().get();
    // With nothing installed in the slot, the file-level SystemClock answers.
    return clock ? *clock : systemClock;
}

Slot<Clock*>& Clock::slot()
{
    static Slot<Clock*> installed(nullptr);
    return installed;
}

void Clock::singleShot(int milliseconds, QObject* context, std::function<void()> work)
{
    // Passing context to the timer means the work is dropped if context is destroyed first.
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, context, std::move(work));
}
