/*
 * Tests EngineReportQueue, which takes reports appended on any thread and hands them to an
 * IEngineReportHandler when posted events are sent on the test thread. Reports arrive either by
 * direct append calls or through the global engine callbacks, which m_binding forwards to
 * whichever queue is set as receiver. RecordingHandler turns each handed-over report into one text
 * line, so a test checks order by comparing line lists. apply builds reports from short step
 * strings for the data-driven rows. The tests cover ordering, per-cell progress merging, exact
 * text round trips, batch size, nested event loops, many threads, unbinding and held memory.
 */
#include "download/EngineBinding.h"
#include "download/EngineCallbacks.h"
#include "download/EngineReportQueue.h"
#include "download/EngineText.h"
#include "download/IEngineReportHandler.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Writes down every report handed over, one line each.
class RecordingHandler : public IEngineReportHandler {
public:
    // One formatted line per handed-over report or queued call, in the order the queue delivered
    // them.
    QStringList lines;
    // Only the raw text payloads (message texts, device addresses and verify texts), kept
    // unformatted so the text tests can compare them unit for unit.
    QList<QString> texts;

    void HandleMessage(const EngineMessageReport& report) override
    {
        lines << QStringLiteral("message %1 %2 %3").arg(report.cell).arg(report.kind).arg(report.text);
        texts << report.text;
    }
    void HandleProgress(const EngineProgressRecord& record) override
    {
        lines << QStringLiteral("progress %1 %2/%3").arg(record.cell).arg(record.done).arg(record.total);
    }
    void HandleState(const EngineStateRecord& record) override
    {
        lines << QStringLiteral("state %1 %2 %3").arg(record.cell).arg(record.fileKind).arg(record.state);
    }
    void HandleDevice(const EngineDeviceReport& report) override
    {
        lines << QStringLiteral("device %1 %2 %3").arg(report.cell).arg(report.link).arg(report.usbAddress);
        texts << report.usbAddress;
    }
    void HandleVerify(const EngineVerifyReport& report) override
    {
        lines << QStringLiteral("verify %1 %2 %3").arg(report.status).arg(report.kind).arg(report.text);
        texts << report.text;
    }
};

// Starts from a zero-initialised record, so array units past the ones setEngineText writes are
// zero. The kind defaults to 2, which is why expected lines read "message CELL 2 TEXT".
EngineMessageRecord messageRecord(int cell, QStringView text, int kind = 2)
{
    EngineMessageRecord record{};
    record.cell = cell;
    record.kind = kind;
    setEngineText(record.text, text);
    return record;
}

// The link is fixed at 1, so every device line reads "device CELL 1 ADDRESS".
EngineDeviceRecord deviceRecord(int cell, QStringView address)
{
    EngineDeviceRecord record{};
    record.cell = cell;
    record.link = 1;
    setEngineText(record.usbAddress, address);
    return record;
}

// Status 7 and kind 2 are fixed, so every verify line reads "verify 7 2 TEXT".
EngineVerifyRecord verifyRecord(QStringView text)
{
    EngineVerifyRecord record{};
    record.status = 7;
    record.kind = 2;
    setEngineText(record.text, text);
    return record;
}

// One send of posted events may deliver only one bounded batch, so this loops until the queue
// reports nothing left.
void drainAll(EngineReportQueue& queue)
{
    while (queue.queuedReports() > 0)
        QCoreApplication::sendPostedEvents();
}

