#pragma once
#include "platform/Slot.h"

#include <QDateTime>

#include <functional>

class QObject;

// Local time and waiting go through one clock, so tests can set the time of day
// and make the program's one-second waits cost nothing.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    virtual void sleep(int milliseconds) = 0;
    // A wait that does not block: runs work on context's thread once the time
    // has passed, unless context is destroyed first. Timers started with the
    // same delay run in the order they were started.
    virtual void singleShot(int milliseconds, QObject* context, std::function<void()> work);
    // Milliseconds on a count that is cheap to read and tells how far the clock has
    // moved since an earlier reading, so a caller can reuse a time of day it read
    // less than a second ago. A clock that is set by hand moves it when it is set.
    virtual qint64 ticks() const { return now().toMSecsSinceEpoch(); }

    // The clock in use: the one in slot() (not owned), else the system clock.
    static Clock& instance();
    static Slot<Clock*>& slot();
};
