/*
 * Builds a test's program directory on disk: the constructor installs the engine library in a
 * temporary folder and points the program at it, the destructor points it away again, and the
 * writers add a package and the user configuration file. Any file that cannot be written ends the
 * run with qFatal.
 */
#include "tests/download/SessionFolder.h"

#include "config/OptionText.h"
#include "config/UserConfig.h"
#include "platform/ProgramDirectory.h"

#include <QDir>
#include <QFile>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write fails just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
}

} // namespace

SessionFolder::SessionFolder(const QString& engineLibrary)
{
    if (!m_dir.isValid() || !QFile::copy(engineLibrary, enginePath()))
        qFatal("cannot install the test engine %s", qPrintable(engineLibrary));
    Platform::setProgramDirectory(path());
}

SessionFolder::~SessionFolder()
{
    Platform::setProgramDirectory(QString());
}

QString SessionFolder::writePackage(const QString& fileName, const QByteArray& model)
{
    // The package is a 64-byte header of four fixed leading bytes, then the model name, zero bytes
    // after it, followed by 1024 filler bytes.
    QByteArray header(64, '\0');
    header.replace(0, 4, QByteArray("VK\x01\x08", 4));
    header.replace(4, model.size(), model);
    const QString packagePath = path() + fileName;
    writeFile(packagePath, header + QByteArray(1024, 'x'));
    return packagePath;
}

void SessionFolder::writeUserConfig(const QString& packagePath, const QString& imagePath)
{
    // QFile does not create directories, so UserConfig is made first; mkpath also succeeds when it
    // already exists.
    QDir(path()).mkpath(QStringLiteral("UserConfig"));
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<CONFIG xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "  <LASTUSER>1</LASTUSER>\n  <LANG>1</LANG>\n"
        "  <VKB_PATH>%1</VKB_PATH>\n  <GPS_PATH>%2</GPS_PATH>\n"
        "</CONFIG>\n").arg(packagePath.toHtmlEscaped(), imagePath.toHtmlEscaped());
    writeFile(path() + QStringLiteral("UserConfig/UserConfig.xml"), xml.toUtf8());
}

void SessionFolder::writeUserConfig(const QString& packagePath, const QString& imagePath, const DownloadOptions& profile)
{
    writeUserConfig(packagePath, imagePath);
    // The option strings are paired with the three tags by index, so BuildOptionStrings must give
    // at least three; an option text that cannot be encoded is written as an empty element.
    const QStringList plain = BuildOptionStrings(profile);
    const QStringList tags = {QStringLiteral("DOWNLOAD_RES"), QStringLiteral("DOWNLOAD_CHECK"), QStringLiteral("DOWNLOAD_SUBAREA")};
    QString setting = QStringLiteral("  <LASTSETTING CFGVERSION=\"V1.0\">\n");
    for (int i = 0; i < tags.size(); ++i)
        setting += QStringLiteral("    <%1>%2</%1>\n").arg(tags[i], EncodeOptionText(plain[i]).value_or(QString()));
    QFile file(path() + QStringLiteral("UserConfig/UserConfig.xml"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read back the fixture's settings file");
    QString xml = QString::fromUtf8(file.readAll());
    file.close();
    // The settings block is spliced in just before the closing tag of the file written above, so
    // both overloads share one layout.
    xml.replace(QStringLiteral("</CONFIG>"), setting + QStringLiteral("  </LASTSETTING>\n</CONFIG>"));
    writeFile(file.fileName(), xml.toUtf8());
}

void SessionFolder::removeUserConfig()
{
    QFile::remove(path() + QStringLiteral("UserConfig/UserConfig.xml"));
}

bool SessionFolder::copyResourceLibrary()
{
    return QFile::copy(QStringLiteral(ZARV_PROGRAM_DIR "libSorrel.so"), path() + QStringLiteral("libSorrel.so"));
}
