#pragma once
#include "engine-shared/FileIdentity.h"
#include "engine-shared/PackageLayout.h"
#include "engine-shared/Result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace marlow {

// A whole package held in memory with every checksum confirmed: the one
// read-only view that all cells of a download session write from. It is a
// copy, not a mapping, so a package cut short on disk cannot pull pages from
// under a write.
class PackageImage {
public:
    // The checksums are not computed again when the file is still in the state
    // `soundState` names, the one a verification passed.
    static Result<std::shared_ptr<const PackageImage>> load(const std::filesystem::path& path,
                                                            const std::optional<FileIdentity>& soundState,
                                                            const std::function<bool()>& cancelled);

    const PackageLayout& layout() const { return m_layout; }
    // The state of the file the image was read from.
    const FileIdentity& identity() const { return m_identity; }
    std::span<const unsigned char> contents(const PackageEntry& entry) const;

private:
    PackageImage(std::unique_ptr<unsigned char[]> bytes, PackageLayout layout, FileIdentity identity);

    // Not filled with zeros first: every byte that is used is read into it.
    std::unique_ptr<unsigned char[]> m_bytes;
    PackageLayout m_layout;
    FileIdentity m_identity;
};

} // namespace marlow
