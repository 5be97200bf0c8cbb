/*
 * Drives the main window through whole sessions against a test engine and checks what the user
 * would see. init() gives each test a fresh session folder, download core, and role and language
 * overrides. A test may write a stored download profile into the settings file, then opens the
 * frame, triggers commands and fires engine callbacks through the probe. It then checks command
 * enable states, the busy box, recorded message box texts, stored settings and whether the frame
 * closed itself. cleanup() tears down in a fixed order: the probe lets go, the frame is deleted,
 * the engine is released and checked unloaded, and only then are the overrides, core and folder
 * dropped.
 */
#include "app/CommandLineRun.h"
#include "app/MainFrame.h"
#include "app/SettledClose.h"
#include "common/ProcessGlobals.h"
#include "config/OptionText.h"
#include "config/UserConfig.h"
#include "config/UserConfiguration.h"
#include "download/DownloadCore.h"
#include "platform/ScopedOverride.h"
#include "tests/app/AppImages.h"
#include "tests/download/EveryOption.h"
#include "tests/download/SessionFolder.h"
#include "tests/download/TestEngineProbe.h"
#include "tests/support/FilesUnder.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessageBoxRecorder.h"
#include "views/BusyDlg.h"
#include "widgets/ContrastLook.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomToolBar.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

// Reads the value back through a freshly loaded configuration, so the test sees what reached the
// file rather than what the live frame holds.
std::optional<bool> StoredHighContrast()
{
    UserConfiguration configuration;
    configuration.Load();
    return configuration.HighContrast();
}

// The three encoded option strings stored under LASTSETTING. A null QString makes writeConfig
// leave that tag out, while an empty one writes an empty tag.
struct Profile {
    QString res;
    QString check;
    QString subarea;
};

// Expects BuildOptionStrings to give at least three strings and each encoding to produce a value,
// since all three results are dereferenced directly.
Profile EncodedProfile(const DownloadOptions& options)
{
    const QStringList plain = BuildOptionStrings(options);
    return {*EncodeOptionText(plain[0]), *EncodeOptionText(plain[1]), *EncodeOptionText(plain[2])};
}

// Snapshot of the three commands whose enable state changes during a session; Start and Help are
// checked separately in COMPARE_STATES.
struct CommandStates {
    bool config;
    bool stop;
    bool exit;
};

} // namespace

class MainFrameTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsItsCommandsInTheLanguage_data();
    void showsItsCommandsInTheLanguage();
    void commandStatesFollowTheSession();
    void closeIsRefusedInDownloadModeAndReleasesTheEngineOtherwise();
    void loadOptionsTellsWhatWentWrong_data();
    void loadOptionsTellsWhatWentWrong();
    void loadOptionsAppliesTheRoleRules_data();
    void loadOptionsAppliesTheRoleRules();
    void lastUsedListPutsTheNewestFirst();
    void highContrastIsRememberedAndFollowsTheDesktop();
    void commandLineModeDownloadsMinimisedAndClosesAfterStop();
    void commandLineModeWithoutProfileEndsAtOnce();
    void phonesTheEngineNeverReportsAreCutOffAndRecorded();

private:
    // Creates and shows a frame bound to the core's controller; a failed Create ends the whole
    // test run through qFatal.
    CMainFrame& openFrame();
    void writeConfig(const Profile& profile, bool withProfile = true);
    CommandStates states() const;
    // Built anew on each call from the session folder's engine path.
    TestEngineProbe engine() const { return TestEngineProbe(m_folder->enginePath()); }

    std::unique_ptr<SessionFolder> m_folder;
    std::optional<DownloadCore> m_core;
    // Goes null by itself once the frame is deleted, which is how tests see that a close has
    // completed.
    QPointer<CMainFrame> m_frame;
    QString m_package;
    MessageBoxRecorder m_messageBoxes;
    // Optional so a test can emplace a new value over the one init() set, and cleanup() can drop
    // them before the core and folder.
    std::optional<ScopedOverride<bool>> m_commandLine;
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<int32_t>> m_language;
};

