#pragma once
#include <pthread.h>

// While it lives, no new thread of the process can start: the default stack size
// is set far beyond what can be mapped, as when a process has run out of
// threads or memory. Keep it around the one call under test.
class ThreadsCannotStart {
public:
    ThreadsCannotStart();
    ~ThreadsCannotStart();

    ThreadsCannotStart(const ThreadsCannotStart&) = delete;
    ThreadsCannotStart& operator=(const ThreadsCannotStart&) = delete;

private:
    pthread_attr_t m_saved;
};
