#pragma once
#include "views/SplitterFrame.h"

#include <QPointer>

class CDownloadCellsWnd;
class CDownloadInfoWnd;

// The right-hand side of the top area: the cell grid in an 80-pixel row (taller,
// up to half the height, where its buttons need two rows) above the frame of the
// settings view, which takes the rest. Its bar cannot be dragged.
class CTopRightWnd : public CSplitterFrame {
    Q_OBJECT

public:
    static constexpr int kGridHeight = 80;

    using CSplitterFrame::CSplitterFrame;
    using CSplitterFrame::Create;
    bool Create(QWidget* parent) { return Create(parent, QSize(300, 300)); }

    // None until the frame has created them.
    CDownloadCellsWnd* GetDownloadCellsWnd() const;
    CDownloadInfoWnd* GetDownloadInfoWnd() const;

protected:
    bool OnCreateClient(CFlatSplitterWnd* splitter) override;
    void OnFrameResized() override;

private:
    QPointer<CDownloadCellsWnd> m_cellsWnd;
    QPointer<CDownloadInfoWnd> m_infoWnd;
};
