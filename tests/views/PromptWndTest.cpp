/*
 * Exercises the prompt window's message list inside a ScreenPanes host over a real DownloadCore
 * controller. Messages logged through the controller appear with a picture chosen by their level
 * and a time taken from a ManualClock. The tool bar's save button writes the list through a
 * stubbed desktop file dialog, clear empties the list, and messages from another thread arrive
 * only once the event loop runs. init builds the clock, the dialog stub, the core and the panes
 * afresh for each test, and cleanup destroys them in reverse, so the panes never outlive the
 * controller they show.
 */
#include "common/MessageLevel.h"
#include "common/ProcessGlobals.h"
#include "config/DesktopService.h"
#include "download/DownloadCore.h"
#include "platform/ScopedOverride.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/views/ScreenPanes.h"
#include "views/GeneralMessageModel.h"
#include "views/MessageListView.h"
#include "views/ZARVPromptWnd.h"
#include "widgets/CustomToolBar.h"

#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>
#include <thread>

namespace {

// Answers the save dialog as the operator would.
class SaveDialogAnswer : public DesktopService {
public:
    // answer stays empty unless a test sets it, so by default the save dialog counts as cancelled;
    // asked counts how many times the dialog was requested.
    std::optional<FileChoice> answer;
    int asked = 0;

    std::optional<FileChoice> chooseFile(FileDialogKind, const QString&) override
    {
        ++asked;
        return answer;
    }
    // The other desktop services do nothing and report failure.
    bool bringWindowForward(const QString&) override { return false; }
    bool openDocument(const QString&) override { return false; }
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as the text <missing>, so a test can expect that a file
    // was never written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class PromptWndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void levelsChooseTheirPicture_data();
    void levelsChooseTheirPicture();
    void saveWritesTheListAndSaysSo_data();
    void saveWritesTheListAndSaysSo();
    void cancelledSaveWritesNothing();
    void clearThenTheNextMessageIsRowZero();
    void aWorkerHandsItsMessageToTheWindowsThread();
    void theToolBarSitsAboveTheList();

private:
    void press(int commandId);

    QTemporaryDir m_pictures;
    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<ManualClock> m_clock;
    std::optional<DownloadCore> m_core;
    std::unique_ptr<ScreenPanes> m_panes;
    SaveDialogAnswer m_dialog;
    std::optional<ScopedOverride<DesktopService*>> m_installed;
};

void PromptWndTest::initTestCase()
{
    QVERIFY(m_pictures.isValid());
    // The pictures are installed once for the whole run, and tests compare screen colours against
    // them through TestPictures::colourOf.
    TestPictures::install(m_pictures.path());
}

void PromptWndTest::init()
{
    m_files = std::make_unique<QTemporaryDir>();
    // The clock is fixed, so every message logged before setNow shows 07:08:09.
    m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2014, 3, 3), QTime(7, 8, 9)));
    // Reassigning the stub resets answer and asked, so one test's choice does not carry over into
    // the next test.
    m_dialog = SaveDialogAnswer();
    m_installed.emplace(DesktopService::slot(), &m_dialog);
    m_core.emplace();
    m_panes = std::make_unique<ScreenPanes>(m_core->controller());
    m_panes->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panes.get()));
}

void PromptWndTest::cleanup()
{
    // Teardown reverses init: the panes go before the core, and the desktop override is removed
    // only after both.
    m_panes.reset();
    m_core.reset();
    m_installed.reset();
    m_clock.reset();
    m_files.reset();
}

void PromptWndTest::press(int commandId)
{
    QTest::mouseClick(m_panes->prompt->ToolBar()->GetButtonWidget(commandId), Qt::LeftButton);
}

void PromptWndTest::levelsChooseTheirPicture_data()
{
    // The level pictures stand in the order of the levels.
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("image");
    QTest::newRow("information") << int(MessageInformation) << int(MessageInformation);
    QTest::newRow("success") << int(MessageSuccess) << int(MessageSuccess);
    QTest::newRow("error") << int(MessageError) << int(MessageError);
    // Levels outside the three known ones, such as 5 or -1, take the error picture.
    QTest::newRow("level 5") << 5 << int(MessageError);
    QTest::newRow("negative level") << -1 << int(MessageError);
}

