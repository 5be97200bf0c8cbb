/*
 * Copies a file to a target path, making the target's folder first; a failed copy ends the run
 * through qFatal, and a successful one gets the source's permissions.
 */
#include "tests/support/CopyInto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void CopyInto(const QString& source, const QString& target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite, so an existing target file also ends the run.
    if (!QFile::copy(source, target))
        qFatal("cannot copy %s to %s", qPrintable(source), qPrintable(target));
    QFile::setPermissions(target, QFile::permissions(source));
}
