/*
 * Maps each partition name to a file in the storage folder and writes images to it with POSIX
 * calls. flash() tells a sparse image from a raw one by the magic at its start. A raw image
 * truncates and replaces the file. A sparse image is first parsed whole into a list of planned
 * writes; only then is the file opened, sized to the image's total, and written chunk by chunk at
 * block offsets. OpenFile closes its descriptor on every return path. erase() and size() act only
 * on files that already exist.
 */
#include "engine-fastboot/device/PartitionStore.h"

#include "engine-fastboot/SparseFormat.h"
#include "engine-shared/ByteOrder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace marlow::fastboot {

namespace {

using namespace sparse;

// A sparse image may not describe a partition larger than this.
constexpr uint64_t kMaxPartitionBytes = uint64_t(16) << 30;

class OpenFile {
public:
    // The 0644 mode matters only when O_CREAT actually creates the file.
    OpenFile(const std::filesystem::path& path, int flags) : m_descriptor(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {}
    ~OpenFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    // Not copyable, so the descriptor is closed exactly once.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    // pwrite may write less than asked, so the loop advances the span and the offset until nothing
    // is left, and retries on EINTR.
    Status writeAt(std::span<const unsigned char> bytes, uint64_t offset) const
    {
        while (!bytes.empty()) {
            const ssize_t written = ::pwrite(m_descriptor, bytes.data(), bytes.size(), off_t(offset));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return Status::failure(std::string("write error: ") + std::strerror(errno));
            bytes = bytes.subspan(std::size_t(written));
            offset += uint64_t(written);
        }
        return succeeded();
    }
    // Growing fills the new bytes with zeros; shrinking cuts the tail.
    Status resize(uint64_t size) const
    {
        if (::ftruncate(m_descriptor, off_t(size)) != 0)
            return Status::failure(std::string("cannot size the partition: ") + std::strerror(errno));
        return succeeded();
    }

private:
    int m_descriptor;
};

bool isSparse(std::span<const unsigned char> image)
{
    // An image shorter than the sparse header is always treated as raw.
    return image.size() >= kFileHeaderBytes && loadLittleEndian<uint32_t>(image.data()) == kMagic;
}

} // namespace

PartitionStore::PartitionStore(std::filesystem::path folder) : m_folder(std::move(folder)) {}

bool PartitionStore::isValidName(const std::string& partition)
{
    // Only letters, digits, '_' and '-' are allowed, so '/' and '.' are refused and "../x" fails.
    if (partition.empty() || partition.size() > 64)
        return false;
    for (const char c : partition)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    return true;
}

std::filesystem::path PartitionStore::fileOf(const std::string& partition) const
{
    // "boot" gives boot.img inside the storage folder.
    return m_folder / (partition + ".img");
}

Status PartitionStore::flash(const std::string& partition, std::span<const unsigned char> image) const
{
    const std::filesystem::path file = fileOf(partition);
    return isSparse(image) ? writeSparse(file, image) : writeRaw(file, image);
}

Status PartitionStore::writeRaw(const std::filesystem::path& file, std::span<const unsigned char> image) const
{
    // O_TRUNC means a shorter image leaves none of the old tail behind.
    const OpenFile out(file, O_WRONLY | O_CREAT | O_TRUNC);
    if (!out.isOpen())
        return Status::failure(std::string("cannot open the partition: ") + std::strerror(errno));
    return out.writeAt(image, 0);
}

// Checked whole before a byte is written: a malformed image leaves the partition as it was.
Status PartitionStore::writeSparse(const std::filesystem::path& file, std::span<const unsigned char> image) const
{
    // flash() calls this only after isSparse, so the image holds at least a full file header.
    const unsigned char* header = image.data();
    const uint32_t blockBytes = loadLittleEndian<uint32_t>(header + kBlockSizeAt);
    const uint32_t totalBlocks = loadLittleEndian<uint32_t>(header + kTotalBlocksAt);
    const uint32_t chunks = loadLittleEndian<uint32_t>(header + kTotalChunksAt);
    // A block size that is a multiple of 4 lets the fill pattern repeat cleanly. The product is
    // taken in 64 bits, so it cannot overflow before it is compared with 16 GiB.
    if (loadLittleEndian<uint16_t>(header + kMajorAt) != kMajorVersion
        || loadLittleEndian<uint16_t>(header + kFileHeaderSizeAt) != kFileHeaderBytes
        || loadLittleEndian<uint16_t>(header + kChunkHeaderSizeAt) != kChunkHeaderBytes || blockBytes == 0
        || blockBytes % 4 != 0 || uint64_t(blockBytes) * totalBlocks > kMaxPartitionBytes)
        return Status::failure("malformed sparse image header");
    // One planned chunk: its type, byte offset in the partition, payload, and the number of bytes
    // it covers.
    struct Write {
        uint16_t type;
        uint64_t offset;
        std::span<const unsigned char> data;
        uint64_t bytes;
    };
    std::vector<Write> writes;
    std::size_t at = kFileHeaderBytes;
    uint64_t block = 0;
    for (uint32_t i = 0; i < chunks; ++i) {
        // at never passes image.size(), because each chunk's payload was checked against the bytes
        // left, so this subtraction cannot wrap.
        if (image.size() - at < kChunkHeaderBytes)
            return Status::failure("sparse image cut short in chunk " + std::to_string(i));
        const unsigned char* chunk = image.data() + at;
        const uint16_t type = loadLittleEndian<uint16_t>(chunk + kChunkTypeAt);
        const uint32_t blocks = loadLittleEndian<uint32_t>(chunk + kChunkBlocksAt);
        const uint32_t total = loadLittleEndian<uint32_t>(chunk + kChunkTotalAt);
        // A total shorter than the chunk header gives UINT64_MAX, which no expected length can
        // equal (at most 32 bits times 32 bits), so the chunk is rejected.
        const uint64_t dataBytes = total < kChunkHeaderBytes ? UINT64_MAX : total - kChunkHeaderBytes;
        // With 4096-byte blocks, a Raw chunk of 2 blocks must carry 8192 bytes of payload; Fill
        // and Crc32 carry 4 bytes, DontCare none.
        const uint64_t expected = type == Raw ? uint64_t(blocks) * blockBytes : type == DontCare ? 0 : 4;
        if ((type != Raw && type != Fill && type != DontCare && type != Crc32) || dataBytes != expected
            || dataBytes > image.size() - at - kChunkHeaderBytes || (type != Crc32 && block + blocks > totalBlocks))
            return Status::failure("malformed sparse chunk " + std::to_string(i));
        // Crc32 chunks are checked for length only and cover no blocks. DontCare is recorded and
        // advances the block count, but the write loop writes nothing for it.
        if (type != Crc32) {
            writes.push_back({type, block * blockBytes, image.subspan(at + kChunkHeaderBytes, dataBytes),
                              uint64_t(blocks) * blockBytes});
            block += blocks;
        }
        at += kChunkHeaderBytes + dataBytes;
    }
    // The chunks must cover exactly totalBlocks and use up the whole image, with no trailing
    // bytes.
    if (block != totalBlocks || at != image.size())
        return Status::failure("sparse image chunks do not add up to its size");
    // No O_TRUNC here, so blocks skipped by DontCare keep the file's existing contents within the
    // new size.
    const OpenFile out(file, O_WRONLY | O_CREAT);
    if (!out.isOpen())
        return Status::failure(std::string("cannot open the partition: ") + std::strerror(errno));
    if (Status sized = out.resize(uint64_t(totalBlocks) * blockBytes); !sized)
        return sized;
    for (const Write& write : writes) {
        if (write.type == Raw) {
            if (Status written = out.writeAt(write.data, write.offset); !written)
                return written;
        } else if (write.type == Fill) {
            // One block of the repeated 4-byte value, written once per block; write.bytes is a
            // whole number of blocks, so the loop ends exactly.
            std::vector<unsigned char> pattern(blockBytes);
            for (std::size_t i = 0; i < pattern.size(); ++i)
                pattern[i] = write.data[i % 4];
            for (uint64_t done = 0; done < write.bytes; done += blockBytes)
                if (Status written = out.writeAt(pattern, write.offset + done); !written)
                    return written;
        }
    }
    return succeeded();
}

Status PartitionStore::erase(const std::string& partition) const
{
    const std::optional<uint64_t> bytes = size(partition);
    if (!bytes)
        return Status::failure("no such partition");
    const OpenFile out(fileOf(partition), O_WRONLY);
    // A 1 MiB buffer of 0xFF, written in pieces: a 2.5 MiB partition takes 1 MiB, 1 MiB, then 0.5
    // MiB.
    const std::vector<unsigned char> erased(1 << 20, 0xFF);
    for (uint64_t done = 0; done < *bytes; done += erased.size()) {
        const std::size_t piece = std::size_t(std::min<uint64_t>(erased.size(), *bytes - done));
        if (Status written = out.writeAt(std::span(erased).first(piece), done); !written)
            return written;
    }
    return succeeded();
}

std::optional<uint64_t> PartitionStore::size(const std::string& partition) const
{
    std::error_code error;
    // The error_code overload means a missing file gives nullopt instead of throwing.
    const uint64_t bytes = std::filesystem::file_size(fileOf(partition), error);
    return error ? std::nullopt : std::optional<uint64_t>(bytes);
}

} // namespace marlow::fastboot
