// A stand-in engine that records every call and stays inside DownloadRun (or
// DownloadCommandline) until it is stopped or released, as a real engine does
// for the whole of download mode. On request it misbehaves as a faulty vendor
// engine may (see TestEngineControl.h).

#include "tests/download/TestEngineControl.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Guards every piece of state below; changed is notified after each change to threadsInside,
// stopGeneration or holding, so any thread waiting in stayUntilStopped rechecks its condition.
std::mutex mutex;
std::condition_variable changed;
std::vector<std::string> calls;
std::vector<TestEngineParamsSeen> paramsSeen;
// The address last given to InitDownloadObj or DownloadCommandline. It is not owned. Readers copy
// the block it points to while holding the mutex.
EngineParams* lastParams = nullptr;
int threadsInside = 0;
int mostThreadsInside = 0;
// Counts stops. A thread entering stayUntilStopped remembers the current value and leaves once it
// differs. For example, a thread enters at 3, DownloadStop raises it to 4, and the thread leaves.
// A thread that enters afterwards takes 4, so that earlier stop does not release it.
int stopGeneration = 0;
bool holding = false;

// The thread a faulty engine leaves behind at its release: detached, and left
// running even when the library is closed, as a vendor's thread would be. Made
// at first use and never freed, so only the test ends it (TestEngineStopFiring).
class LeftBehindThread {
public:
    // The exchange makes a second start a no-op while the thread runs. The lambda captures the
    // parameter block by value, so the thread does not read the caller's block afterwards.
    void start(const EngineParams& params)
    {
        if (m_running.exchange(true))
            return;
        m_stop = false;
        std::thread([this, params] {
            while (!m_stop) {
                params.onProgress(0, 100, 50);
                ++m_fired;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            m_running = false;
        }).detach();
    }
    // Sets the flag, then polls until the thread has cleared m_running, so no further progress
    // calls follow the return.
    void stop()
    {
        m_stop = true;
        while (m_running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int fired() const { return m_fired; }

private:
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_fired{0};
};

int verifyPasses = 0;
bool fireAfterRelease = false;
LeftBehindThread* leftBehind = nullptr;

// Copies at most Units - 1 units and always terminates. A null source gives an empty path.
template <int Units>
void copyPath(char16_t (&target)[Units], const char16_t* source)
{
    int length = 0;
    while (source && source[length] != u'\0' && length < Units - 1)
        ++length;
    std::copy(source, source + length, target);
    target[length] = u'\0';
}

// Called with the mutex held.
void record(const std::string& call, const EngineParams* params)
{
    calls.push_back(call);
    if (!params)
        return;
    // Value-initialised, so strncpy's limit of sizeof call - 1 leaves a terminating zero. Calls
    // with no block record only the name.
    TestEngineParamsSeen seen{};
    std::strncpy(seen.call, call.c_str(), sizeof seen.call - 1);
    seen.block = *params;
    copyPath(seen.packagePath, params->packagePath);
    copyPath(seen.imagePath, params->imagePath);
    paramsSeen.push_back(seen);
}

// Holds the calling thread inside the engine, counting it in threadsInside and mostThreadsInside,
// until a stop or TestEngineLetGo arrives after its entry.
void stayUntilStopped()
{
    std::unique_lock<std::mutex> lock(mutex);
    const int generation = stopGeneration;
    ++threadsInside;
    mostThreadsInside = std::max(mostThreadsInside, threadsInside);
    changed.notify_all();
    // Both conditions are needed: while holding, a stop raises the generation but keeps the thread
    // inside. TestEngineLetGo clears holding and raises the generation together.
    changed.wait(lock, [generation] { return !holding && stopGeneration != generation; });
    --threadsInside;
    changed.notify_all();
}

void stop(const char* call)
{
    std::lock_guard<std::mutex> lock(mutex);
    record(call, nullptr);
    // Raised even when no thread is inside, which matters only to threads that entered before it.
    ++stopGeneration;
    changed.notify_all();
}

template <typename Fire>
void fireFromOwnThread(Fire fire)
{
    // The block is copied under the mutex. The callback then runs on a new thread, joined before
    // returning, so it is called without the mutex and off the caller's thread.
    EngineParams params;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Before any InitDownloadObj or DownloadCommandline there is no block, and nothing is
        // fired.
        if (!lastParams)
            return;
        params = *lastParams;
    }
    std::thread(fire, params).join();
}

} // namespace

extern "C" {

int32_t InitDownloadObj(EngineParams* params)
{
    std::lock_guard<std::mutex> lock(mutex);
    lastParams = params;
    record("InitDownloadObj", params);
    return 1;
}

int32_t VerifyDataofVKB()
{
    EngineParams params{};
    int passes = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        record("VerifyDataofVKB", nullptr);
        if (lastParams)
            params = *lastParams;
        passes = verifyPasses;
    }
    EngineVerifyRecord passed{};
    passed.kind = 2;
    // Copies seven units and no terminator; the rest of text stays zero from value-initialisation.
    std::copy_n(u"checked", 7, passed.text);
    for (int i = 0; i < passes && params.onVerify; ++i)
        params.onVerify(passed);
    return 1;
}

int32_t DownloadRun(int32_t* reserved)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        char call[32];
        // A null argument is recorded as "DownloadRun -1".
        std::snprintf(call, sizeof call, "DownloadRun %d", reserved ? *reserved : -1);
        record(call, lastParams);
    }
    stayUntilStopped();
    return 1;
}

