/*
 * Carries one cell's address, settings and shared package source and reporter into its
 * CellWatcher, which keeps its own copy.
 */
#pragma once
#include "engine-fastboot/DeviceAddress.h"
#include "engine-shared/FlashOptions.h"
#include "engine-shared/FlashSource.h"
#include "engine-shared/Reporter.h"

#include <chrono>
#include <memory>
#include <string>

namespace marlow::fastboot {

// Everything one cell of a fastboot station needs.
struct CellJob {
    int cell = 0;
    DeviceAddress address;
    std::string station;
    std::string operatorName;
    bool reboot = true;
    // Bounds each fastboot read and write; a network connect uses the smaller of this and two
    // seconds.
    std::chrono::milliseconds timeout{10000};
    FlashOptions options;
    bool hasGpsImage = false;
    std::shared_ptr<FlashSource> source;
    std::shared_ptr<const Reporter> reporter;
};

} // namespace marlow::fastboot
