#include "app/ZARVUIApp.h"

#include "app/CommandLineRun.h"
#include "app/LoginWnd.h"
#include "app/MainFrame.h"
#include "common/ProcessGlobals.h"
#include "config/PublicFunction.h"
#include "config/XMLConfig.h"
#include "platform/MessageBox.h"
#include "records/TestRecordWriter.h"
#include "regex/RegexSplit.h"

#include <QApplication>

#include <cstdio>

CZARVUIApp::CZARVUIApp(const QString& commandLine)
    : m_commandLine(commandLine)
{
}

CZARVUIApp::~CZARVUIApp()
{
    delete m_login;
}

// The platform's own start-up (controls, component runtime, rich text) is Qt's:
// it is done when the QApplication exists, and it cannot fail in a way a window
// could report.
bool CZARVUIApp::InitInstance()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("ZARV_UI"));
    QApplication::setQuitOnLastWindowClosed(false);

    m_instanceLock.emplace(kInstanceMarker);
    if (!m_instanceLock->isFirstInstance()) {
        Platform::messageBox(kAlreadyRunning);
        m_instanceLock.reset();
        return false;
    }
    // Only the copy that holds the marker may clear what an ended one left.
    TestRecordWriter::RemoveLeftovers(std::chrono::hours(24));

    m_login = new CLoginWnd;
    QObject::connect(m_login, &QObject::destroyed, qApp, [] { QCoreApplication::exit(CommandLineRun::ProcessExitStatus()); });
    if (!m_login->Create()) {
        delete m_login;
        return false;
    }
    if (DetectCommandLine() == 1)
        m_login->OpenMainWindow();
    else
        m_login->show();
    return true;
}

CLoginWnd* CZARVUIApp::LoginWindow() const
{
    return m_login;
}

void CZARVUIApp::EndOnSignal()
{
    if (CMainFrame* frame = m_login ? m_login->MainFrame() : nullptr)
        frame->StopAndClose();
    else
        QCoreApplication::exit(CommandLineRun::NoFinishedCell);
}

int CZARVUIApp::DetectCommandLine()
{
    QString text = m_commandLine;
    QString before;
    QString match;
    QString after;
    if (RegexSplit(text, kProgramPattern, before, match, after))
        text = after;
    QString package;
    if (!RegexSplit(text, kPackagePattern, before, package, after) || package.isEmpty())
        return 0;
    m_commandLineMode.emplace(CommandLineModeSlot(), true);

    CPublicFunction utilities;
    QString directory;
    utilities.GetModuleDirectory(directory);
    CXMLConfig config;
    QString error;
    if (!config.LoadFile(directory + QStringLiteral("UserConfig/UserConfig.xml"), error))
        return 0;
    const bool stored = config.SetItemValue(QStringLiteral("VKB_PATH"), package, error)
        && config.SetItemValue(QStringLiteral("GPS_PATH"), QString(), error) && config.SaveFile();
    config.CloseFile();
    // A package that did not reach the file would leave the session on the package
    // named there before: not prepared.
    if (!stored) {
        std::fprintf(stderr, "ZARV_UI: the package could not be stored in UserConfig.xml: %s\n", qPrintable(error));
        return 0;
    }
    return 1;
}
