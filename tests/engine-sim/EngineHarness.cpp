/*
 * Loads the engine library, hands it a parameter block and callbacks, and runs its blocking
 * DownloadRun or DownloadCommandline on a runner thread while the test thread waits. Each callback
 * turns its record into an EngineEvent and appends it under a mutex to one process-wide collector,
 * which wakes every waiter; tests wait for a condition over the whole event list or read filtered
 * copies of it. Constructing a harness clears that list, so events from an earlier harness are
 * gone. The destructor stops any run still going, releases the engine, joins the runner and closes
 * the library, in that order.
 */
#include "EngineHarness.h"

#include "download/EngineText.h"

#include <QDir>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

// Callbacks carry no context, so the reports of the one loaded engine go here.
struct Collector {
    std::mutex mutex;
    std::condition_variable changed;
    QList<EngineEvent> events;

    // Appends and notifies under the same lock, so a waiter woken here sees the new event.
    void add(EngineEvent event)
    {
        std::lock_guard lock(mutex);
        events.append(std::move(event));
        changed.notify_all();
    }
};

Collector& collector()
{
    // A function-local static, built on first use and shared by every harness in the process.
    static Collector instance;
    return instance;
}

void onVerify(EngineVerifyRecord record)
{
    EngineEvent event;
    event.type = EngineEvent::Verify;
    event.kind = record.kind;
    event.status = record.status;
    event.text = engineText(record.text);
    collector().add(event);
}

void onDevice(EngineDeviceRecord record)
{
    EngineEvent event;
    event.type = EngineEvent::Device;
    event.cell = record.cell;
    event.link = record.link;
    event.text = engineText(record.usbAddress);
    collector().add(event);
}

void onMessage(EngineMessageRecord record)
{
    EngineEvent event;
    event.type = EngineEvent::Message;
    event.cell = record.cell;
    event.kind = record.kind;
    event.text = engineText(record.text);
    collector().add(event);
}

void onProgress(int32_t cell, int32_t total, int32_t done)
{
    EngineEvent event;
    event.type = EngineEvent::Progress;
    event.cell = cell;
    event.total = total;
    event.done = done;
    collector().add(event);
}

void onState(int32_t cell, int32_t fileKind, int32_t state)
{
    EngineEvent event;
    event.type = EngineEvent::State;
    event.cell = cell;
    // The file kind is stored in the common kind field.
    event.kind = fileKind;
    event.state = state;
    collector().add(event);
}

// Wakes the waiters: the return of DownloadRun is no callback.
void noteRunReturned()
{
    EngineEvent event;
    // Cell -2 matches neither a cell's filters nor the station's -1, so this event only serves to
    // wake waitFor.
    event.cell = -2;
    event.text = QStringLiteral("run returned");
    collector().add(event);
}

} // namespace

bool isFinalState(const EngineEvent& event)
{
    // Only State events with state 2 or 3 count as final.
    return event.type == EngineEvent::State && (event.state == 2 || event.state == 3);
}

EngineHarness::EngineHarness() : EngineHarness(QStringLiteral(ZARV_PROGRAM_DIR "libMarlow.so")) {}

EngineHarness::EngineHarness(const QString& library)
{
    {
        // Cleared under the lock before the library is opened, so no event of an earlier harness
        // is left.
        std::lock_guard lock(collector().mutex);
        collector().events.clear();
    }
    // When opening fails, the constructor returns with the parameter block left unset.
    if (!m_library.open(library, EngineLibrary::Mapping::UnmappedOnClose))
        return;
    m_params.role = 3;
    m_params.ready = 1;
    // Every option listed is switched on; tests switch off single ones through params().
    for (int32_t* option : {&m_params.DownLoadVKB, &m_params.DownloadRES, &m_params.CKPhoneName, &m_params.CKeMMC,
                            &m_params.CKFuse, &m_params.CKInstrument, &m_params.DownLK, &m_params.DownSystem,
                            &m_params.DownUserdata})
        *option = 1;
    m_params.onVerify = onVerify;
    m_params.onDevice = onDevice;
    m_params.onMessage = onMessage;
    m_params.onProgress = onProgress;
    m_params.onState = onState;
    // Empty paths make both parameter pointers point at harness-owned strings from the start.
    setPaths({}, {});
}

EngineHarness::~EngineHarness()
{
    // Nothing was opened, so there is nothing to stop or release.
    if (!m_library.isOpen())
        return;
    // A joinable runner means a run that was never joined; it is stopped first so that the release
    // and join below act on a run asked to end.
    if (m_runner.joinable())
        stop();
    release();
    joinRunner();
    m_library.close();
}

void EngineHarness::setPaths(const QString& package, const QString& gpsImage)
{
    // The parameter block holds raw pointers into these members, so the pointers are taken again
    // each time the strings change.
    m_package = package.toStdU16String();
    m_gpsImage = gpsImage.toStdU16String();
    m_params.packagePath = m_package.c_str();
    m_params.imagePath = m_gpsImage.c_str();
}

