#include "views/config/CommonSettingDlg.h"

#include "common/ProcessGlobals.h"
#include "common/RoleTable.h"
#include "config/ProductCatalogue.h"
#include "config/UserConfiguration.h"
#include "platform/MessageBox.h"
#include "views/config/SettingsBannerColours.h"
#include "widgets/ContrastLook.h"
#include "widgets/ControlName.h"
#include "widgets/ImageList.h"
#include "widgets/ListCtrlEx.h"

#include <QColor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>

#include <array>

using ListCtrlEx::CListCtrlEx;

namespace {

constexpr int kMargin = 5;
constexpr int kBannerBottom = 40;
constexpr int kListTop = 45;
constexpr int kColumn0Width = 190;
constexpr int kColumn1Width = 100;
constexpr int kPictureSize = 18;
// Room around a label: the gaps the list leaves beside the picture and after the text.
constexpr int kLabelPadding = 12;
// The six row pictures; row i shows picture i.
constexpr int kRowPictures[] = {340, 341, 342, 343, 344, 345};

const QString kEraseWarning = QStringLiteral("将会擦除所有参数（包括NV），请谨慎使用！");

constexpr std::array<BilingualText, 2> kColumnHeaders{{{"名称", "Item"}, {"值", "Value"}}};
constexpr std::array<BilingualText, CCommonSettingDlg::kRowCount> kRowLabels{{
    {"用户:", "User:"},
    {"下载设备:", "Download Device:"},
    {"VKB文件路径:", "VKB File Path:"},
    {"资源文件路径:", "Resource File Path:"},
    {"ZARV软件版本:", "ZARV Software Version:"},
}};
constexpr BilingualText kBannerPrefix{"软件版本:  ", "Software Version:  "};
constexpr BilingualText kPageName{"通用信息", "Common Settings"};
constexpr BilingualText kListName{"会话信息", "Session information"};

} // namespace

CCommonSettingDlg::CCommonSettingDlg(QWidget* parent)
    : QWidget(parent)
    , m_list(new CListCtrlEx(this))
{
    m_list->setObjectName(ControlName(kListId));
    connect(&ContrastLook::Instance(), &ContrastLook::Changed, this, qOverload<>(&QWidget::update));
}

bool CCommonSettingDlg::Create(QWidget* parent)
{
    if (parent)
        setParent(parent);
    m_role = &RoleEntryForNumber(g_nUserRole);
    ChooseTexts();
    m_bannerText = m_bannerPrefix;
    m_bannerFont.CreateFont(QStringLiteral("微软雅黑"), -24, 900);
    m_listFont.CreateFont(QStringLiteral("微软雅黑"), -14, 700);
    BuildList();
    ShowSessionPaths();
    ShowRoleAndCatalogue();
    return true;
}

void CCommonSettingDlg::ChooseTexts()
{
    m_columnHeaders.clear();
    for (const BilingualText& header : kColumnHeaders)
        m_columnHeaders << header.current();
    m_rowLabels.clear();
    for (const BilingualText& label : kRowLabels)
        m_rowLabels << label.current();
    m_bannerPrefix = kBannerPrefix.current();
    setAccessibleName(kPageName.current());
    m_list->setAccessibleName(kListName.current());
}

