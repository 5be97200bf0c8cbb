#pragma once
#include "download/relays/ISettingsView.h"
#include "widgets/CustomFont.h"
#include "widgets/tabctrl/TabCtrlEx.h"
#include "widgets/tabctrl/TabCtrlNotify.h"
#include "widgets/tabctrl/TabCtrlStyle_VS2003_bars_custom1.h"

#include <QWidget>

class CCommonSettingDlg;
class CMessageLoggerDlg;
class CStationDlg;

// The lower right-hand view of the download screen: a tab strip in the system's
// bar style with the common settings page, the message logger page and the
// station's figures, which the view owns. The controller asks it for a page when a cell button is clicked.
class CDownloadSettingsView : public QWidget, public ISettingsView, public TabCtrlNotify {
    Q_OBJECT

public:
    using TabStrip = TabCtrlEx<TabCtrlStyle_VS2003_bars_custom1>;

    static constexpr int kTabStripId = 59648;
    static constexpr int kCommonPageId = 3092;
    static constexpr int kLoggerPageId = 3093;

    explicit CDownloadSettingsView(QWidget* parent = nullptr);

    // Creates the tab strip and both pages; false when the strip could not be made.
    bool Create(QWidget* parent);

    // 1 selects the message logger tab, any other index the common settings tab.
    void SelectPage(int index) override;

    CCommonSettingDlg* GetCommonSettingPage() const;
    CMessageLoggerDlg* GetMessageLoggerPage() const;
    CStationDlg* GetStationPage() const;
    TabStrip* GetTabStrip() const { return m_tabs; }
    TabItem* GetCommonSettingTab() const { return m_commonTab; }
    TabItem* GetMessageLoggerTab() const { return m_loggerTab; }
    TabItem* GetStationTab() const { return m_stationTab; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreatePages();
    // A page that was not made keeps its tab, empty.
    TabItem* AddPageTab(QWidget* page, bool made, int id, const QString& title, int image);

    TabStrip* m_tabs = nullptr;
    CCustomFont m_tabFont;
    CCommonSettingDlg* m_commonPage = nullptr;
    CMessageLoggerDlg* m_loggerPage = nullptr;
    CStationDlg* m_stationPage = nullptr;
    TabItem* m_commonTab = nullptr;
    TabItem* m_loggerTab = nullptr;
    TabItem* m_stationTab = nullptr;
};
