/*
 * Builds the flash list from a loaded package. Each entry either becomes an item that names its
 * partition's storage file and views the image's bytes without copying them, or is reported
 * through skipped() with the reason it is left out. The items point into the image, so the image
 * must outlive them.
 */
#include "engine-shared/PackageItems.h"

namespace marlow {

std::vector<FlashItem> selectedPackageItems(const PackageImage& package, const FlashOptions& options,
                                            const std::function<void(const std::string&)>& skipped)
{
    std::vector<FlashItem> items;
    for (const PackageEntry& entry : package.layout().entries) {
        const std::string partition = format::partitionName(entry.partition);
        if (options.writes(entry.partition))
            items.push_back({entry.name, partition + ".img", package.contents(entry)});
        else
            skipped("Skipping " + entry.name + ": the " + partition + " partition is not selected");
    }
    return items;
}

} // namespace marlow
