#pragma once
#include "engine-shared/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace marlow::fastboot {

// The simulated device's make-up and the faults it is told to show.
struct DeviceOptions {
    // How a hostile device answers the host's commands.
    enum class Hostility { None, Oversized, Malformed, InfoFlood, DataLarger, Silent };

    std::string host = "127.0.0.1";
    uint16_t port = 0; // 0: any free port, printed on standard output
    std::filesystem::path storage;
    std::string product = "DEMO100";
    std::string serial = "SIM0000001";
    uint32_t maxDownloadSize = 64 << 20;
    std::optional<uint64_t> dropAtByte;  // close the connection after this many bytes of data
    std::vector<std::string> failPartitions;
    uint64_t bytesPerSecond = 0;         // 0: as fast as the link goes
    uint64_t stallMs = 0;                // every response is held back this long
    Hostility hostility = Hostility::None;
    // Hold the first answer to gateCommand until gateDevices devices wait in gateFolder.
    std::filesystem::path gateFolder;
    uint32_t gateDevices = 0;
    std::string gateCommand;
    // Keep listening after a reboot or a dropped link, as a device that comes back.
    bool stayAfterReboot = false;

    static Result<DeviceOptions> parse(const std::vector<std::string>& arguments);
    static const char* usage();
};

} // namespace marlow::fastboot
