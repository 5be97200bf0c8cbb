// The whole download screen in the real main frame, wired to the real controller
// and the test engine: its geometry, the page a cell button brings forward, the
// busy box around a verification, what an accessibility client reads in each
// language, and screenshots of a session at 1280 x 800 in both languages.
#include "app/MainFrame.h"
#include "common/ProcessGlobals.h"
#include "download/DownloadCore.h"
#include "platform/ScopedOverride.h"
#include "records/StationRecorder.h"
#include "tests/download/EveryOption.h"
#include "tests/download/SessionFolder.h"
#include "tests/download/TestEngineProbe.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/views/AccessibleName.h"
#include "tests/widgets/Screenshots.h"
#include "views/BusyDlg.h"
#include "views/DownloadCellsWnd.h"
#include "views/DownloadInfoWnd.h"
#include "views/DownloadSettingsView.h"
#include "views/ProgressWnd.h"
#include "views/TopRightWnd.h"
#include "views/TopWnd.h"
#include "views/ZARVPromptWnd.h"
#include "views/config/CommonSettingDlg.h"
#include "views/records/MessageLoggerDlg.h"
#include "views/records/StationDlg.h"
#include "widgets/CustomToolBar.h"
#include "widgets/FlatSplitterWnd.h"
#include "widgets/tabctrl/TabItem.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>
#include <optional>

// Each test builds its own main frame over a fresh DownloadCore and session folder. init and
// cleanup set the order in which these are made and torn down.
class MainScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsKeepTheirProportions_data();
    void rowsKeepTheirProportions();
    void gridRowStaysWhenTheRightSideIsTooLow();
    void onlyTheProgressBarCanBeDragged();
    void selectPageThroughTheController_data();
    void selectPageThroughTheController();
    void clickingCell5ShowsItsPage();
    void finishedPhonesReachTheLentRecorderAndTheStationPage();
    void busyBoxCoversTheVerificationAfterStart();
    void everyControlIsNamedInTheLanguage_data();
    void everyControlIsNamedInTheLanguage();
    void screenshotsOfASession_data();
    void screenshotsOfASession();

private:
    CMainFrame& openFrame(int language, StationRecorder* recorder = nullptr);
    TestEngineProbe engine() const { return TestEngineProbe(m_folder->enginePath()); }
    CDownloadSettingsView& view() const { return *m_frame->TopPane()->GetDownloadSettingsView(); }
    QToolButton* cellButton(int cell) const;
    void startSession();
    void save(const QString& name);

    std::unique_ptr<SessionFolder> m_folder;
    std::optional<DownloadCore> m_core;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    QPointer<CMainFrame> m_frame;
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<int32_t>> m_language;
};

void MainScreenTest::init()
{
    // The core comes first because openFrame, cleanup and the engine probe all go through its
    // controller.
    m_core.emplace();
    m_folder = std::make_unique<SessionFolder>();
    QVERIFY(m_folder->copyResourceLibrary());
    m_folder->writeUserConfig(m_folder->writePackage(QStringLiteral("T98.vkb"), "T98_PRO"), QString(), kEveryOption);
    m_boxes = std::make_unique<MessageBoxRecorder>();
    // Every test runs with g_nUserRole set to 3 until cleanup resets m_role.
    m_role.emplace(g_nUserRole, 3);
}

void MainScreenTest::cleanup()
{
    // Teardown runs in reverse. The probe lets go of the engine before the frame is deleted, and
    // the engine must be released and unloaded before the core is destroyed. m_frame is a
    // QPointer, so deleting it after a test already did is a delete of null and does nothing.
    engine().letGo();
    delete m_frame;
    m_core->controller().ReleaseEngine();
    QVERIFY(!m_core->engine().isLoaded());
    m_role.reset();
    m_language.reset();
    m_boxes.reset();
    m_core.reset();
    m_folder.reset();
}

