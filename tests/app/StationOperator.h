#pragma once
#include <QStringList>

#include <functional>
#include <memory>

class CConfigDlg;
class CLoginWnd;
class CMainFrame;
class DownloadController;
class StationWindows;

// The operator at the real login and configuration dialog, with the windows lent
// the test's controller. The windows it opened go with it; the engine is the
// test's to release.
class StationOperator {
public:
    explicit StationOperator(DownloadController& controller);
    ~StationOperator();
    StationOperator(const StationOperator&) = delete;
    StationOperator& operator=(const StationOperator&) = delete;

    // Makes the application's windows and shows the login.
    CLoginWnd& showLogin();
    // With the password of the role the login offers.
    CMainFrame& logIn();
    CLoginWnd* login() const;
    CMainFrame* frame() const;
    // Runs Config; the work is done on the open dialog, and the dialog is closed by
    // the controller or, failing that, after the time limit. Gives what the
    // dialog's log showed when it closed.
    QStringList runConfig(const std::function<void(CConfigDlg&)>& work, int limitSeconds);

    // Types the package's path into the dialog and presses Apply, which verifies it.
    static void applyPackage(CConfigDlg& dialog, const QString& package);
    static QStringList logTexts(CConfigDlg& dialog);

private:
    DownloadController& m_controller;
    std::unique_ptr<StationWindows> m_windows;
};
