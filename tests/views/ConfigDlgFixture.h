#pragma once
#include "app/WidgetDesktopService.h"
#include "common/DownloadOptions.h"
#include "common/RoleTable.h"
#include "download/DownloadCore.h"
#include "platform/ScopedOverride.h"
#include "tests/download/SessionFolder.h"
#include "tests/download/TestEngineProbe.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/RecordingWindows.h"
#include "views/config/ConfigDlg.h"
#include "widgets/ListCtrlEx.h"

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPushButton>

#include <functional>
#include <memory>
#include <optional>

class UserConfiguration;

// The nine flags in their order, as the profile page's boxes show them.
using Flags = QList<int>;
Flags FlagsOf(const DownloadOptions& options);
// Every flag of the groups set, the rest clear.
Flags FlagsOfGroups(OptionGroupSet groups);
// The boxes' ids as a list, in the order of the nine flags.
QList<int> AllBoxIds();
// Types the text key by key, as the operator would; keys beyond ASCII carry their text.
void TypeText(QWidget* widget, const QString& text);

// The configuration dialog over a session folder with the resource library and
// a package M18.vkb, UserConfig.xml without paths and with no saved profile,
// windows that journal what the controller tells them, a download core of its
// own, the developer role and English.
// The dialog's test classes derive from it; each test starts from this state.
class ConfigDlgFixture : public QObject {
    Q_OBJECT

protected:
    static constexpr int32_t kEnglish = 1;
    static constexpr int32_t kChinese = 0;

    CConfigDlg& openDialog();
    void writeConfig(const QString& res, const QString& check = QString(), const QString& subarea = QString());
    void writeSavedProfile(const Flags& flags);
    QString configValue(const QString& tag) const;
    template <typename Widget>
    Widget* control(int id) const;
    QLineEdit* edit(int id) const { return control<QLineEdit>(id); }
    QPushButton* button(int id) const { return control<QPushButton>(id); }
    ListCtrlEx::CListCtrlEx* log() const { return control<ListCtrlEx::CListCtrlEx>(1024); }
    QStringList logTexts() const;
    void pressApply();
    void storePage(const std::function<void(UserConfiguration&)>& store);
    TestEngineProbe engine() const { return TestEngineProbe(m_folder->enginePath()); }
    DownloadController& controller() { return m_core->controller(); }

    std::unique_ptr<SessionFolder> m_folder;
    std::optional<DownloadCore> m_core;
    // Journals everything the controller tells the windows other than the dialog.
    std::unique_ptr<RecordingWindows> m_frame;
    std::unique_ptr<CConfigDlg> m_dialog;
    QString m_package;
    MessageBoxRecorder m_messageBoxes;
    WidgetDesktopService m_desktop;
    std::optional<ScopedOverride<QString>> m_version;
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<int32_t>> m_language;

private slots:
    void init();
    void cleanup();
};

template <typename Widget>
Widget* ConfigDlgFixture::control(int id) const
{
    auto* widget = m_dialog->findChild<Widget*>(QStringLiteral("id%1").arg(id));
    if (!widget)
        qFatal("no control %d", id);
    return widget;
}
