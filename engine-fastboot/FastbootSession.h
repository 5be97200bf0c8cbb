#pragma once
#include "engine-fastboot/StationFile.h"
#include "engine-shared/EngineSession.h"
#include "engine-shared/EngineSettings.h"
#include "engine-shared/FlashSource.h"

#include <memory>
#include <thread>
#include <vector>

namespace marlow::fastboot {

// Download mode of the fastboot engine: one watcher thread per cell the station
// file lists, all stopped and joined before run() returns.
class FastbootSession final : public EngineSession {
public:
    FastbootSession(EngineSettings settings, std::shared_ptr<PackageStore> packages);
    ~FastbootSession() override;

    void run() override;
    void stop() override;
    std::stop_token stopToken() const override { return m_stop.get_token(); }

    // Reads the station file, telling the host at once what is wrong with it.
    static Result<StationFile> readStation(const Reporter& reporter);

private:
    void startWatchers(const StationFile& station);
    void waitForStop();

    EngineSettings m_settings;
    std::shared_ptr<FlashSource> m_source;
    std::stop_source m_stop;
    std::vector<std::jthread> m_watchers;
};

} // namespace marlow::fastboot
