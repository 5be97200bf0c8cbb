#pragma once
#include "engine-shared/FileHandle.h"
#include "engine-shared/PackageLayout.h"
#include "engine-shared/Result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

namespace marlow {

// Reads a package from disk piece by piece: the layout first, then each file's
// contents against its checksum, never holding more than a small buffer.
class PackageReader {
public:
    static Result<std::unique_ptr<PackageReader>> open(const std::filesystem::path& path);

    const PackageLayout& layout() const { return m_layout; }
    // The file as it was when opened: what was read from it belongs to this state.
    const FileIdentity& identity() const { return m_identity; }

    // Streams one file's contents and compares its CRC-32 with the table's.
    // Stops early, failing with "cancelled", when cancelled() turns true.
    Status checkEntry(std::size_t index, const std::function<bool()>& cancelled);
    // Reads one file's contents into destination, its size exactly; compares the
    // CRC-32 too unless the package is known to be sound.
    enum class Check { Crc, None };
    Status readEntry(std::size_t index, std::span<unsigned char> destination, Check check,
                     const std::function<bool()>& cancelled);

    // How many bytes the header, package block and file table take, given at least
    // the first kTableOffset bytes of a package of packageSize bytes.
    static Result<std::size_t> layoutSize(std::span<const unsigned char> front, uint64_t packageSize);
    // The layout from the package's first layoutSize() bytes, every field checked.
    static Result<PackageLayout> parseLayout(std::span<const unsigned char> front, uint64_t packageSize);

private:
    using PieceBuffer = std::function<std::span<unsigned char>(uint64_t done, std::size_t size)>;

    PackageReader(FileHandle file, FileIdentity identity, PackageLayout layout);
    Status streamEntry(std::size_t index, const PieceBuffer& bufferFor, Check check,
                       const std::function<bool()>& cancelled);

    FileHandle m_file;
    FileIdentity m_identity;
    PackageLayout m_layout;
};

} // namespace marlow