CMainFrame& MainScreenTest::openFrame(int language, StationRecorder* recorder)
{
    // The language override is in place before the frame is constructed and stays until cleanup
    // resets m_language.
    m_language.emplace(g_nLanguage, language);
    m_frame = new CMainFrame(m_core->controller(), recorder);
    // qFatal is used instead of QVERIFY because this helper returns a reference, and QVERIFY's
    // early return cannot return one.
    if (!m_frame->Create())
        qFatal("the main frame could not be created");
    m_frame->resize(1280, 800);
    m_frame->show();
    if (!QTest::qWaitForWindowExposed(m_frame))
        qFatal("the main frame was not shown");
    return *m_frame;
}

QToolButton* MainScreenTest::cellButton(int cell) const
{
    CDownloadCellsWnd* grid = m_frame->TopPane()->GetTopRightWnd()->GetDownloadCellsWnd();
    // Cell buttons are tool-bar commands numbered from kFirstCellCommand, so cell n is that
    // command plus n.
    return grid->ToolBar()->GetButtonWidget(CDownloadCellsWnd::kFirstCellCommand + cell);
}

// The sizes run from the smallest supported frame to a wide one, plus a wide but low shape that
// squeezes the rows.
void MainScreenTest::rowsKeepTheirProportions_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280 x 800") << QSize(1280, 800);
    QTest::newRow("800 x 600, the smallest") << QSize(800, 600);
    QTest::newRow("1024 x 768") << QSize(1024, 768);
    QTest::newRow("1920 x 1040") << QSize(1920, 1040);
    QTest::newRow("wide and low") << QSize(1600, 610);
}

void MainScreenTest::rowsKeepTheirProportions()
{
    QFETCH(QSize, size);
    CMainFrame& frame = openFrame(1);
    frame.resize(size);
    // Processing events lets the resize reach the splitters before their geometry is read.
    QCoreApplication::processEvents();

    CFlatSplitterWnd* rows = frame.ClientSplitter();
    QCOMPARE(rows->objectName(), QStringLiteral("id59648"));
    const int height = rows->height();
    CTopWnd* top = frame.TopPane();
    // The top pane gets 0.618 of the splitter height, truncated by int(). For a height of 700, for
    // example, 0.618 * 700 = 432.6 gives 432.
    QCOMPARE(top->height(), int(0.618 * height));
    // The prompt window takes what is left after two borders, the top pane and the splitter bar,
    // and it is as wide as the top pane.
    QCOMPARE(frame.PromptWnd()->height(), height - 2 * CFlatSplitterWnd::kBorder - top->height() - rows->GetBarSize());
    QCOMPARE(frame.PromptWnd()->width(), top->width());

    // The progress column keeps the width it was made with; the right-hand side
    // takes the rest, with the grid 80 pixels high above the settings view.
    CTopRightWnd* right = top->GetTopRightWnd();
    // The progress column is 240 + 20 = 260 wide. The right-hand side starts after one border,
    // that column and the column bar, and takes the remaining width.
    QCOMPARE(top->GetProgressWnd()->width(), 240 + 20);
    QCOMPARE(right->x(), CFlatSplitterWnd::kBorder + 260 + CTopWnd::kBarSize);
    QCOMPARE(right->width(), top->width() - 2 * CFlatSplitterWnd::kBorder - 260 - CTopWnd::kBarSize);
    QCOMPARE(right->GetDownloadCellsWnd()->height(), 80);
    CDownloadInfoWnd* info = right->GetDownloadInfoWnd();
    // The info window starts one pixel below the 80-pixel grid, inside the border, and fills the
    // rest of the height. The settings view is inset from it by a border at top and bottom.
    QCOMPARE(info->y(), CFlatSplitterWnd::kBorder + 80 + 1);
    QCOMPARE(info->height(), right->height() - 2 * CFlatSplitterWnd::kBorder - 80 - 1);
    QCOMPARE(view().height(), info->height() - 2 * CFlatSplitterWnd::kBorder);
}

