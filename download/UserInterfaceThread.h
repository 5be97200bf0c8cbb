#pragma once
#include <QObject>

#include <functional>
#include <thread>

class EngineReportQueue;

// The thread the windows and the engine's reports live on, and the one way a
// worker's work reaches it: queued, in order, behind every engine report queued
// so far. The worker goes on at once: it must never wait for a thread that may be
// waiting for it or holding "Mutex".
class UserInterfaceThread {
public:
    // Made on the user-interface thread; queued work goes into the queue of the
    // engine's reports and is dropped with it. Timers run in context's name.
    UserInterfaceThread(QObject& context, EngineReportQueue& reports);

    bool isCurrent() const;
    QObject& context() const { return m_context; }
    // Runs work now on the user-interface thread, else queues it there.
    void run(std::function<void()> work);

private:
    const std::thread::id m_thread;
    QObject& m_context;
    EngineReportQueue& m_reports;
};
