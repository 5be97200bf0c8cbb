#include "app/ZARVUIApp.h"

#include "app/CommandLineRun.h"
#include "app/MainFrame.h"
#include "common/ProcessGlobals.h"
#include "config/UserConfiguration.h"
#include "platform/MessageBox.h"
#include "records/TestRecordWriter.h"
#include "regex/RegexSplit.h"

#include <QApplication>

#include <cstdio>

namespace {

const char kNoScreenForLogin[] = "ZARV_UI: the login needs an operator and there is no screen to show it on; name a "
                                 "package to run in command-line mode (ZARV_UI --help).\n";

// The package goes in with an empty GPS image, so that the session does not pair
// it with the image named before.
bool StorePackage(const QString& package, QString& error)
{
    UserConfiguration configuration;
    if (!configuration.Load()) {
        error = configuration.LoadError();
        return false;
    }
    const bool stored = configuration.SetPackagePath(package) && configuration.SetImagePath(QString())
        && configuration.Save();
    error = configuration.LastError();
    return stored;
}

} // namespace

CZARVUIApp::CZARVUIApp(const QString& commandLine, Screen screen)
    : m_commandLine(commandLine)
    , m_screen(screen)
    , m_station(m_core.controller())
    , m_windows(m_core.controller(), &m_station.Recorder())
{
}

CZARVUIApp::~CZARVUIApp() = default;

// The platform's own start-up (controls, component runtime, rich text) is Qt's:
// it is done when the QApplication exists, and it cannot fail in a way a window
// could report.
bool CZARVUIApp::InitInstance()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("ZARV_UI"));
    QApplication::setQuitOnLastWindowClosed(false);

    if (!TakeInstanceMarker())
        return false;
    // Only the copy that holds the marker may clear what an ended one left.
    TestRecordWriter::RemoveLeftovers(std::chrono::hours(24));

    QObject::connect(&m_windows, &StationWindows::Ended, qApp,
                     [] { QCoreApplication::exit(CommandLineRun::ProcessExitStatus()); });
    if (!m_windows.CreateLogin())
        return false;
    if (DetectCommandLine() == 1)
        return m_windows.OpenMainFrame();
    if (m_screen == Screen::Absent) {
        std::fputs(kNoScreenForLogin, stderr);
        return false;
    }
    m_windows.ShowLogin();
    return true;
}

// Another copy holding the marker is the common case and keeps its old words; a
// marker that cannot be taken at all refuses the start too, or two copies could
// drive the same phones.
bool CZARVUIApp::TakeInstanceMarker()
{
    m_instanceLock.emplace(kInstanceMarker);
    if (m_instanceLock->isFirstInstance())
        return true;
    const QString failure = m_instanceLock->failure();
    Platform::messageBox(failure.isEmpty() ? kAlreadyRunning : failure);
    m_instanceLock.reset();
    return false;
}

void CZARVUIApp::EndOnSignal()
{
    if (CMainFrame* frame = m_windows.MainFrame())
        frame->StopAndClose();
    else
        QCoreApplication::exit(CommandLineRun::NoFinishedCell);
}

QString CZARVUIApp::CommandLinePackage() const
{
    QString text = m_commandLine;
    QString before;
    QString match;
    QString after;
    if (RegexSplit(text, kProgramPattern, before, match, after))
        text = after;
    QString package;
    RegexSplit(text, kPackagePattern, before, package, after);
    return package;
}

int CZARVUIApp::DetectCommandLine()
{
    const QString package = CommandLinePackage();
    if (package.isEmpty())
        return 0;
    // A package that did not reach the file would leave the session on the package
    // named there before: the run is refused and the mode stays off.
    QString error;
    if (!StorePackage(package, error)) {
        std::fprintf(stderr, "ZARV_UI: the package could not be stored in UserConfig.xml: %s\n", qPrintable(error.simplified()));
        return 0;
    }
    m_commandLineMode.emplace(CommandLineModeSlot(), true);
    return 1;
}
