/*
 * Builds the configuration dialog's first page: two labelled path fields with browse buttons, a
 * banner carrying the product catalogue's version, and a log list. Every text change re-runs the
 * usability rule and emits PathsUsable, which the dialog uses to enable Apply. On Apply, the
 * dialog passes in a UserConfiguration: ApplySelection stores the paths, logs them and gives them
 * to the controller, then StartVerification asks the controller for a session. The controller's
 * messages come back through AddLogLine. LayoutControls recomputes m_banner on each resize, and
 * paintEvent draws the banner into the same rectangle.
 */
#include "views/config/SelDownFileDlg.h"

#include "common/BilingualText.h"
#include "common/ProcessGlobals.h"
#include "config/ProductCatalogue.h"
#include "config/UserConfiguration.h"
#include "download/DownloadController.h"
#include "platform/MessageBox.h"
#include "views/config/SettingsBannerColours.h"
#include "widgets/ContrastLook.h"
#include "widgets/ControlName.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/XButtonXP.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

using ListCtrlEx::CListCtrlEx;

namespace {

constexpr int kBannerLeft = 20;
constexpr int kBannerTop = 10;
constexpr int kBannerBottom = 32;
constexpr int kGap = 10;
constexpr int kBottomMargin = 20;
constexpr int kBrowseWidth = 34;
constexpr int kLogColumnInset = 25;
// Pictures in list order; AddLogLine picks the index with shownLevel(level).
constexpr int kLogPictures[] = {352, 349, 348};

} // namespace

struct CSelDownFileDlg::Texts {
    BilingualText packageLabel, imageLabel, bannerPrefix, logHeader, fontFace;
};

const CSelDownFileDlg::Texts& CSelDownFileDlg::TextsForLanguage()
{
    static constexpr Texts texts{{"请选择VKB文件路径：", "Please select VKB file:"},
        {"请选择预装资源文件：", "Please select PreResource file:"}, {"配置文件版本: ", "Config file version: "},
        {"校验下载文件记录", "Verify Download Files Log"}, {"微软雅黑", "Arial"}};
    return texts;
}

CSelDownFileDlg::CSelDownFileDlg(DownloadController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(ControlName(kControlId));
    const Texts& texts = TextsForLanguage();
    m_font.CreateFont(texts.fontFace.current(), -13, 700);
    CreateControls(texts);
    CreateLogList(texts);
    LoadCatalogues(texts);
    connect(&ContrastLook::Instance(), &ContrastLook::Changed, this, qOverload<>(&QWidget::update));
}

CSelDownFileDlg::~CSelDownFileDlg() = default;

void CSelDownFileDlg::CreateControls(const Texts& texts)
{
    auto makeLabel = [this](int id, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(ControlName(id));
        return label;
    };
    auto makeEdit = [this](int id, QLabel* label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(ControlName(id));
        // Making the label the edit's buddy lets the label's mnemonic move focus to the edit; the
        // edit also takes the label's text as its accessible name.
        label->setBuddy(edit);
        edit->setAccessibleName(label->text());
        return edit;
    };
    auto makeBrowse = [this](int id, int picture, const QString& what) {
        auto* button = new CXButtonXP(this);
        button->setObjectName(ControlName(id));
        button->SetIcon(picture);
        button->setText(QString());
        // A browse button shows only a picture, so its field's label text serves as its accessible
        // name and its tooltip.
        button->setAccessibleName(what);
        button->setToolTip(what);
        // Enter in a path field applies the dialog; only Space presses a browse button.
        button->setAutoDefault(false);
        return button;
    };
    m_packageLabel = makeLabel(1029, texts.packageLabel.current());
    m_imageLabel = makeLabel(1028, texts.imageLabel.current());
    m_packageEdit = makeEdit(1020, m_packageLabel);
    m_imageEdit = makeEdit(1022, m_imageLabel);
    m_browsePackage = makeBrowse(1021, 359, texts.packageLabel.current());
    m_browseImage = makeBrowse(1023, 360, texts.imageLabel.current());
    // Each browse button follows its own field.
    setTabOrder(m_packageEdit, m_browsePackage);
    setTabOrder(m_browsePackage, m_imageEdit);
    setTabOrder(m_imageEdit, m_browseImage);

    // Each rule is also handed the other field, so an empty field is refused only when the other
    // field is empty too.
    connect(m_packageEdit, &QLineEdit::textChanged, this, [this] { ApplyTextChangeRule(m_packageEdit, m_imageEdit); });
    connect(m_imageEdit, &QLineEdit::textChanged, this, [this] { ApplyTextChangeRule(m_imageEdit, m_packageEdit); });
    connect(m_browsePackage, &QPushButton::clicked, this, [this] {
        // The first filter and first extension are used for packages (.VKB) and images (.IMG); the
        // second pair allows any file.
        BrowseInto(m_packageEdit, {QStringLiteral("VKB File(*.VKB)"), QStringLiteral("ALL Files(*.*)")},
                   {QStringLiteral("vkb"), QStringLiteral("*.*")});
    });
    connect(m_browseImage, &QPushButton::clicked, this, [this] {
        BrowseInto(m_imageEdit, {QStringLiteral("GPS File(*.IMG)"), QStringLiteral("ALL Files(*.*)")},
                   {QStringLiteral("img"), QStringLiteral("*.*")});
    });
}

