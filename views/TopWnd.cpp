#include "views/TopWnd.h"

#include "views/DownloadInfoWnd.h"
#include "views/ProgressWnd.h"
#include "views/TopRightWnd.h"
#include "widgets/FlatSplitterWnd.h"

// The progress column starts as wide as the upper three quarters of the client
// area plus 20 pixels; the right-hand column, made from the lower quarter, takes
// what is left of the width.
bool CTopWnd::OnCreateClient(CFlatSplitterWnd* splitter)
{
    splitter->SetBarSize(kBarSize);
    if (!splitter->CreateStatic(1, 2))
        return false;
    const QRect client = rect();
    const int split = int(0.75 * (client.bottom() + 1));
    const QRect upper(client.topLeft(), QPoint(client.right(), split - 1));
    const QRect lower(QPoint(client.left(), split), client.bottomRight());
    m_progressWnd = CreatePane<CProgressWnd>(0, 0, QSize(upper.width() + 20, upper.height()));
    if (!m_progressWnd)
        return false;
    m_topRightWnd = CreatePane<CTopRightWnd>(0, 1, lower.size());
    return m_topRightWnd != nullptr;
}

CProgressWnd* CTopWnd::GetProgressWnd() const
{
    return m_progressWnd;
}

CTopRightWnd* CTopWnd::GetTopRightWnd() const
{
    return m_topRightWnd;
}

CDownloadSettingsView* CTopWnd::GetDownloadSettingsView() const
{
    CDownloadInfoWnd* info = m_topRightWnd ? m_topRightWnd->GetDownloadInfoWnd() : nullptr;
    return info ? info->GetDownloadSettingsView() : nullptr;
}
