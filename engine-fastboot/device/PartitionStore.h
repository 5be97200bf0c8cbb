#pragma once
#include "engine-shared/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace marlow::fastboot {

// The simulated device's flash: partition P is the file P.img in the storage
// folder. A raw image replaces the partition; a sparse image is written block by
// block in place, as a bootloader does, so the pieces of a large image add up.
class PartitionStore {
public:
    explicit PartitionStore(std::filesystem::path folder);

    // Letters, digits, '_' and '-', at most 64: nothing can leave the folder.
    static bool isValidName(const std::string& partition);

    Status flash(const std::string& partition, std::span<const unsigned char> image) const;
    // Every byte of the partition becomes 0xFF; its size stays.
    Status erase(const std::string& partition) const;
    std::optional<uint64_t> size(const std::string& partition) const;

private:
    std::filesystem::path fileOf(const std::string& partition) const;
    Status writeRaw(const std::filesystem::path& file, std::span<const unsigned char> image) const;
    Status writeSparse(const std::filesystem::path& file, std::span<const unsigned char> image) const;

    std::filesystem::path m_folder;
};

} // namespace marlow::fastboot
