#pragma once
#include <QObject>
#include <QPointer>

#include <memory>

class CLoginWnd;
class CMainFrame;
class DownloadController;
class StationRecorder;

// The application's windows and who ends the program: the login until an operator
// has logged in, then the main frame. The login hands over by its signal and
// stays, hidden, until these windows go; the frame deletes itself when it closes.
// Ended is emitted once, when the login is cancelled or the frame has gone. The
// frame is lent the controller and the recorder, which must outlive these windows.
class StationWindows : public QObject {
    Q_OBJECT

public:
    explicit StationWindows(DownloadController& controller, StationRecorder* recorder = nullptr);
    ~StationWindows() override;

    // Makes the login; false when it cannot be (the operator has been told).
    bool CreateLogin();
    void ShowLogin();
    // Creates and shows the main frame unless it exists; true when it was created.
    bool OpenMainFrame();

    CLoginWnd* Login() const;
    CMainFrame* MainFrame() const;

signals:
    void Ended();

private:
    void End();

    DownloadController& m_controller;
    StationRecorder* m_recorder;
    std::unique_ptr<CLoginWnd> m_login;
    QPointer<CMainFrame> m_frame;
    bool m_ended = false;
};
