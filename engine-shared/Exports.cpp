// The six entry points of libMarlow.so, compiled into each engine library.
// Nothing thrown inside may reach the host.
#include "download/EngineInterface.h"
#include "engine-shared/Engine.h"

#include <type_traits>

// Exported with C names and default visibility, so the host can find each entry point by the plain
// name declared in the interface header.
#define MARLOW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Runs one entry point's body and turns any exception into a return of 0, so no C++ exception
// crosses the extern "C" boundary into the host.
template <typename Body>
int32_t guarded(Body body) noexcept
{
    try {
        return body();
    } catch (...) {
        return 0;
    }
}

// Every export reaches the engine through theEngine(); the exports keep no state of their own.
marlow::Engine& engine()
{
    return marlow::theEngine();
}

} // namespace

MARLOW_EXPORT int32_t InitDownloadObj(EngineParams* params)
{
    return guarded([&] { return engine().initialise(params); });
}

// The reserved argument is never read.
MARLOW_EXPORT int32_t DownloadRun(int32_t* /*reserved*/)
{
    return guarded([] { return engine().run(); });
}

MARLOW_EXPORT int32_t ReleaseDownloadObj()
{
    return guarded([] { return engine().release(); });
}

MARLOW_EXPORT int32_t VerifyDataofVKB()
{
    return guarded([] { return engine().verify(); });
}

MARLOW_EXPORT int32_t DownloadStop()
{
    return guarded([] { return engine().stop(); });
}

MARLOW_EXPORT int32_t DownloadCommandline(EngineParams* params)
{
    return guarded([&] { return engine().runCommandLine(params); });
}

// Each assertion fails the build when an export's signature differs from the function-pointer type
// the interface header declares for it.
static_assert(std::is_same_v<decltype(&InitDownloadObj), InitDownloadObjFunction>);
static_assert(std::is_same_v<decltype(&DownloadRun), DownloadRunFunction>);
static_assert(std::is_same_v<decltype(&ReleaseDownloadObj), ReleaseDownloadObjFunction>);
static_assert(std::is_same_v<decltype(&VerifyDataofVKB), VerifyDataofVKBFunction>);
static_assert(std::is_same_v<decltype(&DownloadStop), DownloadStopFunction>);
static_assert(std::is_same_v<decltype(&DownloadCommandline), DownloadCommandlineFunction>);
