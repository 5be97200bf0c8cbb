#pragma once
#include <mutex>
#include <utility>

template <typename T>
class ScopedOverride;

// A process-wide place for a service or a value that start-up or a test replaces:
// the clock, the message box, the desktop service, the main frame, the role.
// Readers take a copy, from any thread. Replacing goes through ScopedOverride,
// which puts the previous occupant back when it goes, so nothing one test
// installs outlives it; set() is only for the one owner of a value.
template <typename T>
class Slot {
public:
    using ChangeHook = void (*)();

    // changed, when given, runs after every change, outside the slot's lock.
    explicit Slot(T initial = T{}, ChangeHook changed = nullptr)
        : m_value(std::move(initial))
        , m_changed(changed)
    {
    }

    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    T get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_value;
    }

    void set(T value) { exchange(std::move(value)); }

private:
    friend class ScopedOverride<T>;

    T exchange(T value)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::swap(m_value, value);
        }
        if (m_changed)
            m_changed();
        return value;
    }

    mutable std::mutex m_mutex;
    T m_value;
    const ChangeHook m_changed;
};
