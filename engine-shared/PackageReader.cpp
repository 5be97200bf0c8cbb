/*
 * Opens and validates a VKB package and reads its entries. open() reads the first 128 bytes, and
 * layoutSize checks the magic, package block, revision, header CRC and file count to learn how
 * long the file table is. open() then reads the table, and parseLayout checks the table's CRC and
 * every entry. streamEntry reads an entry in 256 KiB pieces, either into the caller's buffer for
 * readEntry or into a scratch buffer that is only checksummed for checkEntry. The reader keeps the
 * descriptor and the identity taken at open, so later reads refer to that same file.
 */
#include "engine-shared/PackageReader.h"

#include "engine-shared/ByteOrder.h"
#include "engine-shared/Crc32.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace marlow {

using namespace format;

namespace {

// 256 KiB: the unit of each read, CRC update and cancel check.
constexpr std::size_t kChunk = 256 << 10;

// A NUL-terminated text in a fixed field, ending at the field's end without one.
std::string fieldText(std::span<const unsigned char> field)
{
    const auto nul = std::find(field.begin(), field.end(), 0);
    return std::string(field.begin(), nul);
}

Result<PackageEntry> parseEntry(std::span<const unsigned char> entry, std::size_t index, uint64_t contentsStart,
                                uint64_t packageSize)
{
    // Entry numbers in messages count from 1.
    const auto damaged = [index](const std::string& what) {
        return Result<PackageEntry>::failure("damaged file table: entry " + std::to_string(index + 1) + " " + what);
    };
    PackageEntry parsed;
    const std::span<const unsigned char> nameField = entry.subspan(kNameAt, kNameSize);
    // Unlike fieldText's lenient reading, a name must end inside its field: 48 bytes with no NUL
    // are refused instead of being cut short.
    if (std::find(nameField.begin(), nameField.end(), 0) == nameField.end())
        return damaged("has no name end");
    parsed.name = fieldText(nameField);
    if (!isSafeFileName(parsed.name))
        return damaged("has an unusable file name");
    const uint32_t code = loadLittleEndian<uint32_t>(&entry[kPartitionAt]);
    const std::optional<Partition> partition = partitionOfCode(code);
    if (!partition)
        return damaged("(" + parsed.name + ") names unknown partition code " + std::to_string(code));
    parsed.partition = *partition;
    parsed.size = loadLittleEndian<uint64_t>(&entry[kSizeAt]);
    parsed.offset = loadLittleEndian<uint64_t>(&entry[kOffsetAt]);
    parsed.crc = loadLittleEndian<uint32_t>(&entry[kCrcAt]);
    // contentsStart is the end of the file table, so no contents can overlap the header, block or
    // table; with 3 files it is 128 + 3 * 80 = 368.
    if (parsed.offset < contentsStart)
        return damaged("(" + parsed.name + ") overlaps the file table");
    // Offset is bounded first, so packageSize - offset cannot underflow. That lets offset + size
    // be checked without wrapping 64 bits: an offset near 2^64 with a size of 16 fails here
    // instead of slipping through.
    if (parsed.offset > packageSize || parsed.size > packageSize - parsed.offset)
        return Result<PackageEntry>::failure("package is truncated (" + parsed.name + ")");
    return parsed;
}

} // namespace

PackageReader::PackageReader(FileHandle file, FileIdentity identity, PackageLayout layout)
    : m_file(std::move(file)), m_identity(identity), m_layout(std::move(layout))
{
}

Result<std::size_t> PackageReader::layoutSize(std::span<const unsigned char> front, uint64_t packageSize)
{
    using Size = Result<std::size_t>;
    // front can be shorter than 128 bytes when the file is, so each check first confirms that the
    // bytes it reads exist.
    if (front.size() < kHeaderSize || !headerFormOf(front.data()))
        return Size::failure("not a VKB package");
    if (front.size() < kTableOffset || std::memcmp(&front[kTagAt], kBlockTag.data(), kBlockTag.size()) != 0)
        return Size::failure("not a package this engine can read (no package block)");
    const uint32_t revision = loadLittleEndian<uint32_t>(&front[kRevisionAt]);
    if (revision != kRevision)
        return Size::failure("unsupported package revision " + std::to_string(revision));
    // The header CRC covers bytes 0 to 115, everything before its own field at 64 + 52 = 116.
    if (Crc32::of(front.first(kHeaderCrcAt)) != loadLittleEndian<uint32_t>(&front[kHeaderCrcAt]))
        return Size::failure("header checksum mismatch");
    const uint32_t count = loadLittleEndian<uint32_t>(&front[kFileCountAt]);
    // The limit also caps the table at 128 + 1024 * 80 = 82048 bytes.
    if (count == 0 || count > kMaxFiles)
        return Size::failure("damaged file table: " + std::to_string(count) + " files");
    // For example, 9 files give 128 + 9 * 80 = 848 bytes.
    const std::size_t size = kTableOffset + std::size_t(count) * kEntrySize;
    if (size > packageSize)
        return Size::failure("package is truncated (file table)");
    return size;
}

