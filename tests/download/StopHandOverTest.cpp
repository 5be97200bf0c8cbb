#include "common/CellCount.h"
#include "common/ProcessGlobals.h"
#include "download/EngineBinding.h"
#include "tests/download/HandOverClock.h"
#include "tests/download/SessionFixture.h"

#include <QRegularExpression>
#include <QTest>

#include <array>

// Stop and the way out of download mode: its second by a timer, once however
// many cells finish, and the hand-over to a Start at every point.
class StopHandOverTest : public SessionFixture {
    Q_OBJECT

private slots:
    void stopWaitsItsSecondByATimer();
    void finishedCellsLeaveDownloadModeOnce_data();
    void finishedCellsLeaveDownloadModeOnce();
    void settledOnlyOnceTheEngineHasSaidItsLast();
    void startDuringTheWaitEntersAfterTheEngineStopped();
    void stopAtEveryPointOfTheHandOver_data();
    void stopAtEveryPointOfTheHandOver();
    void aFloodWhileTheWindowIsBusyKeepsEveryOtherReportInOrder();
    void startAfterAnIgnoredStopWaitsForTheWorkerInside();
};

// Stop keeps its order and its second, but the event loop runs meanwhile; once
// a new download mode was entered, Stop leaves it again.
void StopHandOverTest::stopWaitsItsSecondByATimer()
{
    startVerifiedSession();
    HandOverClock clock;
    clock.open();
    pressStart();
    waitInDownloadMode();
    m_windows->journal.clear();
    controller().OnStopPressed();
    QCOMPARE(m_windows->journal, (QStringList{"SetFrameCommands(1)", "AddMessage(Exit download mode..., 0)"}));
    QCOMPARE(clock.timerDelays(), QList<int>{1000});

    engine().fireMessage(-1, 2, QStringLiteral("still writing"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_windows->messages().last(), QStringLiteral("still writing"));
    QVERIFY(!engine().calls().contains(QStringLiteral("DownloadStop")));
    QCOMPARE(engine().threadsInside(), 1);

    clock.fireTimers();
    QCOMPARE(engine().calls().last(), QStringLiteral("DownloadStop"));
    QCOMPARE(m_windows->journal.last(), QStringLiteral("DownloadModeLeft()"));
    QTRY_COMPARE(engine().threadsInside(), 0);

    pressStart();
    QTRY_COMPARE(engine().threadsInside(), 1);
    controller().OnStopPressed();
    clock.fireTimers();
    QCOMPARE(m_windows->messages().count(QStringLiteral("Exit download mode...")), 2);
    QCOMPARE(engine().calls().count(QStringLiteral("DownloadStop")), 2);
    QCOMPARE(clock.timerDelays(), (QList<int>{1000, 1000}));
}

void StopHandOverTest::finishedCellsLeaveDownloadModeOnce_data()
{
    QTest::addColumn<bool>("commandLine");
    QTest::newRow("Customer role, eight phones") << false;
    QTest::newRow("command-line mode, eight phones") << true;
}

// Every finished cell presses Stop; the first leaves download mode, the others
// (while its second runs, or after it) add no wait and no second DownloadStop.
void StopHandOverTest::finishedCellsLeaveDownloadModeOnce()
{
    QFETCH(bool, commandLine);
    m_role.emplace(g_nUserRole, 4);
    m_commandLine.emplace(CommandLineModeSlot(), commandLine);
    HandOverClock clock;
    clock.open();
    writeConfig();
    pressStart();
    if (!commandLine)
        verifyPassed();
    QTRY_COMPARE(engine().threadsInside(), 1);

    for (int cell = 0; cell < kCellCount; ++cell)
        engine().fireState(cell, 3, 1);
    for (int cell = 0; cell < kCellCount; ++cell)
        engine().fireState(cell, 3, 2);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_windows->calls(QStringLiteral("PressStop")).size(), 8);
    QCOMPARE(m_windows->messages().count(QStringLiteral("Exit download mode...")), 1);
    QCOMPARE(clock.timerDelays(), QList<int>{1000});
    QVERIFY(!engine().calls().contains(QStringLiteral("DownloadStop")));

    clock.fireTimers();
    QCOMPARE(engine().calls().count(QStringLiteral("DownloadStop")), 1);
    QCOMPARE(m_windows->calls(QStringLiteral("DownloadModeLeft")).size(), 1);
    QTRY_COMPARE(engine().threadsInside(), 0);

    engine().fireState(5, 3, 1);
    engine().fireState(5, 3, 3);
    QCoreApplication::sendPostedEvents();
    clock.fireTimers();
    QCOMPARE(m_windows->calls(QStringLiteral("PressStop")).size(), 9);
    // Failing once Stop was asked for, the phone was cut off.
    QVERIFY(m_windows->calls(QStringLiteral("WriteRecords")).first().endsWith(QStringLiteral(", 1)")));
    QVERIFY(m_windows->calls(QStringLiteral("WriteRecords")).last().endsWith(QStringLiteral(", 2)")));
    QCOMPARE(m_windows->messages().count(QStringLiteral("Exit download mode...")), 1);
    QCOMPARE(clock.timerDelays(), QList<int>{1000});
    QCOMPARE(engine().calls().count(QStringLiteral("DownloadStop")), 1);
    QCOMPARE(m_windows->calls(QStringLiteral("DownloadModeLeft")).size(), 1);
}

