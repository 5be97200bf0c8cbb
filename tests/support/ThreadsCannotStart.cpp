/*
 * Swaps the process's default thread attributes for ones asking for a 2^46-byte stack, and
 * reinstalls the saved defaults on destruction.
 */
#include "tests/support/ThreadsCannotStart.h"

#include <cstddef>

namespace {

constexpr std::size_t kUnmappableStack = std::size_t(1) << 46;

} // namespace

ThreadsCannotStart::ThreadsCannotStart()
{
    pthread_getattr_default_np(&m_saved);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, kUnmappableStack);
    pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
}

ThreadsCannotStart::~ThreadsCannotStart()
{
    pthread_setattr_default_np(&m_saved);
    pthread_attr_destroy(&m_saved);
}
