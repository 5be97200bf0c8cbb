/*
 * Builds the modal configuration dialog: a tab strip with the file-selection page and the profile
 * page, Apply and Cancel buttons, a size grip and a busy box, and registers itself with the
 * controller from construction to destruction. Apply starts disabled and then follows the file
 * page's PathsUsable signal. OnOk loads the user configuration, lets both pages write into it,
 * saves it and, if a session starts, disables the dialog through SetConfigEnabled(false).
 * m_closable is set there and by CloseConfig, and reject and closeEvent consult it, so the dialog
 * cannot be closed while the busy box covers it. Layout is redone on every resize, and the busy
 * box is recentred on resize and move.
 */
#include "views/config/ConfigDlg.h"

#include "common/BilingualText.h"
#include "config/UserConfiguration.h"
#include "download/DownloadController.h"
#include "views/BusyDlg.h"
#include "views/config/SelDownFileDlg.h"
#include "views/config/SetProfileDlg.h"
#include "widgets/ControlName.h"
#include "widgets/CustomFont.h"
#include "widgets/DialogUnits.h"
#include "widgets/ResourceImage.h"
#include "widgets/XButtonXP.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QSizeGrip>

namespace {

constexpr QSize kTemplateDialogUnits(316, 180);
constexpr QSize kButtonSize(100, 30);
constexpr int kOkRightGap = 150;
constexpr int kCancelGap = 40;
constexpr int kTabMargin = 5;

} // namespace

struct CConfigDlg::Texts {
    BilingualText title, fileTab, profileTab, fontFace, ok, cancel;
};

// The texts are built once as a function-local static constant; each caller picks the language
// through current().
const CConfigDlg::Texts& CConfigDlg::TextsForLanguage()
{
    static constexpr Texts texts{{"下载配置", "Download Configuration"}, {"设置下载文件", "Set Download Files"},
        {"下载配置", "Download setting"}, {"微软雅黑", "Arial"}, {"应用", "Apply"}, {"取消", "Cancel"}};
    return texts;
}

CConfigDlg::CConfigDlg(DownloadController& controller, QWidget* parent)
    : QDialog(parent)
    , m_controller(controller)
{
    const Texts& texts = TextsForLanguage();
    setWindowTitle(texts.title.current());
    setWindowIcon(ResourceImage::Icon(128));
    CreateTabs(texts);
    CreateButtons(texts);
    m_busyBox = new CBusyDlg(this);
    m_sizeGrip = new QSizeGrip(this);
    m_sizeGrip->setObjectName(QStringLiteral("id50"));
    setMinimumSize(kMinimumSize);
    const DialogUnits units(font());
    // The starting size is the 316 by 180 dialog-unit template converted for the dialog's font,
    // and it is never smaller than the 600 by 480 minimum.
    resize(units.size(kTemplateDialogUnits.width(), kTemplateDialogUnits.height()).expandedTo(kMinimumSize));
    // Attaching comes last, so any relay call that reaches the dialog finds the buttons, the pages
    // and the busy box already made.
    m_controller.AttachConfigDialog(this);
}

CConfigDlg::~CConfigDlg()
{
    // Pairs with the attach in the constructor.
    m_controller.DetachConfigDialog(this);
}

void CConfigDlg::CreateTabs(const Texts& texts)
{
    m_tabs = new TabCtrlEx<TabCtrlStyle_VS2003_bars_custom1>();
    m_tabs->Create(this, true, QRect(), kTabStripId);
    // Picture 0 belongs to the file tab and picture 1 to the profile tab, matching AddTab's last
    // argument.
    m_tabPictures.Add(ResourceImage::Icon(356));
    m_tabPictures.Add(ResourceImage::Icon(387));
    m_tabs->SetImageLists(&m_tabPictures, &m_tabPictures);
    CCustomFont font;
    // An English interface uses -12, any other uses -13, both at weight 700.
    font.CreateFont(texts.fontFace.current(), InterfaceIsEnglish() ? -12 : -13, 700);
    m_tabs->SetFontNormal(font.GetFont());
    m_tabs->SetFontSelect(font.GetFont());
    m_tabs->SetBehavior(TabCtrl::BehaviorScroll);

    m_fileSelection = new CSelDownFileDlg(m_controller, m_tabs);
    m_profile = new CSetProfileDlg(m_controller, m_tabs);
    m_tabs->AddTab(m_fileSelection, texts.fileTab.current(), 0);
    m_tabs->AddTab(m_profile, texts.profileTab.current(), 1);
    m_tabs->Update();
    connect(m_fileSelection, &CSelDownFileDlg::PathsUsable, this, &CConfigDlg::EnableConfigOk);
    const auto pageKeys = [this](std::initializer_list<QKeySequence> keys, int step) {
        for (const QKeySequence& key : keys)
            connect(new QShortcut(key, this), &QShortcut::activated, this, [this, step] { SelectNeighbourPage(step); });
    };
    // Both key sets are listed because Shift+Tab can arrive as Backtab.
    pageKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    pageKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
              QKeySequence(Qt::CTRL | Qt::Key_PageUp)}, -1);
}

