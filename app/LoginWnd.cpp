/*
 * Runs the login dialog. The constructor lays out the controls; Create loads UserConfig.xml, fills
 * the role list and sets the starting language; accept checks the password against the selected
 * role. The open UserConfiguration is held from LoadUserSettings until SaveUserSettings writes the
 * language and role and releases it. SwitchLanguage toggles a flag between 0 and 1 and reapplies
 * the texts from a table of paired strings. An event filter on the dialog and its children feeds
 * their events to the wrong-password tooltip.
 */
#include "app/LoginWnd.h"

#include "common/ProcessGlobals.h"
#include "config/ProductCatalogue.h"
#include "platform/MessageBox.h"
#include "widgets/ControlName.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomToolTip.h"
#include "widgets/DialogUnits.h"
#include "widgets/ResourceImage.h"
#include "widgets/XButtonXP.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The roles the list offers, in the table's order.
QList<const RoleEntry*> OfferedRoles()
{
    QList<const RoleEntry*> offered;
    // Only roles whose entry operates a station are offered; the same filter builds the list and
    // maps its index back in SelectedRole, so the two stay aligned.
    for (const RoleEntry& entry : kRoleTable) {
        if (entry.operatesStation)
            offered.append(&entry);
    }
    return offered;
}

struct LoginTexts {
    BilingualText login, cancel, user, password, heading, language, wrongPassword;
};

// Each entry holds a Chinese and an English text, chosen by the language flag in
// ApplyLanguageTexts.
constexpr LoginTexts kLoginTexts{
    {"确定", "Login"},
    {"取消", "Cancel"},
    {"选择用户:", "User:"},
    {"密码:", "Password:"},
    {"连接至 ZARV_Download_Platform:", "Connect to ZARV_Download_Platform:"},
    {"Chinese/简体中文", "Language/English"},
    {"输入密码错误！\n请重新输入。。。。。。", "Wrong password inputed!\nPlease input again......"},
};

} // namespace

CLoginWnd::CLoginWnd(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(ControlName(kTemplateId));
    setFont(DialogUnits::DialogFont());
    BuildControls();
}

CLoginWnd::~CLoginWnd() = default;

// The controls of the dialog template, placed by its dialog units.
void CLoginWnd::BuildControls()
{
    const DialogUnits units(font());
    setFixedSize(units.size(215, 154));

    m_login = new QPushButton(QStringLiteral("Login"), this);
    m_login->setObjectName(ControlName(IDOK));
    m_login->setGeometry(units.rect(101, 131, 50, 14));
    m_login->setDefault(true);
    connect(m_login, &QPushButton::clicked, this, &CLoginWnd::accept);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(ControlName(IDCANCEL));
    m_cancel->setGeometry(units.rect(158, 131, 50, 14));
    connect(m_cancel, &QPushButton::clicked, this, &CLoginWnd::reject);

    m_roleList = new CCustomComboBox(this);
    m_roleList->setObjectName(ControlName(IDC_ROLE_LIST));
    m_roleList->setGeometry(units.rect(74, 60, 117, 14));

    m_password = new QLineEdit(this);
    m_password->setObjectName(ControlName(IDC_PASSWORD));
    m_password->setGeometry(units.rect(74, 77, 117, 14));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAlignment(Qt::AlignCenter);

    m_languageButton = new CXButtonXP(this);
    m_languageButton->setObjectName(ControlName(IDC_LANGUAGE));
    m_languageButton->setGeometry(units.rect(74, 101, 117, 14));
    m_languageButton->setText(QStringLiteral("Language"));
    connect(m_languageButton, &QPushButton::clicked, this, &CLoginWnd::SwitchLanguage);

    m_heading = new QLabel(QStringLiteral("Connect to ZARV:"), this);
    m_heading->setObjectName(ControlName(IDC_HEADING));
    m_heading->setGeometry(units.rect(7, 31, 201, 8));

    m_userLabel = new QLabel(QStringLiteral("User:"), this);
    m_userLabel->setObjectName(ControlName(IDC_USER_LABEL));
    m_userLabel->setGeometry(units.rect(8, 63, 61, 8));
    m_userLabel->setBuddy(m_roleList);

    m_passwordLabel = new QLabel(QStringLiteral("Password:"), this);
    m_passwordLabel->setObjectName(ControlName(IDC_PASSWORD_LABEL));
    m_passwordLabel->setGeometry(units.rect(8, 81, 61, 8));
    m_passwordLabel->setBuddy(m_password);

    // The icon keeps its own size.
    auto* icon = new QLabel(this);
    icon->setObjectName(ControlName(IDC_DIALOG_ICON));
    const QPixmap picture = ResourceImage::Icon(kDialogIcon);
    icon->setPixmap(picture);
    // The icon's top-left corner follows the template, but its size is the picture's own; a null
    // picture falls back to the template's 20 by 20 units.
    icon->setGeometry(QRect(units.rect(7, 8, 20, 20).topLeft(), picture.isNull() ? units.size(20, 20) : picture.size()));

    auto* separator = new QFrame(this);
    separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    separator->setGeometry(units.x(7), units.y(45), units.x(201), 2);

    setTabOrder(m_roleList, m_password);
    setTabOrder(m_password, m_languageButton);
    setTabOrder(m_languageButton, m_login);
    setTabOrder(m_login, m_cancel);
}

