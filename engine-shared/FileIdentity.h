#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

struct stat;

namespace marlow {

// Which file, and which state of it: a file rewritten in place, replaced, cut
// short or touched has a different identity. The change time is in because
// copying with preserved times sets the modification time back, never it.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    static FileIdentity from(const struct stat& status);
    static std::optional<FileIdentity> of(const std::filesystem::path& path);

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

} // namespace marlow