// The next page, or the one before, round the ends; the keyboard lands on its first control.
void CConfigDlg::SelectNeighbourPage(int step)
{
    const int count = m_tabs->GetCount();
    if (count == 0)
        return;
    // Adding count keeps the sum non-negative for step -1, and qMax treats a missing selection as
    // page 0. With two pages: current 1, step 1 gives (1+1+2)%2 = 0; current 0, step -1 gives
    // (0-1+2)%2 = 1.
    const int next = (qMax(0, m_tabs->IndexOf(m_tabs->GetSel())) + step + count) % count;
    m_tabs->SelectTab(m_tabs->GetTab(next));
    // Index 0 is the file page and any other index is the profile page, which matches the two tabs
    // added in CreateTabs.
    QWidget* page = next == 0 ? static_cast<QWidget*>(m_fileSelection) : m_profile;
    // Walks the focus chain onward from the page and focuses the first descendant that is visible,
    // enabled and reachable by Tab.
    for (QWidget* control = page->nextInFocusChain(); control != page; control = control->nextInFocusChain()) {
        if (page->isAncestorOf(control) && control->isVisibleTo(this) && control->isEnabled()
            && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
        // Reaching the dialog itself ends the walk without moving focus, so the search never
        // leaves the dialog's chain.
        if (control == this)
            return;
    }
}

int CConfigDlg::CurrentPage() const
{
    return m_tabs->IndexOf(m_tabs->GetSel());
}

void CConfigDlg::CreateButtons(const Texts& texts)
{
    auto makeButton = [this](int id, int picture, const QString& text) {
        auto* button = new CXButtonXP(this);
        button->setObjectName(ControlName(id));
        button->SetIcon(picture);
        button->setText(text);
        button->setAutoDefault(false);
        button->resize(kButtonSize);
        return button;
    };
    m_ok = makeButton(1026, 358, texts.ok.current());
    m_cancel = makeButton(1027, 357, texts.cancel.current());
    // Apply stays disabled until the file page reports usable paths, at the latest when the dialog
    // is first shown.
    m_ok->setEnabled(false);
    // Enter anywhere in the dialog, a path field included, applies.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CConfigDlg::OnOk);
    connect(m_cancel, &QPushButton::clicked, this, &CConfigDlg::close);
}

// UserConfig.xml is parsed once, takes both pages and is saved once; the session
// takes its paths from it as saved. A session that did not start has told the
// log why and leaves the dialog usable: nothing would re-enable it.
void CConfigDlg::OnOk()
{
    UserConfiguration configuration;
    // The load result is not checked here; StorePaths on the file page reports a failed load and
    // then leaves the paths unstored.
    configuration.Load();
    m_fileSelection->ApplySelection(configuration);
    m_profile->SaveProfilePage(configuration);
    configuration.Save();
    m_profile->HandOverOptions();
    // Only a started session disables the dialog; after that, the controller's
    // SetConfigEnabled(true) or CloseConfig ends that state.
    if (m_fileSelection->StartVerification(configuration))
        SetConfigEnabled(false);
}

void CConfigDlg::EnableConfigOk(bool enabled)
{
    m_ok->setEnabled(enabled);
}

void CConfigDlg::SetConfigEnabled(bool enabled)
{
    // m_closable follows enabled, so reject and closeEvent refuse while the dialog is disabled.
    m_closable = enabled;
    m_ok->setEnabled(enabled);
    m_cancel->setEnabled(enabled);
    m_fileSelection->EnableBrowse(enabled);
    // The busy box is covered only when it is not covering already, so repeated disable calls do
    // not cover it twice.
    if (!enabled && !m_busyBox->IsCovering())
        m_busyBox->Cover();
    else if (enabled)
        m_busyBox->Uncover();
    m_profile->EnableForRole(enabled);
}

void CConfigDlg::ConfigMessage(const QString& text, MessageLevel level)
{
    m_fileSelection->AddLogLine(text, level);
}

// The controller's close request goes through even while the operator may not close.
void CConfigDlg::CloseConfig()
{
    m_closable = true;
    done(QDialog::Rejected);
}

QWidget* CConfigDlg::BusyBox() const
{
    // Null whenever the busy box is not covering.
    return m_busyBox->IsCovering() ? m_busyBox : nullptr;
}

// While the verification runs neither Escape nor the title bar's close ends the dialog.
void CConfigDlg::reject()
{
    if (m_closable)
        QDialog::reject();
}

void CConfigDlg::closeEvent(QCloseEvent* event)
{
    if (m_closable)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// The edits are judged once, as the dialog first appears, so OK starts in the
// state its paths call for; nothing the operator does can come earlier.
void CConfigDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_firstShow) {
        m_firstShow = false;
        m_fileSelection->ReevaluateEdits();
    }
}

void CConfigDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
    CentreBusyBox();
}

void CConfigDlg::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    CentreBusyBox();
}

void CConfigDlg::LayoutControls()
{
    const QRect client = rect();
    // For a 640 by 480 client and 100 by 30 buttons, OK goes to x = 640-100-150 = 390 and y =
    // int(0.98*450) = 441. Cancel goes to x = 489+1+40 = 530, and the tabs span (5,5) to
    // (634,431).
    const QPoint okTopLeft(client.right() + 1 - m_ok->width() - kOkRightGap,
                           int(0.98 * (client.bottom() + 1 - m_ok->height())));
    m_ok->move(okTopLeft);
    m_cancel->move(m_ok->geometry().right() + 1 + kCancelGap, int(0.98 * (client.bottom() + 1 - m_cancel->height())));
    m_tabs->setGeometry(QRect(QPoint(kTabMargin, kTabMargin), QPoint(client.right() - kTabMargin, okTopLeft.y() - 10)));
    const QSize grip = m_sizeGrip->sizeHint();
    // The grip's bottom-right pixel is the client's bottom-right pixel.
    m_sizeGrip->setGeometry(QRect(client.bottomRight() - QPoint(grip.width(), grip.height()) + QPoint(1, 1), grip));
}

void CConfigDlg::CentreBusyBox()
{
    if (m_busyBox->IsCovering())
        m_busyBox->CentreOnParent();
}
