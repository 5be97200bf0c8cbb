/*
 * Checks how engine reports become calls on the main frame and the config dialog: cell messages,
 * progress, run state, device attach and verification. Each test gets a new DownloadCore that the
 * callbacks reach directly, plus a RecordingWindows attached as main frame whose journal lists
 * every window call in order. A ManualClock fixes the times used in timing lines. Helpers fill the
 * engine's raw records, call the callbacks from a separate thread and then deliver the posted
 * events here, so cleanup can require that no window call came from another thread. Later tests
 * cover windows that throw, a missing main frame and the plain relays.
 */
#include "common/LineColour.h"
#include "common/MessageLevel.h"
#include "common/ProcessGlobals.h"
#include "download/DownloadCore.h"
#include "download/EngineCallbacks.h"
#include "download/EngineText.h"
#include "platform/NamedLock.h"
#include "platform/ScopedOverride.h"
#include "tests/support/RecordingWindows.h"
#include "tests/support/ManualClock.h"

#include <QTest>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

// The start time of each run unless a test moves the clock. It is ten seconds before the hour, so
// a finish at 11:00:05 gives a run of 15 seconds that crosses the hour.
const QDateTime kMorning(QDate(2014, 3, 3), QTime(10, 59, 50));

// Reports as the engine makes them: from a thread of the engine's, then handled
// on this (the user-interface) thread.
void fromEngine(const std::function<void()>& report)
{
    // Joining before sendPostedEvents ensures the report has been posted before delivery is
    // attempted.
    std::thread(report).join();
    QCoreApplication::sendPostedEvents();
}

void message(int cell, int kind, const QString& text)
{
    // The record starts zeroed, and setEngineText copies the text into its fixed array.
    EngineMessageRecord record{};
    record.cell = cell;
    record.kind = kind;
    setEngineText(record.text, text);
    // The record is captured by value, so the engine thread works on its own copy.
    fromEngine([record] { OnEngineMessage(record); });
}

void progress(int cell, int total, int done)
{
    fromEngine([=] { OnEngineProgress(cell, total, done); });
}

void state(int cell, int fileKind, int state)
{
    fromEngine([=] { OnEngineState(cell, fileKind, state); });
}

void device(int cell, int link, const QString& address)
{
    EngineDeviceRecord record{};
    record.cell = cell;
    record.link = link;
    setEngineText(record.usbAddress, address);
    fromEngine([record] { OnEngineDevice(record); });
}

void verify(int status, int kind, const QString& text)
{
    EngineVerifyRecord record{};
    record.status = status;
    record.kind = kind;
    setEngineText(record.text, text);
    fromEngine([record] { OnEngineVerify(record); });
}

// The lines a finished cell gets before WriteRecords. The tester and DUT ids both equal the cell
// number, and the remaining fields are empty.
QStringList recordLinesOfResult(int cell, bool passed)
{
    return {passed ? QStringLiteral("TestResult=Pass") : QStringLiteral("TestResult=FailStop"),
            QStringLiteral("TesterId=%1").arg(cell),
            QStringLiteral("DUTId=%1").arg(cell),
            QStringLiteral("FailureMessage="),
            QStringLiteral("ErrorMessage="),
            QStringLiteral("Operator="),
            QStringLiteral("--end of file--")};
}

// Wraps each text as the journal's AppendCellMessage entry for that cell and colour.
QStringList asCellLines(int cell, const QStringList& texts, int colourType)
{
    QStringList entries;
    for (const QString& text : texts)
        entries << QStringLiteral("AppendCellMessage(%1, %2, %3)").arg(QString::number(cell), text, QString::number(colourType));
    return entries;
}

// Windows whose message list and record writing fail by throwing.
class ThrowingWindows final : public RecordingWindows {
public:
    ThrowingWindows()
        : RecordingWindows(nullptr)
    {
    }

    // Each of these throws, so a test can check that the controller's lock is given back when a
    // window call fails partway.
    void AddMessage(const QString&, MessageLevel) override { throw std::runtime_error("list failed"); }
    void ClearCellPage(int) override { throw std::runtime_error("clear failed"); }
    bool WriteRecords(int, const QString&, CellResult) override { throw std::runtime_error("disk full"); }
};

