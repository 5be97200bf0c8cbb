// The fastboot engine: download mode flashes the devices the station file lists.
#include "engine-fastboot/FastbootSession.h"
#include "engine-shared/Engine.h"

namespace marlow {

namespace {

std::unique_ptr<EngineSession> fastbootSession(const EngineSettings& settings, std::shared_ptr<PackageStore> packages)
{
    return std::make_unique<fastboot::FastbootSession>(settings, std::move(packages));
}

void readStationFile(const EngineSettings& settings)
{
    fastboot::FastbootSession::readStation(*settings.reporter);
}

} // namespace

Engine& theEngine()
{
    static Engine engine({fastbootSession, readStationFile});
    return engine;
}

} // namespace marlow
