#pragma once
#include "download/relays/ICellGrid.h"
#include "download/relays/ICellPages.h"
#include "download/relays/ICommonSettingsPage.h"
#include "download/relays/IConfigDialog.h"
#include "download/relays/IMainFrameCommands.h"
#include "download/relays/IProgressWindow.h"
#include "download/relays/IPromptList.h"
#include "download/relays/ISettingsView.h"
#include "tests/support/PaneFrame.h"

#include <QStringList>

#include <thread>

class DownloadController;

// Every window the controller talks to, in one object that writes each call into
// one journal ("ShowCellStatus(2, 1)"), so a test sees what reached the windows
// and in which order. Cell lines carry their colour type. A call that arrives on
// another thread than the one that made the object is counted, not journalled.
class RecordingWindows : public PaneFrame,
                         public IMainFrameCommands,
                         public IPromptList,
                         public ICellPages,
                         public ICellGrid,
                         public IProgressWindow,
                         public ISettingsView,
                         public ICommonSettingsPage,
                         public IConfigDialog {
public:
    // CountOnly keeps no journal, so a benchmark's figures are the controller's own.
    enum class Mode { Journal, CountOnly };

    // Stop runs the controller's OnStopPressed, as the real Stop command does;
    // without one it is only journalled.
    explicit RecordingWindows(DownloadController* controller, Mode mode = Mode::Journal);

    QStringList journal;
    // Calls on the thread that made the object, journalled or not.
    long long callCount = 0;
    int callsFromOtherThreads = 0;

    // Journal entries whose call has this name, e.g. "AddMessage".
    QStringList calls(const QString& name) const;
    // The text of every AddMessage, in order.
    QStringList messages() const;
    // The text of every line sent to the cell with this colour type (any type for -1).
    QStringList cellLines(int cell, int colourType = -1) const;

    void SetCommandsEnabled(bool enabled) override;
    void SetFrameCommands(bool enabled) override;
    void SetStopEnabled(bool enabled) override;
    void PressStop() override;
    void AddRecentPackage(const QString& text, int kind) override;
    void DownloadModeLeft() override;
    void AddMessage(const QString& text, MessageLevel level) override;
    void AppendCellMessage(int cell, const QString& text, RgbColour colour) override;
    void ShowPage(int cell) override;
    void ClearCellPage(int cell) override;
    bool WriteRecords(int cell, const QString& modelName, CellResult result) override;
    void ShowCellStatus(int cell, CellStatus status) override;
    void ShowCellState(int cell, CellStatus state) override;
    void ShowCellProgress(int cell, int percent, CellStatus state, ProgressForce force) override;
    void SelectPage(int index) override;
    bool SetRowValue(int row, const QString& text) override;
    void EnableConfigOk(bool enabled) override;
    void SetConfigEnabled(bool enabled) override;
    void ConfigMessage(const QString& text, MessageLevel level) override;
    void CloseConfig() override;

private:
    template <typename... Arguments>
    void note(const char* name, const Arguments&... arguments);

    DownloadController* m_controller;
    std::thread::id m_thread;
    Mode m_mode;
};
