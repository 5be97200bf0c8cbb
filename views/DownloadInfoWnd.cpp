/*
 * Fills the splitter frame with one fixed pane that holds the settings view.
 */
#include "views/DownloadInfoWnd.h"

#include "views/DownloadSettingsView.h"
#include "widgets/FlatSplitterWnd.h"

bool CDownloadInfoWnd::OnCreateClient(CFlatSplitterWnd* splitter)
{
    splitter->SetBarSize(1);
    splitter->AllowTracking(false);
    // A failed static split leaves the view unset.
    if (!splitter->CreateStatic(1, 1))
        return false;
    m_settingsView = CreatePane<CDownloadSettingsView>(0, 0, QSize(300, 300));
    return m_settingsView != nullptr;
}

CDownloadSettingsView* CDownloadInfoWnd::GetDownloadSettingsView() const
{
    return m_settingsView;
}
