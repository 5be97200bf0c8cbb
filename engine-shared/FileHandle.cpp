/*
 * Owns one POSIX descriptor and is move-only: open() retries when interrupted and adds O_CLOEXEC.
 * Reads and writes use pread and pwrite at explicit offsets, so they never touch a shared file
 * position. close() releases the descriptor once, called either by the owner or by the destructor.
 * Failures come back as Result or Status carrying strerror text, not as exceptions.
 */
#include "engine-shared/FileHandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace marlow {

namespace {

std::string systemError()
{
    return std::strerror(errno);
}

} // namespace

Result<FileHandle> FileHandle::open(const std::filesystem::path& path, int flags)
{
    int descriptor = -1;
    // Retried while a signal interrupts the call. O_CLOEXEC keeps the descriptor out of programs
    // started by exec, and 0644, less the umask, applies only when O_CREAT creates the file.
    do
        descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return Result<FileHandle>::failure(systemError());
    return FileHandle(descriptor);
}

Result<FileHandle> FileHandle::openForReading(const std::filesystem::path& path)
{
    return open(path, O_RDONLY);
}

Result<FileHandle> FileHandle::createForWriting(const std::filesystem::path& path)
{
    return open(path, O_RDWR | O_CREAT | O_TRUNC);
}

// The source is left at -1 so its destructor closes nothing.
FileHandle::FileHandle(FileHandle&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    // A self-move changes nothing; otherwise the old descriptor is closed first and its close
    // status is dropped.
    if (this != &other) {
        close();
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

FileHandle::~FileHandle()
{
    close();
}

Result<std::size_t> FileHandle::readAt(std::span<unsigned char> into, uint64_t offset) const
{
    std::size_t done = 0;
    while (done < into.size()) {
        // Each retry resumes at offset + done; for example, a 1 MiB request that first gets 600
        // KiB next asks for the remaining 424 KiB at offset + 600 KiB.
        const ssize_t got = ::pread(m_descriptor, into.data() + done, into.size() - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Result<std::size_t>::failure(systemError());
        // Zero bytes means end of file: the loop stops and returns the count so far, which is how
        // a short count signals the file's end.
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

Status FileHandle::writeAt(std::span<const unsigned char> bytes, uint64_t offset) const
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::pwrite(m_descriptor, bytes.data() + done, bytes.size() - done, off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return Status::failure(systemError());
        // A write that takes nothing would make this loop spin forever, so it is reported as a
        // failure.
        if (put == 0)
            return Status::failure("the system took no bytes");
        done += std::size_t(put);
    }
    return succeeded();
}

Result<FileIdentity> FileHandle::identity() const
{
    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0)
        return Result<FileIdentity>::failure(systemError());
    return FileIdentity::from(status);
}

Status FileHandle::close()
{
    if (m_descriptor < 0)
        return succeeded();
    // Linux releases the descriptor even when close fails, so it is never retried.
    const int result = ::close(std::exchange(m_descriptor, -1));
    // EINTR is counted as success, because retrying would close a descriptor that is already
    // released.
    return result == 0 || errno == EINTR ? succeeded() : Status::failure(systemError());
}

} // namespace marlow
