/*
 * Tests the download screen's panes as engine callbacks and controller calls reach them: the
 * progress list, the cell grid toolbar, the general message prompt and the settings view. init
 * builds a fresh session folder, a manual clock, user role and language overrides, a DownloadCore
 * and shown ScreenPanes on its controller. cleanup releases the engine and tears everything down
 * in the opposite order. startDownloadMode writes a config, presses Start, passes verification and
 * waits until the engine has a thread inside it, after which the probe's fire calls feed the
 * panes. Pictures are identified by comparing a button's centre pixel with TestPictures::colourOf.
 */
#include "common/ProcessGlobals.h"
#include "download/DownloadCore.h"
#include "platform/ScopedOverride.h"
#include "tests/download/SessionFolder.h"
#include "tests/download/TestEngineProbe.h"
#include "tests/support/ManualClock.h"
#include "tests/views/AccessibleName.h"
#include "tests/views/ScreenPanes.h"
#include "views/DownloadCellsWnd.h"
#include "views/DownloadSettingsView.h"
#include "views/GeneralMessageModel.h"
#include "views/MessageListView.h"
#include "views/ProgressWnd.h"
#include "views/ZARVPromptWnd.h"
#include "views/records/MessageLoggerDlg.h"
#include "widgets/CustomToolBar.h"
#include "widgets/ListCtrlEx.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>

using ListCtrlEx::CListCtrlEx;

namespace {

// Counts the paints a widget receives.
// Counts a widget's paints and gathers the region they painted.
class PaintCounter : public QObject {
public:
    // The filter is installed on construction. A destroyed QObject is removed from the filters it
    // was installed as, so a counter on the stack is enough.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;
    // The union of every painted region since the last reset. Tests clear it to an empty QRegion
    // to watch one stretch of updates.
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // Returning false lets every paint through, so counting never changes what is drawn.
        return false;
    }
};

// The button for a cell is found by offsetting kFirstCellCommand. Its icon is rendered at 48 by
// 48, and only the centre pixel is read for comparison with TestPictures::colourOf.
QColor buttonPicture(const CDownloadCellsWnd& grid, int cell)
{
    const QIcon icon = grid.ToolBar()->GetButton(CDownloadCellsWnd::kFirstCellCommand + cell)->icon();
    return icon.pixmap(48, 48).toImage().pixelColor(24, 24);
}

// The general messages with their level pictures, "text [image]".
QStringList shownMessages(const CZARVPromptWnd& prompt)
{
    // Each row reads "text [image]", so a test can check a message and its level picture in one
    // string.
    QStringList shown;
    const GeneralMessageModel& messages = prompt.Messages();
    for (int row = 0; row < messages.Count(); ++row)
        shown << QStringLiteral("%1 [%2]").arg(messages.Text(row)).arg(messages.Image(row));
    return shown;
}

} // namespace

class DownloadScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sessionShowsPicturesBarsColoursAndMessages();
    void repeatedProgressCausesNoRepaint();
    void clickingACellShowsItsPage();
    void cellStatusMessagesAndOddValues_data();
    void cellStatusMessagesAndOddValues();
    void progressRulesOutsideTheSession();
    void textsAndNamesFollowTheLanguageAtCreation_data();
    void textsAndNamesFollowTheLanguageAtCreation();
    void aQueuedFloodLeavesTheWindowItsTurns();

private:
    void startDownloadMode();

    // The pictures folder lives for the whole test case, and initTestCase installs it once.
    QTemporaryDir m_pictures;
    std::unique_ptr<SessionFolder> m_folder;
    std::unique_ptr<ManualClock> m_clock;
    // Optional members let init build, and cleanup destroy, each object in a chosen order for
    // every test.
    std::optional<DownloadCore> m_core;
    std::unique_ptr<ScreenPanes> m_panes;
    // Each override restores its global when reset in cleanup.
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<int32_t>> m_language;
};

void DownloadScreenTest::initTestCase()
{
    QVERIFY(m_pictures.isValid());
    TestPictures::install(m_pictures.path());
}