// Appends one report written as in the tables below: "p CELL DONE" (progress
// of 100), "m CELL TEXT", "s CELL STATE", "d CELL ADDRESS", "v TEXT", "c NAME"
// (work queued behind the reports), or "handle" (the user-interface thread
// handles what is queued).
void apply(EngineReportQueue& queue, RecordingHandler& handler, const QString& step)
{
    // Missing words come back empty through value(), so "v passed" gives number 0 and takes its
    // text from the second word. Texts must contain no spaces, since only the third word is used
    // as the text.
    const QStringList words = step.split(u' ');
    const int number = words.value(1).toInt();
    const QString last = words.value(2);
    switch (words[0][0].unicode()) {
    // The initialiser's fields give cell, total 100 and done, so "p 2 30" prints as "progress 2
    // 30/100".
    case 'p': queue.appendProgress({number, 100, last.toInt()}); break;
    case 'm': queue.appendMessage(messageRecord(number, last)); break;
    // The file kind is always 0 here, so "s 1 1" prints as "state 1 0 1".
    case 's': queue.appendState({number, 0, last.toInt()}); break;
    case 'd': queue.appendDevice(deviceRecord(number, last)); break;
    case 'v': queue.appendVerify(verifyRecord(words.value(1))); break;
    // The name is copied into the lambda and the handler is captured by reference. The line is
    // written only when the queue runs the call, so its position among the lines shows where the
    // call was ordered.
    case 'c': queue.appendCall([&handler, name = words.value(1)] { handler.lines << QStringLiteral("call ") + name; }); break;
    // Draining here hands over everything queued so far, so progress queued afterwards cannot
    // merge with progress already delivered.
    case 'h': drainAll(queue); break;
    default: QFAIL("unknown step");
    }
}

// A text of the given length that shares nothing with the one before it.
QString distinctText(int index, int length)
{
    // Starts with a letter chosen by index mod 26, then appends index*7919 plus the current size
    // until the text is long enough, and cuts it to length. For example, index 3 and length 10
    // give "D " + "23759" + "23764", cut to "D 23759237". Consecutive indexes get different first
    // letters.
    QString text = QStringLiteral("%1 ").arg(QChar(u'A' + index % 26));
    while (text.size() < length)
        text += QString::number(index * 7919 + text.size());
    return text.left(length);
}

} // namespace

class EngineReportQueueTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void keepsOrderAndCoalescesProgressPerCell_data();
    void keepsOrderAndCoalescesProgressPerCell();
    void textsArriveUnitForUnit_data();
    void textsArriveUnitForUnit();
    void drainsInBoundedBatches();
    void aNestedEventLoopGoesOnDraining();
    void reportsOfManyThreadsKeepEachThreadsOrder();
    void dropsReportsWhenUnboundAndNeverTouchesAGoneQueue();
    void memoryFollowsTheQueuedTextsAndIsReleasedWhenDrained();

private:
    // No engine is bound: the reports come straight from the callbacks.
    EngineBinding m_binding;
};

void EngineReportQueueTest::initTestCase()
{
    RouteEngineReportsTo(&m_binding);
}

void EngineReportQueueTest::cleanup()
{
    m_binding.setReceiver(nullptr);
}

// A cell's still-queued progress is replaced by newer progress for that cell. Anything queued
// behind it about the same cell (message, state or device), any queued call, or a drain seals it.
// Reports about other cells, general messages (cell -1) and verify reports leave it replaceable.
// For example, "p 2 10", "m 2 line", "p 2 20", "p 2 30" keeps 10, then 30 replaces 20.
void EngineReportQueueTest::keepsOrderAndCoalescesProgressPerCell_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("handled");
    QTest::newRow("every kind in order")
        << QStringList{"m 1 hello", "p 1 10", "s 1 1", "d 1 USB1-2", "v passed", "m -1 general", "c work"}
        << QStringList{"message 1 2 hello", "progress 1 10/100", "state 1 0 1", "device 1 1 USB1-2",
                       "verify 7 2 passed", "message -1 2 general", "call work"};
    QTest::newRow("a cell's queued progress takes the latest value")
        << QStringList{"p 2 10", "p 2 20", "p 2 30"} << QStringList{"progress 2 30/100"};
    QTest::newRow("reports about other cells leave it open")
        << QStringList{"p 2 10", "m 3 other", "s 4 1", "p 2 20"} << QStringList{"progress 2 20/100", "message 3 2 other", "state 4 0 1"};
    QTest::newRow("general messages and verification leave it open")
        << QStringList{"p 2 10", "m -1 general", "v checked", "p 2 20"}
        << QStringList{"progress 2 20/100", "message -1 2 general", "verify 7 2 checked"};
    QTest::newRow("a message about the cell keeps the bar as it stood")
        << QStringList{"p 2 10", "m 2 line", "p 2 20", "p 2 30"}
        << QStringList{"progress 2 10/100", "message 2 2 line", "progress 2 30/100"};
    QTest::newRow("a state change or device report about the cell too")
        << QStringList{"p 5 10", "s 5 3", "p 5 20", "d 5 USB", "p 5 30"}
        << QStringList{"progress 5 10/100", "state 5 0 3", "progress 5 20/100", "device 5 1 USB", "progress 5 30/100"};
    QTest::newRow("queued work closes every cell")
        << QStringList{"p 0 10", "p 7 10", "c handover", "p 0 20", "p 7 20"}
        << QStringList{"progress 0 10/100", "progress 7 10/100", "call handover", "progress 0 20/100", "progress 7 20/100"};
    QTest::newRow("progress after the queued one was handled is queued anew")
        << QStringList{"p 3 10", "handle", "p 3 20", "p 3 30"} << QStringList{"progress 3 10/100", "progress 3 30/100"};
    // Progress for cell 8, for cell -1, or with 99 or -5 done of 100 is dropped at append, while a
    // message for cell 2 still passes. Messages, states and device reports for cells 12, -3 and 99
    // are passed on as they are.
    QTest::newRow("progress that shows nothing is not queued")
        << QStringList{"p 8 10", "p -1 10", "p 2 99", "p 2 -5", "m 2 kept"} << QStringList{"message 2 2 kept"};
    QTest::newRow("reports for cells out of range are the handler's to refuse")
        << QStringList{"m 12 far", "s -3 2", "d 99 USB"} << QStringList{"message 12 2 far", "state -3 0 2", "device 99 1 USB"};
}

