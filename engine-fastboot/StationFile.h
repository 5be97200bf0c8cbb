#pragma once
#include "engine-fastboot/DeviceAddress.h"
#include "engine-shared/Result.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace marlow::fastboot {

// The station file: which device each cell flashes, one line per cell,
// "CELL ADDRESS" ("0 usb:1-1.2", "3 tcp:127.0.0.1:5554"); '#' starts a comment.
// A few named lines set the rest of the station:
//   station NAME      the station name of the factory records (DOWNLOAD)
//   operator NAME     the operator of the factory records (empty)
//   reboot yes|no     reboot each device after a download that passed (yes)
//   timeout SECONDS   the longest wait for any answer of a device (10)
struct StationFile {
    static constexpr int kCells = 8;
    static constexpr std::string_view kFileName = "fastboot-station.ini";

    std::array<std::optional<DeviceAddress>, kCells> cells;
    std::string station = "DOWNLOAD";
    std::string operatorName;
    bool reboot = true;
    std::chrono::milliseconds timeout{10000};

    // A failure names the file and the line: "fastboot-station.ini line 3: ...".
    static Result<StationFile> parse(std::string_view text, const std::string& fileName);
    static Result<StationFile> load(const std::filesystem::path& path);
    // MARLOW_FASTBOOT_STATION when set, else the file in the program's folder.
    static std::filesystem::path located();
};

} // namespace marlow::fastboot
