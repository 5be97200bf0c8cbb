// An operator without a mouse: every step from the login to Stop by key strokes
// on the real login, main frame and configuration dialog, wired to the real
// controller and the test engine; and what the Chinese interface shows of Qt's
// own dialogs and of the help.
#include "app/HelpWnd.h"
#include "app/LoginWnd.h"
#include "app/MainFrame.h"
#include "app/WindowServices.h"
#include "common/ProcessGlobals.h"
#include "download/DownloadCore.h"
#include "platform/ScopedOverride.h"
#include "tests/app/StationOperator.h"
#include "tests/download/SessionFolder.h"
#include "tests/download/TestEngineProbe.h"
#include "tests/support/MessageBoxRecorder.h"
#include "views/ProgressWnd.h"
#include "views/TopWnd.h"
#include "views/ZARVPromptWnd.h"
#include "views/config/ConfigDlg.h"
#include "views/config/SetProfileDlg.h"
#include "widgets/CustomFileDialog.h"
#include "widgets/CustomToolBar.h"
#include "widgets/ListCtrlEx.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

namespace {

QWidget* Focus()
{
    return QApplication::focusWidget();
}

// A key as the operator strikes it: to whatever has the keyboard.
void Strike(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Just after a window opens nothing may have focus yet, so the key then goes to the active
    // window.
    QWidget* target = Focus() ? Focus() : QApplication::activeWindow();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

QString NameOf(const QWidget* widget)
{
    // Names a widget by class and object name for failure messages, or "nothing" for null.
    return widget ? QStringLiteral("%1 %2").arg(widget->metaObject()->className(), widget->objectName())
                  : QStringLiteral("nothing");
}

// Runs the steps on the next modal dialog once it is up.
void OnNextModal(std::function<void(QWidget*)> steps)
{
    // A zero timer runs once control is back in an event loop, such as the one a modal dialog's
    // exec runs; while no modal widget is up it re-arms itself, so the steps run on the first
    // modal turn of the loop. steps is copied into the lambda so it outlives the caller.
    QTimer::singleShot(0, [steps] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            steps(dialog);
        else
            OnNextModal(steps);
    });
}

} // namespace

class KeyboardSessionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keyboardOnlySessionFromLoginToStop_data();
    void keyboardOnlySessionFromLoginToStop();
    void tabLeavesTheProgressListAndReachesEveryCommand();
    void chineseInterfaceHasChineseDialogsAndHelp();

private:
    CMainFrame& logIn(bool chinese);
    void configureByKeys(QWidget* dialog);
    // A fresh probe on the session folder's engine path at each call.
    TestEngineProbe engine() const { return TestEngineProbe(m_folder->enginePath()); }

    std::unique_ptr<SessionFolder> m_folder;
    std::unique_ptr<WindowServices> m_services;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    // Optional so init and cleanup can build and destroy the core for each test.
    std::optional<DownloadCore> m_core;
    std::unique_ptr<StationOperator> m_operator;
    QString m_package;
    // The overrides put back the role and language globals when reset.
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<int32_t>> m_language;
};

void KeyboardSessionTest::init()
{
    // Each test starts with a new core, role 0, language 1, a session folder holding the resource
    // library, the help file, the package M18.vkb and an empty user configuration, then the window
    // services and the message box recorder.
    m_core.emplace();
    m_role.emplace(g_nUserRole, 0);
    m_language.emplace(g_nLanguage, 1);
    m_folder = std::make_unique<SessionFolder>();
    QVERIFY(m_folder->copyResourceLibrary());
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Help")));
    QVERIFY(QFile::copy(QStringLiteral(ZARV_SOURCE_DIR "app/Help/ZARV_Help.html"),
                        m_folder->path() + QStringLiteral("Help/ZARV_Help.html")));
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("packages")));
    m_package = m_folder->writePackage(QStringLiteral("packages/M18.vkb"), "M18");
    m_folder->writeUserConfig(QString(), QString());
    m_services = std::make_unique<WindowServices>();
    m_boxes = std::make_unique<MessageBoxRecorder>();
}

void KeyboardSessionTest::cleanup()
{
    // The probe lets go of the engine first, so no session is held inside the test engine while
    // the operator and windows are torn down; the rest goes in reverse of init, the globals last,
    // after every window is gone.
    engine().letGo();
    m_operator.reset();
    m_core->controller().ReleaseEngine();
    QVERIFY(!m_core->engine().isLoaded());
    m_core.reset();
    m_boxes.reset();
    m_services.reset();
    m_folder.reset();
    m_language.reset();
    m_role.reset();
}

