#pragma once
#include "engine-shared/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace marlow::fastboot {

// Lets several simulated devices give one answer at the same moment: before
// answering the named command for the first time, a device drops a file into the
// shared folder and holds the answer until the folder holds as many files as
// there are devices at the gate. Without a folder it holds nothing.
class DeviceGate {
public:
    // Past this a device answers anyway, so a lost companion cannot hang it for good.
    static constexpr std::chrono::minutes kLongestHold{5};

    DeviceGate() = default;
    DeviceGate(std::filesystem::path folder, uint32_t devices, std::string command);

    // Returns once the command may be answered; says on standard error when the
    // gate could not be waited at.
    void before(const std::string& command);

private:
    Status arriveAndWait() const;
    Status arrive() const;
    uint32_t arrived() const;

    std::filesystem::path m_folder;
    uint32_t m_devices = 0;
    std::string m_command;
    bool m_passed = false;
};

} // namespace marlow::fastboot