void CCommonSettingDlg::BuildList()
{
    CImageList pictures(kPictureSize, kPictureSize);
    for (int id : kRowPictures)
        pictures.AddBitmap(id);
    m_list->InsertColumnEx(0, m_columnHeaders[0], kColumn0Width, ListCtrlEx::Text, ListCtrlEx::AlignLeft);
    m_list->InsertColumnEx(1, m_columnHeaders[1], kColumn1Width, ListCtrlEx::Text, ListCtrlEx::AlignLeft);
    m_list->setFont(m_listFont.GetFont());
    m_list->SetCellImageList(pictures, ListCtrlEx::SmallImages);
    for (int row = 0; row < kRowCount; ++row) {
        m_list->InsertItem(row, m_rowLabels[row]);
        m_list->SetCellImage(row, 0, row);
    }
    WidenLabelColumn();
    // The values take the rest of the width, a vertical scroll bar beside them
    // or not; a path too long for it ends in an ellipsis, whole in its tooltip.
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The labels were measured for the system's own face; where another face stands
// in and sets them wider, the label column grows rather than cut them.
void CCommonSettingDlg::WidenLabelColumn()
{
    const QFontMetrics metrics(m_list->font());
    int widest = 0;
    for (const QString& label : std::as_const(m_rowLabels))
        widest = qMax(widest, metrics.horizontalAdvance(label));
    const int picture = m_list->rowCount() > 0 ? m_list->rowHeight(0) : 0;
    m_list->setColumnWidth(0, qMax(kColumn0Width, picture + widest + kLabelPadding));
}

// The paths the last session was given, as UserConfig.xml keeps them.
void CCommonSettingDlg::ShowSessionPaths()
{
    UserConfiguration configuration;
    if (!configuration.Load()) {
        Platform::messageBox(configuration.LoadError());
        return;
    }
    const auto showPath = [this](const std::optional<QString>& path, int row) {
        if (path && !path->isEmpty())
            SetRowValue(row, *path);
    };
    showPath(configuration.PackagePath(), RowPackage);
    showPath(configuration.ImagePath(), RowImage);
}

void CCommonSettingDlg::ShowRoleAndCatalogue()
{
    const QString roleName = m_role->groupWord.current();
    SetRowValue(RowUser, roleName);
    QString version;
    QString error;
    const auto read = CProductCatalogue::ReadVersion(version, error);
    if (read == CProductCatalogue::VersionRead::LoadFailed)
        Platform::messageBox(error);
    else if (read == CProductCatalogue::VersionRead::Read)
        SetRowValue(RowCatalogueVersion, version);
    m_bannerText = m_bannerPrefix + roleName + QStringLiteral(" - <") + version + u'>';
    SetSoftwareVersionText(m_bannerText);
    // The banner is painted, and may be cut short: its whole text is in the
    // tooltip and in the page's description.
    setToolTip(BannerText());
    setAccessibleDescription(BannerText());
}

bool CCommonSettingDlg::SetRowValue(int row, const QString& text)
{
    if (row < 0 || row >= kRowCount)
        return false;
    m_list->SetItemText(row, 1, text);
    return true;
}

QString CCommonSettingDlg::RowValue(int row) const
{
    return row >= 0 && row < kRowCount ? m_list->GetItemText(row, 1) : QString();
}

QString CCommonSettingDlg::BannerText() const
{
    return m_role->bannerWarnsOfErasing ? kEraseWarning : m_bannerText;
}

QRect CCommonSettingDlg::BannerRect() const
{
    return QRect(QPoint(kMargin, kMargin), QPoint(width() - kMargin - 1, kBannerBottom - 1));
}

void CCommonSettingDlg::paintEvent(QPaintEvent*)
{
    const QRect banner = BannerRect();
    if (banner.isEmpty())
        return;
    QPainter painter(this);
    const bool centred = m_role->operatesStation;
    // The light text would vanish into the light end of the yellow and blue
    // gradients; a faint shadow keeps it readable on every role's colours.
    BannerPainter::Paint(painter, banner, ColoursOf(*m_role), m_bannerFont.GetFont(), BannerText(),
                         Qt::AlignLeft | (centred ? Qt::AlignVCenter : Qt::AlignTop), true);
}

BannerPainter::Colours CCommonSettingDlg::BannerColoursFor(int role) const
{
    return ColoursOf(RoleEntryForNumber(role));
}

BannerPainter::Colours CCommonSettingDlg::ColoursOf(const RoleEntry& role) const
{
    return SettingsBannerColours(role.bannerLeft, role.bannerRight, palette());
}

void CCommonSettingDlg::resizeEvent(QResizeEvent*)
{
    m_list->setGeometry(QRect(QPoint(kMargin, kListTop), QPoint(width() - kMargin - 1, height() - kMargin - 1)));
}