void EngineReportQueueTest::keepsOrderAndCoalescesProgressPerCell()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, handled);
    RecordingHandler handler;
    EngineReportQueue queue(handler);
    for (const QString& step : steps)
        apply(queue, handler, step);
    drainAll(queue);
    QCOMPARE(handler.lines, handled);
}

void EngineReportQueueTest::textsArriveUnitForUnit_data()
{
    QTest::addColumn<QStringList>("texts");
    // Exactly kEngineMessageTextUnits long, so it fills the message array with no terminating NUL.
    const QString fullArray = distinctText(3, kEngineMessageTextUnits);
    QTest::newRow("odd lengths, empty and one unit") << QStringList{"abc", "", "x", "abcde", "abcd", "abcdefg"};
    QTest::newRow("shared beginnings, longer and shorter")
        << QStringList{"Writing block 1 of 9", "Writing block 10 of 9", "Writing block 1", "Writing", "Writing block 1 of 9"};
    QTest::newRow("Latin-1 beyond ASCII") << QStringList{"Ünïcode ÿ", "Ünïcode ß", "é"};
    QTest::newRow("beyond Latin-1, in and out")
        << QStringList{"Zelle 3: 書き込み", "Zelle 3: 書き込み完了", "Zelle 3: done", "Zelle 3: 😀", "😀😁", "😀"};
    // The third text shares its first 1000 units with the full one and ends in a unit beyond
    // Latin-1.
    QTest::newRow("a message filling its array without NUL") << QStringList{fullArray, fullArray, fullArray.left(1000) + "Ω"};
}

// Each text goes as a message, a device address (cut to its array) and a
// verification text, so consecutive texts also cross kinds.
void EngineReportQueueTest::textsArriveUnitForUnit()
{
    QFETCH(QStringList, texts);
    RecordingHandler handler;
    EngineReportQueue queue(handler);
    QList<QString> expected;
    for (const QString& text : texts) {
        EngineMessageRecord message = messageRecord(4, text);
        EngineDeviceRecord device = deviceRecord(4, text);
        EngineVerifyRecord verify = verifyRecord(text);
        // Writes every unit by hand, so the array holds the whole text with no terminator,
        // whatever setEngineText left in it.
        if (text.size() == kEngineMessageTextUnits) {
            for (int i = 0; i < kEngineMessageTextUnits; ++i)
                message.text[i] = text[i].unicode();
        }
        queue.appendMessage(message);
        queue.appendDevice(device);
        queue.appendVerify(verify);
        // Expectations are read back from the records with engineText, so they already include any
        // cutting to each array's size. The queue must reproduce exactly these.
        expected << engineText(message.text) << engineText(device.usbAddress) << engineText(verify.text);
    }
    // Guards the expectations themselves: the first read-back must equal the first text cut to the
    // message array.
    QCOMPARE(expected.first(), texts.first().left(kEngineMessageTextUnits));
    drainAll(queue);
    QCOMPARE(handler.texts, expected);
}

