#include "views/TopRightWnd.h"

#include "views/DownloadCellsWnd.h"
#include "views/DownloadInfoWnd.h"
#include "widgets/FlatSplitterWnd.h"

bool CTopRightWnd::OnCreateClient(CFlatSplitterWnd* splitter)
{
    if (!splitter->CreateStatic(2, 1))
        return false;
    m_cellsWnd = CreatePane<CDownloadCellsWnd>(0, 0, QSize(250, 200));
    if (!m_cellsWnd)
        return false;
    m_infoWnd = CreatePane<CDownloadInfoWnd>(1, 0, QSize(300, 300));
    if (!m_infoWnd)
        return false;
    splitter->SetBarSize(1);
    splitter->AllowTracking(false);
    return true;
}

CDownloadCellsWnd* CTopRightWnd::GetDownloadCellsWnd() const
{
    return m_cellsWnd;
}

CDownloadInfoWnd* CTopRightWnd::GetDownloadInfoWnd() const
{
    return m_infoWnd;
}

// The grid keeps its 80 pixels, or what two rows of buttons ask for where one row
// does not fit (at most half the height), and the settings view takes the rest; a
// frame too low for that keeps the sizes it had.
void CTopRightWnd::OnFrameResized()
{
    if (!m_cellsWnd)
        return;
    const int asked = m_cellsWnd->HeightForWidth(width() - 2 * CFlatSplitterWnd::kBorder);
    const int grid = qMax(kGridHeight, qMin(asked, height() / 2));
    const int rest = height() - grid;
    if (rest <= 0)
        return;
    CFlatSplitterWnd* splitter = GetSplitter();
    splitter->SetRowInfo(0, grid, grid);
    splitter->SetRowInfo(1, rest, 10);
    splitter->RecalcLayout();
}