void DownloadScreenTest::init()
{
    m_folder = std::make_unique<SessionFolder>();
    // The clock is fixed, so the first prompt message reads 09:04:05.
    m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2014, 3, 3), QTime(9, 4, 5)));
    // The role and language are set before the core and panes are built, because the panes take
    // their texts from the language at creation.
    m_role.emplace(g_nUserRole, 3);
    m_language.emplace(g_nLanguage, 1);
    m_core.emplace();
    m_panes = std::make_unique<ScreenPanes>(m_core->controller());
    m_panes->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panes.get()));
}

void DownloadScreenTest::cleanup()
{
    // The probe lets go of the engine before the controller releases it. The panes are destroyed
    // before the core whose controller they were built on, and the global overrides are restored
    // after both.
    TestEngineProbe(m_folder->enginePath()).letGo();
    m_core->controller().ReleaseEngine();
    m_panes.reset();
    m_core.reset();
    m_role.reset();
    m_language.reset();
    m_clock.reset();
    m_folder.reset();
}

void DownloadScreenTest::startDownloadMode()
{
    const TestEngineProbe engine(m_folder->enginePath());
    // writePackage returns the new package's path, and the config stores it with an empty GPS
    // path.
    m_folder->writeUserConfig(m_folder->writePackage(QStringLiteral("T98.vkb"), "T98_PRO"), QString());
    m_core->controller().OnStartPressed();
    QTRY_VERIFY(engine.calls().contains(QStringLiteral("VerifyDataofVKB")));
    engine.fireVerify(0, 2, QStringLiteral("T98_PRO checked"));
    // One thread inside the engine marks the session as in download mode, ready for device and
    // progress callbacks.
    QTRY_COMPARE(engine.threadsInside(), 1);
}

