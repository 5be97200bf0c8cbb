#pragma once
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The threads the binding runs workers on. They are joined, never detached, so
// a release that waited for the workers also waits for their threads to be
// gone: a thread still unwinding at process exit would leave its Qt thread data
// half-freed.
class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    // Threads still inside a vendor's engine cannot be stopped; they are let go.
    ~WorkerThreads();

    // Runs body on a new thread; threads whose body returned earlier are joined
    // first, so a long shift does not keep their stacks. Throws std::system_error
    // when no thread can be started.
    std::thread::id start(std::function<void()> body);
    // For when every body is known to have returned or to be returning.
    void joinAll();

private:
    void ended(std::thread::id thread);
    void joinEnded();
    std::vector<std::thread> takeEnded();

    std::mutex m_mutex;
    std::vector<std::thread> m_running;
    std::vector<std::thread::id> m_ended;
};
