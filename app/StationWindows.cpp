/*
 * Login comes first: its LoggedIn signal opens the main frame, and its rejection ends the windows.
 * The frame is made once; if it cannot be built, a message is shown and End runs. After that, the
 * frame's destruction on close triggers End, which emits Ended only once however often it is
 * reached.
 */
#include "app/StationWindows.h"

#include "app/LoginWnd.h"
#include "app/MainFrame.h"
#include "platform/MessageBox.h"
#include "widgets/ResourceImage.h"

#include <QIcon>

StationWindows::StationWindows(DownloadController& controller, StationRecorder* recorder)
    : m_controller(controller)
    , m_recorder(recorder)
{
}

// A frame still open when the windows go (a test, a refused start) goes with them,
// without saying Ended: nobody is left to hear it.
StationWindows::~StationWindows()
{
    if (m_frame) {
        disconnect(m_frame, nullptr, this, nullptr);
        delete m_frame;
    }
}

bool StationWindows::CreateLogin()
{
    m_login = std::make_unique<CLoginWnd>();
    connect(m_login.get(), &CLoginWnd::LoggedIn, this, &StationWindows::OpenMainFrame);
    connect(m_login.get(), &QDialog::rejected, this, &StationWindows::End);
    return m_login->Create();
}

void StationWindows::ShowLogin()
{
    m_login->show();
}

bool StationWindows::OpenMainFrame()
{
    // A login while a frame already exists opens nothing.
    if (m_frame)
        return false;
    // Held in a unique pointer until Create succeeds, so a frame that failed is deleted here.
    auto frame = std::make_unique<CMainFrame>(m_controller, m_recorder);
    if (!frame->Create()) {
        Platform::messageBox(QStringLiteral("The main window could not be created."));
        End();
        return false;
    }
    m_frame = frame.release();
    // The frame deletes itself when closed, and its destroyed signal then ends the windows.
    connect(m_frame, &QObject::destroyed, this, &StationWindows::End);
    m_frame->setWindowIcon(QIcon(ResourceImage::Icon(CLoginWnd::kApplicationIcon)));
    m_frame->show();
    m_frame->repaint();
    return true;
}

CLoginWnd* StationWindows::Login() const
{
    return m_login.get();
}

CMainFrame* StationWindows::MainFrame() const
{
    return m_frame;
}

void StationWindows::End()
{
    // The flag keeps a second path to End, such as a failed frame followed by the login's
    // rejection, from emitting Ended again.
    if (m_ended)
        return;
    m_ended = true;
    emit Ended();
}
