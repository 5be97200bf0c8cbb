/*
 * Verifies a package by opening it with PackageReader and streaming every file entry against its
 * checksum, then reads the GPS image if a path was given. Progress goes to the Step callback as
 * kind 0 when a step begins and kind 1 after each part. The first failure ends verification, and
 * its reason is returned. The model and file identity are returned only when every check passed.
 * Cancellation is polled through the stored callback during the entry checks and the GPS read.
 */
#include "engine-shared/PackageVerifier.h"

#include "engine-shared/FileBytes.h"
#include "engine-shared/PackageReader.h"

namespace marlow {

PackageVerifier::PackageVerifier(Step step, std::function<bool()> cancelled)
    : m_step(std::move(step)), m_cancelled(std::move(cancelled))
{
}

Result<PackageVerifier::Passed> PackageVerifier::verify(const std::filesystem::path& package,
                                                        const std::filesystem::path& gpsImage) const
{
    Passed passed;
    // Contents come first, so the GPS image is not read when the package itself fails.
    if (Status contents = verifyContents(package, passed); !contents)
        return Result<Passed>::failure(contents.error());
    if (Status gps = verifyGpsImage(gpsImage); !gps)
        return Result<Passed>::failure(gps.error());
    return passed;
}

Status PackageVerifier::verifyContents(const std::filesystem::path& package, Passed& passed) const
{
    m_step(0, "Verifying package " + package.string() + "...");
    Result<std::unique_ptr<PackageReader>> reader = PackageReader::open(package);
    if (!reader)
        return Status::failure(reader.error());
    const PackageLayout& layout = (*reader)->layout();
    m_step(0, "Header version " + format::headerFormName(layout.form) + ", model " + layout.model + ", package version "
                  + layout.version + ", " + std::to_string(layout.entries.size()) + " files");
    for (std::size_t i = 0; i < layout.entries.size(); ++i) {
        const PackageEntry& entry = layout.entries[i];
        // A cancelled check comes back as a failure and ends the loop just as a bad checksum
        // would.
        if (Status checked = (*reader)->checkEntry(i, m_cancelled); !checked)
            return checked;
        m_step(1, "Checked " + entry.name + " (" + std::to_string(i + 1) + "/" + std::to_string(layout.entries.size())
                      + ", " + std::to_string(entry.size) + " bytes)");
    }
    // The identity comes from the reader, so it describes the file state that was actually read,
    // not a later look at the path.
    passed = {layout.model, (*reader)->identity()};
    return succeeded();
}

Status PackageVerifier::verifyGpsImage(const std::filesystem::path& gpsImage) const
{
    // No GPS image counts as passing.
    if (gpsImage.empty())
        return succeeded();
    m_step(0, "Verifying GPS image " + gpsImage.string() + "...");
    const Result<std::vector<unsigned char>> bytes = readGpsImage(gpsImage, m_cancelled);
    if (!bytes)
        return Status::failure(bytes.error());
    // Only whether the image could be read decides the result here; its bytes are used just for
    // the count in the report.
    m_step(1, "Checked GPS image (" + std::to_string(bytes->size()) + " bytes)");
    return succeeded();
}

} // namespace marlow
