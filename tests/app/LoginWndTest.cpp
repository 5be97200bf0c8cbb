/*
 * Tests the login window as StationWindows creates and shows it, on a fresh session folder per
 * test that holds the resource library and a user configuration rewritten for each case. Tests
 * click the controls named "id<n>" or type into the password field, then check the shown texts,
 * the balloon, the configuration file's bytes, the published role and language globals, the Ended
 * signal and the message boxes the recorder caught. createLogin makes the spy on Ended before the
 * login is created, and cleanup removes the spy, windows and core before the globals and the
 * folder.
 */
#include "app/LoginWnd.h"
#include "app/MainFrame.h"
#include "app/StationWindows.h"
#include "common/ProcessGlobals.h"
#include "download/DownloadCore.h"
#include "platform/ScopedOverride.h"
#include "tests/app/AppImages.h"
#include "tests/download/SessionFolder.h"
#include "tests/support/MessageBoxRecorder.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomToolTip.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace {

QByteArray ReadFile(const QString& path)
{
    // An unreadable file reads as empty, so before-and-after comparisons still work on a missing
    // file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TextOf(QWidget& window, int id)
{
    // Controls are found by the object name "id" plus their number; an unknown id gives a
    // placeholder text, so the comparison failure names it.
    QWidget* control = window.findChild<QWidget*>(QStringLiteral("id%1").arg(id));
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return QStringLiteral("<no control %1>").arg(id);
}

} // namespace

class LoginWndTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensInTheStoredLanguage_data();
    void opensInTheStoredLanguage();
    void switchingTwiceAndCancellingChangesNothing();
    void wrongPasswordShowsTheBalloonAndWritesNothing_data();
    void wrongPasswordShowsTheBalloonAndWritesNothing();
    void rightPasswordStoresTheChoiceAndOpensTheMainFrame();
    void balloonGoesWithTheLogin();
    void unloadableSettingsEndTheLogin_data();
    void unloadableSettingsEndTheLogin();
    void missingCatalogueLeavesTheVersionEmpty();

private:
    CLoginWnd& openLogin();
    CLoginWnd* createLogin();
    void writeConfig(const QString& languageItem);
    QString configPath() const { return m_folder->path() + QStringLiteral("UserConfig/UserConfig.xml"); }
    CLoginWnd* login() const { return m_windows->Login(); }
    QLineEdit* password() const { return login()->findChild<QLineEdit*>(QStringLiteral("id1002")); }
    void click(int id) const { QTest::mouseClick(login()->findChild<QPushButton*>(QStringLiteral("id%1").arg(id)), Qt::LeftButton); }

    std::unique_ptr<SessionFolder> m_folder;
    std::optional<DownloadCore> m_core;
    std::unique_ptr<StationWindows> m_windows;
    std::unique_ptr<QSignalSpy> m_ended;
    MessageBoxRecorder m_messageBoxes;
    // The login publishes the role and the language; these put back what was there before.
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<int32_t>> m_language;
};

void LoginWndTest::init()
{
    // Role 4 and language 1 are set before each test and put back in cleanup.
    m_role.emplace(g_nUserRole, 4);
    m_language.emplace(g_nLanguage, 1);
    m_folder = std::make_unique<SessionFolder>();
    m_core.emplace();
    QVERIFY(m_folder->copyResourceLibrary());
    // Passing the template's own language item leaves it as it is; writeConfig still changes the
    // last user to 2.
    writeConfig(QStringLiteral("<LANG>1</LANG>"));
    m_messageBoxes.clear();
}

void LoginWndTest::cleanup()
{
    // The spy goes before the windows it watches and the windows before the core; the globals are
    // restored only after the windows are gone, and the folder last.
    m_ended.reset();
    m_windows.reset();
    m_core.reset();
    m_role.reset();
    m_language.reset();
    m_folder.reset();
}

void LoginWndTest::writeConfig(const QString& languageItem)
{
    // The replacements need the freshly written template to hold exactly "<LANG>1</LANG>" and
    // "<LASTUSER>1</LASTUSER>"; an empty languageItem removes the language item.
    m_folder->writeUserConfig(QString(), QString());
    QByteArray xml = ReadFile(configPath());
    xml.replace("<LANG>1</LANG>", languageItem.toUtf8());
    xml.replace("<LASTUSER>1</LASTUSER>", "<LASTUSER>2</LASTUSER>");
    QFile file(configPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml);
}

CLoginWnd* LoginWndTest::createLogin()
{
    m_windows = std::make_unique<StationWindows>(m_core->controller());
    // The spy exists before CreateLogin, so an Ended emitted by a failed creation is counted.
    m_ended = std::make_unique<QSignalSpy>(m_windows.get(), &StationWindows::Ended);
    return m_windows->CreateLogin() ? login() : nullptr;
}

