/*
 * Wraps file chores for the windows: building a dialog filter, asking the installed desktop
 * service for a file to open or save, raising or opening a document, deleting a folder, writing
 * text in the ANSI code page and testing text for blankness. Every call that needs a dialog or a
 * window goes through DesktopService::slot(). These calls report failure when no service is
 * installed or when the operator cancels.
 */
#include "config/PublicFunction.h"

#include "config/DesktopService.h"
#include "config/WholeFile.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDirectory.h"
#include "regex/RegexSplit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool CPublicFunction::GetModuleDirectory(QString& directory) const
{
    directory = Platform::programDirectory();
    return true;
}

// Names and extensions are paired by index, and a name without an extension gets an empty one. For
// example, names {"Text"} and extensions {"txt"} give "Text|*.txt||".
QString CPublicFunction::BuildFilter(const QStringList& names, const QStringList& extensions) const
{
    QString filter;
    for (qsizetype i = 0; i < names.size(); ++i)
        filter += names[i] + QStringLiteral("|*.") + extensions.value(i) + u'|';
    return filter + u'|';
}

bool CPublicFunction::BrowseOpenFile(const QStringList& names, const QStringList& extensions, QString& path) const
{
    // Cleared first, so every failure leaves the path empty.
    path.clear();
    DesktopService* desktop = DesktopService::slot().get();
    if (!desktop)
        return false;
    const auto choice = desktop->chooseFile(DesktopService::FileDialogKind::Open, BuildFilter(names, extensions));
    if (!choice)
        return false;
    path = choice->path;
    return true;
}

bool CPublicFunction::BrowseSaveFile(const QStringList& names, const QStringList& extensions, QString& path) const
{
    path.clear();
    DesktopService* desktop = DesktopService::slot().get();
    if (!desktop)
        return false;
    const auto choice = desktop->chooseFile(DesktopService::FileDialogKind::Save, BuildFilter(names, extensions));
    if (!choice)
        return false;
    path = choice->path;
    // A filter without a plain extension ("*.*", or none) has nothing to append.
    const QString extension = extensions.value(choice->filterIndex - 1);
    // The extension is appended only when the path's suffix differs, and the comparison is
    // case-sensitive. For example, "report" saved under filter "txt" becomes "report.txt", while
    // "report.txt" stays as it is.
    if (!extension.isEmpty() && !extension.contains(u'*') && QFileInfo(path).suffix() != extension)
        path += u'.' + extension;
    return true;
}

bool CPublicFunction::OpenOrActivate(const QString& path, const QString& title) const
{
    DesktopService* desktop = DesktopService::slot().get();
    // An open window with the title wins; the file is opened only when no such window is found.
    return desktop && (desktop->bringWindowForward(title) || desktop->openDocument(path));
}

bool CPublicFunction::DeleteDirectory(const QString& directory) const
{
    if (directory.isEmpty())
        return false;
    const QFileInfo info(directory);
    // A symbolic link is removed as a link and never followed into its target.
    if (info.isSymLink())
        return QFile::remove(directory);
    // Refuses anything that is not a directory, and the filesystem root itself.
    if (!info.isDir() || info.canonicalFilePath() == QDir::rootPath())
        return false;
    return QDir(directory).removeRecursively();
}

bool CPublicFunction::WriteTextFile(const QString& path, const QString& text) const
{
    const std::optional<QString> failure = WriteWholeFile(path, Platform::toAnsiCodePage(text));
    if (!failure)
        return true;
    // The failure text from the write is shown to the operator before returning false.
    Platform::messageBox(QStringLiteral("Couldn't create the file: %1\n%2").arg(path, *failure));
    return false;
}

bool CPublicFunction::IsBlankText(const QString& text) const
{
    QString before, match, after;
    // True only when the pattern matches the whole text with a non-empty match, so the text must
    // be one or more whitespace characters.
    return RegexSplit(text, u"^\\s*$", before, match, after) && !match.isEmpty();
}
