/*
 * Takes the single-instance marker by opening its lock file and trying a non-blocking exclusive
 * flock on it. Failure text is recorded only for real errors, not when another process already
 * holds the lock.
 */
#include "platform/SingleInstanceLock.h"

#include "platform/LockFile.h"

#include <cerrno>
#include <cstring>

#include <sys/file.h>
#include <unistd.h>

namespace {

QString FailureText(const QString& name, int error)
{
    return QStringLiteral("the single-instance marker %1 cannot be taken: %2")
        .arg(Platform::lockFilePath(name), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString& name)
    : m_fd(Platform::openLockFile(name))
{
    if (m_fd < 0) {
        m_failure = FailureText(name, errno);
        return;
    }
    m_held = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    // EWOULDBLOCK means another process holds the lock, which is not a failure; any other error is
    // recorded with its reason.
    if (!m_held && errno != EWOULDBLOCK)
        m_failure = FailureText(name, errno);
}

// Closing the descriptor also releases the flock.
SingleInstanceLock::~SingleInstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
