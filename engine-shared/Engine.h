#pragma once
#include "download/EngineInterface.h"
#include "engine-shared/EngineSettings.h"
#include "engine-shared/EngineVariant.h"
#include "engine-shared/PackageStore.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace marlow {

// The state behind the six exports. Any entry may be called from any thread;
// release() waits until every call inside the engine has left it, so that the
// library can be unloaded once the host's own threads have returned.
class Engine {
public:
    explicit Engine(EngineVariant variant);

    int32_t initialise(const EngineParams* params);
    int32_t verify();
    int32_t run();
    int32_t runCommandLine(const EngineParams* params);
    int32_t stop();
    int32_t release();

private:
    class Call;

    std::optional<EngineSettings> settings();
    bool verifyPackage(const EngineSettings& settings, const std::stop_token& stop);
    int32_t runSession(const EngineSettings& settings, bool verifyFirst);

    const EngineVariant m_variant;

    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_calls = 0;
    bool m_releasing = false;
    std::optional<EngineSettings> m_settings;
    EngineSession* m_session = nullptr;
    std::stop_source m_release;
    // Kept between sessions until the engine is released.
    std::shared_ptr<PackageStore> m_packages = std::make_shared<PackageStore>();
};

// The one engine of the library, defined by each engine library with its variant.
Engine& theEngine();

} // namespace marlow
