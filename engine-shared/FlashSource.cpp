/*
 * Supplies the package and GPS image to every cell of a session. The layout is parsed once in the
 * constructor, and a failure is kept in m_layout instead of being thrown. The package image is
 * delegated to the shared store. The GPS bytes are loaded once under a mutex and then handed out
 * as one shared buffer.
 */
#include "engine-shared/FlashSource.h"

#include "engine-shared/FileBytes.h"
#include "engine-shared/PackageReader.h"

namespace marlow {

namespace {

Result<PackageLayout> readLayout(const std::filesystem::path& package)
{
    // The reader and its open file last only for this call; only the layout is kept.
    Result<std::unique_ptr<PackageReader>> reader = PackageReader::open(package);
    if (!reader)
        return Result<PackageLayout>::failure(reader.error());
    return (*reader)->layout();
}

} // namespace

// m_layout is built from m_packagePath, which relies on m_packagePath being declared before
// m_layout, since members are initialised in declaration order.
FlashSource::FlashSource(std::shared_ptr<PackageStore> store, std::filesystem::path package,
                         std::filesystem::path gpsImage)
    : m_store(std::move(store)), m_packagePath(std::move(package)), m_gpsPath(std::move(gpsImage)),
      m_layout(readLayout(m_packagePath))
{
}

Result<std::shared_ptr<const PackageImage>> FlashSource::package(const std::function<bool()>& cancelled)
{
    return m_store->image(m_packagePath, cancelled);
}

Result<FlashSource::Bytes> FlashSource::gpsImage(const std::function<bool()>& cancelled)
{
    // The lock is held through the whole load, so cells that ask together wait for one read
    // instead of each reading the file.
    std::lock_guard lock(m_mutex);
    if (cancelled())
        return Result<Bytes>::failure("cancelled");
    if (m_gpsPath.empty())
        return Result<Bytes>::failure("no GPS image was chosen");
    // m_gps stays empty after a failure or cancel, so the next caller reads the file again.
    if (!m_gps) {
        Result<std::vector<unsigned char>> loaded = readGpsImage(m_gpsPath, cancelled);
        if (!loaded)
            return Result<Bytes>::failure(loaded.error());
        m_gps = std::make_shared<const std::vector<unsigned char>>(std::move(*loaded));
    }
    return m_gps;
}

} // namespace marlow
