#pragma once
#include "engine-shared/FlashItem.h"
#include "engine-shared/FlashOptions.h"
#include "engine-shared/PackageImage.h"

#include <functional>
#include <string>
#include <vector>

namespace marlow {

// The package's files the options select, in the package's order, each bound for
// the storage name of its partition ("system.img"); skipped() hears why each
// other file is left out.
std::vector<FlashItem> selectedPackageItems(const PackageImage& package, const FlashOptions& options,
                                            const std::function<void(const std::string&)>& skipped);

} // namespace marlow
