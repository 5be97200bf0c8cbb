// Posts a million engine reports of a realistic mix (mostly progress, some
// messages, state changes and device events, eight cells) through the real
// callbacks, the event loop and the dispatch, and prints the cost per report at
// the start and at the end of the run: nothing may grow with the reports handled.
// Then floods a million reports of several mixes while the user-interface thread
// is blocked for two seconds, and prints the peak memory above the idle process
// (goal: under 64 MB) and whether every report other than progress arrived, in
// order. A queued message costs about the bytes its text does not share with the
// text before it, so the last mix is the one that tells what a text costs.
#include "download/DownloadCore.h"
#include "download/EngineCallbacks.h"
#include "download/EngineEventHandler.h"
#include "download/EngineReportQueue.h"
#include "download/EngineText.h"
#include "platform/ProgramDirectory.h"
#include "tests/support/RecordingWindows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <malloc.h>

namespace {

constexpr int kBatch = 10'000;
constexpr int kBatchesCompared = 10;

// One report of the mix; out of every hundred: a device attached and one removed,
// a download started and one finished (passed or failed), ten messages (one for
// no cell) and eighty-four progress reports.
void report(int index)
{
    const int cell = index % 8;
    const int slot = index % 100;
    if (slot == 0 || slot == 99) {
        EngineDeviceRecord device{};
        device.cell = cell;
        device.link = slot == 0 ? 1 : 0;
        setEngineText(device.usbAddress, u"USB1-4.2");
        OnEngineDevice(device);
    } else if (slot == 1 || slot == 50) {
        OnEngineState(cell, 3, slot == 1 ? 1 : 2 + (index / 100) % 2);
    } else if (slot >= 2 && slot < 12) {
        EngineMessageRecord message{};
        message.cell = slot == 2 ? -1 : cell;
        message.kind = slot % 6;
        setEngineText(message.text, u"Writing partition system: block 1234 of 5678 verified");
        OnEngineMessage(message);
    } else {
        OnEngineProgress(cell, 1'000'000, (index * 37) % 1'000'000);
    }
}

// The event loop runs until the queue is empty, one batch of reports per turn.
void handleAll(const EngineReportQueue& queue)
{
    while (queue.queuedReports() > 0)
        QCoreApplication::processEvents();
}

// Posts a batch from a thread of its own, as the engine does, and handles it.
double nanosecondsPerReport(const EngineReportQueue& queue, int first)
{
    QElapsedTimer timer;
    timer.start();
    std::thread([first] {
        for (int index = first; index < first + kBatch; ++index)
            report(index);
    }).join();
    handleAll(queue);
    return double(timer.nsecsElapsed()) / kBatch;
}

// The median cost of the batches, so a busy machine's hiccups do not decide.
double median(std::vector<double> costs)
{
    std::nth_element(costs.begin(), costs.begin() + costs.size() / 2, costs.end());
    return costs[costs.size() / 2];
}

// The flood's reports carry their number, in the text or, for a state change,
// as its (unnamed) file kind, so their order can be checked on arrival.
void numberedMessage(int index)
{
    EngineMessageRecord message{};
    message.cell = index % 8 == 7 ? -1 : index % 8;
    message.kind = 2;
    setEngineText(message.text, QStringLiteral("Writing partition system: block 1234 of 5678 verified #%1").arg(index));
    OnEngineMessage(message);
}

void numberedState(int index)
{
    OnEngineState(index % 8, 1000 + index, 1 + index % 3);
}

void numberedDevice(int index)
{
    EngineDeviceRecord device{};
    device.cell = index % 8;
    device.link = index % 2;
    setEngineText(device.usbAddress, QStringLiteral("USB1-4.2 #%1").arg(index));
    OnEngineDevice(device);
}

void progressOf(int index)
{
    OnEngineProgress(index % 8, 1'000'000, (index * 37) % 1'000'000);
}

// The mix of the first run, numbered.
void realisticMix(int index)
{
    const int slot = index % 100;
    if (slot == 0 || slot == 99)
        numberedDevice(index);
    else if (slot == 1 || slot == 50)
        numberedState(index);
    else if (slot >= 2 && slot < 12)
        numberedMessage(index);
    else
        progressOf(index);
}

void progressOnly(int index)
{
    progressOf(index);
}

// Nine reports in ten are messages, and every message must be kept.
void messagesAndProgress(int index)
{
    if (index % 10 == 0)
        progressOf(index);
    else
        numberedMessage(index);
}

// The same, with each message's number first, so consecutive texts share no
// more than a few characters: the queue keeps nearly every character of each.
void messagesSharingLittleAndProgress(int index)
{
    if (index % 10 == 0) {
        progressOf(index);
        return;
    }
    EngineMessageRecord message{};
    message.cell = index % 8 == 7 ? -1 : index % 8;
    message.kind = 2;
    setEngineText(message.text, QStringLiteral("#%1 Writing partition system: block 1234 of 5678 verified").arg(index));
    OnEngineMessage(message);
}

// Sees every report before the dispatch does, and checks that the numbered ones
// (all but progress) arrive one after another in the order they were sent.
class ArrivalOrder final : public IEngineReportHandler {
public:
    explicit ArrivalOrder(IEngineReportHandler& dispatch)
        : m_dispatch(dispatch)
    {
    }