// Tries the named lock from a different thread, where a lock still held after a throw would make
// tryLock fail.
bool lockIsFreeForAnotherThread(const QString& name)
{
    bool free = false;
    std::thread([&] {
        NamedLock lock(name);
        free = lock.tryLock();
        if (free)
            lock.unlock();
    }).join();
    return free;
}

} // namespace

class EngineDispatchTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void messageKindsChooseColourAndLevel_data();
    void messageKindsChooseColourAndLevel();
    void recordsForNoValidCellAreIgnored_data();
    void recordsForNoValidCellAreIgnored();
    void progressIsShownUpTo98Percent_data();
    void progressIsShownUpTo98Percent();
    void aFinishedCellGetsTimingResultAndRecords_data();
    void aFinishedCellGetsTimingResultAndRecords();
    void timingComparesClockFaces_data();
    void timingComparesClockFaces();
    void stopIsEnabledOnlyWhenNoCellRuns();
    void aRunsResultIsTakenOnce_data();
    void aRunsResultIsTakenOnce();
    void cutOffCellsFailWithTheirRecords();
    void unknownFileKindsAndStatesGetAPlainLine();
    void deviceAttachedTwiceLogsConnectedOnce();
    void textsFillingTheirArrayEndAtTheArrayEnd();
    void verificationOutcomes_data();
    void verificationOutcomes();
    void mutexIsReleasedWhenAWindowFails_data();
    void mutexIsReleasedWhenAWindowFails();
    void relaysWithoutWindowsDoNothing();
    void relaysOfTheFileSelectionAndTheGrid();

private:
    DownloadController& controller() { return m_core->controller(); }

    std::unique_ptr<DownloadCore> m_core;
    std::unique_ptr<RecordingWindows> m_windows;
    std::unique_ptr<ManualClock> m_clock;
    // Set only by verificationOutcomes, and reset in cleanup.
    std::optional<ScopedOverride<bool>> m_commandLine;
};

void EngineDispatchTest::init()
{
    m_clock = std::make_unique<ManualClock>(kMorning);
    m_core = std::make_unique<DownloadCore>();
    // No engine is bound here: the reports come straight from the callbacks.
    RouteEngineReportsTo(&m_core->engine());
    m_windows = std::make_unique<RecordingWindows>(nullptr);
    // BindWindows succeeds here because a main frame is attached; with none it returns false.
    controller().AttachMainFrame(m_windows.get());
    QVERIFY(controller().BindWindows());
}

void EngineDispatchTest::cleanup()
{
    // Counts window calls made on the engine thread. Every call must arrive through a posted event
    // instead.
    QCOMPARE(m_windows->callsFromOtherThreads, 0);
    // The core is destroyed first, while the windows and clock it may use still exist.
    m_core.reset();
    m_commandLine.reset();
    m_windows.reset();
    m_clock.reset();
}

// Kinds 0 to 5 choose a line colour for cell messages and a level for the general list. Any other
// kind, negative included, gets the information colour and the information level.
void EngineDispatchTest::messageKindsChooseColourAndLevel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("colourType");
    QTest::addColumn<int>("level");
    QTest::newRow("0 error") << 0 << int(LineError) << int(MessageError);
    QTest::newRow("1 progress") << 1 << int(LineProgress) << int(MessageSuccess);
    QTest::newRow("2 information") << 2 << int(LineInformation) << int(MessageSuccess);
    QTest::newRow("3 information") << 3 << int(LineInformation) << int(MessageSuccess);
    QTest::newRow("4 record line") << 4 << int(LineRecord) << int(MessageSuccess);
    QTest::newRow("5 marker line") << 5 << int(LineMarker) << int(MessageSuccess);
    QTest::newRow("6 unknown") << 6 << int(LineInformation) << int(MessageInformation);
    QTest::newRow("-1 unknown") << -1 << int(LineInformation) << int(MessageInformation);
}

