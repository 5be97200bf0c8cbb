#pragma once
#include "engine-fastboot/CellJob.h"
#include "engine-fastboot/Transport.h"

#include <memory>
#include <stop_token>

namespace marlow::fastboot {

// One cell of download mode, on a thread of its own: watches the cell's address
// until a device answers there, reports it attached and flashes it, then waits
// until it has gone (rebooted or unplugged), reports it removed and watches for
// the next. A device is flashed once per attachment, however it ended.
class CellWatcher {
public:
    explicit CellWatcher(CellJob job);

    void run(std::stop_token stop);

private:
    Result<std::unique_ptr<Transport>> open(const std::stop_token& stop) const;
    void waitUntilGone(Transport& transport, const std::stop_token& stop) const;
    static bool pause(const std::stop_token& stop, std::chrono::milliseconds span);

    CellJob m_job;
};

} // namespace marlow::fastboot
