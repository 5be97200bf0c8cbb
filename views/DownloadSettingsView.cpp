/*
 * Builds the settings view's tab strip. Create sets up the strip, its picture list, its fonts and
 * its scrolling, then CreatePages makes the three pages as the strip's children and adds a tab for
 * each. The getters hand out those pages and tabs. Titles and the tab font follow the language the
 * interface uses. Until Create has made the strip, SelectPage and resizeEvent do nothing.
 */
#include "views/DownloadSettingsView.h"

#include "common/BilingualText.h"
#include "views/config/CommonSettingDlg.h"
#include "views/records/MessageLoggerDlg.h"
#include "views/records/StationDlg.h"
#include "widgets/ControlName.h"
#include "widgets/ImageList.h"
#include "widgets/ResourceImage.h"
#include "widgets/tabctrl/TabItem.h"

namespace {

constexpr int kTabImageSize = 24;
constexpr int kTabIcons[] = {338, 339};

constexpr BilingualText kCommonTitle{"通用信息", "Common Settings"};
constexpr BilingualText kLoggerTitle{"下载消息记录", "Message Logger"};
constexpr BilingualText kStationTitle{"工位统计", "Station"};
constexpr BilingualText kTabFace{"微软雅黑", "Arial"};

} // namespace

CDownloadSettingsView::CDownloadSettingsView(QWidget* parent)
    : QWidget(parent)
{
}

bool CDownloadSettingsView::Create(QWidget* parent)
{
    // A null parent keeps whatever parent the constructor got.
    if (parent)
        setParent(parent);
    // The accessible name is the three titles joined by slashes.
    setAccessibleName(kCommonTitle.current() + u'/' + kLoggerTitle.current() + u'/' + kStationTitle.current());
    m_tabs = new TabStrip(this);
    // On this false return m_tabs is already set, but no pages or pictures have been added.
    if (!m_tabs->Create(this, true, QRect(), kTabStripId))
        return false;
    CImageList images(kTabImageSize, kTabImageSize);
    for (int icon : kTabIcons)
        images.Add(ResourceImage::Icon(icon));
    m_tabs->SetImageLists(&images, &images);
    // The view receives the strip's notifications.
    m_tabs->SetNotifyManager(this);
    m_tabFont.CreateFont(kTabFace.current(), InterfaceIsEnglish() ? -12 : -13, 700);
    m_tabs->SetFontNormal(m_tabFont.GetFont());
    m_tabs->SetFontSelect(m_tabFont.GetFont());
    m_tabs->SetBehavior(TabCtrl::BehaviorScroll);
    CreatePages();
    m_tabs->Update(true);
    return true;
}

// The message logger page is made only when the common settings page was; the
// tabs are added either way and show whatever pages exist. Each page is the tab
// strip's child from the start, so one that was not made goes with it too.
void CDownloadSettingsView::CreatePages()
{
    m_commonPage = new CCommonSettingDlg(m_tabs);
    m_loggerPage = new CMessageLoggerDlg(m_tabs);
    const bool commonMade = m_commonPage->Create(m_tabs);
    // The logger page's Create is not called at all when the common page failed.
    const bool loggerMade = commonMade && m_loggerPage->Create(m_tabs);
    m_commonTab = AddPageTab(m_commonPage, commonMade, kCommonPageId, kCommonTitle.current(), 0);
    m_loggerTab = AddPageTab(m_loggerPage, loggerMade, kLoggerPageId, kLoggerTitle.current(), 1);
    m_stationPage = new CStationDlg(m_tabs);
    m_stationPage->setObjectName(QStringLiteral("stationPage"));
    m_stationPage->Create(m_tabs);
    // The station tab is added with its page whatever Create returned, and with image index -1,
    // where the other two tabs have 0 and 1.
    m_stationTab = m_tabs->AddTab(m_stationPage, kStationTitle.current(), -1);
}

TabItem* CDownloadSettingsView::AddPageTab(QWidget* page, bool made, int id, const QString& title, int image)
{
    if (!made) {
        page->hide();
        // The tab is added with no page; the hidden page still belongs to the strip.
        return m_tabs->AddTab(nullptr, title, image);
    }
    page->setObjectName(ControlName(id));
    return m_tabs->AddTab(page, title, image);
}

CCommonSettingDlg* CDownloadSettingsView::GetCommonSettingPage() const
{
    return m_commonPage;
}

CMessageLoggerDlg* CDownloadSettingsView::GetMessageLoggerPage() const
{
    return m_loggerPage;
}

CStationDlg* CDownloadSettingsView::GetStationPage() const
{
    return m_stationPage;
}

void CDownloadSettingsView::SelectPage(int index)
{
    if (!m_tabs)
        return;
    // The station tab cannot be selected this way.
    m_tabs->SelectTab(index == 1 ? m_loggerTab : m_commonTab);
    update();
}

void CDownloadSettingsView::resizeEvent(QResizeEvent*)
{
    if (!m_tabs)
        return;
    m_tabs->setGeometry(rect());
    m_tabs->update();
}