// Each posted event hands over one batch, then the window's own events come.
void EngineReportQueueTest::drainsInBoundedBatches()
{
    RecordingHandler handler;
    // The second argument caps the reports handed over per posted event. Ten reports drain as 3,
    // 6, 9 and 10 after the first four rounds, and the fifth round finds nothing.
    EngineReportQueue queue(handler, 3);
    // The producing thread is joined before any event is sent, so all ten reports are queued
    // first.
    std::thread([&queue] {
        for (int i = 0; i < 10; ++i)
            queue.appendMessage(messageRecord(1, QString::number(i)));
    }).join();
    QList<int> handledAfterEachRound;
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        handledAfterEachRound << int(handler.lines.size());
    }
    QCOMPARE(handledAfterEachRound, (QList<int>{3, 6, 9, 10, 10}));
    QCOMPARE(handler.lines.last(), QStringLiteral("message 1 2 9"));
    QCOMPARE(queue.queuedReports(), 0);
}

// A handler that opens a nested event loop (a message box) does not stop the
// reports behind its own: they are handed over meanwhile, still in order.
void EngineReportQueueTest::aNestedEventLoopGoesOnDraining()
{
    // Sending posted events inside HandleVerify stands in for a message box's nested loop. The
    // three messages behind the verify report are handed over within it, so "nested loop ended"
    // comes last.
    class NestingHandler final : public RecordingHandler {
    public:
        void HandleVerify(const EngineVerifyReport& report) override
        {
            RecordingHandler::HandleVerify(report);
            QCoreApplication::sendPostedEvents();
            lines << QStringLiteral("nested loop ended");
        }
    } handler;
    EngineReportQueue queue(handler);
    queue.appendVerify(verifyRecord(u"box"));
    for (int i = 0; i < 3; ++i)
        queue.appendMessage(messageRecord(0, QString::number(i)));
    drainAll(queue);
    QCOMPARE(handler.lines, (QStringList{"verify 7 2 box", "message 0 2 0", "message 0 2 1", "message 0 2 2", "nested loop ended"}));
}

void EngineReportQueueTest::reportsOfManyThreadsKeepEachThreadsOrder()
{
    constexpr int threads = 4;
    constexpr int reportsEach = 20000;
    RecordingHandler handler;
    // Four threads each send 20000 progress-and-message pairs through the global callbacks, in
    // batches of 64. The thread number is the cell and the message text is the loop index.
    EngineReportQueue queue(handler, 64);
    m_binding.setReceiver(&queue);
    std::vector<std::thread> engine;
    for (int thread = 0; thread < threads; ++thread) {
        engine.emplace_back([thread] {
            for (int i = 0; i < reportsEach; ++i) {
                OnEngineProgress(thread, reportsEach, i);
                const EngineMessageRecord record = messageRecord(thread, QString::number(i));
                OnEngineMessage(record);
            }
        });
    }
    // Processes events while the threads still run, so draining overlaps appending. Here texts
    // holds only message texts, so the loop ends once all 80000 have arrived.
    while (handler.texts.size() < threads * reportsEach)
        QCoreApplication::processEvents();
    for (std::thread& thread : engine)
        thread.join();
    drainAll(queue);

    // Progress may be merged away, so only message lines are checked. next[thread] is the index
    // expected next from that thread. Any gap, duplicate or reordering fails the compare, and
    // ending at 20000 each means all arrived.
    QList<int> next(threads, 0);
    for (const QString& line : std::as_const(handler.lines)) {
        const QStringList words = line.split(u' ');
        if (words[0] != QLatin1String("message"))
            continue;
        const int thread = words[1].toInt();
        QCOMPARE(words[3].toInt(), next[thread]);
        ++next[thread];
    }
    QCOMPARE(next, QList<int>(threads, reportsEach));
}

