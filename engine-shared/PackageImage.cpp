/*
 * Loads a package fully into one buffer laid out like the file itself, so each entry's contents
 * sit at the entry's own offset. It opens the package with PackageReader, allocates packageSize
 * bytes and reads every entry into place. Checksums are computed only when the file's identity
 * differs from the one a verification passed. The image records the identity the reader took when
 * it opened the file.
 */
#include "engine-shared/PackageImage.h"

#include "engine-shared/PackageReader.h"

#include <new>

namespace marlow {

PackageImage::PackageImage(std::unique_ptr<unsigned char[]> bytes, PackageLayout layout, FileIdentity identity)
    : m_bytes(std::move(bytes)), m_layout(std::move(layout)), m_identity(identity)
{
}

std::span<const unsigned char> PackageImage::contents(const PackageEntry& entry) const
{
    // The layout was parsed with offset + size bounded by packageSize, which is also the buffer's
    // size, so the span stays inside the buffer.
    return {m_bytes.get() + entry.offset, std::size_t(entry.size)};
}

Result<std::shared_ptr<const PackageImage>> PackageImage::load(const std::filesystem::path& path,
                                                               const std::optional<FileIdentity>& soundState,
                                                               const std::function<bool()>& cancelled)
{
    using Image = Result<std::shared_ptr<const PackageImage>>;
    Result<std::unique_ptr<PackageReader>> reader = PackageReader::open(path);
    if (!reader)
        return Image::failure(reader.error());
    const PackageLayout& layout = (*reader)->layout();
    std::unique_ptr<unsigned char[]> bytes;
    try {
        // Allocation without zero-filling: the header, the table and any gaps between entries stay
        // uninitialised, and contents() never exposes them.
        bytes = std::make_unique_for_overwrite<unsigned char[]>(std::size_t(layout.packageSize));
    } catch (const std::bad_alloc&) {
        return Image::failure(path.string() + " is too large to hold in memory");
    }
    // Checked again although verification passed when the file has changed since.
    const auto check = (*reader)->identity() == soundState ? PackageReader::Check::None : PackageReader::Check::Crc;
    for (std::size_t i = 0; i < layout.entries.size(); ++i) {
        const PackageEntry& entry = layout.entries[i];
        const std::span<unsigned char> destination(bytes.get() + entry.offset, std::size_t(entry.size));
        if (Status read = (*reader)->readEntry(i, destination, check, cancelled); !read)
            return Image::failure(read.error());
    }
    // The constructor is private, so the image is created with new, not make_shared.
    return std::shared_ptr<const PackageImage>(new PackageImage(std::move(bytes), layout, (*reader)->identity()));
}

} // namespace marlow
