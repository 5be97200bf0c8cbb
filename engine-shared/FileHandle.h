#pragma once
#include "engine-shared/FileIdentity.h"
#include "engine-shared/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace marlow {

// An open file descriptor, closed when the handle goes. Reads and writes go
// straight to the system: no stream buffer copies the bytes a second time.
class FileHandle {
public:
    static Result<FileHandle> openForReading(const std::filesystem::path& path);
    // Created if missing, emptied if there.
    static Result<FileHandle> createForWriting(const std::filesystem::path& path);

    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle();

    // How many bytes were read from offset on: fewer than asked only where the file ends.
    Result<std::size_t> readAt(std::span<unsigned char> into, uint64_t offset) const;
    Status writeAt(std::span<const unsigned char> bytes, uint64_t offset) const;
    Result<FileIdentity> identity() const;
    // Reports what the system says about the last writes; the handle is closed afterwards.
    Status close();

private:
    explicit FileHandle(int descriptor) : m_descriptor(descriptor) {}
    static Result<FileHandle> open(const std::filesystem::path& path, int flags);

    int m_descriptor = -1;
};

} // namespace marlow
