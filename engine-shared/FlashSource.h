#pragma once
#include "engine-shared/PackageImage.h"
#include "engine-shared/PackageLayout.h"
#include "engine-shared/PackageStore.h"
#include "engine-shared/Result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace marlow {

// What the cells of one download session write from. The package's layout is
// read when the session starts; its image comes from the engine's store, the
// GPS image is read on the first demand, and both are shared, read-only, by
// every cell.
class FlashSource {
public:
    using Bytes = std::shared_ptr<const std::vector<unsigned char>>;

    FlashSource(std::shared_ptr<PackageStore> store, std::filesystem::path package, std::filesystem::path gpsImage);

    // The layout, or why the package cannot be used.
    const Result<PackageLayout>& layout() const { return m_layout; }

    // A failed or cancelled read is not kept: the next cell tries again.
    Result<std::shared_ptr<const PackageImage>> package(const std::function<bool()>& cancelled);
    Result<Bytes> gpsImage(const std::function<bool()>& cancelled);

private:
    std::shared_ptr<PackageStore> m_store;
    std::filesystem::path m_packagePath;
    std::filesystem::path m_gpsPath;
    Result<PackageLayout> m_layout;
    std::mutex m_mutex;
    Bytes m_gps;
};

} // namespace marlow
