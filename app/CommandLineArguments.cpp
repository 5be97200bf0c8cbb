/*
 * Sorts the arguments that follow the program path into a session, help, version or refusal as the
 * object is made, and keeps the reason for a refusal together with the usage line. Only a single
 * argument is examined. Options are matched by their exact text, and any other argument that
 * starts with a dash is refused. Anything else is taken as a package path, which PackageProblem
 * checks on disk and by its header. The help text is the usage line followed by a fixed
 * description of the modes, exit statuses and environment.
 */
#include "app/CommandLineArguments.h"

#include "download/PackageHeader.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kHelp = QStringLiteral(
    "\n"
    "Without an argument ZARV_UI shows the login, which needs a screen. Naming a\n"
    "package runs command-line mode: the package is stored in\n"
    "UserConfig/UserConfig.xml (with an empty GPS_PATH), one download starts at once\n"
    "with the saved profile, every general message also goes to standard output as\n"
    "HH:MM:SS<TAB>level<TAB>text (0 information, 1 success, 2 error), and the program\n"
    "closes when the run has ended. Without a screen the program never waits for a\n"
    "person: where it would need an answer it says why on standard error and ends.\n"
    "\n"
    "Exit status:\n"
    "  0  every phone that started passed\n"
    "  1  a phone failed or was cut off\n"
    "  2  no phone finished, or the start was refused (bad argument, another copy\n"
    "     running, UserConfig.xml unusable, no saved profile, no screen for the login)\n"
    "  3  every finished phone passed, but a test record or screen dump could not be\n"
    "     written\n"
    "\n"
    "Environment:\n"
    "  DISPLAY, WAYLAND_DISPLAY    the screen; with neither the program runs offscreen\n"
    "  QT_QPA_PLATFORM             Qt's platform; offscreen and minimal have no screen\n"
    "  XDG_RUNTIME_DIR             the folder of the single-instance marker and the\n"
    "                              named locks (else /tmp)\n"
    "  ZARV_DRIVE_E, ZARV_DRIVE_D  the folders standing in for the record drives E: and\n"
    "                              D: (else /mnt/e and /mnt/d)\n"
    "  MARLOW_BAY                  the engine stand-in's bay of phones\n");

bool IsOption(const QString& argument)
{
    return argument.startsWith(u'-');
}

} // namespace

CommandLineArguments::CommandLineArguments(const QStringList& arguments)
{
    // With no argument the request stays at its default, Session.
    if (arguments.isEmpty())
        return;
    const QString& argument = arguments.first();
    // More than one argument is refused before the first is looked at, so two valid packages are
    // refused as well.
    if (arguments.size() > 1) {
        Refuse(QStringLiteral("more than one argument was given; name one package."));
    } else if (argument == u"--help" || argument == u"-h") {
        m_request = Request::Help;
    } else if (argument == u"--version") {
        m_request = Request::Version;
    } else if (IsOption(argument)) {
        Refuse(QStringLiteral("unknown option %1.").arg(argument));
    } else if (const QString problem = PackageProblem(argument); !problem.isEmpty()) {
        Refuse(problem);
    }
}

void CommandLineArguments::Refuse(const QString& reason)
{
    m_request = Request::Refused;
    m_refusal = reason + u'\n' + UsageLine();
}

// In the order an operator mends them: the name first, then the file behind it.
QString CommandLineArguments::PackageProblem(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("the package argument is empty.");
    const QFileInfo file(path);
    if (file.isRelative())
        return QStringLiteral("the package path %1 is not absolute.").arg(path);
    if (!file.exists())
        return QStringLiteral("the package %1 does not exist.").arg(path);
    if (!file.isFile())
        return QStringLiteral("the package %1 is not a regular file.").arg(path);
    // The file is opened only after the path checks, and the suffix is checked after opening, so
    // an unreadable file is reported as unreadable even when it is wrongly named.
    QFile package(path);
    if (!package.open(QIODevice::ReadOnly))
        return QStringLiteral("the package %1 cannot be read: %2.").arg(path, package.errorString());
    if (file.suffix().compare(QLatin1String("vkb"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("the package %1 is not named .vkb.").arg(path);
    // Reads at most kPackageHeaderSize bytes from the start; a shorter file passes its whole
    // content to PackageModelFromHeader.
    if (!PackageModelFromHeader(package.read(kPackageHeaderSize)))
        return QStringLiteral("%1 is not a VKB package: its header names no phone model.").arg(path);
    return QString();
}

QString CommandLineArguments::UsageLine()
{
    return QStringLiteral("Usage: ZARV_UI [/absolute/path/package.vkb | --help | --version]");
}

QString CommandLineArguments::HelpText()
{
    return UsageLine() + u'\n' + kHelp;
}
