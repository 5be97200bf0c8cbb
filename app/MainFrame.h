#pragma once
#include "app/BusyBoxRule.h"
#include "app/ClientArea.h"
#include "app/RecentPackageBand.h"
#include "common/DownloadOptions.h"
#include "download/relays/IMainFrame.h"
#include "download/relays/IMainFrameCommands.h"
#include "widgets/CustomFont.h"

#include <QMainWindow>

#include <memory>

class CBusyDlg;
class CCustomComboBox;
class CCustomToolBar;
class CFlatSplitterWnd;
class CTopWnd;
class CZARVPromptWnd;
class CommandLineRun;
class DownloadController;
class QAction;
class QLabel;
class SettledClose;
class StationRecorder;

// The program's main window after login: the toolbar with Config, Start, Stop and
// Help, the "Last Used:" list, the menu and the status bar. It hands Start and Stop
// to the download controller it is lent, keeps its commands' enable state as the
// controller says, and releases the engine when it closes. The recorder it is
// lent, if any, keeps each finished phone. It deletes itself when closed.
class CMainFrame : public QMainWindow, public IMainFrame, public IMainFrameCommands {
    Q_OBJECT

public:
    enum CommandId {
        ID_CONFIG = 510,
        ID_START = 511,
        ID_STOP = 512,
        ID_HELP = 513,
        ID_APP_EXIT = 32771,
        ID_VIEW_TOOLBAR = 59392,
        ID_VIEW_STATUS_BAR = 59393,
        ID_VIEW_HIGH_CONTRAST = 32772,
        ID_APP_ABOUT = 57664,
    };
    static constexpr int kMenuId = 128;
    static constexpr int kStatusPaneId = 30000;
    // Toolbar pictures.
    static constexpr int kConfigImage = 326;
    static constexpr int kStartImage = 325;
    static constexpr int kStartDownloadingImage = 327;
    static constexpr int kStopImage = 328;
    static constexpr int kHelpImage = 329;

    explicit CMainFrame(DownloadController& controller, StationRecorder* recorder = nullptr);
    ~CMainFrame() override;

    // Builds the window; false when a pane of the client area cannot be made, and
    // the frame must then be thrown away. In command-line mode it also starts the
    // download and shows itself minimised.
    bool Create();

    // Runs the command as the toolbar, the menu or the keyboard would; a disabled
    // command does nothing.
    void OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    // Reads the saved profile and turns it into the nine options for the current
    // role; false (after its message, if any) when Start must do nothing.
    bool LoadOptions();
    const DownloadOptions& Options() const { return m_options; }
    bool IsStarted() const { return m_started; }
    // The busy box while it covers the frame, else nullptr.
    CBusyDlg* BusyBox() const { return m_busyBox->Box(); }

    CCustomToolBar* ToolBar() const { return m_toolBar; }
    CCustomComboBox* RecentList() const { return m_recentBand->RecentList(); }
    // The two rows of the client area: the cell views above the prompt window.
    CFlatSplitterWnd* ClientSplitter() const { return m_clientArea->Splitter(); }
    CTopWnd* TopPane() const { return m_clientArea->TopPane(); }
    CZARVPromptWnd* PromptWnd() const { return m_clientArea->PromptWnd(); }

    WindowPanes panes() override;

    // IMainFrameCommands
    void SetCommandsEnabled(bool enabled) override;
    void SetFrameCommands(bool enabled) override;
    void SetStopEnabled(bool enabled) override;
    void PressStop() override;
    void AddRecentPackage(const QString& text, int kind) override;

    // A termination signal: Stop, then close once the stopped phones have been
    // reported, whatever the commands allow.
    void StopAndClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void ToggleHighContrast();
    void CreateMenu();
    void CreateToolBar();
    void CreateRecentList();
    void AssignShortcuts();
    void OrderTabStops();
    void CreateStatusBar();
    void AddMenuCommand(QMenu* menu, int id);
    QAction* MenuCommand(int id) const;
    void LimitAndCentre();
    void SetCloseBoxEnabled(bool enabled);
    void ApplyCommandStates();

    void OnConfig();
    void OnStart();
    void OnStop();
    void OnHelp();
    void OnAbout();

    DownloadController& m_controller;
    StationRecorder* m_recorder;
    CCustomToolBar* m_toolBar = nullptr;
    ClientArea* m_clientArea = nullptr;
    RecentPackageBand* m_recentBand = nullptr;
    QLabel* m_statusPane = nullptr;
    QAction* m_exitAction = nullptr;
    QAction* m_highContrastAction = nullptr;
    CCustomFont m_toolBarFont;
    std::unique_ptr<CommandLineRun> m_commandLineRun;
    SettledClose* m_settledClose = nullptr;
    bool m_endingOnSignal = false;
    std::unique_ptr<BusyBoxRule> m_busyBox;

    bool m_configEnabled = true;
    bool m_exitEnabled = true;
    bool m_stopEnabled = true;
    bool m_started = false;
    DownloadOptions m_options;
};