void DownloadScreenTest::sessionShowsPicturesBarsColoursAndMessages()
{
    startDownloadMode();
    const TestEngineProbe engine(m_folder->enginePath());
    // A device state of 1 attaches a device to a cell, and 0, used later for cell 6, detaches it.
    engine.fireDevice(1, 1, QStringLiteral("USB1-1"));
    engine.fireDevice(4, 1, QStringLiteral("USB1-4"));
    engine.fireDevice(6, 1, QStringLiteral("USB1-6"));
    engine.fireState(1, 3, 1);
    engine.fireState(4, 3, 1);
    engine.fireProgress(1, 200, 80);
    engine.fireProgress(4, 100, 57);
    // The callbacks are queued, so posted events are delivered here before the panes are checked
    // without waiting.
    QCoreApplication::sendPostedEvents();

    // Mid-session: both cells running, their bars in the running colour.
    CListCtrlEx* list = m_panes->progress->List();
    // 80 of 200 is shown as 40, while cell 4's 57 of 100 is shown as 57.
    QCOMPARE(list->GetCellInfo(1, 1).progressPosition, 40u);
    QCOMPARE(list->GetCellInfo(4, 1).progressColour, int(ListCtrlEx::ProgressRunning));
    QCOMPARE(list->GetCellInfo(4, 0).image, 1);
    QCOMPARE(buttonPicture(*m_panes->grid, 4), TestPictures::colourOf(CDownloadCellsWnd::kRunningImage));
    QCOMPARE(buttonPicture(*m_panes->grid, 6), TestPictures::colourOf(CDownloadCellsWnd::kRunningImage));

    // Cell 1 passes, cell 4 fails and cell 6's device goes away.
    engine.fireState(1, 3, 2);
    engine.fireState(4, 3, 3);
    engine.fireDevice(6, 0, QStringLiteral("USB1-6"));
    QCoreApplication::sendPostedEvents();

    // A passed cell's bar is filled to 100 though only 40 was reported, and a failed cell keeps
    // its 57 in the failed colour. Cell 0, never attached, and cell 6, detached, show 0 and the
    // no-device picture.
    const QList<std::tuple<int, int, quint32, int, int>> rows = {
        // cell, state picture, percentage, bar colour, grid picture
        {0, 0, 0u, ListCtrlEx::ProgressRunning, CDownloadCellsWnd::kNoDeviceImage},
        {1, 2, 100u, ListCtrlEx::ProgressPassed, CDownloadCellsWnd::kPassedImage},
        {4, 3, 57u, ListCtrlEx::ProgressFailed, CDownloadCellsWnd::kFailedImage},
        {6, 0, 0u, ListCtrlEx::ProgressRunning, CDownloadCellsWnd::kNoDeviceImage},
    };
    for (const auto& [cell, state, percent, colour, picture] : rows) {
        const QByteArray where = QByteArray("cell ") + QByteArray::number(cell);
        QVERIFY2(list->GetCellInfo(cell, 0).image == state, where);
        QVERIFY2(list->GetCellInfo(cell, 1).progressPosition == percent, where);
        QVERIFY2(list->GetCellInfo(cell, 1).progressColour == colour, where);
        QVERIFY2(buttonPicture(*m_panes->grid, cell) == TestPictures::colourOf(picture), where);
    }
    // The state pictures reach the screen.
    const QImage shown = list->viewport()->grab().toImage();
    // The failed row's state column is scanned along its centre line in the grabbed viewport for
    // the picture's colour.
    const QRect failedRow = *list->GetCellRect(4, 0);
    bool failedPictureShown = false;
    for (int x = failedRow.left(); x < failedRow.right(); ++x)
        failedPictureShown |= shown.pixelColor(x, failedRow.center().y()) == TestPictures::colourOf(377);
    QVERIFY(failedPictureShown);

    const QStringList expected = {
        QStringLiteral("Entering download mode... [0]"),
        QStringLiteral("Cell 1 USB address is: USB1-1 [0]"),
        QStringLiteral("CELL1 detects device connected... [0]"),
        QStringLiteral("Cell 4 USB address is: USB1-4 [0]"),
        QStringLiteral("CELL4 detects device connected... [0]"),
        QStringLiteral("Cell 6 USB address is: USB1-6 [0]"),
        QStringLiteral("CELL6 detects device connected... [0]"),
        QStringLiteral("Cell 1: download all files successful! [1]"),
        QStringLiteral("Cell 4: download files failed! [2]"),
        QStringLiteral("CELL6 detects device disconnected... [0]"),
    };
    // The bracketed numbers are the level pictures: 0 for progress notes, 1 for a passed cell and
    // 2 for a failed one.
    QStringList shownInOrder = shownMessages(*m_panes->prompt);
    // Only the lines this session is about, in the order they came.
    shownInOrder.removeIf([&expected](const QString& line) { return !expected.contains(line); });
    QCOMPARE(shownInOrder, expected);
    // The first message carries the manual clock's time.
    QCOMPARE(m_panes->prompt->Messages().TimeText(0), QStringLiteral("09:04:05"));
    // The newest line is in sight.
    CMessageListView* view = m_panes->prompt->List();
    // The row 2 pixels above the viewport's bottom edge must be the last row, so the view has
    // scrolled to the newest message.
    const int last = m_panes->prompt->Messages().Count() - 1;
    QCOMPARE(view->RowAt(QPoint(5, view->viewport()->height() - 2)), last);
}

void DownloadScreenTest::repeatedProgressCausesNoRepaint()
{
    DownloadController& controller = m_core->controller();
    CListCtrlEx* list = m_panes->progress->List();
    // The first reports for cells 3 and 6 must paint both cells' progress areas.
    PaintCounter counter(list->viewport());
    const QRect cell3 = *list->GetCellRect(3, 1);
    const QRect cell6 = *list->GetCellRect(6, 1);
    controller.UpdateCellProgress(3, 57, CellRunning, ShowIfChanged);
    controller.UpdateCellProgress(6, 10, CellRunning, ShowIfChanged);
    QTRY_VERIFY(counter.painted.intersects(cell3) && counter.painted.intersects(cell6));

    // Cell 6's next report is painted after the repeats; the repeats add nothing to it.
    counter.painted = QRegion();
    // Twenty repeats of 57 with ShowIfChanged paint nothing. Cell 6's change to 20 is awaited, so
    // painting has happened before the test checks that cell 3 was left alone.
    for (int report = 0; report < 20; ++report)
        controller.UpdateCellProgress(3, 57, CellRunning, ShowIfChanged);
    controller.UpdateCellProgress(6, 20, CellRunning, ShowIfChanged);
    QTRY_VERIFY(counter.painted.intersects(cell6));
    QVERIFY(!counter.painted.intersects(cell3));
    const int before = counter.paints;

    // The failure at the same percentage is forced and repaints in the failed colour.
    controller.UpdateCellProgress(3, 57, CellFailed, ShowForced);
    // ShowForced repaints though the percentage did not change.
    QTRY_VERIFY(counter.paints > before);
    QCOMPARE(list->GetCellInfo(3, 1).progressColour, int(ListCtrlEx::ProgressFailed));
    QCOMPARE(list->GetCellInfo(3, 1).progressPosition, 57u);
}

