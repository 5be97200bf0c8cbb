#pragma once
#include "engine-fastboot/CellJob.h"
#include "engine-fastboot/FastbootClient.h"
#include "engine-shared/CellReport.h"
#include "engine-shared/FlashItem.h"
#include "engine-shared/PackageImage.h"

#include <memory>
#include <stop_token>
#include <vector>

namespace marlow::fastboot {

// One device's download over a connected transport: state 1, the device's
// product and serial number, the product check, every selected image sent in
// pieces the device accepts and flashed, a reboot when the station asks for
// it, the factory record lines and exactly one final state.
class DeviceFlash {
public:
    DeviceFlash(const CellJob& job, Transport& transport, std::stop_token stop);

    // Whether the device was told to reboot (and so is leaving).
    bool run();

private:
    Status flashDevice();
    Status checkDevice(const std::string& product) const;
    Result<uint64_t> maxDownloadSize();
    Result<std::vector<FlashItem>> plan();
    Status flashItem(const FlashItem& item, uint64_t maxDownload);
    Status sendAndFlash(const std::vector<std::span<const unsigned char>>& parts, const std::string& partition);
    Status stoppedOr(Status status) const;

    const CellJob& m_job;
    Transport& m_transport;
    std::stop_token m_stop;
    CellReport m_report;
    FastbootClient m_client;
    std::string m_serial;
    bool m_rebooted = false;
    std::shared_ptr<const PackageImage> m_package;
    FlashSource::Bytes m_gpsImage;
    uint64_t m_total = 0;
    uint64_t m_acknowledged = 0;
};

} // namespace marlow::fastboot