void EngineDispatchTest::messageKindsChooseColourAndLevel()
{
    QFETCH(int, kind);
    QFETCH(int, colourType);
    QFETCH(int, level);
    // Cell 3 puts the text on that cell's page in the kind's colour.
    message(3, kind, QStringLiteral("Erasing, then writing"));
    QCOMPARE(m_windows->journal, QStringList{QStringLiteral("AppendCellMessage(3, Erasing, then writing, %1)").arg(colourType)});

    m_windows->journal.clear();
    // Cell -1 puts the same text in the general message list at the kind's level.
    message(-1, kind, QStringLiteral("Erasing, then writing"));
    QCOMPARE(m_windows->journal, QStringList{QStringLiteral("AddMessage(Erasing, then writing, %1)").arg(level)});
}

// -1 is accepted only for messages, where it means the general list. Every row here is rejected
// for all other reports, and the remaining rows for messages as well.
void EngineDispatchTest::recordsForNoValidCellAreIgnored_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<bool>("messageToo");
    QTest::newRow("-1 outside a message") << -1 << false;
    QTest::newRow("8") << 8 << true;
    QTest::newRow("-5") << -5 << true;
    QTest::newRow("INT_MAX") << INT_MAX << true;
    QTest::newRow("INT_MIN") << INT_MIN << true;
}

void EngineDispatchTest::recordsForNoValidCellAreIgnored()
{
    QFETCH(int, cell);
    QFETCH(bool, messageToo);
    if (messageToo)
        message(cell, 0, QStringLiteral("lost"));
    // Each report kind is tried, with every run state and both link states. None may reach a
    // window.
    progress(cell, 100, 50);
    for (int runState : {1, 2, 3})
        state(cell, 0, runState);
    device(cell, 1, QStringLiteral("USB1"));
    device(cell, 0, QStringLiteral("USB1"));
    QCOMPARE(m_windows->journal, QStringList());
}

// The shown value is done*100/total truncated, computed wide enough not to overflow. For example,
// 1900000000*100/2000000000 gives 95, and INT_MAX/2*100/INT_MAX gives 49. A value of 99 or more, a
// zero total, or a negative result shows nothing. Two negatives give a positive 40.
void EngineDispatchTest::progressIsShownUpTo98Percent_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("shown"); // -1: nothing shown
    QTest::newRow("40 %") << 100 << 40 << 40;
    QTest::newRow("98 %") << 100 << 98 << 98;
    QTest::newRow("99 % is not shown") << 100 << 99 << -1;
    QTest::newRow("100 % waits for success") << 100 << 100 << -1;
    QTest::newRow("total 0") << 0 << 5 << -1;
    QTest::newRow("truncated toward zero") << 3 << 2 << 66;
    QTest::newRow("product beyond 32 bits") << 2000000000 << 1900000000 << 95;
    QTest::newRow("INT_MAX total") << INT_MAX << INT_MAX / 2 << 49;
    QTest::newRow("negative total") << -100 << 50 << -1;
    QTest::newRow("negative done") << 100 << -5 << -1;
    QTest::newRow("both negative") << -100 << -40 << 40;
    QTest::newRow("INT_MIN done") << INT_MAX << INT_MIN << -1;
}

void EngineDispatchTest::progressIsShownUpTo98Percent()
{
    QFETCH(int, total);
    QFETCH(int, done);
    QFETCH(int, shown);
    progress(5, total, done);
    // A shown value is sent as ShowCellProgress with trailing arguments 1 and 0 and kept as the
    // cell's progress. When nothing is shown, the cell's progress stays 0.
    if (shown < 0) {
        QCOMPARE(m_windows->journal, QStringList());
        QCOMPARE(controller().CellProgress(5), 0);
    } else {
        QCOMPARE(m_windows->journal, QStringList{QStringLiteral("ShowCellProgress(5, %1, 1, 0)").arg(shown)});
        QCOMPARE(controller().CellProgress(5), shown);
    }
}

// A pass ends at 100 with state 2. A fail keeps the last value shown, 57 from 575 of 1000, because
// 990 of 1000 gives 99 and was never shown.
void EngineDispatchTest::aFinishedCellGetsTimingResultAndRecords_data()
{
    QTest::addColumn<int>("finalState");
    QTest::addColumn<QString>("finalProgress");
    QTest::addColumn<QString>("resultLine");
    QTest::newRow("passed") << 2 << "ShowCellProgress(4, 100, 2, 1)" << "AppendCellMessage(4, Downloading VKB: Successful!, 2)";
    QTest::newRow("failed at 57 %") << 3 << "ShowCellProgress(4, 57, 3, 1)" << "AppendCellMessage(4, Downloading VKB: Failed!, 3)";
}