void MainFrameTest::init()
{
    m_core.emplace();
    m_folder = std::make_unique<SessionFolder>();
    // The package path is kept so writeConfig can name it in the settings file.
    m_package = m_folder->writePackage(QStringLiteral("M18.vkb"), "M18");
    // QVERIFY returns from init on failure, so the row fails before any frame exists.
    QVERIFY(m_folder->copyResourceLibrary());
    m_messageBoxes.clear();
    // Every test starts with role 1 and language 1 unless it overrides them.
    m_role.emplace(g_nUserRole, 1);
    m_language.emplace(g_nLanguage, 1);
}

void MainFrameTest::cleanup()
{
    engine().letGo();
    // Deleting a null QPointer does nothing, so frames that already closed themselves pass through
    // here.
    delete m_frame;
    m_core->controller().ReleaseEngine();
    // Every test must leave the engine unloaded; this is checked before the overrides and core go.
    QVERIFY(!m_core->engine().isLoaded());
    m_commandLine.reset();
    m_role.reset();
    m_language.reset();
    m_core.reset();
    // The folder goes last, after everything that used its paths.
    m_folder.reset();
}

CMainFrame& MainFrameTest::openFrame()
{
    m_frame = new CMainFrame(m_core->controller());
    if (!m_frame->Create())
        qFatal("the main frame could not be created");
    m_frame->show();
    return *m_frame;
}

