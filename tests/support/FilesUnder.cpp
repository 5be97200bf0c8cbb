/*
 * Walks the folder and its subfolders, hidden and system files included, collects each file's path
 * relative to the folder, and sorts the list.
 */
#include "tests/support/FilesUnder.h"

#include <QDirIterator>

QStringList FilesUnder(const QString& folder)
{
    const QDir root(folder);
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    files.sort();
    return files;
}