CLoginWnd& LoginWndTest::openLogin()
{
    // qFatal instead of QVERIFY because the function returns a reference.
    if (!createLogin())
        qFatal("the login could not be created");
    m_windows->ShowLogin();
    return *login();
}

void LoginWndTest::opensInTheStoredLanguage_data()
{
    QTest::addColumn<QString>("languageItem");
    QTest::addColumn<int>("flag");
    // The flag is 0 for Chinese and 1 for English; without a language item the login opens in
    // English.
    QTest::addColumn<QStringList>("texts"); // controls 1, 2, 1000, 1004, 1007, 1006

    const QStringList english = {"Login", "Cancel", "User:", "Password:", "Connect to ZARV_Download_Platform:",
                                 "Language/English"};
    const QStringList chinese = {"确定", "取消", "选择用户:", "密码:", "连接至 ZARV_Download_Platform:",
                                 "Chinese/简体中文"};
    QTest::newRow("chinese") << "<LANG>0</LANG>" << 0 << chinese;
    QTest::newRow("english") << "<LANG>1</LANG>" << 1 << english;
    QTest::newRow("no language item") << "" << 1 << english;
}

void LoginWndTest::opensInTheStoredLanguage()
{
    QFETCH(QString, languageItem);
    QFETCH(int, flag);
    QFETCH(QStringList, texts);

    writeConfig(languageItem);
    CLoginWnd& login = openLogin();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QCOMPARE(login.LanguageFlag(), flag);
    QStringList shown;
    // The ids are read in the same order as the expected texts.
    for (int id : {1, 2, 1000, 1004, 1007, 1006})
        shown << TextOf(login, id);
    QCOMPARE(shown, texts);
    QVERIFY(!login.VersionText().isEmpty());
    QCOMPARE(login.windowTitle(), QStringLiteral("ZARV ") + login.VersionText());

    auto* roles = login.findChild<CCustomComboBox*>(QStringLiteral("id1001"));
    QCOMPARE(roles->count(), 4);
    QCOMPARE(roles->currentText(), QStringLiteral("Customer"));
    QVERIFY(!roles->isEnabled());
    // The combo box and the password field are named by their labels' texts, entries 2 and 3.
    QCOMPARE(roles->accessibleName(), texts[2]);
    QCOMPARE(password()->accessibleName(), texts[3]);
    QCOMPARE(QApplication::focusWidget(), password());
    QCOMPARE(login.findChild<QWidget*>(QStringLiteral("id1006"))->toolTip(), QStringLiteral("Click to switch language."));
    AppImages::save(login, QStringLiteral("login-") + QTest::currentDataTag());
    QVERIFY(m_messageBoxes.texts().isEmpty());
}

void LoginWndTest::switchingTwiceAndCancellingChangesNothing()
{
    const QByteArray before = ReadFile(configPath());
    CLoginWnd& login = openLogin();
    // Three clicks on the language button go 1, 0, 1, 0, so the login is left in Chinese before
    // Cancel.
    click(1006);
    QCOMPARE(login.LanguageFlag(), 0);
    QCOMPARE(TextOf(login, 1006), QStringLiteral("Chinese/简体中文"));
    click(1006);
    QCOMPARE(login.LanguageFlag(), 1);
    QCOMPARE(TextOf(login, 1), QStringLiteral("Login"));
    click(1006);

    // Cancel ends the windows once and hides the login, with the file unchanged and the published
    // language still 1.
    click(2);
    QCOMPARE(m_ended->count(), 1);
    QVERIFY(!login.isVisible());
    QCOMPARE(ReadFile(configPath()), before);
    QCOMPARE(g_nLanguage, 1);
}

void LoginWndTest::wrongPasswordShowsTheBalloonAndWritesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("notice");

    QTest::newRow("empty box") << "" << 1 << "Wrong password inputed!\nPlease input again......";
    QTest::newRow("another role's password") << "851" << 1 << "Wrong password inputed!\nPlease input again......";
    QTest::newRow("longer") << "61800" << 0 << "输入密码错误！\n请重新输入。。。。。。";
}

