#pragma once
#include "common/MessageLevel.h"
#include "config/PublicFunction.h"
#include "config/XMLConfig.h"
#include "widgets/BannerPainter.h"
#include "widgets/CustomFont.h"
#include "widgets/ImageList.h"

#include <QRect>
#include <QString>
#include <QWidget>

class CXButtonXP;
class DownloadController;
class QLabel;
class QLineEdit;
class UserConfiguration;
namespace ListCtrlEx {
class CListCtrlEx;
}

// The configuration dialog's first page: the package and the optional GPS image to
// download, the product catalogue's version, and the log of the verification that
// runs once the configuration is applied.
class CSelDownFileDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr int kControlId = 3094;

    explicit CSelDownFileDlg(DownloadController& controller, QWidget* parent = nullptr);
    ~CSelDownFileDlg() override;

    // Puts the two paths in the configuration and reports them to the windows.
    void ApplySelection(UserConfiguration& configuration);
    // Asks the controller to verify the package the configuration holds. False when
    // the session could not start.
    bool StartVerification(const UserConfiguration& configuration);
    // The row's picture is the level's (shownLevel).
    void AddLogLine(const QString& text, MessageLevel level);
    // Runs the text-change rule for the package edit, then for the image edit.
    void ReevaluateEdits();
    void EnableBrowse(bool enabled);

    QString BannerText() const { return m_bannerText; }
    // The banner's gradient and text as designed; the look in force may change them.
    static BannerPainter::Colours BannerColours(const QPalette& palette);

signals:
    // At every change of either path: whether the two make a selection OK may apply.
    void PathsUsable(bool usable);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Texts;
    static const Texts& TextsForLanguage();

    void CreateControls(const Texts& texts);
    void CreateLogList(const Texts& texts);
    void LoadCatalogues(const Texts& texts);
    void LayoutControls();
    int PlacePathRow(QLabel* label, QLineEdit* edit, CXButtonXP* browse, int top);
    void BrowseInto(QLineEdit* edit, const QStringList& names, const QStringList& extensions);
    void ApplyTextChangeRule(const QLineEdit* edit, const QLineEdit* other);
    void StorePaths(UserConfiguration& configuration, const QString& package, const QString& image);

    CPublicFunction m_utilities;
    CCustomFont m_font;
    CImageList m_pictures{18, 18};
    CXMLConfig m_productCatalogue;
    CXMLConfig m_deviceCatalogue;
    QString m_bannerText;
    // Shown as the selected device; nothing on this page chooses one.
    QString m_deviceText;
    DownloadController& m_controller;
    QRect m_banner;

    QLabel* m_packageLabel = nullptr;
    QLabel* m_imageLabel = nullptr;
    QLineEdit* m_packageEdit = nullptr;
    QLineEdit* m_imageEdit = nullptr;
    CXButtonXP* m_browsePackage = nullptr;
    CXButtonXP* m_browseImage = nullptr;
    ListCtrlEx::CListCtrlEx* m_log = nullptr;
};