void DownloadScreenTest::clickingACellShowsItsPage()
{
    // Page 0 is the common settings tab, and cell 0's button starts out checked. Cell buttons are
    // 9010 plus the cell number, so cell 5 is 9015, at 96 by 72 pixels.
    m_panes->settings->SelectPage(0);
    QCOMPARE(m_panes->settings->GetTabStrip()->GetSel(), m_panes->settings->GetCommonSettingTab());
    CCustomToolBar* toolbar = m_panes->grid->ToolBar();
    QVERIFY(toolbar->GetButton(9010)->isChecked());
    QToolButton* cell5 = toolbar->GetButtonWidget(9015);
    QVERIFY(cell5->isVisible());
    QCOMPARE(cell5->size(), QSize(96, 72));
    QTest::mouseClick(cell5, Qt::LeftButton);

    // After the click only cell 5's button is checked. The settings view switches to the message
    // logger tab, on page 5.
    for (int cell = 0; cell < 8; ++cell)
        QCOMPARE(toolbar->GetButton(9010 + cell)->isChecked(), cell == 5);
    CDownloadSettingsView* settings = m_panes->settings;
    QCOMPARE(settings->GetTabStrip()->GetSel(), settings->GetMessageLoggerTab());
    QCOMPARE(settings->GetMessageLoggerPage()->CurrentPage(), 5);
}

void DownloadScreenTest::cellStatusMessagesAndOddValues_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("picture");
    QTest::addColumn<QStringList>("messages");
    // Each row gives a cell, a status, the button whose picture is checked, the expected picture
    // and the prompt messages. An attached device shows the running picture without a message, and
    // the unknown status 4 shows the no-device picture.
    QTest::newRow("device attached") << 2 << int(CellAttached) << 2 << CDownloadCellsWnd::kRunningImage << QStringList();
    QTest::newRow("no device") << 2 << int(CellNoDevice) << 2 << CDownloadCellsWnd::kNoDeviceImage << QStringList();
    QTest::newRow("passed") << 7 << int(CellPassed) << 7 << CDownloadCellsWnd::kPassedImage
                            << QStringList{"Cell 7: download all files successful! [1]"};
    QTest::newRow("failed") << 3 << int(CellFailed) << 3 << CDownloadCellsWnd::kFailedImage
                            << QStringList{"Cell 3: download files failed! [2]"};
    QTest::newRow("unknown status") << 3 << 4 << 3 << CDownloadCellsWnd::kNoDeviceImage << QStringList();
    // Cell 9 is past the eight buttons, yet its failure message still reaches the prompt.
    QTest::newRow("cell outside the grid") << 9 << int(CellFailed) << 0 << CDownloadCellsWnd::kFailedImage
                                           << QStringList{"Cell 9: download files failed! [2]"};
}

void DownloadScreenTest::cellStatusMessagesAndOddValues()
{
    QFETCH(int, cell);
    QFETCH(int, status);
    QFETCH(int, button);
    QFETCH(int, picture);
    QFETCH(QStringList, messages);
    // The status goes straight to the grid, not through the engine, so only the grid's own
    // messages appear in the prompt.
    m_panes->grid->ShowCellStatus(cell, CellStatus(status));
    QCOMPARE(buttonPicture(*m_panes->grid, button), TestPictures::colourOf(picture));
    QCOMPARE(shownMessages(*m_panes->prompt), messages);
    // The pressed button stays as it was.
    QVERIFY(m_panes->grid->ToolBar()->GetButton(9010)->isChecked());
}