void EngineDispatchTest::aFinishedCellGetsTimingResultAndRecords()
{
    QFETCH(int, finalState);
    QFETCH(QString, finalProgress);
    QFETCH(QString, resultLine);
    // State 2 is a pass and 3 a fail; 1 starts the run.
    const bool passed = finalState == 2;
    state(4, 0, 1);
    progress(4, 1000, 575);
    progress(4, 1000, 990);
    // Fifteen seconds after kMorning.
    m_clock->setNow(QDateTime(QDate(2014, 3, 3), QTime(11, 0, 5)));
    state(4, 0, finalState);

    // The start shows state 1, disables Stop and logs two lines. The finish shows the final state,
    // enables Stop again, then logs the times in colour 4, the elapsed time, the final progress
    // and the result line.
    QStringList expected{
        QStringLiteral("ShowCellStatus(4, 1)"),
        QStringLiteral("ShowCellState(4, 1)"),
        QStringLiteral("SetStopEnabled(0)"),
        QStringLiteral("AppendCellMessage(4, Download Started..., 1)"),
        QStringLiteral("AppendCellMessage(4, Downloading VKB: , 1)"),
        QStringLiteral("ShowCellProgress(4, 57, 1, 0)"),
        QStringLiteral("ShowCellStatus(4, %1)").arg(finalState),
        QStringLiteral("ShowCellState(4, %1)").arg(finalState),
        QStringLiteral("SetStopEnabled(1)"),
        QStringLiteral("AppendCellMessage(4, StartTime=2014-03-03 10:59:50, 4)"),
        QStringLiteral("AppendCellMessage(4, FinishTime=2014-03-03 11:00:05, 4)"),
        QStringLiteral("AppendCellMessage(4, SpendTime=15000, 4)"),
        QStringLiteral("AppendCellMessage(4, Total download time elapsed: 0 min : 15 sec, 1)"),
        finalProgress,
        resultLine,
    };
    expected << asCellLines(4, recordLinesOfResult(4, passed), 4);
    // WriteRecords gets an empty second argument, and 1 for a pass or 0 for a fail.
    expected << QStringLiteral("WriteRecords(4, , %1)").arg(passed ? 1 : 0);
    expected << QStringLiteral("PressStop()"); // one-shot until a session start clears it
    QCOMPARE(m_windows->journal, expected);
    QCOMPARE(controller().cellRunState(4), CellStatus(finalState));
}

// SpendTime is in milliseconds, and the elapsed line splits it into whole minutes and seconds.
// From 09:00:00 to 11:30:45 is 9045000 ms, shown as 150 min 45 s. Across midnight the next day's
// date still gives 30 s.
void EngineDispatchTest::timingComparesClockFaces_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("finish");
    QTest::addColumn<QStringList>("lines");
    const QDate day(2014, 3, 3);
    QTest::newRow("across midnight")
        << QDateTime(day, QTime(23, 59, 50)) << QDateTime(day.addDays(1), QTime(0, 0, 20))
        << QStringList{"StartTime=2014-03-03 23:59:50", "FinishTime=2014-03-04 00:00:20", "SpendTime=30000",
                       "Total download time elapsed: 0 min : 30 sec"};
    QTest::newRow("across the hour")
        << QDateTime(day, QTime(10, 59, 50)) << QDateTime(day, QTime(11, 0, 5))
        << QStringList{"StartTime=2014-03-03 10:59:50", "FinishTime=2014-03-03 11:00:05", "SpendTime=15000",
                       "Total download time elapsed: 0 min : 15 sec"};
    QTest::newRow("hours")
        << QDateTime(day, QTime(9, 0, 0)) << QDateTime(day, QTime(11, 30, 45))
        << QStringList{"StartTime=2014-03-03 09:00:00", "FinishTime=2014-03-03 11:30:45", "SpendTime=9045000",
                       "Total download time elapsed: 150 min : 45 sec"};
}

