#pragma once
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

    // The clock in use: the system clock unless a test installed its own.
    static Clock& instance();
    // Installs a clock (not owned); nullptr restores the system clock.
    static void setInstance(Clock* clock);
};