// A command-line run ends once settled; its transcript must hold what the engine
// says on its way out of download mode after DownloadStop.
void StopHandOverTest::settledOnlyOnceTheEngineHasSaidItsLast()
{
    m_role.emplace(g_nUserRole, 4);
    m_commandLine.emplace(CommandLineModeSlot(), true);
    HandOverClock clock;
    clock.open();
    writeConfig();
    pressStart();
    QTRY_COMPARE(engine().threadsInside(), 1);
    // Held once loaded: the engine stays inside after DownloadStop until let go.
    engine().holdInRun(true);
    engine().fireState(0, 3, 1);
    engine().fireState(0, 3, 2);
    QCoreApplication::sendPostedEvents();
    clock.fireTimers();
    QCOMPARE(engine().calls().last(), QStringLiteral("DownloadStop"));
    QVERIFY(!controller().isSettled());

    engine().fireMessage(-1, 2, QStringLiteral("Download mode ended"));
    engine().letGo();
    QTRY_VERIFY(controller().isSettled());
    QCOMPARE(m_windows->messages().last(), QStringLiteral("Download mode ended"));
}

// Start pressed while Stop waits its second starts no worker then: download mode
// is entered again only after the engine was stopped.
void StopHandOverTest::startDuringTheWaitEntersAfterTheEngineStopped()
{
    startVerifiedSession();
    HandOverClock clock;
    stopInDownloadMode(clock);
    pressStart();
    QCOMPARE(binding().workersRunning(), 1);

    clock.fireTimers();
    QTRY_COMPARE(engine().calls(), (QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadRun 0", "DownloadStop", "DownloadRun 0"}));
    QTRY_COMPARE(engine().threadsInside(), 1);
}

void StopHandOverTest::stopAtEveryPointOfTheHandOver_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("secondEndsFirst");
    QTest::addColumn<bool>("entered");
    QTest::newRow("as the worker starts") << "start" << false << false;
    QTest::newRow("during the wait, its second ends after it") << "wait" << false << false;
    QTest::newRow("during the wait, its second ends first") << "wait" << true << false;
    QTest::newRow("as the wait ends") << "end" << false << false;
    QTest::newRow("inside the engine") << "inside" << false << true;
}

// A Stop before the worker enters the engine keeps it out, and the frame is left
// as after any Stop; a Stop after entry stops the engine. Either way the next
// Start enters download mode again.
void StopHandOverTest::stopAtEveryPointOfTheHandOver()
{
    QFETCH(QString, point);
    QFETCH(bool, secondEndsFirst);
    QFETCH(bool, entered);
    startVerifiedSession();
    HandOverClock clock;
    pressStart();
    if (point == QLatin1String("wait")) {
        clock.waitForSleeper();
    } else if (point == QLatin1String("end")) {
        clock.holdAsTheWaitEnds(true);
        clock.open();
        clock.waitUntilTheWaitEnds();
    } else if (point == QLatin1String("inside")) {
        clock.open();
        waitInDownloadMode();
    }
    controller().OnStopPressed();
    if (secondEndsFirst)
        clock.fireTimers();
    clock.holdAsTheWaitEnds(false);
    clock.open();
    clock.fireTimers();

    const QStringList expected = entered ? QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadRun 0", "DownloadStop"}
                                         : QStringList{"InitDownloadObj", "VerifyDataofVKB", "DownloadStop"};
    QTRY_COMPARE(engine().calls(), expected);
    QTRY_COMPARE(engine().threadsInside(), 0);
    // Once no worker is left, nothing more can reach the engine.
    QTRY_COMPARE(binding().workersRunning(), 0);
    QCOMPARE(engine().calls(), expected);
    QCOMPARE(m_windows->messages().contains(QStringLiteral("Entering download mode...")), entered);
    QCOMPARE(m_windows->calls(QStringLiteral("SetFrameCommands")).last(), QStringLiteral("SetFrameCommands(1)"));

    // A worker kept out is no longer the download worker: the next Start enters.
    pressStart();
    QTRY_COMPARE(engine().threadsInside(), 1);
    QCOMPARE(engine().calls().count(QStringLiteral("DownloadRun 0")), entered ? 2 : 1);
}

// The engine ignores DownloadStop: the next Start's worker waits until the one
// inside has left; never two inside.
void StopHandOverTest::startAfterAnIgnoredStopWaitsForTheWorkerInside()
{
    startVerifiedSession();
    pressStart();
    waitInDownloadMode();
    engine().holdInRun(true);
    controller().OnStopPressed();
    QTRY_VERIFY(engine().calls().contains(QStringLiteral("DownloadStop")));
    pressStart();
    QCOMPARE(binding().workersRunning(), 2);

    engine().letGo();
    QTRY_COMPARE(engine().calls().count(QStringLiteral("DownloadRun 0")), 2);
    QTRY_COMPARE(engine().threadsInside(), 1);
    QCOMPARE(engine().mostThreadsInside(), 1);
}

// The window handles nothing while a faulty engine floods it: a cell's queued
// progress takes the latest value instead of queueing more, yet every message
// arrives, in order, with the cell's bar as it stood when the message was sent;
// and progress sent after a cell failed is shown after the failure.
void StopHandOverTest::aFloodWhileTheWindowIsBusyKeepsEveryOtherReportInOrder()
{
    constexpr int reports = 100000;
    startVerifiedSession();
    m_windows->journal.clear();
    engine().flood(reports);
    engine().fireState(2, 0, 3);
    engine().fireProgress(2, 100, 70);
    // The window takes the queued reports a batch per turn of its loop; the last
    // one sent, after the failure, is handled last (the flood showed 70 % too).
    const auto handledToTheEnd = [this] {
        return m_windows->journal.contains(QStringLiteral("ShowCellState(2, 3)"))
            && m_windows->journal.last() == QStringLiteral("ShowCellProgress(2, 70, 1, 0)");
    };
    QTRY_VERIFY_WITH_TIMEOUT(handledToTheEnd(), 60000);

    std::array<int, kCellCount> shown;
    shown.fill(-1);
    // The percentage of the cell's last shown progress report before report index.
    const auto latestShownBefore = [](int index) {
        for (int i = index - 8; i >= 0; i -= 8)
            if (i % kFloodMessageEvery != 0 && qint64(i) * 100 / reports <= 98)
                return int(qint64(i) * 100 / reports);
        return -1;
    };
    int nextLine = 0;
    int progressShown = 0;
    const QRegularExpression progressCall(QStringLiteral("^ShowCellProgress\\((\\d), (\\d+), 1, 0\\)$"));
    const QRegularExpression lineCall(QStringLiteral("^AppendCellMessage\\((\\d), line (\\d+), 0\\)$"));
    for (const QString& call : std::as_const(m_windows->journal)) {
        if (const QRegularExpressionMatch progress = progressCall.match(call); progress.hasMatch()) {
            shown[progress.captured(1).toInt()] = progress.captured(2).toInt();
            ++progressShown;
        } else if (const QRegularExpressionMatch line = lineCall.match(call); line.hasMatch()) {
            const int index = line.captured(2).toInt();
            QCOMPARE(index, nextLine);
            const int cell = index % 8;
            QCOMPARE(shown[cell], latestShownBefore(index));
            nextLine += kFloodMessageEvery;
        }
    }
    QCOMPARE(nextLine, reports);
    QVERIFY2(progressShown <= reports / kFloodMessageEvery + kCellCount, qPrintable(QString::number(progressShown)));

    const QStringList cell2 = m_windows->journal.filter(QRegularExpression(QStringLiteral("^Show.*\\(2, ")));
    QCOMPARE(cell2.mid(cell2.size() - 4), (QStringList{"ShowCellStatus(2, 3)", "ShowCellState(2, 3)",
                                                        "ShowCellProgress(2, 98, 3, 1)", "ShowCellProgress(2, 70, 1, 0)"}));
}

QTEST_GUILESS_MAIN(StopHandOverTest)
#include "StopHandOverTest.moc"