void CSelDownFileDlg::CreateLogList(const Texts& texts)
{
    m_log = new CListCtrlEx(this);
    m_log->setObjectName(ControlName(1024));
    m_log->setAccessibleName(texts.logHeader.current());
    m_log->setFont(m_font.GetFont());
    m_log->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_log->SetGridLines(true);
    m_log->verticalHeader()->hide();
    m_log->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A single column; LayoutControls resets its width on every resize.
    m_log->InsertColumnEx(0, texts.logHeader.current(), 150, ListCtrlEx::Text, ListCtrlEx::AlignLeft);
    for (int picture : kLogPictures)
        m_pictures.AddBitmap(picture);
    m_log->SetCellImageList(m_pictures, ListCtrlEx::SmallImages);
}

// Both catalogues stay loaded while the page lives; the version read from the
// product catalogue also becomes the program's software version.
void CSelDownFileDlg::LoadCatalogues(const Texts& texts)
{
    m_bannerText = texts.bannerPrefix.current();
    QString error;
    // The short-circuit loads the device catalogue only after the product catalogue loads. The
    // first error is shown, and the banner then keeps the prefix alone, with no tooltip.
    if (!m_productCatalogue.LoadFile(CProductCatalogue::kUrl, error)
        || !m_deviceCatalogue.LoadFile(QStringLiteral("res://Sorrel.dll//DEVICE_CONFIG.xml"), error)) {
        Platform::messageBox(error);
        return;
    }
    QString version;
    // Without a version both catalogues are closed, so later reads from them find nothing loaded.
    if (!m_productCatalogue.GetItemValue(QStringLiteral("ZARV_VERSION"), version, error)) {
        m_productCatalogue.CloseFile();
        m_deviceCatalogue.CloseFile();
        Platform::messageBox(error);
        return;
    }
    // The banner shows the full version, while the program's software version gets ShortVersion of
    // it.
    m_bannerText += version;
    SetSoftwareVersionText(CProductCatalogue::ShortVersion(version));
    setToolTip(m_bannerText);
    setAccessibleDescription(m_bannerText);
}

void CSelDownFileDlg::BrowseInto(QLineEdit* edit, const QStringList& names, const QStringList& extensions)
{
    QString path;
    // The field changes only when a file was chosen; cancelling keeps the old text.
    if (m_utilities.BrowseOpenFile(names, extensions, path))
        edit->setText(path);
}

// OK needs at least one path, and a path of nothing but white space is none.
void CSelDownFileDlg::ApplyTextChangeRule(const QLineEdit* edit, const QLineEdit* other)
{
    const QString text = edit->text();
    // Example: this field empty and the other empty is refused, while this field empty and the
    // other holding a path is usable. The signal speaks only for the field just checked, so after
    // ReevaluateEdits the image field's result is the last one sent.
    const bool refused = m_utilities.IsBlankText(text) || (text.isEmpty() && other->text().isEmpty());
    emit PathsUsable(!refused);
}

void CSelDownFileDlg::ReevaluateEdits()
{
    ApplyTextChangeRule(m_packageEdit, m_imageEdit);
    ApplyTextChangeRule(m_imageEdit, m_packageEdit);
}

void CSelDownFileDlg::EnableBrowse(bool enabled)
{
    m_browsePackage->setEnabled(enabled);
    m_browseImage->setEnabled(enabled);
}