void LoginWndTest::wrongPasswordShowsTheBalloonAndWritesNothing()
{
    QFETCH(QString, typed);
    QFETCH(int, flag);
    QFETCH(QString, notice);

    const QByteArray before = ReadFile(configPath());
    CLoginWnd& login = openLogin();
    // The Chinese row switches the language first, so the notice comes in Chinese.
    if (flag == 0)
        click(1006);
    QTest::keyClicks(password(), typed);
    QTest::keyClick(password(), Qt::Key_Return);

    auto* balloon = login.findChild<CCustomToolTip*>();
    QTRY_VERIFY(balloon->isVisible());
    QCOMPARE(balloon->GetText(), notice);
    const QRect box(password()->mapToGlobal(QPoint(0, 0)), password()->size());
    // The balloon points one pixel right of and below the centre QRect gives for the password
    // field's screen rectangle.
    QCOMPARE(balloon->GetTargetPoint(), box.center() + QPoint(1, 1));
    // The wrong password is cleared, no main frame exists, the login stays and the file is
    // untouched.
    QVERIFY(password()->text().isEmpty());
    QVERIFY(!m_windows->MainFrame());
    QVERIFY(login.isVisible());
    QCOMPARE(ReadFile(configPath()), before);
    AppImages::save(*balloon, QStringLiteral("login-wrong-password-") + QTest::currentDataTag());

    // A click in the password field hides the balloon.
    QTest::mouseClick(password(), Qt::LeftButton);
    QVERIFY(!balloon->isVisible());
}

void LoginWndTest::rightPasswordStoresTheChoiceAndOpensTheMainFrame()
{
    CLoginWnd& login = openLogin();
    click(1006); // Chinese
    QTest::keyClicks(password(), QStringLiteral("6180"));
    // Login after switching to Chinese publishes role 4 and language 0 and writes both into the
    // configuration file.
    click(1);

    CMainFrame* frame = m_windows->MainFrame();
    QVERIFY(frame);
    QVERIFY(frame->isVisible());
    QVERIFY(!login.isVisible());
    QCOMPARE(g_nUserRole, 4);
    QCOMPARE(g_nLanguage, 0);
    const QByteArray xml = ReadFile(configPath());
    QVERIFY2(xml.contains("<LANG>0</LANG>") && xml.contains("<LASTUSER>4</LASTUSER>"), xml.constData());
    // A second OpenMainFrame fails while the frame is open.
    QVERIFY(!m_windows->OpenMainFrame());

    // The windows end, and with them the program, once the main frame has closed.
    QVERIFY(m_ended->isEmpty());
    // Closing the frame ends the windows once and clears the main frame.
    frame->close();
    QTRY_COMPARE(m_ended->count(), 1);
    QVERIFY(!m_windows->MainFrame());
}

// A wrong password, then the right one with Enter: the main frame opens and
// nothing of the login stays on screen, the balloon included.
void LoginWndTest::balloonGoesWithTheLogin()
{
    CLoginWnd& login = openLogin();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QTest::keyClicks(password(), QStringLiteral("1234"));
    QTest::keyClick(password(), Qt::Key_Return);
    auto* balloon = login.findChild<CCustomToolTip*>();
    QTRY_VERIFY(balloon->isVisible());

    QTest::keyClicks(password(), QStringLiteral("6180"));
    // Key_Enter is used here, where the other tests press Return.
    QTest::keyClick(password(), Qt::Key_Enter);
    CMainFrame* frame = m_windows->MainFrame();
    QVERIFY(frame && frame->isVisible());
    QVERIFY(!login.isVisible());
    QVERIFY(!balloon->isVisible());
    // Nor does one still on its way show later.
    QVERIFY(!balloon->IsShowPending());
    // Every visible top-level window must be the main frame.
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible() || window == frame, window->metaObject()->className());
}

void LoginWndTest::unloadableSettingsEndTheLogin_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not well formed") << QByteArray("<CONFIG><LANG>1</LANG>");
}

void LoginWndTest::unloadableSettingsEndTheLogin()
{
    QFETCH(QByteArray, content);
    // The missing row only removes the file; the other writes an unclosed document in its place.
    m_folder->removeUserConfig();
    if (!content.isEmpty()) {
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Creation fails with one message naming the configuration path and one Ended signal.
    QVERIFY(!createLogin());
    QCOMPARE(m_messageBoxes.texts().size(), 1);
    QCOMPARE(m_messageBoxes.texts().first(),
             QStringLiteral("Could not load: %1\n1.Please make sure your xml file path and its format is correct.\n"
                            "2.Moreover, please make sure your Windows system have installed MSXML.msi also.\n")
                 .arg(configPath()));
    QCOMPARE(m_ended->count(), 1);
}

void LoginWndTest::missingCatalogueLeavesTheVersionEmpty()
{
    // Without the resource library file the title keeps only "ZARV " and one could-not-load
    // message is recorded.
    QVERIFY(QFile::remove(m_folder->path() + QStringLiteral("libSorrel.so")));
    CLoginWnd& login = openLogin();
    QCOMPARE(login.windowTitle(), QStringLiteral("ZARV "));
    QCOMPARE(m_messageBoxes.texts().size(), 1);
    QVERIFY(m_messageBoxes.texts().first().startsWith(QStringLiteral("Could not load: res://Sorrel.dll//ZARV_CONFIG.xml")));
}

QTEST_MAIN(LoginWndTest)
#include "LoginWndTest.moc"
