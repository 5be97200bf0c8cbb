/*
 * Runs download mode: reads the station file, starts one jthread per listed cell, each running a
 * CellWatcher on its own CellJob, then blocks until stop() or the destructor requests a stop.
 * Every watcher shares the session's FlashSource and reporter and hears the one stop source, so a
 * single request_stop reaches them all before the threads are joined.
 */
#include "engine-fastboot/FastbootSession.h"

#include "engine-fastboot/CellWatcher.h"
#include "engine-shared/EngineCodes.h"

#include <condition_variable>
#include <mutex>

namespace marlow::fastboot {

FastbootSession::FastbootSession(EngineSettings settings, std::shared_ptr<PackageStore> packages)
    : m_settings(std::move(settings)),
      m_source(std::make_shared<FlashSource>(std::move(packages), m_settings.package, m_settings.gpsImage))
{
}

FastbootSession::~FastbootSession()
{
    // Must come before the clear: the watchers hear m_stop's token, not the token each jthread
    // requests on destruction, so joining first could block until every watcher ends on its own.
    m_stop.request_stop();
    m_watchers.clear(); // joins every watcher
}

Result<StationFile> FastbootSession::readStation(const Reporter& reporter)
{
    const std::filesystem::path path = StationFile::located();
    Result<StationFile> station = StationFile::load(path);
    if (!station)
        reporter.message(kNoCell, ErrorLine, "The fastboot station file cannot be used: " + station.error());
    return station;
}

void FastbootSession::run()
{
    const Reporter& reporter = *m_settings.reporter;
    // A package that cannot be used is only reported; the station file is still read and the
    // watchers still start.
    if (!m_source->layout())
        reporter.message(kNoCell, ErrorLine, "The package cannot be used: " + m_source->layout().error());
    const Result<StationFile> station = readStation(reporter);
    if (station) {
        startWatchers(*station);
        reporter.message(kNoCell, InfoLine,
                         "Download mode: watching " + std::to_string(m_watchers.size()) + " fastboot cells of "
                             + StationFile::located().string());
    }
    waitForStop();
    m_watchers.clear();
    reporter.message(kNoCell, InfoLine, "Download mode ended");
}

void FastbootSession::startWatchers(const StationFile& station)
{
    for (int cell = 0; cell < StationFile::kCells; ++cell) {
        if (!station.cells[cell])
            continue;
        CellJob job{cell,
                    *station.cells[cell],
                    station.station,
                    station.operatorName,
                    station.reboot,
                    station.timeout,
                    m_settings.options,
                    !m_settings.gpsImage.empty(),
                    m_source,
                    m_settings.reporter};
        // mutable lets the lambda call run on its own moved-in watcher, which would be const
        // inside a non-mutable lambda.
        m_watchers.emplace_back([watcher = CellWatcher(std::move(job)), stop = m_stop.get_token()]() mutable {
            try {
                watcher.run(stop);
            } catch (...) {
                // Nothing may escape a thread of the engine: the host would be ended.
            }
        });
    }
}

void FastbootSession::stop()
{
    m_stop.request_stop();
}

void FastbootSession::waitForStop()
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // The predicate never holds, so the wait ends only when the stop token is requested; the mutex
    // is local because nothing else waits on it.
    wake.wait(lock, m_stop.get_token(), [] { return false; });
}

} // namespace marlow::fastboot