bool CLoginWnd::Create()
{
    setWindowIcon(QIcon(ResourceImage::Icon(kApplicationIcon)));
    // A failed load rejects the dialog before any control is filled, so the caller sees rejected
    // and a false return.
    if (!LoadUserSettings()) {
        reject();
        return false;
    }
    FillRoleList();
    setWindowTitle(QStringLiteral("ZARV ") + m_version);

    setAttribute(Qt::WA_AlwaysShowToolTips);
    m_languageButton->setToolTip(QStringLiteral("Click to switch language."));
    m_languageButton->SetIcon(kEnglishIcon, CXButtonXP::IconLeft).SetToggle(false).SetTheme(true).SetToolbarStyle(true);
    m_languageButton->setText(QStringLiteral("Language/English"));

    m_wrongPasswordTip = new CCustomToolTip;
    m_wrongPasswordTip->Create(this, CCustomToolTip::Manual);
    // RelayEventsOf filters only the widgets that exist at this point, so it runs after every
    // control has been built.
    RelayEventsOf(this);

    // This first switch flips the flag set by LoadUserSettings to the saved language and applies
    // every text.
    SwitchLanguage();
    return true;
}

// Reads the language and the catalogue's version. The settings stay open in the
// login's accessor until the login succeeds.
bool CLoginWnd::LoadUserSettings()
{
    m_userConfig.emplace();
    if (!m_userConfig->Load()) {
        Platform::messageBox(m_userConfig->LoadError());
        return false;
    }
    // Inverted here and once more by the first switch: "0" ends as Chinese.
    m_languageFlag = m_userConfig->Language() == kChinese ? kEnglish : kChinese;
    QString error;
    // A version that cannot be read does not stop the login: only LoadFailed is shown, and
    // m_version keeps whatever ReadVersion left in it.
    if (CProductCatalogue::ReadVersion(m_version, error) == CProductCatalogue::VersionRead::LoadFailed)
        Platform::messageBox(error);
    return true;
}

void CLoginWnd::FillRoleList()
{
    m_roleList->SetTextFormat(CCustomComboBox::FormatCentre);
    for (const RoleEntry* role : OfferedRoles()) {
        m_roleList->AddImage(role->loginPicture);
        m_roleList->addItem(QString::fromUtf8(role->groupWord.english));
        // Each role's image is added in the same order as its item, so the item at a position uses
        // the image at that same position.
        const int position = m_roleList->count() - 1;
        m_roleList->SetItemImage(position, position);
        m_roleList->SetItemBold(position, true);
    }
    // The last offered role is selected and the list is disabled, so the operator cannot change
    // it.
    m_roleList->setCurrentIndex(m_roleList->count() - 1);
    m_roleList->setEnabled(false);
}