// The password, and for Chinese first the language button, by keys alone.
CMainFrame& KeyboardSessionTest::logIn(bool chinese)
{
    // A function returning a reference cannot return early as QVERIFY does, so a failed step ends
    // the run with qFatal.
    m_operator = std::make_unique<StationOperator>(m_core->controller());
    CLoginWnd* login = &m_operator->showLogin();
    login->activateWindow();
    if (chinese) {
        // From the password field Tab must reach the language button id1006, and Space on it
        // switches the login to Chinese.
        Strike(Qt::Key_Tab);
        if (Focus() != login->findChild<QWidget*>(QStringLiteral("id1006")))
            qFatal("Tab from the password does not reach the language button: %s", qPrintable(NameOf(Focus())));
        Strike(Qt::Key_Space);
    }
    // Typed into whatever has focus, which must be the password field; "6180" is the password
    // these tests log in with.
    QTest::keyClicks(Focus(), QStringLiteral("6180"));
    Strike(Qt::Key_Return);
    CMainFrame* frame = m_operator->frame();
    if (!frame || !QTest::qWaitForWindowExposed(frame))
        qFatal("the login did not open the main frame");
    frame->activateWindow();
    // Making the frame the active window lets Strike fall back to it when nothing has focus.
    QApplication::setActiveWindow(frame);
    return *frame;
}

