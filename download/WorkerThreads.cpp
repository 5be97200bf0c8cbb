/*
 * Keeps every worker thread in one list under a mutex. Each thread, once its body returns, records
 * its id in the ended list; the next start, or the destructor, moves the recorded threads out and
 * joins them outside the lock. joinAll takes the whole list at once and joins it, and the
 * destructor detaches whatever is still running after joining the ended ones.
 */
#include "download/WorkerThreads.h"

#include <algorithm>

WorkerThreads::~WorkerThreads()
{
    joinEnded();
    for (std::thread& thread : m_running)
        thread.detach();
}

std::thread::id WorkerThreads::start(std::function<void()> body)
{
    joinEnded();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The new thread's call to ended needs m_mutex, which this function still holds, so a thread's
    // id is never recorded before the thread is in m_running.
    m_running.emplace_back([this, body = std::move(body)] {
        body();
        ended(std::this_thread::get_id());
    });
    return m_running.back().get_id();
}

void WorkerThreads::joinAll()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        threads.swap(m_running);
        // Dropped because every thread they name is joined below; a joined thread's id may be
        // reused by a later thread, which takeEnded must not mistake for ended.
        m_ended.clear();
    }
    for (std::thread& thread : threads)
        thread.join();
}

void WorkerThreads::ended(std::thread::id thread)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ended.push_back(thread);
}

void WorkerThreads::joinEnded()
{
    for (std::thread& thread : takeEnded())
        thread.join();
}

// Joined outside the lock: a thread that has said it ended needs nothing more
// from us, but it may still be unwinding.
std::vector<std::thread> WorkerThreads::takeEnded()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto hasEnded = [this](const std::thread& thread) {
        return std::find(m_ended.begin(), m_ended.end(), thread.get_id()) != m_ended.end();
    };
    // Keeps the running threads first, in their order, and gathers the ended ones at the tail,
    // which is moved out and erased.
    const auto firstEnded = std::stable_partition(m_running.begin(), m_running.end(),
                                                  [&hasEnded](const std::thread& thread) { return !hasEnded(thread); });
    std::vector<std::thread> ended(std::make_move_iterator(firstEnded), std::make_move_iterator(m_running.end()));
    m_running.erase(firstEnded, m_running.end());
    m_ended.clear();
    return ended;
}
