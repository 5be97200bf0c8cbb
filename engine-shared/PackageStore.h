#pragma once
#include "engine-shared/FileIdentity.h"
#include "engine-shared/PackageImage.h"
#include "engine-shared/Result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace marlow {

// What the engine keeps of packages between download sessions: the image last
// read and the state of the file that last passed verification, both keyed by
// the file's identity. A package is read once while it stays as it is, its
// checksums are not computed twice, and a package changed on disk is read and
// checked again.
class PackageStore {
public:
    void noteVerified(const FileIdentity& package);
    // The image of the package as it is on disk now. Cells that ask at once wait
    // for one read rather than each making their own.
    Result<std::shared_ptr<const PackageImage>> image(const std::filesystem::path& package,
                                                      const std::function<bool()>& cancelled);
    // Lets the memory go; the next session reads and checks the package afresh.
    void forget();

private:
    std::mutex m_mutex;
    std::optional<FileIdentity> m_verified;
    std::shared_ptr<const PackageImage> m_image;
};

} // namespace marlow