// Nothing is queued while no queue is bound; reports queued before the
// unbinding still arrive; an engine thread that goes on reporting while the
// queue is unbound and then destroyed never reaches it (the sanitizer build checks).
void EngineReportQueueTest::dropsReportsWhenUnboundAndNeverTouchesAGoneQueue()
{
    RecordingHandler handler;
    // Kept on the heap so the test can destroy the queue while an engine thread is still firing.
    auto queue = std::make_unique<EngineReportQueue>(handler);
    const auto fire = [](int i) {
        OnEngineProgress(1, 100, 10);
        OnEngineMessage(messageRecord(1, QString::number(i)));
    };
    // No receiver is bound yet (cleanup cleared it), so this firing queues nothing.
    std::thread([&] { fire(0); }).join();
    QCOMPARE(queue->queuedReports(), 0);

    m_binding.setReceiver(queue.get());
    std::thread([&] { fire(1); }).join();
    m_binding.clearReceiver(queue.get());
    std::thread([&] { fire(2); }).join();
    drainAll(*queue);
    // Only fire(1)'s two reports, sent while bound, arrive. fire(2) came after clearReceiver and
    // is dropped even though the queue still exists.
    QCOMPARE(handler.lines, (QStringList{"progress 1 10/100", "message 1 2 1"}));

    m_binding.setReceiver(queue.get());
    std::atomic<bool> stop{false};
    std::atomic<int> fired{0};
    // Fires at least 1000 times while bound, then the queue is unbound and destroyed mid-stream.
    // The thread must then fire 1000 more times without touching the destroyed queue.
    std::thread engine([&] {
        for (int i = 0; !stop; ++i, ++fired)
            fire(i);
    });
    while (fired < 1000)
        std::this_thread::yield();
    m_binding.clearReceiver(queue.get());
    queue.reset();
    const int firedAtRelease = fired;
    while (fired < firedAtRelease + 1000)
        std::this_thread::yield();
    stop = true;
    engine.join();
    QCoreApplication::sendPostedEvents();
    // Reports queued in the second binding went away with the queue. Sending posted events
    // afterwards must deliver nothing, leaving the two earlier lines.
    QCOMPARE(handler.lines.size(), 2);
}

// A queued report takes about its new text's bytes; drained chunks go back to
// the allocator, so a long session holds no more than the idle queue.
void EngineReportQueueTest::memoryFollowsTheQueuedTextsAndIsReleasedWhenDrained()
{
    constexpr int reports = 20000;
    constexpr int textLength = 40;
    RecordingHandler handler;
    EngineReportQueue queue(handler);
    const std::size_t idle = queue.heldBytes();
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < reports; ++i)
            queue.appendMessage(messageRecord(i % 8, distinctText(i, textLength)));
        const std::size_t held = queue.heldBytes();
        // 20000 reports of 40 units, with 8 bytes allowed per report, give a bound of 960000 bytes
        // plus two chunks.
        QVERIFY2(held <= std::size_t(reports) * (textLength + 8) + 2 * EngineReportQueue::kChunkBytes, qPrintable(QString::number(held)));
        drainAll(queue);
        // Checked in each of the three rounds, so held memory must fall back after every drain
        // rather than grow across rounds.
        QVERIFY2(queue.heldBytes() <= 2 * EngineReportQueue::kChunkBytes, qPrintable(QString::number(queue.heldBytes())));
    }
    QCOMPARE(handler.lines.size(), 3 * reports);
    QCOMPARE(handler.texts.last(), distinctText(reports - 1, textLength));
    QVERIFY(idle <= 2 * EngineReportQueue::kChunkBytes);

    // Lines that repeat their beginning keep only what follows it: here well
    // under half of the 51 or so Latin-1 bytes of each.
    for (int i = 0; i < reports; ++i)
        queue.appendMessage(messageRecord(2, QStringLiteral("Writing partition system: block %1 of 5678 verified").arg(i)));
    // 20000 reports at 25 bytes each give 500000 bytes plus two chunks.
    QVERIFY2(queue.heldBytes() <= std::size_t(reports) * 25 + 2 * EngineReportQueue::kChunkBytes, qPrintable(QString::number(queue.heldBytes())));
    drainAll(queue);
    // The last text still comes back whole, so the shared beginning is rebuilt when the report is
    // handed over.
    QCOMPARE(handler.texts.last(), QStringLiteral("Writing partition system: block %1 of 5678 verified").arg(reports - 1));
}

QTEST_GUILESS_MAIN(EngineReportQueueTest)
#include "EngineReportQueueTest.moc"