void PromptWndTest::levelsChooseTheirPicture()
{
    QFETCH(int, level);
    QFETCH(int, image);
    m_core->controller().LogMessage(QStringLiteral("a message"), MessageLevel(level));
    const GeneralMessageModel& messages = m_panes->prompt->Messages();
    QCOMPARE(messages.Count(), 1);
    QCOMPARE(messages.Image(0), image);
    QCOMPARE(messages.TimeText(0), QStringLiteral("07:08:09"));

    // The picture reaches the screen before the time.
    CMessageListView* list = m_panes->prompt->List();
    // The viewport is grabbed, and the pixel at x = 4 + 9, halfway down the first row, must have
    // the colour of the bitmap that the model's image number selects from bitmaps (0 to 2).
    const QImage shown = list->viewport()->grab().toImage();
    const int bitmaps[] = {CZARVPromptWnd::kInformationImage, CZARVPromptWnd::kSuccessImage, CZARVPromptWnd::kErrorImage};
    QCOMPARE(shown.pixelColor(4 + 9, list->RowHeight() / 2), TestPictures::colourOf(bitmaps[image]));
}

// Each line on disk is time, tab, text and CRLF, with the Chinese message written in UTF-8. A name
// typed without an extension gets .txt added, and a folder that does not exist leaves no file and
// one error box whose %1 is later replaced by the full path.
void PromptWndTest::saveWritesTheListAndSaysSo_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("empty list") << QStringList() << "empty.txt" << "empty.txt" << QByteArray() << QStringList();
    QTest::newRow("full list") << QStringList{"Entering download mode...", "Cell 1: download all files successful!", "单元 1"}
                               << "shift.txt" << "shift.txt"
                               << QByteArray("07:08:09\tEntering download mode...\r\n"
                                             "07:08:09\tCell 1: download all files successful!\r\n"
                                             "07:08:09\t\xe5\x8d\x95\xe5\x85\x83 1\r\n")
                               << QStringList();
    QTest::newRow("name without extension") << QStringList{"one"} << "shift" << "shift.txt"
                                            << QByteArray("07:08:09\tone\r\n") << QStringList();
    QTest::newRow("folder that cannot be written") << QStringList{"one"} << "missing/shift.txt" << "missing/shift.txt"
                                                   << QByteArray("<missing>")
                                                   << QStringList{"Couldn't create the file: %1\nNo such file or directory"};
}

void PromptWndTest::saveWritesTheListAndSaysSo()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, boxes);
    for (const QString& message : messages)
        m_core->controller().LogMessage(message, MessageInformation);
    MessageBoxRecorder recorder;
    m_dialog.answer = DesktopService::FileChoice{m_files->filePath(typed), 1};
    press(CZARVPromptWnd::ID_SAVE);

    const QString path = m_files->filePath(written);
    QCOMPARE(m_dialog.asked, 1);
    QCOMPARE(readFile(path), contents);
    // No expected box means the save worked.
    const bool saved = boxes.isEmpty();
    for (QString& box : boxes)
        box = box.arg(path);
    QCOMPARE(recorder.texts(), boxes);
    const GeneralMessageModel& list = m_panes->prompt->Messages();
    // The save adds one line to the list: the path plus " saved successful!" with image 1, or the
    // path plus " saved failed!" with image 2.
    QCOMPARE(list.Count(), messages.size() + 1);
    QCOMPARE(list.Text(list.Count() - 1), path + (saved ? QStringLiteral(" saved successful!") : QStringLiteral(" saved failed!")));
    QCOMPARE(list.Image(list.Count() - 1), saved ? 1 : 2);
}

