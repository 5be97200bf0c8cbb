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

    WindowPanes panes() override { return m_panes; }

private:
    WindowPanes m_panes;
};