// A right-hand side of 80 pixels or less keeps the sizes it had.
void MainScreenTest::gridRowStaysWhenTheRightSideIsTooLow()
{
    openFrame(1);
    CTopRightWnd* right = m_frame->TopPane()->GetTopRightWnd();
    // Row 1 is the row below the grid. At 70 high there is no room beyond the 80-pixel grid, so
    // its ideal size stays as before; at 300 high it becomes 300 - 80 = 220.
    const CFlatSplitterWnd::TrackInfo before = right->GetSplitter()->GetRowInfo(1);
    right->resize(right->width(), 70);
    QCOMPARE(right->GetSplitter()->GetRowInfo(1).ideal, before.ideal);
    right->resize(right->width(), 300);
    QCOMPARE(right->GetSplitter()->GetRowInfo(1).ideal, 220);
    QCOMPARE(right->GetDownloadCellsWnd()->height(), 80);
}

void MainScreenTest::onlyTheProgressBarCanBeDragged()
{
    openFrame(1);
    CTopWnd* top = m_frame->TopPane();
    CFlatSplitterWnd* columns = top->GetSplitter();
    // The column bar is grabbed at its middle, just right of the progress window. Dragging it 100
    // pixels widens the progress column from 260 to 360.
    const int barX = top->GetProgressWnd()->geometry().right() + 1 + CTopWnd::kBarSize / 2;
    const int barY = columns->height() / 2;
    QTest::mousePress(columns, Qt::LeftButton, {}, QPoint(barX, barY));
    QTest::mouseMove(columns, QPoint(barX + 100, barY));
    QTest::mouseRelease(columns, Qt::LeftButton, {}, QPoint(barX + 100, barY));
    QCOMPARE(top->GetProgressWnd()->width(), 360);

    CTopRightWnd* right = top->GetTopRightWnd();
    CFlatSplitterWnd* rows = right->GetSplitter();
    // The bar under the grid is dragged 60 pixels down, yet the grid stays 80 high. The info
    // window's inner splitter has a bar one pixel wide.
    const QPoint bar(rows->width() / 2, right->GetDownloadCellsWnd()->geometry().bottom() + 1);
    QTest::mousePress(rows, Qt::LeftButton, {}, bar);
    QTest::mouseMove(rows, bar + QPoint(0, 60));
    QTest::mouseRelease(rows, Qt::LeftButton, {}, bar + QPoint(0, 60));
    QCOMPARE(right->GetDownloadCellsWnd()->height(), 80);
    QCOMPARE(right->GetDownloadInfoWnd()->GetSplitter()->GetBarSize(), 1);
}

// Index 2 shows the Common Settings tab, just as index 0 does.
void MainScreenTest::selectPageThroughTheController_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("tab");
    QTest::newRow("0") << 0 << "Common Settings";
    QTest::newRow("1") << 1 << "Message Logger";
    QTest::newRow("2") << 2 << "Common Settings";
}

void MainScreenTest::selectPageThroughTheController()
{
    QFETCH(int, index);
    QFETCH(QString, tab);
    openFrame(1);
    // panes().settingsView must be the settings view itself, reached through its ISettingsView
    // interface.
    ISettingsView* relay = m_frame->panes().settingsView;
    QCOMPARE(relay, static_cast<ISettingsView*>(&view()));
    // A different page is selected first, so the checked selection is a real change and not the
    // page that was already showing.
    relay->SelectPage(index == 1 ? 0 : 1);
    relay->SelectPage(index);
    QCOMPARE(view().GetTabStrip()->GetSel()->GetText(), tab);
}

void MainScreenTest::clickingCell5ShowsItsPage()
{
    openFrame(1);
    // Two cells receive messages, so the click has to pick cell 5's page out of more than one page
    // with text.
    m_core->controller().CellMessage(5, QStringLiteral("five"), LineProgress);
    m_core->controller().CellMessage(2, QStringLiteral("two"), LineProgress);
    CMessageLoggerDlg* logger = view().GetMessageLoggerPage();
    // Delivering the posted events puts the controller's messages on the logger pages before they
    // are read.
    QCoreApplication::sendPostedEvents();
    QVERIFY(logger->Page(5)->toPlainText().endsWith(QStringLiteral("CELL5: five\n")));

    QToolButton* button = cellButton(5);
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Cell 5"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isChecked());
    QCOMPARE(view().GetTabStrip()->GetSel(), view().GetMessageLoggerTab());
    QVERIFY(logger->isVisible());
    QCOMPARE(logger->CurrentPage(), 5);
    // After the click, only cell 5's page is visible; every other cell page of the logger is
    // hidden.
    for (int cell = 0; cell < kCellCount; ++cell)
        QCOMPARE(logger->Page(cell)->isVisible(), cell == 5);
}

