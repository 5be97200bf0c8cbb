/*
 * Builds a lock file's path from a name and opens that file for flock-based locking.
 */
#include "platform/LockFile.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

QString lockFolder()
{
    // XDG_RUNTIME_DIR is used only when it is set and the directory exists; otherwise /tmp.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QDir(runtime).exists() ? runtime : QStringLiteral("/tmp");
}

// A name may hold any character; the file name keeps only the safe ones.
QString fileNameFor(const QString& name)
{
    QString safe;
    // Every character other than an ASCII letter, digit, '.', '_' or '-' becomes '_', so "a b" and
    // "a_b" share one lock file.
    for (QChar c : name)
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'_' || c == u'-' ? c : u'_';
    return QStringLiteral("zarv-") + safe + QStringLiteral(".lock");
}

} // namespace

QString lockFilePath(const QString& name)
{
    return lockFolder() + u'/' + fileNameFor(name);
}

int openLockFile(const QString& name)
{
    const QByteArray path = QFile::encodeName(lockFilePath(name));
    // O_CLOEXEC keeps child processes from inheriting the descriptor, and with it the lock; the
    // 0666 mode is still narrowed by the umask.
    return ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

} // namespace Platform
