#pragma once
#include "common/RoleTable.h"
#include "config/UserConfiguration.h"

#include <QDialog>

#include <optional>

class CCustomComboBox;
class CCustomToolTip;
class CXButtonXP;
class QLabel;
class QLineEdit;
class QPushButton;

// The first window of an interactive run: the role (fixed at "Customer"), its
// password and the interface language. A right password publishes the role and
// the language to the whole program, stores both in UserConfig.xml, hides the
// login and says LoggedIn; cancelling it says rejected.
class CLoginWnd : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 310;
    static constexpr int kApplicationIcon = 128;
    static constexpr int kDialogIcon = 312;
    static constexpr int kChineseIcon = 314;
    static constexpr int kEnglishIcon = 315;
    static constexpr int kWrongPasswordIcon = 320;
    enum ControlId {
        IDOK = 1,
        IDCANCEL = 2,
        IDC_USER_LABEL = 1000,
        IDC_ROLE_LIST = 1001,
        IDC_PASSWORD = 1002,
        IDC_PASSWORD_LABEL = 1004,
        IDC_DIALOG_ICON = 1005,
        IDC_LANGUAGE = 1006,
        IDC_HEADING = 1007,
    };

    explicit CLoginWnd(QWidget* parent = nullptr);
    ~CLoginWnd() override;

    // Loads the settings and fills the window. False when UserConfig.xml cannot be
    // loaded: the operator has been told, and the window has closed itself.
    bool Create();

    int LanguageFlag() const { return m_languageFlag; }
    QString VersionText() const { return m_version; }

signals:
    void LoggedIn();

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillRoleList();
    bool LoadUserSettings();
    void SaveUserSettings();
    const RoleEntry& SelectedRole() const;
    bool CheckPassword() const;
    void SwitchLanguage();
    void ApplyLanguageTexts();
    void ShowWrongPassword();
    void RelayEventsOf(QWidget* widget);

    CXButtonXP* m_languageButton = nullptr;
    CCustomToolTip* m_wrongPasswordTip = nullptr;
    CCustomComboBox* m_roleList = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_userLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLabel* m_heading = nullptr;
    int m_languageFlag = 1;
    QString m_wrongPasswordText;
    // Open from Create until the login succeeds.
    std::optional<UserConfiguration> m_userConfig;
    Role m_role = Role::Customer;
    QString m_version;
};
