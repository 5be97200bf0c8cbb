#pragma once
#include "common/RoleTable.h"
#include "download/relays/ICommonSettingsPage.h"
#include "widgets/BannerPainter.h"
#include "widgets/CustomFont.h"

#include <QStringList>
#include <QWidget>

namespace ListCtrlEx {
class CListCtrlEx;
}

// The first page of the settings view: under a banner coloured by the role, a
// two-column list of who is logged in and what will be downloaded. The banner
// line (role and catalogue version) also becomes the program's software version.
class CCommonSettingDlg : public QWidget, public ICommonSettingsPage {
    Q_OBJECT

public:
    static constexpr int kListId = 1016;
    static constexpr int kRowCount = 5;

    explicit CCommonSettingDlg(QWidget* parent = nullptr);

    // Fills the list from UserConfig.xml, the logged-in role and the catalogue.
    bool Create(QWidget* parent);

    bool SetRowValue(int row, const QString& text) override;
    QString RowValue(int row) const;

    // What the banner shows now: the version line, or the erase warning for the roles that show it.
    QString BannerText() const;
    QRect BannerRect() const;
    // The banner's gradient and text as designed for a role's number; the look in
    // force may change them.
    BannerPainter::Colours BannerColoursFor(int role) const;
    ListCtrlEx::CListCtrlEx* List() const { return m_list; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Texts;

    void ChooseTexts();
    void BuildList();
    void WidenLabelColumn();
    void ShowSessionPaths();
    void ShowRoleAndCatalogue();
    BannerPainter::Colours ColoursOf(const RoleEntry& role) const;

    ListCtrlEx::CListCtrlEx* m_list;
    CCustomFont m_bannerFont;
    CCustomFont m_listFont;
    QString m_bannerText;
    QString m_bannerPrefix;
    QStringList m_rowLabels;
    QStringList m_columnHeaders;
    const RoleEntry* m_role = &kNoRoleEntry;
};