void EngineDispatchTest::timingComparesClockFaces()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, finish);
    QFETCH(QStringList, lines);
    m_clock->setNow(start);
    state(1, 2, 1);
    m_clock->setNow(finish);
    state(1, 2, 3);
    // The first three colour-4 lines are the times. The elapsed line is the third colour-1 line,
    // after Download Started and the file line.
    const QStringList timing = m_windows->cellLines(1, 4).mid(0, 3) + m_windows->cellLines(1, 1).mid(2, 1);
    QCOMPARE(timing, lines);
}

void EngineDispatchTest::stopIsEnabledOnlyWhenNoCellRuns()
{
    // Stop stays disabled while any cell runs. Cell 1 is still running when cell 0 passes, so only
    // the last finish enables Stop.
    state(0, 0, 1);
    state(1, 0, 1);
    state(0, 0, 2);
    state(1, 0, 3);
    QCOMPARE(m_windows->calls(QStringLiteral("SetStopEnabled")),
             (QStringList{"SetStopEnabled(0)", "SetStopEnabled(0)", "SetStopEnabled(0)", "SetStopEnabled(1)"}));
}

// A faulty engine repeating a result must not write the records again; a new
// run of the cell (started, or a phone attached) takes its result again.
void EngineDispatchTest::aRunsResultIsTakenOnce_data()
{
    QTest::addColumn<bool>("newRun");
    QTest::addColumn<int>("recordsWritten");
    QTest::newRow("repeated without a new run") << false << 1;
    QTest::newRow("after a new start") << true << 2;
}

void EngineDispatchTest::aRunsResultIsTakenOnce()
{
    QFETCH(bool, newRun);
    QFETCH(int, recordsWritten);
    // Cell 3 starts and passes once, which writes records.
    state(3, 0, 1);
    state(3, 0, 2);
    if (newRun)
        state(3, 0, 1);
    // 1000 alternating pass and fail reports follow the result. Only the first that repeats a
    // result logs the warning.
    for (int repeat = 0; repeat < 1000; ++repeat)
        state(3, 0, repeat % 2 ? 2 : 3);

    // One write for the first result, plus one for the result that follows a new start.
    QCOMPARE(m_windows->calls(QStringLiteral("WriteRecords")).size(), recordsWritten);
    QCOMPARE(m_windows->calls(QStringLiteral("AddMessage")).filter(QStringLiteral("reported a result again")).size(),
             1);
}

void EngineDispatchTest::cutOffCellsFailWithTheirRecords()
{
    state(1, 0, 1);
    state(2, 0, 1);
    state(2, 0, 2);
    // Cell 1 is still running, so the controller is not settled.
    QVERIFY(!controller().isSettled());
    m_windows->journal.clear();

    // Cell 1, still running, is failed with its records written. Cell 2 had already passed and is
    // left alone.
    controller().CutOffRunningCells();

    QVERIFY(controller().isSettled());
    QCOMPARE(controller().cellRunState(1), CellFailed);
    QCOMPARE(controller().cellRunState(2), CellPassed);
    QCOMPARE(m_windows->calls(QStringLiteral("WriteRecords")), QStringList{"WriteRecords(1, , 0)"});
    // The cut-off line comes first on the failed cell's page.
    QCOMPARE(m_windows->cellLines(1).first(), QStringLiteral("The engine did not report this phone after Stop: cut off."));
    QVERIFY(m_windows->cellLines(1).contains(QStringLiteral("Downloading all files: Failed!")));
}

void EngineDispatchTest::unknownFileKindsAndStatesGetAPlainLine()
{
    // File kind 9 has no name, so the start logs only dots after Download Started.
    state(2, 9, 1);
    QCOMPARE(m_windows->cellLines(2), (QStringList{"Download Started...", "..."}));

    m_windows->journal.clear();
    // Unknown state 7 logs the file line in colour 0 and leaves the cell running.
    state(2, 0, 7);
    QCOMPARE(m_windows->journal, QStringList{"AppendCellMessage(2, Downloading VKB: , 0)"});
    QCOMPARE(controller().cellRunState(2), CellRunning);
}

