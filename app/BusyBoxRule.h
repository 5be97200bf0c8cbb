#pragma once

class CBusyDlg;
class QWidget;

// The main frame's busy box: the commands go off together when a session starts
// and on together when its verification is reported; after Start the box covers
// the frame meanwhile. A session started from the configuration dialog is not
// the frame's: that dialog shows its own box.
class BusyBoxRule {
public:
    // The box is made now, hidden, as the frame's child.
    explicit BusyBoxRule(QWidget& frame);

    BusyBoxRule(const BusyBoxRule&) = delete;
    BusyBoxRule& operator=(const BusyBoxRule&) = delete;

    void Apply(bool commandsEnabled, bool startedByFrame);
    // Keeps the box in the middle of the frame when the frame moves.
    void Centre();
    // The box while it covers the frame, else nullptr.
    CBusyDlg* Box() const;

private:
    CBusyDlg* m_box;
};
