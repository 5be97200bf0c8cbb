/*
 * Runs one cell's loop of connect, flash and wait for removal until the stop token is set. open
 * picks the transport from the address variant. Every wait goes through pause, which sleeps on a
 * local condition variable that the stop token wakes, so each wait ends as soon as stop is
 * requested.
 */
#include "engine-fastboot/CellWatcher.h"

#include "engine-fastboot/DeviceFlash.h"
#include "engine-fastboot/TcpTransport.h"
#include "engine-fastboot/UsbTransport.h"

#include <condition_variable>
#include <mutex>

namespace marlow::fastboot {

namespace {
// How often an empty cell's address is tried, and a flashed device's presence looked at.
constexpr auto kWatchInterval = std::chrono::milliseconds(200);
// A device that does not accept a connection within this is taken as absent.
constexpr auto kConnectTimeout = std::chrono::milliseconds(2000);
} // namespace

CellWatcher::CellWatcher(CellJob job) : m_job(std::move(job)) {}

void CellWatcher::run(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        Result<std::unique_ptr<Transport>> transport = open(stop);
        // A device that is absent, refuses or times out is tried again after 200 ms, with nothing
        // reported.
        if (!transport) {
            pause(stop, kWatchInterval);
            continue;
        }
        m_job.reporter->device(m_job.cell, true, m_job.address.shown());
        const bool rebooted = DeviceFlash(m_job, **transport, stop).run();
        // A rebooted device leaves on its own, so the wait is skipped; otherwise the cell stays
        // reported attached until stillThere turns false, so one attachment is flashed only once.
        if (!rebooted)
            waitUntilGone(**transport, stop);
        // Returning here skips the removed report; the transport is closed as it goes out of
        // scope.
        if (stop.stop_requested())
            return;
        // Released before the removed report and before the next open of the same address.
        transport->reset();
        m_job.reporter->device(m_job.cell, false, "");
    }
}

Result<std::unique_ptr<Transport>> CellWatcher::open(const std::stop_token& stop) const
{
    using Opened = Result<std::unique_ptr<Transport>>;
    if (const auto* tcp = std::get_if<DeviceAddress::Tcp>(&m_job.address.where)) {
        Result<std::unique_ptr<TcpTransport>> connected =
            TcpTransport::connect(tcp->host, tcp->port, std::min(kConnectTimeout, m_job.timeout), stop);
        if (!connected)
            return Opened::failure(connected.error());
        return std::unique_ptr<Transport>(std::move(*connected));
    }
    Result<std::unique_ptr<UsbTransport>> opened = UsbTransport::open(std::get<UsbPortChain>(m_job.address.where), stop);
    if (!opened)
        return Opened::failure(opened.error());
    return std::unique_ptr<Transport>(std::move(*opened));
}

void CellWatcher::waitUntilGone(Transport& transport, const std::stop_token& stop) const
{
    while (transport.stillThere() && pause(stop, kWatchInterval)) {
    }
}

// False when stopped before the span was over.
bool CellWatcher::pause(const std::stop_token& stop, std::chrono::milliseconds span)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // Because the predicate is always false, wait_for returns false both on timeout and when woken
    // by stop, so the result is true only when the whole span passed without a stop request.
    return !wake.wait_for(lock, stop, span, [] { return false; }) && !stop.stop_requested();
}

} // namespace marlow::fastboot
