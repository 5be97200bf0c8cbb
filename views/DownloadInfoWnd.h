#pragma once
#include "views/SplitterFrame.h"

#include <QPointer>

class CDownloadSettingsView;

// The frame under the cell grid: one pane, the tabbed settings view, over the
// whole client area; its splitter bar cannot be dragged.
class CDownloadInfoWnd : public CSplitterFrame {
    Q_OBJECT

public:
    using CSplitterFrame::CSplitterFrame;
    using CSplitterFrame::Create;
    bool Create(QWidget* parent) { return Create(parent, QSize(300, 300)); }

    // None until the frame has created it.
    CDownloadSettingsView* GetDownloadSettingsView() const;

protected:
    bool OnCreateClient(CFlatSplitterWnd* splitter) override;

private:
    QPointer<CDownloadSettingsView> m_settingsView;
};
