/*
 * Writes a cell's items as files in its storage folder, piece by piece, reading each piece back
 * and comparing it before going on. One writer serves every item of a download, and m_done counts
 * bytes across all of them. So the failure and corruption points, given as percentages of the
 * total, each fall at a single place in the whole run. keepPace() holds writing to the phone's
 * speed.
 */
#include "engine-sim/StorageWriter.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace marlow {

namespace {

// Small enough that the piece just written is still in the processor's cache
// when it is read back and compared.
constexpr std::size_t kLargestChunk = 256 << 10;
constexpr std::size_t kSmallestChunk = 4096;

std::optional<uint64_t> bytePoint(uint64_t total, std::optional<int> percent)
{
    if (!percent)
        return std::nullopt;
    // Takes the percentage without multiplying the total first. For example, 1050 bytes at 40%
    // gives 10 * 40 + 50 * 40 / 100 = 420, the floor of 1050 * 40 / 100.
    return total / 100 * uint64_t(*percent) + total % 100 * uint64_t(*percent) / 100;
}

} // namespace

// bytePoint and chunkSize read m_setup, so m_setup must be declared before m_failAt, m_corruptAt
// and m_readBack. The read-back buffer is one chunk, the largest piece ever compared.
StorageWriter::StorageWriter(Setup setup, std::stop_token stop, std::function<bool()> phonePresent,
                             std::function<void(uint64_t)> onProgress)
    : m_setup(std::move(setup)), m_stop(std::move(stop)), m_phonePresent(std::move(phonePresent)),
      m_onProgress(std::move(onProgress)), m_failAt(bytePoint(m_setup.totalBytes, m_setup.failAtPercent)),
      m_corruptAt(bytePoint(m_setup.totalBytes, m_setup.corruptAtPercent)), m_readBack(chunkSize()),
      m_start(std::chrono::steady_clock::now())
{
}

Status StorageWriter::write(const FlashItem& item)
{
    const std::filesystem::path target = m_setup.storage / item.storageName;
    Result<FileHandle> file = FileHandle::createForWriting(target);
    if (!file)
        return interrupted(item, "cannot create " + target.string() + ": " + file.error());
    for (std::size_t at = 0;;) {
        if (m_stop.stop_requested())
            return interrupted(item, {});
        // Checked before the end-of-item test, so a point that lands exactly at an item's end
        // fails that item. A point of 0 fails before any byte is written.
        if (m_failAt && m_done >= *m_failAt)
            return Status::failure("Write error in " + item.label + " at " + std::to_string(*m_setup.failAtPercent)
                                   + "%: the phone stopped answering");
        if (at == item.bytes.size())
            break;
        std::size_t piece = std::min(chunkSize(), item.bytes.size() - at);
        // The piece is cut at the failure point, so m_done reaches it exactly and the next pass
        // reports the error.
        if (m_failAt)
            piece = std::size_t(std::min<uint64_t>(piece, *m_failAt - m_done));
        if (Status written = writePiece(item, *file, at, piece); !written)
            return written;
        at += piece;
        m_done += piece;
        m_onProgress(m_done);
        keepPace();
    }
    if (Status length = checkLength(item, *file); !length)
        return length;
    const Status closed = file->close();
    return closed ? closed : interrupted(item, "cannot write " + target.string() + ": " + closed.error());
}

Status StorageWriter::writePiece(const FlashItem& item, const FileHandle& file, std::size_t at, std::size_t size)
{
    const std::span<const unsigned char> piece = item.bytes.subspan(at, size);
    if (Status written = file.writeAt(piece, at); !written)
        return interrupted(item, "cannot write " + (m_setup.storage / item.storageName).string() + ": " + written.error());
    if (Status spoiled = spoilIfDue(file, piece, at); !spoiled)
        return interrupted(item, spoiled.error());
    return readBack(item, file, piece, at);
}

// A phone set to corrupt its flash stores one byte of the piece wrong.
Status StorageWriter::spoilIfDue(const FileHandle& file, std::span<const unsigned char> piece, std::size_t at)
{
    // The point must lie in this piece, from m_done up to m_done plus the piece's size. It is
    // cleared once used, so this writer spoils at most one byte, which readBack then finds.
    if (!m_corruptAt || *m_corruptAt < m_done || *m_corruptAt - m_done >= piece.size())
        return succeeded();
    // m_corruptAt counts across items, while at is an offset within this file, hence at + index.
    const std::size_t index = std::size_t(*m_corruptAt - m_done);
    const unsigned char wrong = piece[index] ^ 0x10u;
    m_corruptAt.reset();
    return file.writeAt(std::span(&wrong, 1), at + index);
}

Status StorageWriter::readBack(const FlashItem& item, const FileHandle& file, std::span<const unsigned char> piece,
                               std::size_t at)
{
    const std::span<unsigned char> buffer = std::span(m_readBack).first(piece.size());
    const Result<std::size_t> read = file.readAt(buffer, at);
    if (!read || *read != piece.size() || std::memcmp(buffer.data(), piece.data(), piece.size()) != 0) {
        // A mismatch after the phone is gone is reported as a removal, not as a failed check.
        if (!m_phonePresent())
            return interrupted(item, {});
        if (!read)
            return Status::failure("Read-back check failed for " + item.label + ": " + read.error());
        // After a short read whose bytes all match, the position reported is the first byte that
        // was not read.
        const auto differs = std::mismatch(piece.begin(), piece.begin() + std::ptrdiff_t(*read), buffer.begin()).first;
        return Status::failure("Read-back check failed for " + item.label + " at byte "
                               + std::to_string(at + std::size_t(differs - piece.begin())));
    }
    return succeeded();
}

Status StorageWriter::checkLength(const FlashItem& item, const FileHandle& file) const
{
    const Result<FileIdentity> written = file.identity();
    if (!written)
        return interrupted(item, "cannot read back " + (m_setup.storage / item.storageName).string());
    // Only a longer file is refused here. A shorter one would already have failed a read-back.
    if (written->size > item.bytes.size())
        return Status::failure("Read-back check failed for " + item.label + ": the partition holds more than was written");
    return succeeded();
}

Status StorageWriter::interrupted(const FlashItem& item, const std::string& ioError) const
{
    // A removal is reported ahead of a stop, and a stop ahead of the I/O error itself.
    if (!m_phonePresent())
        return Status::failure("Device removed while writing " + item.label);
    if (m_stop.stop_requested())
        return Status::failure("Download stopped while writing " + item.label);
    return Status::failure("Cannot write " + item.label + ": " + ioError);
}

std::size_t StorageWriter::chunkSize() const
{
    // Zero speed means no pacing and the largest pieces. For example, 2 MiB/s gives 104857-byte
    // pieces. Speeds under 80 KiB/s get 4096 bytes, and speeds over 5 MiB/s get 256 KiB.
    if (m_setup.bytesPerSecond == 0)
        return kLargestChunk;
    // About twenty pieces a second, so progress moves smoothly and a stop is heard at once.
    return std::size_t(std::clamp<uint64_t>(m_setup.bytesPerSecond / 20, kSmallestChunk, kLargestChunk));
}

void StorageWriter::keepPace()
{
    if (m_setup.bytesPerSecond == 0)
        return;
    // The due time is the start plus bytes done divided by speed. For example, 4 MiB done at 2
    // MiB/s is due 2 seconds after the writer was made.
    const auto due = m_start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(double(m_done) / double(m_setup.bytesPerSecond)));
    // A local mutex and condition variable give a sleep that a stop request cuts short. Nothing
    // else notifies them.
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_until(lock, m_stop, due, [] { return false; });
}

} // namespace marlow