// A settings file with the package and the three stored option strings.
void MainFrameTest::writeConfig(const Profile& profile, bool withProfile)
{
    // Writes the base settings naming the package; with withProfile false the file has no
    // LASTSETTING block at all.
    m_folder->writeUserConfig(m_package, QString());
    if (!withProfile)
        return;
    QFile file(UserConfigPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString xml = QString::fromUtf8(file.readAll());
    file.close();
    QString setting = QStringLiteral("  <LASTSETTING CFGVERSION=\"V1.0\">\n");
    const QList<std::pair<QString, QString>> items = {
        {QStringLiteral("DOWNLOAD_RES"), profile.res},
        {QStringLiteral("DOWNLOAD_CHECK"), profile.check},
        {QStringLiteral("DOWNLOAD_SUBAREA"), profile.subarea}};
    for (const auto& [tag, value] : items) {
        // Skipping null values lets a row drop a tag entirely, as the resources missing row does,
        // while the partitions undecodable row writes an empty tag.
        if (!value.isNull())
            setting += QStringLiteral("    <%1>%2</%1>\n").arg(tag, value.toHtmlEscaped());
    }
    // The block is spliced in just before the closing CONFIG tag; if that tag is absent, the file
    // is written back unchanged.
    xml.replace(QStringLiteral("</CONFIG>"), setting + QStringLiteral("  </LASTSETTING>\n</CONFIG>"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml.toUtf8());
}

CommandStates MainFrameTest::states() const
{
    return {m_frame->IsCommandEnabled(CMainFrame::ID_CONFIG), m_frame->IsCommandEnabled(CMainFrame::ID_STOP),
            m_frame->IsCommandEnabled(CMainFrame::ID_APP_EXIT)};
}

// A macro rather than a function, so each failing QCOMPARE returns from the test slot itself and
// reports the caller's line.
#define COMPARE_STATES(configOn, stopOn, exitOn)                                                                       \
    do {                                                                                                               \
        const CommandStates now = states();                                                                            \
        QCOMPARE(now.config, configOn);                                                                                \
        QCOMPARE(now.stop, stopOn);                                                                                    \
        QCOMPARE(now.exit, exitOn);                                                                                    \
        QCOMPARE(m_frame->IsCommandEnabled(CMainFrame::ID_START), true);                                               \
        QCOMPARE(m_frame->IsCommandEnabled(CMainFrame::ID_HELP), true);                                                \
    } while (false)

// Each row gives a language value and the exact texts expected for the four toolbar buttons, the
// list's accessible name, the menu titles and every item of every menu, in order.
void MainFrameTest::showsItsCommandsInTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("listLabel");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("english") << kEnglish << QStringList{"Config", "Start", "Stop", "Help"} << "Last Used:"
                             << QStringList{"&File", "&View", "&Help"}
                             << QStringList{"E&xit", "&Toolbar", "&Status Bar", "&High Contrast", "&About ZARV_UI..."};
    QTest::newRow("chinese") << kChinese << QStringList{"配置", "开始", "停止", "帮助"} << "最近使用的："
                             << QStringList{"文件(&F)", "视图(&V)", "帮助(&H)"}
                             << QStringList{"退出(&X)", "工具栏(&T)", "状态栏(&S)", "高对比度(&H)", "关于(&A)"};
}

void MainFrameTest::showsItsCommandsInTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, buttons);
    QFETCH(QString, listLabel);
    QFETCH(QStringList, menus);
    QFETCH(QStringList, items);

    // Set before openFrame so the frame is built in this row's language.
    m_language.emplace(g_nLanguage, language);
    CMainFrame& frame = openFrame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.windowTitle(), QStringLiteral("ZARV"));

    const QList<int> ids = {CMainFrame::ID_CONFIG, CMainFrame::ID_START, CMainFrame::ID_STOP, CMainFrame::ID_HELP};
    for (int i = 0; i < ids.size(); ++i) {
        // Buttons are looked up by the object name "id" followed by the command number.
        auto* button = frame.findChild<QToolButton*>(QStringLiteral("id%1").arg(ids[i]));
        QVERIFY(button);
        QCOMPARE(button->text(), buttons[i]);
        // Every button keeps the same fixed width in both languages.
        QCOMPARE(button->width(), 90);
    }
    QVERIFY(frame.ToolBar()->GetButton(CMainFrame::ID_STOP)->isChecked());
    QVERIFY(!frame.ToolBar()->GetButton(CMainFrame::ID_START)->isChecked());
    QVERIFY(!frame.ToolBar()->GetButton(CMainFrame::ID_CONFIG)->isCheckable());

    auto* list = frame.findChild<CCustomComboBox*>(QStringLiteral("id9002"));
    QVERIFY(list);
    QCOMPARE(list->accessibleName(), listLabel);
    QVERIFY(frame.findChild<QLabel*>(QStringLiteral("id30000")));

    QStringList menuTexts;
    QStringList itemTexts;
    // Walks the menus in menu bar order and their items in order, so the flat list checks order as
    // well as texts; every menu bar action is expected to carry a menu.
    for (QAction* menu : frame.menuBar()->actions()) {
        menuTexts << menu->text();
        for (QAction* item : menu->menu()->actions())
            itemTexts << item->text();
    }
    QCOMPARE(menuTexts, menus);
    QCOMPARE(itemTexts, items);

    // The minimum is 800 by 600 but never more than the screen's free area; on a 1024 by 500 area
    // it would be 800 by 500.
    QCOMPARE(frame.minimumSize(), QSize(800, 600).boundedTo(frame.screen()->availableGeometry().size()));
    // Two entries with different images, so the saved picture shows a filled list.
    frame.AddRecentPackage(QStringLiteral("/stations/line4/gps-2014.img"), 1);
    frame.AddRecentPackage(QStringLiteral("/stations/line4/M18_V2.1.3.vkb"), 0);
    // One image per data tag, for example main-frame-english.
    AppImages::save(frame, QStringLiteral("main-frame-") + QTest::currentDataTag());
}

