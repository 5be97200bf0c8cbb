#pragma once
#include "download/relays/IConfigDialog.h"
#include "widgets/ImageList.h"
#include "widgets/tabctrl/TabCtrlEx.h"
#include "widgets/tabctrl/TabCtrlStyle_VS2003_bars_custom1.h"

#include <QDialog>

class CBusyDlg;
class CSelDownFileDlg;
class CSetProfileDlg;
class CXButtonXP;
class DownloadController;
class QSizeGrip;

// The Config command's modal dialog: the file selection and the download profile
// on two tabs. Apply stores both and starts the verification; while it runs the
// dialog is disabled behind a busy box, and the controller re-enables or closes it.
// It takes the relays of the controller it is lent for its life.
class CConfigDlg : public QDialog, public IConfigDialog {
    Q_OBJECT

public:
    static constexpr int kTabStripId = 59648;
    static constexpr QSize kMinimumSize{600, 480};

    explicit CConfigDlg(DownloadController& controller, QWidget* parent = nullptr);
    ~CConfigDlg() override;

    // Apply: every step runs, whatever the one before it reported.
    void OnOk();

    void EnableConfigOk(bool enabled) override;
    void SetConfigEnabled(bool enabled) override;
    void ConfigMessage(const QString& text, MessageLevel level) override;
    void CloseConfig() override;

    CSelDownFileDlg* FileSelectionPage() const { return m_fileSelection; }
    CSetProfileDlg* ProfilePage() const { return m_profile; }
    QWidget* BusyBox() const;
    // 0 the file page, 1 the profile page.
    int CurrentPage() const;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Texts;
    static const Texts& TextsForLanguage();

    void CreateTabs(const Texts& texts);
    void CreateButtons(const Texts& texts);
    void SelectNeighbourPage(int step);
    void LayoutControls();
    void CentreBusyBox();

    DownloadController& m_controller;
    TabCtrlEx<TabCtrlStyle_VS2003_bars_custom1>* m_tabs = nullptr;
    CImageList m_tabPictures{24, 24};
    CSelDownFileDlg* m_fileSelection = nullptr;
    CSetProfileDlg* m_profile = nullptr;
    CXButtonXP* m_ok = nullptr;
    CXButtonXP* m_cancel = nullptr;
    QSizeGrip* m_sizeGrip = nullptr;
    CBusyDlg* m_busyBox = nullptr;
    bool m_closable = true;
    bool m_firstShow = true;
};
