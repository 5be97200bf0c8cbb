/*
 * Reads a whole file into memory in 4 MiB pieces and checks cancelled() before each piece.
 * readGpsImage builds on that read. It passes a "cancelled" failure through unchanged so callers
 * can still recognise a cancel, labels any other failure as the GPS image's, and refuses a file
 * with no bytes.
 */
#include "engine-shared/FileBytes.h"

#include <fstream>
#include <new>

namespace marlow {

Result<std::vector<unsigned char>> readWholeFile(const std::filesystem::path& path,
                                                 const std::function<bool()>& cancelled)
{
    using Bytes = Result<std::vector<unsigned char>>;
    // 4 << 20 is 4 MiB, so a cancel is heard after at most that much more reading.
    constexpr std::size_t kChunk = 4 << 20;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return Bytes::failure("cannot open " + path.string());
    const uint64_t size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    // Catches both a failed file_size, through error, and a stream that would not open.
    if (error || !file)
        return Bytes::failure("cannot open " + path.string());
    std::vector<unsigned char> bytes;
    try {
        // The whole size is allocated up front, so a file too large for memory fails with a
        // message here instead of throwing bad_alloc out.
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return Bytes::failure(path.string() + " is too large to hold in memory");
    }
    for (uint64_t done = 0; done < size;) {
        if (cancelled())
            return Bytes::failure("cancelled");
        const std::size_t piece = std::size_t(std::min<uint64_t>(kChunk, size - done));
        // A short read, such as from a file that shrank after file_size measured it, fails as
        // ended early.
        if (!file.read(reinterpret_cast<char*>(bytes.data() + done), std::streamsize(piece)))
            return Bytes::failure("cannot read " + path.string() + ": it ended early");
        done += piece;
    }
    return bytes;
}

} // namespace marlow

namespace marlow {

Result<std::vector<unsigned char>> readGpsImage(const std::filesystem::path& path,
                                                const std::function<bool()>& cancelled)
{
    Result<std::vector<unsigned char>> bytes = readWholeFile(path, cancelled);
    // A cancel keeps its plain "cancelled" text so the caller can still tell it from a read
    // failure.
    if (!bytes && bytes.error() != "cancelled")
        return Result<std::vector<unsigned char>>::failure("GPS image unreadable: " + bytes.error());
    // Checked only on success: an empty regular file reads without error and yields zero bytes.
    if (bytes && bytes->empty())
        return Result<std::vector<unsigned char>>::failure("GPS image " + path.string() + " is empty");
    return bytes;
}

} // namespace marlow
