/*
 * Drives the station's real login and main frame as an operator would, for in-process tests.
 * showLogin builds the StationWindows around the borrowed controller, and logIn fills the password
 * field and clicks the button. runConfig opens Config and works the modal dialog from a timer. The
 * windows live in m_windows, which each showLogin replaces; login() and frame() give null before
 * the first call.
 */
#include "tests/app/StationOperator.h"

#include "app/LoginWnd.h"
#include "app/MainFrame.h"
#include "app/StationWindows.h"
#include "views/config/ConfigDlg.h"
#include "widgets/ListCtrlEx.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

StationOperator::StationOperator(DownloadController& controller)
    : m_controller(controller)
{
}

StationOperator::~StationOperator() = default;

CLoginWnd& StationOperator::showLogin()
{
    // Assigning a new StationWindows destroys any windows from an earlier showLogin.
    m_windows = std::make_unique<StationWindows>(m_controller);
    if (!m_windows->CreateLogin())
        qFatal("the login could not be created");
    m_windows->ShowLogin();
    CLoginWnd& login = *m_windows->Login();
    if (!QTest::qWaitForWindowExposed(&login))
        qFatal("the login did not show");
    return login;
}

CMainFrame& StationOperator::logIn()
{
    CLoginWnd& login = showLogin();
    // The field and the button are found by their object names, id1002 and id1.
    QTest::keyClicks(login.findChild<QLineEdit*>(QStringLiteral("id1002")), QStringLiteral("6180"));
    QTest::mouseClick(login.findChild<QPushButton*>(QStringLiteral("id1")), Qt::LeftButton);
    // A wrong password or a failed main frame both end the test binary here.
    if (!m_windows->MainFrame())
        qFatal("the login did not open the main frame");
    return *m_windows->MainFrame();
}

CLoginWnd* StationOperator::login() const
{
    return m_windows ? m_windows->Login() : nullptr;
}

CMainFrame* StationOperator::frame() const
{
    return m_windows ? m_windows->MainFrame() : nullptr;
}

QStringList StationOperator::runConfig(const std::function<void(CConfigDlg&)>& work, int limitSeconds)
{
    CMainFrame& frame = *m_windows->MainFrame();
    QStringList seen;
    // The zero-delay timer fires only once an event loop runs, which is after OnCommand below has
    // opened the modal dialog. That is why it looks the dialog up as the active modal widget. seen
    // is captured by reference; it stays valid only while runConfig has not yet returned.
    QTimer::singleShot(0, &frame, [&seen, work, limitSeconds] {
        auto* dialog = qobject_cast<CConfigDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The time limit is the fallback: it snapshots the log first, then closes the dialog
        // itself.
        QTimer::singleShot(limitSeconds * 1000, dialog, [&seen, dialog] {
            seen = logTexts(*dialog);
            dialog->CloseConfig();
        });
        // This snapshot runs on every close, by the controller or by the time limit, so seen holds
        // the log as it stood when the dialog finished.
        QObject::connect(dialog, &QDialog::finished, dialog, [&seen, dialog] { seen = logTexts(*dialog); });
        work(*dialog);
    });
    frame.OnCommand(CMainFrame::ID_CONFIG);
    return seen;
}

void StationOperator::applyPackage(CConfigDlg& dialog, const QString& package)
{
    dialog.findChild<QLineEdit*>(QStringLiteral("id1020"))->setText(package);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("id1026")), Qt::LeftButton);
}

QStringList StationOperator::logTexts(CConfigDlg& dialog)
{
    // Without a log control the list comes back empty.
    auto* log = dialog.findChild<ListCtrlEx::CListCtrlEx*>(QStringLiteral("id1024"));
    QStringList texts;
    for (int row = 0; log && row < log->rowCount(); ++row)
        texts << log->GetItemText(row, 0);
    return texts;
}