// The frame's cell pages keep each finished phone with the recorder the frame
// is lent, and its Station page counts the phone.
void MainScreenTest::finishedPhonesReachTheLentRecorderAndTheStationPage()
{
    // The recorder lives on this stack frame and is only lent to the frame. The frame is therefore
    // deleted at the end of the test, before the recorder goes out of scope, and cleanup's delete
    // then meets a null QPointer.
    StationRecorder recorder(m_folder->path() + QStringLiteral("station.sqlite"));
    openFrame(kEnglish, &recorder);
    CStationDlg* station = view().GetStationPage();
    QSignalSpy recorded(&recorder, &StationRecorder::runRecorded);
    QSignalSpy refreshed(station, &CStationDlg::refreshed);
    // The recorder signals once straight away, while the Station page refreshes later, so its
    // refresh is awaited with QTRY_VERIFY.
    m_core->controller().WriteCellRecords(2, true);
    QCOMPARE(recorded.count(), 1);
    QTRY_VERIFY(!refreshed.isEmpty());
    QCOMPARE(station->UnitsLabel()->text(), QStringLiteral("Units today: 1"));
    delete m_frame;
}

void MainScreenTest::busyBoxCoversTheVerificationAfterStart()
{
    openFrame(1);
    // ID_START puts up a busy box whose centre lies within 2 pixels (Manhattan distance) of the
    // frame's centre. The box disappears once the verify result is fired, and ID_STOP then ends
    // the session.
    m_frame->OnCommand(CMainFrame::ID_START);
    QVERIFY(m_frame->BusyBox() && m_frame->BusyBox()->isVisible());
    QVERIFY((m_frame->BusyBox()->geometry().center() - m_frame->geometry().center()).manhattanLength() <= 2);
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    // The verify result is fired only after the engine has been asked for VerifyDataofVKB.
    engine().fireVerify(0, 2, QStringLiteral("T98_PRO checked"));
    QTRY_VERIFY(!m_frame->BusyBox());
    m_frame->OnCommand(CMainFrame::ID_STOP);
}

void MainScreenTest::everyControlIsNamedInTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("cell3");
    // The tab names change with the language, but the cell button reads Cell 3 in both languages.
    QTest::newRow("English") << kEnglish << QStringList{"Common Settings", "Message Logger"} << "Cell 3";
    QTest::newRow("Chinese") << kChinese << QStringList{"通用信息", "下载消息记录"} << "Cell 3";
}

void MainScreenTest::everyControlIsNamedInTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, tabs);
    QFETCH(QString, cell3);
    openFrame(language);

    // The tab names are read through Qt's accessibility interface, the way an accessibility client
    // would read them.
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(view().GetTabStrip());
    QCOMPARE(strip->child(0)->text(QAccessible::Name), tabs[0]);
    QCOMPARE(strip->child(1)->text(QAccessible::Name), tabs[1]);
    QCOMPARE(AccessibleName(cellButton(3)), cell3);

    // Every button and list on show, and every page, of the download screen has a name.
    QList<QWidget*> controls;
    for (QWidget* pane : {static_cast<QWidget*>(m_frame->TopPane()), static_cast<QWidget*>(m_frame->PromptWnd())}) {
        for (QAbstractButton* button : pane->findChildren<QAbstractButton*>()) {
            if (button->isVisible())
                controls << button;
        }
        // A list's header is read as part of the list.
        for (QAbstractItemView* list : pane->findChildren<QAbstractItemView*>()) {
            // QHeaderView is itself a QAbstractItemView, so headers are skipped here.
            if (!qobject_cast<QHeaderView*>(list))
                controls << list;
        }
    }
    controls << view().GetCommonSettingPage() << view().GetMessageLoggerPage();
    for (int cell = 0; cell < kCellCount; ++cell)
        controls << view().GetMessageLoggerPage()->Page(cell);
    // The lower bound guards against the searches finding nothing, which would let the loop below
    // pass without checking anything.
    QVERIFY(controls.size() > 12);
    for (QWidget* control : std::as_const(controls)) {
        const QString name = AccessibleName(control);
        // Names made only of whitespace fail as well, and the failure message gives the class and
        // object name of the unnamed control.
        QVERIFY2(!name.trimmed().isEmpty(),
            qPrintable(QStringLiteral("%1 %2 has no name").arg(control->metaObject()->className(), control->objectName())));
    }
}

