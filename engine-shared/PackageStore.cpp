/*
 * Keeps at most one package image and the identity of the last package file that passed
 * verification, both behind one mutex. image() hands back the held image while the file's identity
 * is unchanged; otherwise it loads the package afresh, passing along the verified identity.
 */
#include "engine-shared/PackageStore.h"

namespace marlow {

void PackageStore::noteVerified(const FileIdentity& package)
{
    std::lock_guard lock(m_mutex);
    m_verified = package;
}

Result<std::shared_ptr<const PackageImage>> PackageStore::image(const std::filesystem::path& package,
                                                                const std::function<bool()>& cancelled)
{
    using Image = Result<std::shared_ptr<const PackageImage>>;
    std::lock_guard lock(m_mutex);
    if (cancelled())
        return Image::failure("cancelled");
    // A file whose identity differs from the held image's falls through to a fresh load.
    if (m_image && FileIdentity::of(package) == m_image->identity())
        return m_image;
    // The old image goes first, so two packages are never held at once by the store.
    m_image.reset();
    // The lock stays held across the load, so callers that arrive at the same time wait for this
    // one read instead of starting their own.
    Image loaded = PackageImage::load(package, m_verified, cancelled);
    if (loaded)
        m_image = *loaded;
    return loaded;
}

void PackageStore::forget()
{
    std::lock_guard lock(m_mutex);
    m_verified.reset();
    m_image.reset();
}

} // namespace marlow