void EngineDispatchTest::deviceAttachedTwiceLogsConnectedOnce()
{
    // Sets the software version that the attach lines show, until this scope ends.
    ScopedOverride version(SoftwareVersionSlot(), QStringLiteral("V2.1.0"));
    // Attach twice, detach twice, then link 7. Each attach clears the page and logs version and
    // address, but only the first attach shows connected. Only the first detach shows
    // disconnected, and link 7 logs nothing.
    device(6, 1, QStringLiteral("USB1-2"));
    device(6, 1, QStringLiteral("USB1-2"));
    device(6, 0, QStringLiteral("USB1-2"));
    device(6, 0, QStringLiteral("USB1-2"));
    device(6, 7, QStringLiteral("USB1-2"));
    const QStringList attached{
        "ClearCellPage(6)",
        "AppendCellMessage(6, V2.1.0, 1)",
        "AppendCellMessage(6, Cell 6 USB address is: USB1-2, 1)",
        "AddMessage(Cell 6 USB address is: USB1-2, 0)",
    };
    const QStringList connected{"ShowCellStatus(6, 1)", "AddMessage(CELL6 detects device connected..., 0)"};
    const QStringList disconnected{"ShowCellStatus(6, 0)", "AddMessage(CELL6 detects device disconnected..., 0)"};
    QCOMPARE(m_windows->journal, attached + connected + attached + disconnected);
    QCOMPARE(controller().cellLinkState(6), CellDisconnected);
}

// Each text array is filled completely with no terminator. Exactly the array's length is read and
// nothing beyond it.
void EngineDispatchTest::textsFillingTheirArrayEndAtTheArrayEnd()
{
    EngineMessageRecord full{};
    full.cell = 0;
    std::fill(std::begin(full.text), std::end(full.text), u'm');
    fromEngine([full] { OnEngineMessage(full); });
    QCOMPARE(m_windows->cellLines(0), QStringList{QString(kEngineMessageTextUnits, u'm')});

    EngineDeviceRecord attached{};
    attached.cell = 0;
    attached.link = 1;
    std::fill(std::begin(attached.usbAddress), std::end(attached.usbAddress), u'u');
    fromEngine([attached] { OnEngineDevice(attached); });
    // value(0) is the first general message, the address line logged on attach.
    QCOMPARE(m_windows->messages().value(0), QStringLiteral("Cell 0 USB address is: ") + QString(kEngineUsbAddressUnits, u'u'));

    EngineVerifyRecord verified{};
    verified.kind = 1;
    std::fill(std::begin(verified.text), std::end(verified.text), u'v');
    fromEngine([verified] { OnEngineVerify(verified); });
    QCOMPARE(m_windows->messages().last(), QString(kEngineVerifyTextUnits, u'v'));
}

void EngineDispatchTest::verificationOutcomes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<bool>("dialogOpen");
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<bool>("verified");
    // Both lines of a successful verification, as sent to the general list and to the config
    // dialog.
    const QStringList ok{"AddMessage(Verify data file Ok!, 1)", "ConfigMessage(Verify data file Ok!, 1)"};
    // Only status 0 with kind 2 verifies, and only outside command-line mode. An open dialog adds
    // its lines, enables config and closes it. Kind 3 fails, enables the commands, disables the
    // frame commands and presses Stop. Other kinds only log at level 0.
    QTest::newRow("passed") << 0 << 2 << false << true
                            << ok + QStringList{"SetRowValue(1, checked M18)", "SetConfigEnabled(1)", "SetCommandsEnabled(1)", "CloseConfig()"}
                            << true;
    QTest::newRow("passed, dialog closed") << 0 << 2 << false << false
                                           << QStringList{"AddMessage(Verify data file Ok!, 1)", "SetRowValue(1, checked M18)", "SetCommandsEnabled(1)"}
                                           << true;
    QTest::newRow("passed with a nonzero status") << 7 << 2 << false << true << ok << false;
    QTest::newRow("passed in command-line mode") << 0 << 2 << true << true << ok << false;
    QTest::newRow("failed") << 0 << 3 << false << true
                            << QStringList{"SetCommandsEnabled(1)", "SetFrameCommands(0)", "SetConfigEnabled(1)", "PressStop()",
                                           "AddMessage(checked M18, 2)", "ConfigMessage(checked M18, 2)"}
                            << false;
    QTest::newRow("kind 0") << 0 << 0 << false << true << QStringList{"AddMessage(checked M18, 0)", "ConfigMessage(checked M18, 0)"} << false;
    QTest::newRow("kind 1") << 0 << 1 << false << true << QStringList{"AddMessage(checked M18, 0)", "ConfigMessage(checked M18, 0)"} << false;
    QTest::newRow("kind 9") << 0 << 9 << false << true << QStringList{"AddMessage(checked M18, 0)", "ConfigMessage(checked M18, 0)"} << false;
}

