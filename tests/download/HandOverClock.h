#pragma once
#include "platform/Clock.h"
#include "platform/ScopedOverride.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// A clock the test drives by hand at every point where a worker and Stop hand
// over: a sleep lasts until the test opens it (and, on request, holds once more
// as it ends, until the test lets it go on), and a timer runs only when the test
// fires it.
class HandOverClock final : public Clock {
public:
    ~HandOverClock() override
    {
        holdAsTheWaitEnds(false);
        open();
    }

    QDateTime now() const override { return QDateTime(QDate(2014, 3, 3), QTime(9, 5, 0)); }
    void sleep(int) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_sleepers;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        m_ending = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_holdAtEnd; });
        m_ending = false;
    }
    void singleShot(int milliseconds, QObject* context, std::function<void()> work) override
    {
        m_timerDelays << milliseconds;
        m_timers.push_back({QPointer<QObject>(context), std::move(work)});
    }

    void waitForSleeper()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_sleepers > 0; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void holdAsTheWaitEnds(bool hold)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdAtEnd = hold;
        m_changed.notify_all();
    }
    void waitUntilTheWaitEnds()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ending; });
    }
    // Every delay a timer was asked for.
    QList<int> timerDelays() const { return m_timerDelays; }
    void fireTimers()
    {
        std::vector<Timer> due;
        due.swap(m_timers);
        for (const Timer& timer : due)
            if (timer.context)
                timer.work();
    }

private:
    struct Timer {
        QPointer<QObject> context;
        std::function<void()> work;
    };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_sleepers = 0;
    bool m_open = false;
    bool m_holdAtEnd = false;
    bool m_ending = false;
    QList<int> m_timerDelays;
    std::vector<Timer> m_timers;
    ScopedOverride<Clock*> m_installed{Clock::slot(), this};
};