void CSelDownFileDlg::ApplySelection(UserConfiguration& configuration)
{
    const QString package = m_packageEdit->text();
    const QString image = m_imageEdit->text();
    StorePaths(configuration, package, image);
    m_controller.LogMessage(QStringLiteral("User selected Device: %1").arg(m_deviceText), MessageInformation);
    if (!image.isEmpty()) {
        // The image is recorded with 1 and the package with 0, the image first.
        m_controller.AddRecentPackage(image, 1);
        m_controller.LogMessage(QStringLiteral("User selected GPS(Image) file: %1").arg(image), MessageInformation);
    }
    if (!package.isEmpty()) {
        m_controller.AddRecentPackage(package, 0);
        m_controller.LogMessage(QStringLiteral("User selected VKB file: %1").arg(package), MessageInformation);
    }
    // The controller gets both paths even when one is empty, and even when the configuration did
    // not load.
    m_controller.SetCommonInfo(package, image);
}

// A file that could not be loaded is reported and the selection goes on: the
// session then verifies the paths stored before.
void CSelDownFileDlg::StorePaths(UserConfiguration& configuration, const QString& package, const QString& image)
{
    if (!configuration.IsLoaded()) {
        Platform::messageBox(configuration.LoadError());
        return;
    }
    configuration.SetPackagePath(package);
    configuration.SetImagePath(image);
}

bool CSelDownFileDlg::StartVerification(const UserConfiguration& configuration)
{
    // A zero result from StartSession means no session started.
    return m_controller.StartSession(0, configuration) != 0;
}

void CSelDownFileDlg::AddLogLine(const QString& text, MessageLevel level)
{
    // The new row goes at the end and is scrolled into view, so the latest line is visible.
    const int row = m_log->InsertItem(m_log->rowCount(), text);
    m_log->SetCellImage(row, 0, shownLevel(level));
    m_log->scrollToItem(m_log->item(row, 0));
}

void CSelDownFileDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

void CSelDownFileDlg::LayoutControls()
{
    // For a width of 600 the banner runs from (20,10) to (579,31): 560 wide and 22 high, the row
    // height PlacePathRow uses for labels.
    m_banner = QRect(QPoint(kBannerLeft, kBannerTop), QPoint(width() - kBannerLeft, kBannerBottom) - QPoint(1, 1));
    int top = PlacePathRow(m_packageLabel, m_packageEdit, m_browsePackage, m_banner.bottom() + 1 + kGap);
    top = PlacePathRow(m_imageLabel, m_imageEdit, m_browseImage, top + kGap);
    const int logTop = top + kGap;
    // The log reaches 20 above the bottom; qMax keeps its height at 0 or more on a short page.
    m_log->setGeometry(m_banner.left(), logTop, m_banner.width(), qMax(0, height() - kBottomMargin - logTop));
    // The column is 25 narrower than the list.
    m_log->setColumnWidth(0, qMax(0, m_banner.width() - kLogColumnInset));
}

// Places a label, its edit below it and the browse button right of the edit;
// returns the edit's bottom.
int CSelDownFileDlg::PlacePathRow(QLabel* label, QLineEdit* edit, CXButtonXP* browse, int top)
{
    // With a 560-wide banner the field is 560-34-10 = 516 wide, and the browse button starts at
    // 20+516+10 = 546, ending at 579, the banner's right edge.
    const int rowWidth = m_banner.width() - kBrowseWidth - kGap;
    label->setGeometry(m_banner.left(), top, rowWidth, m_banner.height());
    const int editTop = top + m_banner.height();
    const int editHeight = edit->sizeHint().height();
    edit->setGeometry(m_banner.left(), editTop, rowWidth, editHeight);
    browse->setGeometry(m_banner.left() + rowWidth + kGap, editTop, kBrowseWidth, editHeight);
    return editTop + editHeight;
}

void CSelDownFileDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    BannerPainter::Paint(painter, m_banner, BannerColours(palette()), m_font.GetFont(), m_bannerText,
                         Qt::AlignLeft | Qt::AlignVCenter, false);
}

BannerPainter::Colours CSelDownFileDlg::BannerColours(const QPalette& palette)
{
    // The page always uses the default banner colours, whatever the role.
    return SettingsBannerColours(kDefaultBannerLeft, kDefaultBannerRight, palette);
}