void EngineDispatchTest::verificationOutcomes()
{
    QFETCH(int, status);
    QFETCH(int, kind);
    QFETCH(bool, commandLine);
    QFETCH(bool, dialogOpen);
    QFETCH(QStringList, journal);
    QFETCH(bool, verified);
    // Overrides command-line mode until cleanup resets it.
    m_commandLine.emplace(CommandLineModeSlot(), commandLine);
    if (dialogOpen)
        controller().AttachConfigDialog(m_windows.get());
    verify(status, kind, QStringLiteral("checked M18"));
    QCOMPARE(m_windows->journal, journal);
    QCOMPARE(controller().isVerified(), verified);
}

void EngineDispatchTest::mutexIsReleasedWhenAWindowFails_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("LogMessage") << 0;
    QTest::newRow("WriteCellRecords") << 1;
    QTest::newRow("ClearCell") << 2;
}

void EngineDispatchTest::mutexIsReleasedWhenAWindowFails()
{
    QFETCH(int, operation);
    ThrowingWindows failing;
    controller().AttachMainFrame(&failing);
    // Each operation reaches one of the throwing window methods.
    const std::function<void()> operations[] = {
        [this] { controller().LogMessage(QStringLiteral("line"), MessageInformation); },
        [this] { controller().WriteCellRecords(1, true); },
        [this] { controller().ClearCell(1); },
    };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, operations[operation]());
    // The controller's named lock must be free again after the throw.
    QVERIFY(lockIsFreeForAnotherThread(QStringLiteral("Mutex")));
}

void EngineDispatchTest::relaysWithoutWindowsDoNothing()
{
    // With no main frame, the relays do nothing, but the controller's own state still changes.
    controller().AttachMainFrame(nullptr);
    QVERIFY(!controller().BindWindows());
    message(-1, 1, QStringLiteral("nobody listens"));
    controller().LogMessage(QStringLiteral("nobody listens"), MessageInformation);
    controller().ShowCellPage(3);
    controller().SetCellRunState(3, CellRunning);
    controller().WriteCellRecords(3, true);
    controller().VerificationReported(0, 2, QStringLiteral("ok"));
    QCOMPARE(m_windows->journal, QStringList());
    // The run state and verification are recorded even though no window saw them.
    QCOMPARE(controller().cellRunState(3), CellRunning);
    QVERIFY(controller().isVerified());
}

void EngineDispatchTest::relaysOfTheFileSelectionAndTheGrid()
{
    // Page 3 is shown, 8 is ignored, and -1 selects page 1.
    controller().ShowCellPage(3);
    controller().ShowCellPage(8);
    controller().ShowCellPage(-1);
    controller().AddRecentPackage(QStringLiteral("/images/gps.img"), 1);
    // The package and image paths fill grid rows 2 and 3.
    controller().SetCommonInfo(QStringLiteral("/packages/M18.vkb"), QStringLiteral("/images/gps.img"));
    // Config calls before the dialog is attached are dropped; after it is attached they reach it.
    controller().EnableConfigOk(true);
    controller().SetConfigEnabled(false);
    controller().AttachConfigDialog(m_windows.get());
    controller().EnableConfigOk(false);
    controller().SetConfigEnabled(false);
    controller().CloseConfig();
    QCOMPARE(m_windows->journal, (QStringList{
        "ShowPage(3)", "SelectPage(1)", "AddRecentPackage(/images/gps.img, 1)", "SetRowValue(2, /packages/M18.vkb)",
        "SetRowValue(3, /images/gps.img)", "EnableConfigOk(0)", "SetConfigEnabled(0)", "CloseConfig()"}));
}

// Runs the tests under a QCoreApplication, which the posted-event delivery needs.
QTEST_GUILESS_MAIN(EngineDispatchTest)
#include "EngineDispatchTest.moc"