Result<PackageLayout> PackageReader::parseLayout(std::span<const unsigned char> front, uint64_t packageSize)
{
    using Layout = Result<PackageLayout>;
    const Result<std::size_t> size = layoutSize(front, packageSize);
    if (!size)
        return Layout::failure(size.error());
    // layoutSize needs only the first 128 bytes; here the whole table must be present.
    if (front.size() < *size)
        return Layout::failure("package is truncated (file table)");
    const std::span<const unsigned char> table = front.subspan(kTableOffset, *size - kTableOffset);
    if (Crc32::of(table) != loadLittleEndian<uint32_t>(&front[kTableCrcAt]))
        return Layout::failure("file table checksum mismatch");

    PackageLayout layout;
    // Cannot be empty here: layoutSize already matched the magic.
    layout.form = *headerFormOf(front.data());
    // The model runs from the form's offset to the header's end, 28 bytes for form 14, and stops
    // at the first NUL.
    layout.model = fieldText(front.subspan(modelOffset(layout.form), kHeaderSize - modelOffset(layout.form)));
    layout.version = fieldText(front.subspan(kVersionAt, kVersionSize));
    layout.packageSize = packageSize;
    std::set<std::string> names;
    std::set<Partition> partitions;
    // table.size() / kEntrySize equals the block's file count, since size was built from it.
    for (std::size_t i = 0; i < table.size() / kEntrySize; ++i) {
        Result<PackageEntry> entry = parseEntry(table.subspan(i * kEntrySize, kEntrySize), i, *size, packageSize);
        if (!entry)
            return Layout::failure(entry.error());
        // Duplicate names and duplicate partitions are both refused, so each partition is written
        // from at most one file.
        if (!names.insert(entry->name).second)
            return Layout::failure("damaged file table: " + entry->name + " appears twice");
        if (!partitions.insert(entry->partition).second)
            return Layout::failure("damaged file table: two files for partition " + partitionName(entry->partition));
        layout.entries.push_back(std::move(*entry));
    }
    return layout;
}

Result<std::unique_ptr<PackageReader>> PackageReader::open(const std::filesystem::path& path)
{
    using Reader = Result<std::unique_ptr<PackageReader>>;
    std::error_code error;
    // Directories, devices and missing paths are refused before anything is opened.
    if (!std::filesystem::is_regular_file(path, error))
        return Reader::failure("cannot open the package " + path.string());
    Result<FileHandle> file = FileHandle::openForReading(path);
    // The identity comes from the open descriptor, not the path, so it describes the file actually
    // being read even if the path is replaced meanwhile.
    const Result<FileIdentity> identity = file ? file->identity() : Result<FileIdentity>::failure(file.error());
    if (!identity)
        return Reader::failure("cannot open the package " + path.string());

    // At most 128 bytes, fewer for a shorter file; front is then trimmed to what was actually
    // read.
    std::vector<unsigned char> front(std::min<uint64_t>(kTableOffset, identity->size));
    Result<std::size_t> read = file->readAt(front, 0);
    if (!read)
        return Reader::failure("cannot read the package " + path.string() + ": " + read.error());
    front.resize(*read);
    const Result<std::size_t> size = layoutSize(front, identity->size);
    if (!size)
        return Reader::failure(size.error());
    // Grows front to the whole layout, keeping the first 128 bytes; the next read fills the rest.
    front.resize(*size);
    read = file->readAt(std::span(front).subspan(kTableOffset), kTableOffset);
    // A short count means the file ended before the table did, since the file's size was already
    // checked against the table's length.
    if (!read || *read != *size - kTableOffset)
        return Reader::failure("cannot read the package " + path.string());
    Result<PackageLayout> layout = parseLayout(front, identity->size);
    if (!layout)
        return Reader::failure(layout.error());
    // The constructor is private, so the reader is created with new.
    return std::unique_ptr<PackageReader>(new PackageReader(std::move(*file), *identity, std::move(*layout)));
}

Status PackageReader::checkEntry(std::size_t index, const std::function<bool()>& cancelled)
{
    // The scratch buffer holds one piece, or the whole entry when it is smaller, and every piece
    // reuses its front; a zero-size entry reads no pieces.
    std::vector<unsigned char> buffer(std::min<uint64_t>(kChunk, m_layout.entries.at(index).size));
    return streamEntry(
        index, [&](uint64_t, std::size_t size) { return std::span(buffer).first(size); }, Check::Crc, cancelled);
}

Status PackageReader::readEntry(std::size_t index, std::span<unsigned char> destination, Check check,
                                const std::function<bool()>& cancelled)
{
    // The destination must match the entry exactly, so the pieces placed in it leave no gap and
    // nothing spills past its end.
    if (destination.size() != m_layout.entries.at(index).size)
        return Status::failure("no room for " + m_layout.entries[index].name);
    // Each piece goes to the destination at the count already read, so the entry lands in one
    // contiguous run.
    return streamEntry(
        index, [&](uint64_t done, std::size_t size) { return destination.subspan(std::size_t(done), size); }, check,
        cancelled);
}

// Piece by piece, so each is checked while it is in the cache and a cancel is heard soon.
Status PackageReader::streamEntry(std::size_t index, const PieceBuffer& bufferFor, Check check,
                                  const std::function<bool()>& cancelled)
{
    const PackageEntry& entry = m_layout.entries.at(index);
    Crc32 crc;
    for (uint64_t done = 0; done < entry.size;) {
        if (cancelled())
            return Status::failure("cancelled");
        // bufferFor chooses where each piece lands; its size is the remaining bytes capped at 256
        // KiB, so a 600 KiB entry reads 256, 256, then 88 KiB.
        const std::span<unsigned char> piece = bufferFor(done, std::size_t(std::min<uint64_t>(kChunk, entry.size - done)));
        const Result<std::size_t> read = m_file.readAt(piece, entry.offset + done);
        if (!read)
            return Status::failure("cannot read " + entry.name + " from the package: " + read.error());
        // A short count means the file ends before this entry does.
        if (*read != piece.size())
            return Status::failure("package is truncated (" + entry.name + ")");
        if (check == Check::Crc)
            crc.update(piece);
        done += piece.size();
    }
    // With Check::None, no CRC is computed, and only read errors, truncation or a cancel can fail.
    if (check == Check::Crc && crc.value() != entry.crc)
        return Status::failure("checksum mismatch in " + entry.name);
    return succeeded();
}

} // namespace marlow
