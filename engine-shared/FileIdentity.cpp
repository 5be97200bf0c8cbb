/*
 * Builds a FileIdentity from stat data, with both times as nanoseconds since the epoch; of()
 * returns nothing when the path cannot be stat'ed.
 */
#include "engine-shared/FileIdentity.h"

#include <sys/stat.h>

namespace marlow {

namespace {

int64_t nanoseconds(const struct timespec& time)
{
    // For example, tv_sec 2 with tv_nsec 5 gives 2000000005.
    return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

FileIdentity FileIdentity::from(const struct stat& status)
{
    return {uint64_t(status.st_dev), uint64_t(status.st_ino), uint64_t(status.st_size), nanoseconds(status.st_mtim),
            nanoseconds(status.st_ctim)};
}

std::optional<FileIdentity> FileIdentity::of(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return from(status);
}

} // namespace marlow
