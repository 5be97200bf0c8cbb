/*
 * Remembers the thread that constructed it and runs work there directly; on any other thread it
 * appends the work as a call to the engine report queue.
 */
#include "download/UserInterfaceThread.h"

#include "download/EngineReportQueue.h"

#include <utility>

UserInterfaceThread::UserInterfaceThread(QObject& context, EngineReportQueue& reports)
    : m_thread(std::this_thread::get_id())
    , m_context(context)
    , m_reports(reports)
{
}

bool UserInterfaceThread::isCurrent() const
{
    return std::this_thread::get_id() == m_thread;
}

void UserInterfaceThread::run(std::function<void()> work)
{
    if (isCurrent()) {
        work();
        return;
    }
    m_reports.appendCall(std::move(work));
}