void DownloadScreenTest::progressRulesOutsideTheSession()
{
    CProgressWnd& progress = *m_panes->progress;
    CListCtrlEx* list = progress.List();
    // The first report is drawn even at 0 %.
    progress.ShowCellProgress(0, 0, CellRunning, ShowIfChanged);
    // Even at 0 the first report sets the bar to the running colour, since there was nothing
    // before it to compare with.
    QCOMPARE(list->GetCellInfo(0, 1).progressColour, int(ListCtrlEx::ProgressRunning));
    // After a failure, the unknown states 4 and -1 are ignored and row 2 keeps state picture 3.
    progress.ShowCellState(2, CellFailed);
    for (int state : {4, -1})
        progress.ShowCellState(2, CellStatus(state));
    QCOMPARE(list->GetCellInfo(2, 0).image, 3);
    // Rows 8 and -1 are outside the list, so forced reports for them change no row's bar.
    progress.ShowCellProgress(8, 40, CellRunning, ShowForced);
    progress.ShowCellProgress(-1, 40, CellRunning, ShowForced);
    for (int row = 0; row < 8; ++row)
        QCOMPARE(list->GetCellInfo(row, 1).progressPosition, 0u);
    // A share outside the bar's range is shown at its nearest end, never wrapped round.
    progress.ShowCellProgress(5, -3, CellRunning, ShowIfChanged);
    // -3 is shown as 0 and 140 as 100.
    QCOMPARE(list->GetCellInfo(5, 1).progressPosition, 0u);
    progress.ShowCellProgress(5, 140, CellRunning, ShowIfChanged);
    QCOMPARE(list->GetCellInfo(5, 1).progressPosition, 100u);
}

void DownloadScreenTest::textsAndNamesFollowTheLanguageAtCreation_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("captionFace");
    QTest::addColumn<QStringList>("promptTexts");
    // The prompt texts are the Save and Clear buttons' names, then the time and message column
    // headers, and the message header also names the list.
    QTest::newRow("Chinese") << kChinese << QStringLiteral("单元下载进度") << QStringLiteral("微软雅黑")
                             << QStringList{"保存", "清理", "时间", "来自ZARV的提示"};
    QTest::newRow("English") << kEnglish << QStringLiteral("Cell Donwload Progress") << QStringLiteral("Arial New")
                             << QStringList{"Save", "Clear", "Time", "General Message"};
}

void DownloadScreenTest::textsAndNamesFollowTheLanguageAtCreation()
{
    QFETCH(int, language);
    QFETCH(QString, caption);
    QFETCH(QString, captionFace);
    QFETCH(QStringList, promptTexts);
    // The language is set only while the panes are built and changed before they are shown. Every
    // text must still follow the language at creation.
    ScopedOverride creationLanguage(g_nLanguage, language);
    ScreenPanes panes(m_core->controller());
    ScopedOverride laterLanguage(g_nLanguage, 1 - language);
    panes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panes));

    QCOMPARE(panes.progress->Caption(), caption);
    QCOMPARE(panes.progress->CaptionFont().family(), captionFace);
    QCOMPARE(panes.progress->CaptionFont().weight(), QFont::Bold);
    QCOMPARE(AccessibleName(panes.progress), caption);
    QCOMPARE(AccessibleName(panes.progress->List()), caption);
    // The progress list's headers and row texts are English in both rows.
    QCOMPARE(panes.progress->List()->horizontalHeaderItem(0)->text(), QStringLiteral("Cell"));
    QCOMPARE(panes.progress->List()->horizontalHeaderItem(1)->text(), QStringLiteral("Progress"));
    QCOMPARE(panes.progress->List()->GetItemText(7, 0), QStringLiteral("Cell 7"));

    CCustomToolBar* bar = panes.prompt->ToolBar();
    QCOMPARE(AccessibleName(bar->GetButtonWidget(CZARVPromptWnd::ID_SAVE)), promptTexts[0]);
    QCOMPARE(AccessibleName(bar->GetButtonWidget(CZARVPromptWnd::ID_CLEAR)), promptTexts[1]);
    const GeneralMessageModel& messages = panes.prompt->Messages();
    QCOMPARE(messages.headerData(0, Qt::Horizontal).toString(), promptTexts[2]);
    QCOMPARE(messages.headerData(1, Qt::Horizontal).toString(), promptTexts[3]);
    QCOMPARE(AccessibleName(panes.prompt->List()), promptTexts[3]);
    for (int cell = 0; cell < 8; ++cell)
        QCOMPARE(AccessibleName(panes.grid->ToolBar()->GetButtonWidget(9010 + cell)), QStringLiteral("Cell %1").arg(cell));

    // The columns: the time 100 pixels, the text the rest less room for the scroll bar.
    QHeaderView* header = panes.prompt->List()->Header();
    // The time column is 100 pixels and the text column gets the rest less 20. A 600-pixel prompt,
    // for example, leaves 480.
    QCOMPARE(header->sectionSize(0), 100);
    QCOMPARE(header->sectionSize(1), panes.prompt->width() - 100 - 20);
    QCOMPARE(panes.progress->List()->columnWidth(0), 80);
    CListCtrlEx* progressList = panes.progress->List();
    // The bar column fills the list less both frame edges and the 80-pixel cell column, so no
    // horizontal scroll bar appears.
    QCOMPARE(progressList->columnWidth(1), progressList->width() - 2 * progressList->frameWidth() - 80);
    QVERIFY(!progressList->horizontalScrollBar()->isVisible());
    // The message list starts one pixel below the prompt's toolbar.
    QCOMPARE(panes.prompt->List()->geometry().top(), bar->height() + 1);
}

