/*
 * Implements WriteWholeFile with POSIX calls. The bytes go to a uniquely named temporary file
 * beside the target, which takes the target's current permissions, is flushed with fsync and
 * closed, and is then renamed over the target, after which the folder is synced. The errno of the
 * first failing step becomes the returned reason, and once the temporary file exists any failure
 * removes it.
 */
#include "config/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int error)
{
    return qt_error_string(error);
}

// Short, so that a final name close to the file system's limit still has one.
QByteArray TemporaryPath(const QFileInfo& target)
{
    // The process id and a counter shared by every call keep names apart across processes and
    // across threads of one process; O_EXCL in the open makes a clash fail instead of sharing a
    // file.
    static std::atomic<unsigned> counter{0};
    return QFile::encodeName(QStringLiteral("%1/.partial-%2-%3")
                                 .arg(target.absolutePath())
                                 .arg(::getpid())
                                 .arg(counter.fetch_add(1)));
}

bool WriteAll(int fd, QByteArrayView bytes)
{
    const char* next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        // A write interrupted by a signal is retried with the same remaining bytes.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that moved no bytes sets no errno, so ENOSPC is put there for the caller's
            // reason.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

// A settings file replaced in place keeps the permissions it was given.
void KeepPermissions(int fd, const QByteArray& finalPath)
{
    struct stat existing {};
    // When no file exists yet, the temporary keeps the mode given to open, 0666 less the umask; a
    // failing fchmod is ignored.
    if (::stat(finalPath.constData(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
}

// The error number of the step that failed, or nothing.
std::optional<int> FillAndClose(int fd, const QByteArray& finalPath, QByteArrayView bytes)
{
    KeepPermissions(fd, finalPath);
    std::optional<int> failure;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        failure = errno;
    // close still runs after a failed write so the descriptor is released, but its error is kept
    // only when no earlier step failed.
    if (::close(fd) != 0 && !failure)
        failure = errno;
    return failure;
}

// The rename is on disk only once the folder itself is.
void SyncFolder(const QFileInfo& target)
{
    // Failing to open or sync the folder is ignored, since the file already has its final name by
    // then.
    const int folder = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

} // namespace

std::optional<QString> WriteWholeFile(const QString& path, QByteArrayView bytes)
{
    const QFileInfo target(path);
    const QByteArray finalPath = QFile::encodeName(target.absoluteFilePath());
    const QByteArray temporary = TemporaryPath(target);
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return SystemReason(errno);
    std::optional<int> failure = FillAndClose(fd, finalPath, bytes);
    if (!failure && ::rename(temporary.constData(), finalPath.constData()) != 0)
        failure = errno;
    if (failure) {
        ::unlink(temporary.constData());
        return SystemReason(*failure);
    }
    SyncFolder(target);
    return std::nullopt;
}
