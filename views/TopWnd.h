#pragma once
#include "views/SplitterFrame.h"

#include <QPointer>

class CDownloadSettingsView;
class CProgressWnd;
class CTopRightWnd;

// The top area of the download screen: the cell progress window in a column as
// wide as the frame was when it was made (plus 20 pixels), beside the right-hand
// side. The bar between them is 10 pixels wide and can be dragged.
class CTopWnd : public CSplitterFrame {
    Q_OBJECT

public:
    static constexpr int kBarSize = 10;

    using CSplitterFrame::CSplitterFrame;

    // None until the frame has created them.
    CProgressWnd* GetProgressWnd() const;
    CTopRightWnd* GetTopRightWnd() const;
    // The settings view, reached through the right-hand frames.
    CDownloadSettingsView* GetDownloadSettingsView() const;

protected:
    bool OnCreateClient(CFlatSplitterWnd* splitter) override;

private:
    QPointer<CProgressWnd> m_progressWnd;
    QPointer<CTopRightWnd> m_topRightWnd;
};
