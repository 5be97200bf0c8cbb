#pragma once
#include "platform/Slot.h"

#include <utility>

// Puts a service or a value in place for the life of this object and the previous
// one back afterwards: the one way to inject. A test writes
//     ScopedOverride clock(Clock::slot(), &manualClock);
//     ScopedOverride role(g_nUserRole, 3);
// and start-up holds one per service for the life of the program. The place is a
// Slot, or a plain process-wide value that only the user-interface thread touches.
template <typename T>
class [[nodiscard]] ScopedOverride {
public:
    ScopedOverride(Slot<T>& slot, T value)
        : m_slot(&slot)
        , m_previous(slot.exchange(std::move(value)))
    {
    }

    ScopedOverride(T& variable, T value)
        : m_variable(&variable)
        , m_previous(std::exchange(variable, std::move(value)))
    {
    }

    ~ScopedOverride()
    {
        if (m_slot)
            m_slot->exchange(std::move(m_previous));
        else
            *m_variable = std::move(m_previous);
    }

    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    Slot<T>* m_slot = nullptr;
    T* m_variable = nullptr;
    T m_previous;
};

// The value may be of a type that converts to the place's: a derived service, a
// lambda for a function slot, nullptr.
template <typename T, typename Value>
ScopedOverride(Slot<T>&, Value) -> ScopedOverride<T>;
template <typename T, typename Value>
ScopedOverride(T&, Value) -> ScopedOverride<T>;