int32_t DownloadCommandline(EngineParams* params)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        lastParams = params;
        record("DownloadCommandline", params);
    }
    stayUntilStopped();
    return 1;
}

#ifndef TEST_ENGINE_WITHOUT_DOWNLOAD_STOP
int32_t DownloadStop()
{
    stop("DownloadStop");
    return 1;
}
#endif

int32_t ReleaseDownloadObj()
{
    // Counts as a stop first, so every thread inside leaves. Only afterwards, if requested, the
    // left-behind thread is made once and started with a copy of the last block.
    stop("ReleaseDownloadObj");
    std::lock_guard<std::mutex> lock(mutex);
    if (fireAfterRelease && lastParams) {
        if (!leftBehind)
            leftBehind = new LeftBehindThread;
        leftBehind->start(*lastParams);
    }
    return 1;
}

int TestEngineCallCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    return int(calls.size());
}

// Copies at most size - 1 characters and terminates. It returns 0 for an index out of range or a
// size of zero or less.
int TestEngineCallAt(int index, char* name, int size)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (index < 0 || index >= int(calls.size()) || size <= 0)
        return 0;
    std::strncpy(name, calls[index].c_str(), size - 1);
    name[size - 1] = '\0';
    return 1;
}

int TestEngineParamsCount()
{
    std::lock_guard<std::mutex> lock(mutex);
    return int(paramsSeen.size());
}

int TestEngineParamsAt(int index, TestEngineParamsSeen* seen)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (index < 0 || index >= int(paramsSeen.size()))
        return 0;
    *seen = paramsSeen[index];
    return 1;
}

int TestEngineThreadsInside()
{
    std::lock_guard<std::mutex> lock(mutex);
    return threadsInside;
}

int TestEngineMostThreadsInside()
{
    std::lock_guard<std::mutex> lock(mutex);
    return mostThreadsInside;
}

void TestEngineHoldInRun(int hold)
{
    std::lock_guard<std::mutex> lock(mutex);
    holding = hold != 0;
    changed.notify_all();
}

void TestEngineLetGo()
{
    std::lock_guard<std::mutex> lock(mutex);
    holding = false;
    // Releases every thread now inside, whether or not a stop came.
    ++stopGeneration;
    changed.notify_all();
}

void TestEngineVerifyPasses(int times)
{
    std::lock_guard<std::mutex> lock(mutex);
    verifyPasses = times;
}

void TestEngineFireAfterRelease(int on)
{
    std::lock_guard<std::mutex> lock(mutex);
    fireAfterRelease = on != 0;
}

int TestEngineFiredAfterRelease()
{
    std::lock_guard<std::mutex> lock(mutex);
    return leftBehind ? leftBehind->fired() : 0;
}

void TestEngineStopFiring()
{
    // The pointer is taken under the mutex, but stop's polling wait runs without it.
    LeftBehindThread* thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        fireAfterRelease = false;
        thread = leftBehind;
    }
    if (thread)
        thread->stop();
}

void TestEngineFlood(int count)
{
    fireFromOwnThread([count](const EngineParams& params) {
        for (int i = 0; i < count; ++i) {
            // With kFloodMessageEvery at 50, reports 0, 50, 100 and so on are messages. Every
            // other report i is progress i of count for cell i % 8.
            if (i % kFloodMessageEvery != 0) {
                params.onProgress(i % 8, count, i);
                continue;
            }
            EngineMessageRecord message{};
            message.cell = i % 8;
            message.kind = 2;
            const std::string text = "line " + std::to_string(i);
            // The record is zero-initialised, so the copied text needs no terminator of its own.
            std::copy(text.begin(), text.end(), message.text);
            params.onMessage(message);
        }
    });
}

void TestEngineFireMessage(const EngineMessageRecord* record)
{
    fireFromOwnThread([record = *record](const EngineParams& params) { params.onMessage(record); });
}

void TestEngineFireProgress(int32_t cell, int32_t total, int32_t done)
{
    fireFromOwnThread([=](const EngineParams& params) { params.onProgress(cell, total, done); });
}

void TestEngineFireState(int32_t cell, int32_t fileKind, int32_t state)
{
    fireFromOwnThread([=](const EngineParams& params) { params.onState(cell, fileKind, state); });
}

void TestEngineFireDevice(const EngineDeviceRecord* record)
{
    fireFromOwnThread([record = *record](const EngineParams& params) { params.onDevice(record); });
}

void TestEngineFireVerify(const EngineVerifyRecord* record)
{
    fireFromOwnThread([record = *record](const EngineParams& params) { params.onVerify(record); });
}

} // extern "C"