int EngineHarness::initialise() { return m_library.exports().InitDownloadObj(&m_params); }
int EngineHarness::verify() { return m_library.exports().VerifyDataofVKB(); }
void EngineHarness::stop() { m_library.exports().DownloadStop(); }
void EngineHarness::release() { m_library.exports().ReleaseDownloadObj(); }

void EngineHarness::startRun()
{
    // Cleared before the thread starts, so a waiter cannot see the previous run's flag. A previous
    // runner must already be joined, since assigning to a joinable std::thread terminates the
    // program.
    m_runReturned = false;
    m_runner = std::thread([this] {
        int32_t reserved = 0;
        m_runResult = m_library.exports().DownloadRun(&reserved);
        // Set before noteRunReturned, so the waiter it wakes finds the flag true.
        m_runReturned = true;
        noteRunReturned();
    });
}

int EngineHarness::runHere()
{
    // Runs on the calling thread and blocks it until DownloadRun returns.
    int32_t reserved = 0;
    return m_library.exports().DownloadRun(&reserved);
}

void EngineHarness::startCommandLine()
{
    m_runReturned = false;
    m_runner = std::thread([this] {
        m_runResult = m_library.exports().DownloadCommandline(&m_params);
        m_runReturned = true;
        noteRunReturned();
    });
}

bool EngineHarness::waitForRunToReturn(int timeoutMs)
{
    // The predicate reads only the flag; noteRunReturned supplies the wakeup. On a timeout the
    // runner is left unjoined.
    const bool returned = waitFor([this](const QList<EngineEvent>&) { return m_runReturned.load(); }, timeoutMs);
    if (returned)
        joinRunner();
    return returned;
}

void EngineHarness::joinRunner()
{
    if (m_runner.joinable())
        m_runner.join();
}

bool EngineHarness::waitFor(const std::function<bool(const QList<EngineEvent>&)>& condition, int timeoutMs)
{
    std::unique_lock lock(collector().mutex);
    // The condition is checked at once and after each notify, with the collector's mutex held, so
    // it must not call events(), which locks the same mutex.
    return collector().changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                        [&] { return condition(collector().events); });
}

bool EngineHarness::waitForFinalStates(const QList<int>& cells, int timeoutMs)
{
    // An empty list of cells is satisfied at once.
    return waitFor(
        [&](const QList<EngineEvent>& events) {
            for (int cell : cells)
                if (std::none_of(events.begin(), events.end(),
                                 [cell](const EngineEvent& e) { return e.cell == cell && isFinalState(e); }))
                    return false;
            return true;
        },
        timeoutMs);
}

bool EngineHarness::waitForProgress(const QList<int>& cells, int timeoutMs)
{
    return waitFor(
        [&](const QList<EngineEvent>& events) {
            for (int cell : cells)
                if (std::none_of(events.begin(), events.end(), [cell](const EngineEvent& e) {
                        // A progress report with done above 0 means the cell's writing has begun.
                        return e.cell == cell && e.type == EngineEvent::Progress && e.done > 0;
                    }))
                    return false;
            return true;
        },
        timeoutMs);
}

QList<EngineEvent> EngineHarness::events() const
{
    std::lock_guard lock(collector().mutex);
    // Returns a copy taken under the lock, so callers can scan it while callbacks keep appending.
    return collector().events;
}

QList<EngineEvent> EngineHarness::eventsOf(int cell, std::optional<EngineEvent::Type> type) const
{
    QList<EngineEvent> selected;
    // Verify events are left out whatever their cell.
    for (const EngineEvent& event : events())
        if (event.cell == cell && (!type || event.type == *type) && event.type != EngineEvent::Verify)
            selected.append(event);
    return selected;
}

QStringList EngineHarness::messages(int cell, std::optional<int> kind) const
{
    QStringList texts;
    for (const EngineEvent& event : eventsOf(cell, EngineEvent::Message))
        if (!kind || event.kind == *kind)
            texts.append(event.text);
    return texts;
}

QList<int> EngineHarness::states(int cell) const
{
    QList<int> states;
    for (const EngineEvent& event : eventsOf(cell, EngineEvent::State))
        states.append(event.state);
    return states;
}

QList<EngineEvent> EngineHarness::verifications() const
{
    QList<EngineEvent> selected;
    for (const EngineEvent& event : events())
        if (event.type == EngineEvent::Verify)
            selected.append(event);
    return selected;
}

std::optional<EngineEvent> EngineHarness::finalVerification() const
{
    // The first event of kind 2 or 3 in arrival order; nullopt when there is none yet.
    for (const EngineEvent& event : verifications())
        if (event.kind == 2 || event.kind == 3)
            return event;
    return std::nullopt;
}

int EngineHarness::threadCount()
{
    // Counts the entries of /proc/self/task, one for each thread of the process on Linux.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}
