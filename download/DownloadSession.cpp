/*
 * Holds the session's role, package and image paths, and model name. takeRole accepts only roles
 * whose entry operates the station. readPackage takes paths from the configuration and reads the
 * model from the package header, and packageRefusal explains a failed read afterwards.
 */
#include "download/DownloadSession.h"

#include "config/UserConfiguration.h"
#include "download/PackageHeader.h"

#include <QFileInfo>

bool DownloadSession::takeRole(std::optional<Role> role)
{
    const RoleEntry& entry = RoleEntryFor(role);
    if (!entry.operatesStation)
        return false;
    m_role = entry.role;
    // takeRole can only clear the one-shot flag, not set it.
    if (entry.endsOneShot)
        m_oneShot = false;
    return true;
}

bool DownloadSession::readPackage(const UserConfiguration& configuration)
{
    readSessionPaths(configuration);
    return !m_packagePath.isEmpty() && ReadPackageModel(m_packagePath, m_modelName);
}

void DownloadSession::readSessionPaths(const UserConfiguration& configuration)
{
    const auto keepUnlessGiven = [](QString& path, const std::optional<QString>& given) {
        // A missing or empty configured path keeps the one already held.
        if (given && !given->isEmpty())
            path = *given;
    };
    keepUnlessGiven(m_packagePath, configuration.PackagePath());
    keepUnlessGiven(m_imagePath, configuration.ImagePath());
}

QString DownloadSession::packageRefusal() const
{
    const QString& path = m_packagePath;
    if (path.isEmpty())
        return QStringLiteral("No VKB file has been chosen.");
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("The VKB file does not exist: %1").arg(path);
    if (!file.isFile() || !file.isReadable())
        return QStringLiteral("The VKB file cannot be read: %1").arg(path);
    // Reached only when the file exists and is readable, so the header read is what failed.
    return QStringLiteral("The file is not a VKB package (its header names no phone model): %1").arg(path);
}
