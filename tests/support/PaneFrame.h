#pragma once
#include "download/relays/IMainFrame.h"
#include "download/relays/WindowPanes.h"

// A main frame that hands the controller the panes it is given and nullptr for
// the rest, as a frame whose other panes do not exist: a benchmark gives it the
// one real window it measures, a fake gives it itself.
class PaneFrame : public IMainFrame {
public:
    explicit PaneFrame(const WindowPanes& panes)
        : m_panes(panes)
    {
    }

    IMainFrameCommands* commands() override { return m_panes.commands; }
    IPromptList* promptList() override { return m_panes.promptList; }
    ICellPages* cellPages() override { return m_panes.cellPages; }
    ICellGrid* cellGrid() override { return m_panes.cellGrid; }
    IProgressWindow* progressWindow() override { return m_panes.progressWindow; }
    ISettingsView* settingsView() override { return m_panes.settingsView; }
    ICommonSettingsPage* commonSettingsPage() override { return m_panes.commonSettingsPage; }

private:
    WindowPanes m_panes;
};