    long long arrived = 0;
    long long outOfOrder = 0;

    void HandleMessage(const EngineMessageReport& report) override
    {
        arrive(numberAfterHash(report.text));
        m_dispatch.HandleMessage(report);
    }
    void HandleProgress(const EngineProgressRecord& record) override { m_dispatch.HandleProgress(record); }
    void HandleState(const EngineStateRecord& record) override
    {
        arrive(record.fileKind - 1000);
        m_dispatch.HandleState(record);
    }
    void HandleDevice(const EngineDeviceReport& report) override
    {
        arrive(numberAfterHash(report.usbAddress));
        m_dispatch.HandleDevice(report);
    }
    void HandleVerify(const EngineVerifyReport& report) override { m_dispatch.HandleVerify(report); }

private:
    static int numberAfterHash(const QString& text)
    {
        const QStringView afterHash = QStringView(text).mid(text.lastIndexOf(u'#') + 1);
        qsizetype digits = 0;
        while (digits < afterHash.size() && afterHash[digits].isDigit())
            ++digits;
        return afterHash.left(digits).toInt();
    }

    void arrive(int number)
    {
        ++arrived;
        if (number <= m_last)
            ++outOfOrder;
        m_last = number;
    }

    IEngineReportHandler& m_dispatch;
    int m_last = -1;
};

long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts a new peak at the present resident size.
void resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

void floodWhileBlocked(DownloadCore& core, const char* name, void (*report)(int), int reports, int numbered)
{
    malloc_trim(0);
    EngineEventHandler dispatch(core.controller());
    ArrivalOrder order(dispatch);
    EngineReportQueue queue(order);
    core.engine().setReceiver(&queue);
    const long idle = statusKilobytes("VmRSS:");
    resetPeakMemory();

    std::atomic<bool> flooded{false};
    QElapsedTimer timer;
    timer.start();
    std::thread engine([&] {
        for (int index = 0; index < reports; ++index)
            report(index);
        flooded = true;
    });
    std::this_thread::sleep_for(std::chrono::seconds(2));
    while (!flooded)
        QCoreApplication::processEvents();
    engine.join();
    handleAll(queue);
    core.engine().clearReceiver(&queue);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const long peak = statusKilobytes("VmHWM:");

    std::printf("flood, receiver blocked 2 s:   %s\n", name);
    std::printf("  peak memory above idle:      %.1f MB (idle %.1f MB; goal under 64 MB)\n", double(peak - idle) / 1024,
                double(idle) / 1024);
    std::printf("  other reports in order:      %lld of %d arrived, %lld out of order: %s\n", order.arrived, numbered,
                order.outOfOrder, order.arrived == numbered && order.outOfOrder == 0 ? "yes" : "NO");
    std::printf("  all handled after:           %.2f s\n", seconds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reports = argc > 1 ? std::max(2 * kBatchesCompared * kBatch, std::atoi(argv[1]) / kBatch * kBatch) : 1'000'000;
    QTemporaryDir programDir;
    Platform::setProgramDirectory(programDir.path());
    // Windows that only count what reaches them, so the figures are the dispatch's
    // own; a finished cell's Stop is counted, not run.
    RecordingWindows windows(nullptr, RecordingWindows::Mode::CountOnly);
    DownloadCore core;
    // No engine is bound here: the reports come straight from the callbacks.
    RouteEngineReportsTo(&core.engine());
    core.controller().AttachMainFrame(&windows);
    core.controller().BindWindows();
    EngineEventHandler dispatch(core.controller());
    auto queue = std::make_unique<EngineReportQueue>(dispatch);
    core.engine().setReceiver(queue.get());

    QElapsedTimer total;
    total.start();
    std::vector<double> costs;
    for (int first = 0; first < reports; first += kBatch)
        costs.push_back(nanosecondsPerReport(*queue, first));
    core.engine().clearReceiver(queue.get());
    queue.reset();
    const double seconds = double(total.nsecsElapsed()) / 1e9;
    const auto compared = std::ptrdiff_t(kBatchesCompared);

    std::printf("engine reports handled:        %d over 8 cells\n", reports);
    std::printf("reports per second:            %.0f\n", reports / seconds);
    std::printf("cost per report, first %dk:   %.0f ns (median of %dk batches)\n", kBatchesCompared * kBatch / 1000,
                median({costs.begin(), costs.begin() + compared}), kBatch / 1000);
    std::printf("cost per report, last %dk:    %.0f ns\n", kBatchesCompared * kBatch / 1000,
                median({costs.end() - compared, costs.end()}));
    std::printf("window calls made:             %lld\n", windows.callCount);

    const int numberedInRealisticMix = reports / 100 * 14;
    floodWhileBlocked(core, "realistic mix (86 % progress)", realisticMix, reports, numberedInRealisticMix);
    floodWhileBlocked(core, "progress only", progressOnly, reports, 0);
    floodWhileBlocked(core, "90 % messages, 10 % progress", messagesAndProgress, reports, reports / 10 * 9);
    floodWhileBlocked(core, "90 % messages sharing little", messagesSharingLittleAndProgress, reports, reports / 10 * 9);
    return 0;
}