// A flood that piled up while the window was busy is handed over a batch at a
// time, and the window's own events (here a timer) are served between batches:
// the window never waits for the whole flood.
void DownloadScreenTest::aQueuedFloodLeavesTheWindowItsTurns()
{
    // Eight devices are attached first, and the count taken after them is the baseline for the
    // flood's messages.
    startDownloadMode();
    const TestEngineProbe engine(m_folder->enginePath());
    for (int cell = 0; cell < 8; ++cell)
        engine.fireDevice(cell, 1, QStringLiteral("USB1-%1").arg(cell));
    QCoreApplication::sendPostedEvents();
    const int before = m_panes->prompt->Messages().Count();

    constexpr int kSteps = 400;
    // The thread queues 400 steps of 8 progress reports, 8 cell messages and one general message
    // each. Joining it before the event loop runs leaves the whole flood waiting at once.
    std::thread([&engine] {
        for (int step = 0; step < kSteps; ++step) {
            for (int cell = 0; cell < 8; ++cell) {
                // step % 980 keeps each position below the total of 1000.
                engine.fireProgress(cell, 1000, step % 980);
                engine.fireMessage(cell, 2, QStringLiteral("step %1").arg(step));
            }
            engine.fireMessage(-1, 0, QStringLiteral("general step %1").arg(step));
        }
    }).join();

    QList<int> shownAtTicks;
    QTimer timer;
    timer.setInterval(0);
    // A zero-interval timer records, at each tick, how many flood messages the prompt shows so
    // far.
    connect(&timer, &QTimer::timeout, this, [&] { shownAtTicks << m_panes->prompt->Messages().Count() - before; });
    timer.start();
    // Only the 400 general messages, fired with cell -1, add to the prompt.
    QTRY_COMPARE(m_panes->prompt->Messages().Count() - before, kSteps);
    timer.stop();

    // Ten or more ticks must see the flood part-way, between none and all 400, so the timer ran
    // between batches.
    const auto partway = std::count_if(shownAtTicks.cbegin(), shownAtTicks.cend(),
                                       [](int shown) { return shown > 0 && shown < kSteps; });
    QVERIFY2(partway >= 10, qPrintable(QStringLiteral("ticks while the flood was handed over: %1").arg(partway)));
    // The last general message is the newest, so the flood keeps its order.
    QCOMPARE(m_panes->prompt->Messages().Text(before + kSteps - 1), QStringLiteral("general step %1").arg(kSteps - 1));
}

QTEST_MAIN(DownloadScreenTest)
#include "DownloadScreenTest.moc"
