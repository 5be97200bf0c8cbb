/*
 * One cell's inputs for PhoneFlasher. phone holds a failure when phone.ini cannot be read, and
 * every cell shares source and reporter.
 */
#pragma once
#include "engine-sim/BayFolder.h"
#include "engine-shared/FlashOptions.h"
#include "engine-shared/FlashSource.h"
#include "engine-shared/Reporter.h"

#include <memory>

namespace marlow {

// Everything one phone's download needs.
struct PhoneJob {
    int cell = 0;
    Result<PhoneProfile> phone = PhoneProfile{};
    BayFolder bay{{}};
    StationProfile station;
    FlashOptions options;
    std::shared_ptr<FlashSource> source;
    std::shared_ptr<const Reporter> reporter;
};

} // namespace marlow