void CLoginWnd::SwitchLanguage()
{
    // The flag only takes 0 or 1 from here on; any starting value other than 0 becomes 0.
    m_languageFlag = m_languageFlag == 0 ? 1 : 0;
    m_languageButton->SetIcon(IsEnglish(m_languageFlag) ? kEnglishIcon : kChineseIcon, CXButtonXP::IconLeft);
    ApplyLanguageTexts();
}

void CLoginWnd::ApplyLanguageTexts()
{
    const int language = m_languageFlag;
    m_login->setText(kLoginTexts.login.text(language));
    m_cancel->setText(kLoginTexts.cancel.text(language));
    m_userLabel->setText(kLoginTexts.user.text(language));
    m_passwordLabel->setText(kLoginTexts.password.text(language));
    m_heading->setText(kLoginTexts.heading.text(language));
    m_languageButton->setText(kLoginTexts.language.text(language));
    m_roleList->setAccessibleName(kLoginTexts.user.text(language));
    m_password->setAccessibleName(kLoginTexts.password.text(language));
    m_wrongPasswordText = kLoginTexts.wrongPassword.text(language);
    m_password->setFocus();
}

const RoleEntry& CLoginWnd::SelectedRole() const
{
    const QList<const RoleEntry*> offered = OfferedRoles();
    const int index = m_roleList->currentIndex();
    // An index outside the offered list, including -1 for an empty list, gives kNoRoleEntry.
    return index >= 0 && index < offered.size() ? *offered[index] : kNoRoleEntry;
}

bool CLoginWnd::CheckPassword() const
{
    const RoleEntry& role = SelectedRole();
    // The typed text is upper-cased before the comparison, so a stored password with lower-case
    // letters never matches, and neither does a role with no password.
    return role.password && QString::fromUtf8(role.password) == m_password->text().toUpper();
}

void CLoginWnd::accept()
{
    if (!CheckPassword()) {
        ShowWrongPassword();
        return;
    }
    // The role is taken before saving, so SaveUserSettings publishes and stores the role that was
    // just checked.
    m_role = SelectedRole().role;
    SaveUserSettings();
    // The dialog only hides, and QDialog::accept is not called, so a successful login is signalled
    // by LoggedIn alone.
    hide();
    emit LoggedIn();
}

void CLoginWnd::ShowWrongPassword()
{
    m_wrongPasswordTip->SetIcon(kWrongPasswordIcon);
    m_wrongPasswordTip->ShowAtControl(m_wrongPasswordText, IDC_PASSWORD);
    m_password->clear();
}

// Failures to write or save are not shown: the login goes on either way.
void CLoginWnd::SaveUserSettings()
{
    // The process-wide globals are set even when no configuration is open.
    g_nLanguage = m_languageFlag;
    g_nUserRole = int32_t(m_role);
    if (!m_userConfig)
        return;
    m_userConfig->SetLanguage(m_languageFlag);
    m_userConfig->SetLastUser(m_role);
    m_userConfig->Save();
    // Releasing the configuration here ends its open state; a later save would find none and would
    // only update the globals.
    m_userConfig.reset();
}

void CLoginWnd::RelayEventsOf(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool CLoginWnd::eventFilter(QObject* watched, QEvent* event)
{
    // The tooltip's own events are not relayed back to it, and nothing is relayed before Create
    // has made the tooltip.
    if (m_wrongPasswordTip && watched != m_wrongPasswordTip)
        m_wrongPasswordTip->RelayEvent(watched, event);
    return QDialog::eventFilter(watched, event);
}
