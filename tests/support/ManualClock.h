#pragma once
#include "platform/Clock.h"
#include "platform/ScopedOverride.h"

#include <QMutex>

// A clock the test sets by hand. Sleeping returns at once and moves the time on,
// and a timer moves it on and runs at the next turn of the event loop, so the
// program's waits cost nothing; installed for the life of the object.
class ManualClock final : public Clock {
public:
    explicit ManualClock(const QDateTime& start);

    QDateTime now() const override;
    void sleep(int milliseconds) override;
    void singleShot(int milliseconds, QObject* context, std::function<void()> work) override;

    void setNow(const QDateTime& time);
    // All the time the program waited, by sleeps and by timers.
    int sleptMilliseconds() const;

private:
    mutable QMutex m_mutex;
    QDateTime m_now;
    int m_slept = 0;
    ScopedOverride<Clock*> m_installed{Clock::slot(), this};
};