// Starts a session and waits until the verification has been answered and one engine thread is
// inside. It then delivers posted events so the screen shows the running state.
void MainScreenTest::startSession()
{
    m_frame->OnCommand(CMainFrame::ID_START);
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("VerifyDataofVKB")));
    engine().fireVerify(0, 2, QStringLiteral("T98_PRO checked"));
    QTRY_COMPARE(engine().threadsInside(), 1);
    QCoreApplication::sendPostedEvents();
}

void MainScreenTest::save(const QString& name)
{
    // Events are processed first so the saved picture contains the latest paint. An empty path
    // from Screenshots::save counts as a failure.
    QCoreApplication::processEvents();
    QVERIFY(!Screenshots::save(*m_frame, QStringLiteral("screen-images"), name).isEmpty());
}

void MainScreenTest::screenshotsOfASession_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("english") << kEnglish;
    QTest::newRow("chinese") << kChinese;
}

// After login; mid-session with cells in every state; after a pass and a fail.
void MainScreenTest::screenshotsOfASession()
{
    QFETCH(int, language);
    // The data tag, english or chinese, goes into each file name so the two languages do not
    // overwrite each other's pictures.
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    openFrame(language);
    save(QStringLiteral("1-after-login-") + tag);

    startSession();
    const TestEngineProbe probe = engine();
    // Cells 1, 2, 4, 5 and 6 get a device and cell 3 stays empty. Cell 1 gets no further state.
    // Cells 2, 4, 5 and 6 reach progress 35, 57, 100 and 80, and cells 5 and 6 then move to two
    // further states, so the picture shows cells at several stages.
    for (int cell : {1, 2, 4, 5, 6})
        probe.fireDevice(cell, 1, QStringLiteral("USB1-%1").arg(cell));
    for (int cell : {2, 4, 5, 6})
        probe.fireState(cell, 3, 1);
    probe.fireProgress(2, 100, 35);
    probe.fireProgress(4, 100, 57);
    probe.fireProgress(5, 100, 100);
    probe.fireProgress(6, 100, 80);
    probe.fireState(5, 3, 2);
    probe.fireState(6, 3, 3);
    QCoreApplication::sendPostedEvents();
    // Clicking cell 4 brings its log page forward for the mid-session picture.
    QTest::mouseClick(cellButton(4), Qt::LeftButton);
    save(QStringLiteral("2-mid-session-") + tag);
    QCOMPARE(m_frame->panes().progressWindow, static_cast<IProgressWindow*>(m_frame->TopPane()->GetProgressWnd()));

    // Cell 2 now follows cell 5, and cell 4 follows cell 6, into their final states before the
    // third picture.
    probe.fireProgress(2, 100, 100);
    probe.fireState(2, 3, 2);
    probe.fireState(4, 3, 3);
    QCoreApplication::sendPostedEvents();
    QTest::mouseClick(cellButton(2), Qt::LeftButton);
    save(QStringLiteral("3-after-pass-and-fail-") + tag);
    QVERIFY(view().GetMessageLoggerPage()->Page(2)->toPlainText().contains(QStringLiteral("CELL2: ")));
    m_frame->OnCommand(CMainFrame::ID_STOP);
}

QTEST_MAIN(MainScreenTest)
#include "MainScreenTest.moc"