void PromptWndTest::cancelledSaveWritesNothing()
{
    m_core->controller().LogMessage(QStringLiteral("one"), MessageInformation);
    // The stub's answer is empty, so the dialog counts as cancelled: no file appears in the folder
    // and no line is added.
    press(CZARVPromptWnd::ID_SAVE);
    QCOMPARE(m_dialog.asked, 1);
    QCOMPARE(m_panes->prompt->Messages().Count(), 1);
    QVERIFY(QDir(m_files->path()).isEmpty());
}

void PromptWndTest::clearThenTheNextMessageIsRowZero()
{
    DownloadController& controller = m_core->controller();
    for (int line = 0; line < 40; ++line)
        controller.LogMessage(QStringLiteral("line %1").arg(line), MessageLevel(line % 3));
    CMessageListView* list = m_panes->prompt->List();
    list->SelectRow(39);
    const int columnWidth = list->Header()->sectionSize(1);
    press(CZARVPromptWnd::ID_CLEAR);
    QCOMPARE(m_panes->prompt->Messages().Count(), 0);
    QCOMPARE(list->SelectedRow(), -1);

    // The clock moves on so that the new row's time shows it was stamped when logged and not kept
    // from before the clear.
    m_clock->setNow(QDateTime(QDate(2014, 3, 4), QTime(0, 0, 7)));
    controller.LogMessage(QStringLiteral("after clearing"), MessageSuccess);
    const GeneralMessageModel& messages = m_panes->prompt->Messages();
    QCOMPARE(messages.Count(), 1);
    QCOMPARE(messages.Text(0), QStringLiteral("after clearing"));
    QCOMPARE(messages.TimeText(0), QStringLiteral("00:00:07"));
    // The single row sits at the very top of the view, and the clear left the column width
    // unchanged.
    QCOMPARE(list->RowAt(QPoint(5, 2)), 0);
    // The columns keep their widths.
    QCOMPARE(list->Header()->sectionSize(1), columnWidth);
}

void PromptWndTest::aWorkerHandsItsMessageToTheWindowsThread()
{
    CZARVPromptWnd* prompt = m_panes->prompt;
    DownloadController& controller = m_core->controller();
    // The worker logs three lines and has finished before anything is checked.
    std::thread worker([&controller] {
        for (int line = 0; line < 3; ++line)
            controller.LogMessage(QStringLiteral("from a worker %1").arg(line), MessageInformation);
    });
    // The worker does not wait for the window.
    worker.join();
    // Right after join, nothing has reached the model. The lines wait in the event queue until
    // QTRY_COMPARE runs the event loop, and then they arrive in the order they were logged.
    QCOMPARE(prompt->Messages().Count(), 0);
    QTRY_COMPARE(prompt->Messages().Count(), 3);
    for (int line = 0; line < 3; ++line)
        QCOMPARE(prompt->Messages().Text(line), QStringLiteral("from a worker %1").arg(line));
}

void PromptWndTest::theToolBarSitsAboveTheList()
{
    CCustomToolBar* bar = m_panes->prompt->ToolBar();
    QToolButton* save = bar->GetButtonWidget(CZARVPromptWnd::ID_SAVE);
    QToolButton* clear = bar->GetButtonWidget(CZARVPromptWnd::ID_CLEAR);
    QVERIFY(save->isVisible() && clear->isVisible());
    QCOMPARE(save->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QCOMPARE(bar->iconSize(), QSize(16, 16));
    QVERIFY(bar->height() >= 16);
    QCOMPARE(bar->width(), m_panes->prompt->width());
    // The list starts one pixel below the tool bar, and the centre pixel of the save icon has the
    // colour of the save bitmap.
    QCOMPARE(m_panes->prompt->List()->geometry().top(), bar->height() + 1);
    QCOMPARE(m_panes->prompt->List()->objectName(), QStringLiteral("id9000"));
    QCOMPARE(save->icon().pixmap(16, 16).toImage().pixelColor(8, 8), TestPictures::colourOf(CZARVPromptWnd::kSaveImage));
}

QTEST_MAIN(PromptWndTest)
#include "PromptWndTest.moc"