void KeyboardSessionTest::configureByKeys(QWidget* dialog)
{
    auto* config = qobject_cast<CConfigDlg*>(dialog);
    QVERIFY2(config, qPrintable(NameOf(dialog)));
    QApplication::setActiveWindow(config);
    auto* packageEdit = config->findChild<QLineEdit*>(QStringLiteral("id1020"));
    // QTRY_COMPARE waits for the dialog to give the package field the keyboard.
    QTRY_COMPARE(Focus(), static_cast<QWidget*>(packageEdit));

    // Each browse button follows its own field.
    const QStringList order = {"id1021", "id1022", "id1023"};
    for (const QString& next : order) {
        Strike(Qt::Key_Tab);
        QCOMPARE(Focus()->objectName(), next);
    }
    // The pages by Ctrl+Tab and Ctrl+PgDn, and back; the keyboard lands on the page.
    Strike(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(config->CurrentPage(), 1);
    QVERIFY(config->ProfilePage()->isAncestorOf(Focus()));
    Strike(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(config->CurrentPage(), 0);
    QCOMPARE(Focus(), static_cast<QWidget*>(packageEdit));

    // Enter in the GPS field applies; it opens no file dialog.
    QTest::keyClicks(packageEdit, m_package);
    Strike(Qt::Key_Tab);
    Strike(Qt::Key_Tab);
    QCOMPARE(Focus()->objectName(), QStringLiteral("id1022"));
    Strike(Qt::Key_Return);
    QVERIFY(!qobject_cast<CCustomFileDialog*>(QApplication::activeModalWidget()));
    QVERIFY(config->BusyBox());
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    engine().fireVerify(0, 2, QStringLiteral("M18"));
}

void KeyboardSessionTest::keyboardOnlySessionFromLoginToStop_data()
{
    // Each row runs the whole session in one language with one of the two stop keys.
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QKeyCombination>("stopKey");
    QTest::newRow("english, Escape stops") << false << QKeyCombination(Qt::Key_Escape);
    QTest::newRow("chinese, Shift+F5 stops") << true << QKeyCombination(Qt::SHIFT | Qt::Key_F5);
}

void KeyboardSessionTest::keyboardOnlySessionFromLoginToStop()
{
    QFETCH(bool, chinese);
    QFETCH(QKeyCombination, stopKey);
    CMainFrame& frame = logIn(chinese);
    // The login publishes 0 for Chinese and 1 for English.
    QCOMPARE(g_nLanguage, chinese ? 0 : 1);
    QVERIFY(!m_operator->login()->isVisible());
    // The keyboard starts on the first command.
    QTRY_COMPARE(Focus(), static_cast<QWidget*>(frame.ToolBar()->GetButtonWidget(CMainFrame::ID_CONFIG)));

    bool configured = false;
    // The configuration dialog is modal, so Strike returns only after it closes; the steps must
    // therefore be armed before Ctrl+, and configured tells that they ran.
    OnNextModal([&](QWidget* dialog) {
        configureByKeys(dialog);
        configured = true;
    });
    Strike(Qt::Key_Comma, Qt::ControlModifier);
    QVERIFY(configured);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_core->controller().isVerified());
    // The frame becomes active again after the dialog, so F5 reaches it.
    QApplication::setActiveWindow(&frame);

    Strike(Qt::Key_F5);
    // F5 starts one session thread inside the test engine; sendPostedEvents delivers the frame's
    // pending updates before its state is read.
    QTRY_COMPARE(engine().threadsInside(), 1);
    QCoreApplication::sendPostedEvents();
    QVERIFY(frame.IsStarted());
    QVERIFY(frame.IsCommandEnabled(CMainFrame::ID_STOP));

    // The stop key checks the Stop button, the thread leaves the engine, and Config is enabled
    // again.
    Strike(stopKey.key(), stopKey.keyboardModifiers());
    QVERIFY(frame.ToolBar()->GetButton(CMainFrame::ID_STOP)->isChecked());
    QTRY_COMPARE(engine().threadsInside(), 0);
    QVERIFY(frame.IsCommandEnabled(CMainFrame::ID_CONFIG));
}

void KeyboardSessionTest::tabLeavesTheProgressListAndReachesEveryCommand()
{
    CMainFrame& frame = logIn(false);
    const QList<int> commands = {CMainFrame::ID_CONFIG, CMainFrame::ID_START, CMainFrame::ID_STOP, CMainFrame::ID_HELP};
    const QStringList keys = {"Ctrl+,", "F5", "Shift+F5", "F1"};
    // Each of the four commands takes focus by Tab and names its shortcut in its tooltip, in the
    // order of the two lists.
    for (int i = 0; i < commands.size(); ++i) {
        QToolButton* button = frame.ToolBar()->GetButtonWidget(commands[i]);
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        QVERIFY2(button->toolTip().contains(keys[i]), qPrintable(button->toolTip()));
    }
    QTRY_COMPARE(Focus(), static_cast<QWidget*>(frame.ToolBar()->GetButtonWidget(CMainFrame::ID_CONFIG)));
    for (int id : commands.mid(1)) {
        Strike(Qt::Key_Tab);
        QCOMPARE(Focus(), static_cast<QWidget*>(frame.ToolBar()->GetButtonWidget(id)));
    }
    ListCtrlEx::CListCtrlEx* progress = frame.TopPane()->GetProgressWnd()->List();
    // At most four more Tabs may pass before the progress list has focus.
    for (int step = 0; step < 4 && Focus() != progress; ++step)
        Strike(Qt::Key_Tab);
    QCOMPARE(Focus(), static_cast<QWidget*>(progress));
    // Tab must leave the list and Shift+Tab come back to it.
    Strike(Qt::Key_Tab);
    QVERIFY2(Focus() != progress, "Tab stays in the progress list");
    Strike(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Focus(), static_cast<QWidget*>(progress));
    // Whatever comes after, Tab comes round to the commands again.
    QSet<QWidget*> seen;
    // seen stops the walk if Tab cycles without reaching Config, so the comparison below fails
    // instead of the loop running forever.
    while (Focus() != frame.ToolBar()->GetButtonWidget(CMainFrame::ID_CONFIG) && !seen.contains(Focus())) {
        seen.insert(Focus());
        Strike(Qt::Key_Tab);
    }
    QCOMPARE(Focus(), static_cast<QWidget*>(frame.ToolBar()->GetButtonWidget(CMainFrame::ID_CONFIG)));
    // The space bar presses the command that has the keyboard.
    Strike(Qt::Key_Tab);
    Strike(Qt::Key_Tab);
    QCOMPARE(Focus(), static_cast<QWidget*>(frame.ToolBar()->GetButtonWidget(CMainFrame::ID_STOP)));
    Strike(Qt::Key_Space);
    QVERIFY(frame.ToolBar()->GetButton(CMainFrame::ID_STOP)->isChecked());
}

void KeyboardSessionTest::chineseInterfaceHasChineseDialogsAndHelp()
{
    CMainFrame& frame = logIn(true);
    // F1 in Chinese opens the help at the Chinese anchor, scrolled down so the text at its top
    // left is the Chinese section's heading.
    Strike(Qt::Key_F1);
    CHelpWnd* help = m_services->Desktop().HelpWindow();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->source().fragment(), CHelpWnd::kChineseAnchor);
    QTRY_VERIFY(help->verticalScrollBar()->value() > 0);
    const QString top = help->cursorForPosition(QPoint(10, 10)).block().text();
    QVERIFY2(top.contains(QStringLiteral("中文说明")), qPrintable(top));

    // Save As of the general list: Qt's texts in Chinese, in the package's folder.
    m_folder->writeUserConfig(m_package, QString());
    QStringList shown;
    QString folder;
    // The steps gather the file dialog's button and label texts without their ampersand markers,
    // then reject it so the command returns.
    OnNextModal([&](QWidget* dialog) {
        auto* files = qobject_cast<CCustomFileDialog*>(dialog);
        QVERIFY2(files, qPrintable(NameOf(dialog)));
        folder = files->directory().absolutePath();
        for (QAbstractButton* button : files->findChild<QDialogButtonBox*>()->buttons())
            shown << button->text().remove(u'&');
        for (QLabel* label : files->findChildren<QLabel*>())
            shown << label->text().remove(u'&');
        files->reject();
    });
    frame.PromptWnd()->OnCommand(CZARVPromptWnd::ID_SAVE);
    QCOMPARE(folder, QFileInfo(m_package).absolutePath());
    // Qt's own texts must show in Chinese, with no English label left.
    QVERIFY2(shown.contains(QStringLiteral("取消")), qPrintable(shown.join(u'|')));
    QVERIFY2(!shown.contains(QStringLiteral("Look in:")) && !shown.contains(QStringLiteral("File name:")),
             qPrintable(shown.join(u'|')));
}

QTEST_MAIN(KeyboardSessionTest)
#include "KeyboardSessionTest.moc"