// The enable states of Config, Stop and Exit through a whole session, as the
// controller sets them; Start and Help stay on throughout.
void MainFrameTest::commandStatesFollowTheSession()
{
    // A stored profile built from every option, so Start gets past loading the options.
    writeConfig(EncodedProfile(kEveryOption));
    openFrame();
    COMPARE_STATES(true, true, true);

    // Start's image is remembered to show that it changes while running and comes back after Stop.
    const int startImage = m_frame->ToolBar()->GetButtonImage(CMainFrame::ID_START);
    m_frame->OnCommand(CMainFrame::ID_START);
    QVERIFY(m_frame->IsStarted());
    QVERIFY(m_frame->ToolBar()->GetButtonImage(CMainFrame::ID_START) != startImage);
    COMPARE_STATES(false, false, false);
    QVERIFY(m_frame->BusyBox() && m_frame->BusyBox()->isVisible());
    // The busy box keeps its offset from the frame's centre when the frame moves: moving by 40,30
    // moves the box by 40,30 as well.
    const QPoint busyOffset = m_frame->BusyBox()->geometry().center() - m_frame->geometry().center();
    m_frame->move(m_frame->pos() + QPoint(40, 30));
    QCOMPARE(m_frame->BusyBox()->geometry().center() - m_frame->geometry().center(), busyOffset);

    // Verification is reached asynchronously, hence the polling wait for the engine call.
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    // The probe plays the engine's verification callback, which lets the session move on to
    // download mode.
    engine().fireVerify(0, 2, QStringLiteral("M18 package checked"));
    QTRY_COMPARE(engine().threadsInside(), 1); // download mode entered
    // Flushes posted events so the frame has handled the engine's queued notifications before the
    // states are read.
    QCoreApplication::sendPostedEvents();
    COMPARE_STATES(false, true, false);
    QVERIFY(!m_frame->BusyBox());

    // Stop follows the engine's per-phone state reports: it goes off after this report and comes
    // back after the next one for the same phone.
    engine().fireState(3, 0, 1);
    QCoreApplication::sendPostedEvents();
    COMPARE_STATES(false, false, false);

    engine().fireState(3, 0, 2);
    QCoreApplication::sendPostedEvents();
    COMPARE_STATES(false, true, false);

    // Command states and the Start image change at once on Stop, while the engine's threads leave
    // later, hence the polling below.
    m_frame->OnCommand(CMainFrame::ID_STOP);
    COMPARE_STATES(true, true, true);
    QCOMPARE(m_frame->ToolBar()->GetButtonImage(CMainFrame::ID_START), startImage);
    QTRY_COMPARE(engine().threadsInside(), 0);

    // The package is verified now: Start goes straight to download mode, no busy box.
    m_frame->OnCommand(CMainFrame::ID_START);
    QVERIFY(!m_frame->BusyBox());
    QTRY_COMPARE(engine().threadsInside(), 1);
    // Stops again so cleanup does not run with a download in progress.
    m_frame->OnCommand(CMainFrame::ID_STOP);
}

