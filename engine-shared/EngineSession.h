#pragma once
#include <stop_token>

namespace marlow {

// One download mode of an engine: run() watches for devices and flashes them
// until stop() is called, and returns only after every thread it started has
// been joined.
class EngineSession {
public:
    virtual ~EngineSession() = default;

    virtual void run() = 0;
    // Safe from any thread, before or during run().
    virtual void stop() = 0;
    virtual std::stop_token stopToken() const = 0;
};

} // namespace marlow
