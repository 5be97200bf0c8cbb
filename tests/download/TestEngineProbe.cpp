/*
 * Lets a test read and drive the test engine that the program has loaded. Each method opens the
 * library only if it is already loaded, looks up one control export by name, calls it, and closes
 * it again, so the handle count ends where it began. When the library is not loaded, counts and
 * getters yield zero or empty lists and actions do nothing. The fire methods fill a record,
 * converting text with setEngineText, and pass its address to the matching export.
 */
#include "tests/download/TestEngineProbe.h"

#include "download/EngineText.h"

#include <QFile>

#include <dlfcn.h>
#include <type_traits>

TestEngineProbe::TestEngineProbe(const QString& libraryPath)
    : m_path(QFile::encodeName(libraryPath))
{
}

// Result comes from the function pointer type. Without a loaded library, a non-void call returns a
// value-initialised Result, which is 0 for int.
template <typename Function, typename... Arguments>
auto TestEngineProbe::call(const char* name, Arguments... arguments) const
{
    using Result = std::invoke_result_t<Function, Arguments...>;
    // RTLD_NOLOAD returns a handle only for a library already in the process, and it never loads
    // one.
    void* library = dlopen(m_path.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!library) {
        if constexpr (std::is_void_v<Result>)
            return;
        else
            return Result{};
    }
    auto function = reinterpret_cast<Function>(dlsym(library, name));
    if constexpr (std::is_void_v<Result>) {
        function(arguments...);
        // Closing after each call keeps no reference between calls.
        dlclose(library);
    } else {
        const Result result = function(arguments...);
        dlclose(library);
        return result;
    }
}

bool TestEngineProbe::isLoaded() const
{
    void* library = dlopen(m_path.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

QStringList TestEngineProbe::calls() const
{
    QStringList names;
    const int count = call<int (*)()>("TestEngineCallCount");
    // The count is read once. Each item is fetched with its own open, and an index that fails is
    // skipped.
    for (int i = 0; i < count; ++i) {
        // Names longer than 63 characters come back cut, since TestEngineCallAt writes at most
        // size - 1.
        char name[64] = {};
        if (call<int (*)(int, char*, int)>("TestEngineCallAt", i, name, int(sizeof name)))
            names << QString::fromLatin1(name);
    }
    return names;
}

QList<TestEngineParamsSeen> TestEngineProbe::paramsSeen() const
{
    QList<TestEngineParamsSeen> seen;
    const int count = call<int (*)()>("TestEngineParamsCount");
    for (int i = 0; i < count; ++i) {
        TestEngineParamsSeen one{};
        if (call<int (*)(int, TestEngineParamsSeen*)>("TestEngineParamsAt", i, &one))
            seen << one;
    }
    return seen;
}

int TestEngineProbe::threadsInside() const
{
    return call<int (*)()>("TestEngineThreadsInside");
}

int TestEngineProbe::mostThreadsInside() const
{
    return call<int (*)()>("TestEngineMostThreadsInside");
}

void TestEngineProbe::holdInRun(bool hold) const
{
    call<void (*)(int)>("TestEngineHoldInRun", hold ? 1 : 0);
}

void TestEngineProbe::letGo() const
{
    call<void (*)()>("TestEngineLetGo");
}

void TestEngineProbe::verifyPasses(int times) const
{
    call<void (*)(int)>("TestEngineVerifyPasses", times);
}

void TestEngineProbe::flood(int count) const
{
    call<void (*)(int)>("TestEngineFlood", count);
}

void TestEngineProbe::fireAfterRelease(bool on) const
{
    call<void (*)(int)>("TestEngineFireAfterRelease", on ? 1 : 0);
}

int TestEngineProbe::firedAfterRelease() const
{
    return call<int (*)()>("TestEngineFiredAfterRelease");
}

void TestEngineProbe::stopFiring() const
{
    call<void (*)()>("TestEngineStopFiring");
}

void TestEngineProbe::fireMessage(int cell, int kind, const QString& text) const
{
    EngineMessageRecord record{};
    record.cell = cell;
    record.kind = kind;
    setEngineText(record.text, text);
    fireMessage(record);
}

void TestEngineProbe::fireMessage(const EngineMessageRecord& record) const
{
    call<void (*)(const EngineMessageRecord*)>("TestEngineFireMessage", &record);
}

void TestEngineProbe::fireProgress(int cell, int total, int done) const
{
    call<void (*)(int32_t, int32_t, int32_t)>("TestEngineFireProgress", cell, total, done);
}

void TestEngineProbe::fireState(int cell, int fileKind, int state) const
{
    call<void (*)(int32_t, int32_t, int32_t)>("TestEngineFireState", cell, fileKind, state);
}

void TestEngineProbe::fireDevice(int cell, int link, const QString& address) const
{
    EngineDeviceRecord record{};
    record.cell = cell;
    record.link = link;
    setEngineText(record.usbAddress, address);
    fireDevice(record);
}

void TestEngineProbe::fireDevice(const EngineDeviceRecord& record) const
{
    call<void (*)(const EngineDeviceRecord*)>("TestEngineFireDevice", &record);
}

void TestEngineProbe::fireVerify(int status, int kind, const QString& text) const
{
    EngineVerifyRecord record{};
    record.status = status;
    record.kind = kind;
    setEngineText(record.text, text);
    fireVerify(record);
}

void TestEngineProbe::fireVerify(const EngineVerifyRecord& record) const
{
    call<void (*)(const EngineVerifyRecord*)>("TestEngineFireVerify", &record);
}