void MainFrameTest::closeIsRefusedInDownloadModeAndReleasesTheEngineOtherwise()
{
    writeConfig(EncodedProfile(kEveryOption));
    openFrame();
    m_frame->OnCommand(CMainFrame::ID_START);
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    engine().fireVerify(0, 2, QStringLiteral("M18 package checked"));
    QTRY_COMPARE(engine().threadsInside(), 1);
    QCoreApplication::sendPostedEvents();

    // In download mode the window shows no close button, and neither Exit nor close() ends it; the
    // engine stays loaded.
    QVERIFY(!m_frame->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(m_frame->isVisible());
    m_frame->OnCommand(CMainFrame::ID_APP_EXIT);
    QVERIFY(!m_frame->close());
    QVERIFY(engine().isLoaded());

    m_frame->OnCommand(CMainFrame::ID_STOP);
    // After Stop the close button returns. Exit then makes releasing the download object the last
    // engine call, unloads the engine and unbinds the windows.
    QVERIFY(m_frame->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(m_frame->isVisible());
    m_frame->OnCommand(CMainFrame::ID_APP_EXIT);
    QCOMPARE(engine().calls().last(), QStringLiteral("ReleaseDownloadObj"));
    QVERIFY(!m_core->engine().isLoaded());
    QVERIFY(!m_core->controller().BindWindows());
    // The frame is deleted some time after Exit, so its pointer is polled until it goes null.
    QTRY_VERIFY(m_frame.isNull());
}

void MainFrameTest::loadOptionsTellsWhatWentWrong_data()
{
    // Every row starts from a good profile and spoils one stage, so each expected message points
    // to that stage; messages are matched as prefixes.
    const Profile good = EncodedProfile(kEveryOption);
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<Profile>("profile");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("message");

    QTest::newRow("no settings file") << false << good << int(Role::SMT) << "Could not load: ";
    QTest::newRow("no profile saved yet") << true << Profile{"SKIPTHISTIME", "", ""} << int(Role::SMT) << "";
    QTest::newRow("resources undecodable") << true << Profile{"garbage", good.check, good.subarea} << int(Role::SMT)
                                           << "MainFrame load usercfg.xml error 1:";
    QTest::newRow("resources missing") << true << Profile{QString(), good.check, good.subarea} << int(Role::SMT)
                                       << "MainFrame load usercfg.xml error 1:Could not find: DOWNLOAD_RES";
    QTest::newRow("checks undecodable") << true << Profile{good.res, "garbage", good.subarea} << int(Role::SMT)
                                        << "MainFrame load usercfg.xml error 2:";
    QTest::newRow("partitions undecodable") << true << Profile{good.res, good.check, ""} << int(Role::SMT)
                                            << "MainFrame load usercfg.xml error 3:";
    // Both a role below the known range and the Administrator role are refused with error 4, even
    // with a good profile.
    QTest::newRow("role 0") << true << good << 0 << "MainFrame load usercfg.xml error 4!";
    QTest::newRow("role 5") << true << good << int(Role::Administrator) << "MainFrame load usercfg.xml error 4!";
}

void MainFrameTest::loadOptionsTellsWhatWentWrong()
{
    QFETCH(bool, fileExists);
    QFETCH(Profile, profile);
    QFETCH(int, role);
    QFETCH(QString, message);

    writeConfig(profile);
    // Removed after writing, so the frame is created with no settings file at all.
    if (!fileExists)
        m_folder->removeUserConfig();
    openFrame();
    // The common settings page has already said at creation that the file is missing.
    m_messageBoxes.clear();
    // Set after openFrame, so it applies to the options load that Start performs.
    m_role.emplace(g_nUserRole, role);
    m_frame->OnCommand(CMainFrame::ID_START);
    QVERIFY(!m_frame->IsStarted());
    QVERIFY(!engine().isLoaded());
    // An empty expected message means no box may appear at all.
    if (message.isEmpty()) {
        QVERIFY(m_messageBoxes.texts().isEmpty());
    } else {
        QCOMPARE(m_messageBoxes.texts().size(), 1);
        // Prefix match, because the rest of the text is whatever the loader or decoder reported;
        // the full text is printed on failure.
        QVERIFY2(m_messageBoxes.texts().first().startsWith(message), qPrintable(m_messageBoxes.texts().first()));
    }
    // Only a settings file that cannot be loaded closes the frame.
    if (fileExists) {
        // A close would already be queued: a call queued after it finds the frame shut.
        bool queuedCallRan = false;
        QTimer::singleShot(0, m_frame, [&queuedCallRan] { queuedCallRan = true; });
        QTRY_VERIFY(queuedCallRan);
        QVERIFY(!m_frame.isNull() && m_frame->isVisible());
    } else {
        // Without a settings file the frame deletes itself, so the pointer is polled until it goes
        // null.
        QTRY_VERIFY(m_frame.isNull());
    }
}

void MainFrameTest::loadOptionsAppliesTheRoleRules_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<DownloadOptions>("saved");
    QTest::addColumn<DownloadOptions>("expected");

    // Saving none stores a profile with every option off.
    const DownloadOptions none;
    const DownloadOptions someChecks{.DownLoadVKB = 1, .CKeMMC = 1, .CKInstrument = 1, .DownSystem = 1};
    const DownloadOptions partitions{.DownLK = 1, .DownSystem = 1, .DownUserdata = 1};
    const DownloadOptions checksAndPartitions{.CKPhoneName = 1, .CKeMMC = 1, .CKFuse = 1, .CKInstrument = 1,
                                              .DownLK = 1, .DownSystem = 1, .DownUserdata = 1};
    DownloadOptions packageChecksAndPartitions = checksAndPartitions;
    packageChecksAndPartitions.DownLoadVKB = 1;
    // SMT and Assembly come out with fixed sets whatever was saved, and Developer keeps the saved
    // set. Customer with someChecks comes out with the package, four checks and three partitions.
    QTest::newRow("SMT writes every partition") << int(Role::SMT) << none << partitions;
    QTest::newRow("Assembly checks and writes all") << int(Role::Assembly) << none << checksAndPartitions;
    QTest::newRow("Developer keeps the profile") << int(Role::Developer) << someChecks << someChecks;
    QTest::newRow("Customer checks and writes all") << int(Role::Customer) << someChecks << packageChecksAndPartitions;
}

void MainFrameTest::loadOptionsAppliesTheRoleRules()
{
    QFETCH(int, role);
    QFETCH(DownloadOptions, saved);
    QFETCH(DownloadOptions, expected);

    writeConfig(EncodedProfile(saved));
    openFrame();
    m_role.emplace(g_nUserRole, role);
    QVERIFY(m_frame->LoadOptions());
    QVERIFY(m_messageBoxes.texts().isEmpty());
    const DownloadOptions& options = m_frame->Options();
    // Compares every option through the table's member pointers, so an option added to the table
    // is covered here, and the failing key is printed.
    for (const DownloadOptionEntry& option : kDownloadOptionTable) {
        // The key is built from UTF-16 data and its size, so it needs no terminator.
        const QString key = QString::fromUtf16(option.key.data(), qsizetype(option.key.size()));
        QVERIFY2(options.*option.member == expected.*option.member, qPrintable(key));
    }
}

void MainFrameTest::lastUsedListPutsTheNewestFirst()
{
    openFrame();
    // Added through the controller rather than the frame, to show that the frame's list follows
    // the controller.
    m_core->controller().AddRecentPackage(QStringLiteral("/fw/gps.img"), 1);
    m_core->controller().AddRecentPackage(QStringLiteral("/fw/M18.vkb"), 0);
    CCustomComboBox* list = m_frame->RecentList();
    QCOMPARE(list->count(), 2);
    // The entry added last sits at index 0 and is selected, and each entry keeps its own image
    // index.
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(list->itemText(0), QStringLiteral("/fw/M18.vkb"));
    QCOMPARE(list->GetItemRecord(0)->image, 0);
    QCOMPARE(list->itemText(1), QStringLiteral("/fw/gps.img"));
    QCOMPARE(list->GetItemRecord(1)->image, 1);
}

// The View menu's check item switches the look and UserConfig.xml keeps it for
// the next frame; a desktop that asks for high contrast gets it at start.
void MainFrameTest::highContrastIsRememberedAndFollowsTheDesktop()
{
    writeConfig(EncodedProfile(kEveryOption));
    // Cleared so the desktop does not ask for high contrast while the first two frames are
    // created.
    qunsetenv("GTK_THEME");
    openFrame();
    auto* item = m_frame->findChild<QAction*>(QStringLiteral("id32772"));
    QVERIFY(item && item->isCheckable());
    QVERIFY(!item->isChecked());
    QVERIFY(!ContrastLook::Instance().IsHighContrast());
    item->trigger();
    QVERIFY(item->isChecked());
    QVERIFY(ContrastLook::Instance().IsHighContrast());
    QCOMPARE(StoredHighContrast(), std::optional<bool>(true));

    delete m_frame;
    // The live look is reset by hand, so only the stored setting can turn it back on in the next
    // frame.
    ContrastLook::Instance().SetHighContrast(false);
    openFrame();
    QVERIFY(ContrastLook::Instance().IsHighContrast());
    item = m_frame->findChild<QAction*>(QStringLiteral("id32772"));
    QVERIFY(item->isChecked());
    item->trigger();
    QVERIFY(!ContrastLook::Instance().IsHighContrast());
    QCOMPARE(StoredHighContrast(), std::optional<bool>(false));

    delete m_frame;
    // Set only while the frame is created and cleared right after, showing that it is read at
    // start.
    qputenv("GTK_THEME", "HighContrast");
    openFrame();
    qunsetenv("GTK_THEME");
    QVERIFY(ContrastLook::Instance().IsHighContrast());
    QVERIFY(m_frame->findChild<QAction*>(QStringLiteral("id32772"))->isChecked());
    // Reset so the look does not carry over into later tests.
    ContrastLook::Instance().SetHighContrast(false);
}

void MainFrameTest::commandLineModeDownloadsMinimisedAndClosesAfterStop()
{
    writeConfig(EncodedProfile(kEveryOption));
    // Command-line mode with role 4 makes the frame start a download on its own, minimised, with
    // no click.
    m_commandLine.emplace(CommandLineModeSlot(), true);
    m_role.emplace(g_nUserRole, 4);
    openFrame();
    QVERIFY(m_frame->isMinimized());
    QVERIFY(m_frame->ToolBar()->GetButton(CMainFrame::ID_START)->isChecked());
    QTRY_COMPARE(engine().threadsInside(), 1);
    // Only one engine call is made, the command-line download, with no separate verification call.
    QCOMPARE(engine().calls(), QStringList{QStringLiteral("DownloadCommandline")});

    engine().fireState(2, 0, 1);
    engine().fireState(2, 0, 3); // a finished cell ends the run: Stop, then close
    QCoreApplication::sendPostedEvents();
    // Right after the reports the frame still exists; it closes later, within five seconds.
    QVERIFY(!m_frame.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(m_frame.isNull(), 5000);
    QCOMPARE(CommandLineRun::ProcessExitStatus(), int(CommandLineRun::Failed));
    QCOMPARE(engine().calls().last(), QStringLiteral("ReleaseDownloadObj"));
    QVERIFY(!m_core->engine().isLoaded());
}

void MainFrameTest::commandLineModeWithoutProfileEndsAtOnce()
{
    writeConfig(Profile{"SKIPTHISTIME", "", ""});
    m_commandLine.emplace(CommandLineModeSlot(), true);
    openFrame();
    QTRY_VERIFY(m_frame.isNull());
    // No cell ever finished here, so the status differs from the run in which one did.
    QCOMPARE(CommandLineRun::ProcessExitStatus(), int(CommandLineRun::NoFinishedCell));
    QVERIFY(m_messageBoxes.texts().isEmpty());
}

// A run's end waits for the phones its Stop cut off; one the engine never reports
// is failed and recorded when the wait runs out, and the frame still closes.
void MainFrameTest::phonesTheEngineNeverReportsAreCutOffAndRecorded()
{
    writeConfig(EncodedProfile(kEveryOption));
    m_commandLine.emplace(CommandLineModeSlot(), true);
    m_role.emplace(g_nUserRole, 4);
    // The settle wait is counted on this manual clock and checked below through sleptMilliseconds;
    // the start time only needs to be fixed.
    ManualClock clock(QDateTime(QDate(2014, 3, 3), QTime(9, 0)));
    openFrame();
    QTRY_COMPARE(engine().threadsInside(), 1);

    // The phone in cell 4 is reported once and never again, while cell 2 is reported twice.
    engine().fireState(4, 0, 1);
    engine().fireState(2, 0, 1);
    engine().fireState(2, 0, 2); // the first finished phone ends the run
    QTRY_VERIFY_WITH_TIMEOUT(m_frame.isNull(), 10000);

    // The clock must have slept at least the full settle limit, which shows the close waited out
    // the unreported phone.
    QVERIFY(clock.sleptMilliseconds() >= SettledClose::kLimitMilliseconds);
    QCOMPARE(CommandLineRun::ProcessExitStatus(), int(CommandLineRun::Failed));
    // Exactly two dumps: the finished phone recorded as a success and the unreported one as a
    // failure.
    const QStringList dumps = FilesUnder(m_folder->path() + QStringLiteral("DownloadScrrenDump"));
    QCOMPARE(dumps.size(), 2);
    QCOMPARE(dumps.filter(QStringLiteral("_SUCCEED_CELL2_")).size(), 1);
    QCOMPARE(dumps.filter(QStringLiteral("_FAILED_CELL4_")).size(), 1);
}

QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
