#include "download/DownloadSession.h"

#include "config/UserConfig.h"
#include "config/XMLConfig.h"
#include "download/PackageHeader.h"

#include <QFileInfo>

bool DownloadSession::takeRole(int32_t role)
{
    if (role < 1 || role > 4)
        return false;
    m_role = role;
    if (role == 1 || role == 2)
        m_oneShot = false;
    return true;
}

bool DownloadSession::readPackage()
{
    readSessionPaths();
    return !m_packagePath.isEmpty() && ReadPackageModel(m_packagePath, m_modelName);
}

// Empty or missing values keep the previous paths; the accessor's error texts are
// not shown.
void DownloadSession::readSessionPaths()
{
    CXMLConfig config;
    QString error;
    if (config.LoadFile(UserConfigPath(), error)) {
        QString value;
        if (config.GetItemValue(QStringLiteral("VKB_PATH"), value, error) && !value.isEmpty())
            m_packagePath = value;
        value.clear();
        if (config.GetItemValue(QStringLiteral("GPS_PATH"), value, error) && !value.isEmpty())
            m_imagePath = value;
    }
    config.CloseFile();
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
    return QStringLiteral("The file is not a VKB package (its header names no phone model): %1").arg(path);
}
