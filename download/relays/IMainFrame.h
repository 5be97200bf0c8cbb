#pragma once
#include "download/relays/WindowPanes.h"

// How the controller finds the windows: the main frame hands out its panes. A
// pane that does not exist (yet) is nullptr, and the controller's relays to it do
// nothing. The panes live as long as the frame.
class IMainFrame {
public:
    virtual ~IMainFrame() = default;

    virtual WindowPanes panes() = 0;
};
