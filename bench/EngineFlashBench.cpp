// Flashes eight virtual phones unthrottled from one package through libMarlow.so
// and compares the bytes per second written with what cp achieves for the same
// total on the same disk, in the same run.
//   bench_engine_flash [--mib N] [--rounds N] [FOLDER]
// Each round prints its ratio; the last line gives the median of the rounds.
// FOLDER (default: a new folder in the current directory) is emptied afterwards.
#include "download/EngineLibrary.h"
#include "engine-sim/BayFolder.h"
#include "engine-shared/PackageWriter.h"
#include "bench/ImageBytes.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCells = 8;

std::atomic<int> g_finished{0};
std::atomic<int> g_failed{0};
std::atomic<int> g_progressed{0};

void onVerify(EngineVerifyRecord) {}
void onDevice(EngineDeviceRecord) {}
void onMessage(EngineMessageRecord) {}
void onProgress(int32_t, int32_t, int32_t done)
{
    if (done > 0)
        ++g_progressed;
}
void onState(int32_t, int32_t, int32_t state)
{
    if (state == 2 || state == 3)
        ++g_finished;
    if (state == 3)
        ++g_failed;
}

using Engine = EngineLibrary::Exports;

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "bench_engine_flash: %s\n", message.c_str());
    std::exit(1);
}

// From beside the benchmark, as the program loads it from its own folder.
void loadEngine(EngineLibrary& library)
{
    const fs::path path = fs::read_symlink("/proc/self/exe").parent_path() / "libMarlow.so";
    if (!library.open(QFile::decodeName(path.c_str())))
        fail(library.errorText().toStdString());
}

uint64_t writePackage(const fs::path& path, std::size_t mebibytes)
{
    using marlow::format::Partition;
    const std::size_t mib = 1 << 20;
    const struct {
        const char* name;
        Partition partition;
        std::size_t sixteenths;
    } parts[] = {{"preloader.bin", Partition::Preloader, 1}, {"lk.bin", Partition::Lk, 1},
                 {"boot.img", Partition::Boot, 2},           {"system.img", Partition::System, 8},
                 {"userdata.img", Partition::Userdata, 4}};
    marlow::PackageWriter writer("BENCH1", "V1.0_BENCH");
    uint64_t contents = 0;
    uint64_t seed = 1;
    for (const auto& part : parts) {
        const std::size_t size = mebibytes * mib * part.sixteenths / 16;
        writer.addBytes(part.name, part.partition, imageBytes(size, seed++));
        contents += size;
    }
    if (const marlow::Status written = writer.write(path); !written)
        fail(written.error());
    return contents;
}

// Wall-clock seconds, and processor seconds (user and system) of whoever did the work.
struct Spent {
    double wall = 0;
    double processor = 0;
};

double processorSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// From DownloadRun until every phone has finished; phones stay attached. Their
// storage starts empty, as cp's folder does, so both write new files.
Spent flashOnce(const Engine& engine, const marlow::BayFolder& bay)
{
    for (int cell = 0; cell < kCells; ++cell)
        fs::remove_all(bay.storage(cell));
    g_finished = 0;
    g_failed = 0;
    const double processorBefore = processorSeconds(RUSAGE_SELF);
    const auto start = Clock::now();
    std::thread runner([&] {
        int32_t reserved = 0;
        engine.DownloadRun(&reserved);
    });
    while (g_finished < kCells)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const Spent spent{std::chrono::duration<double>(Clock::now() - start).count(),
                      processorSeconds(RUSAGE_SELF) - processorBefore};
    engine.DownloadStop();
    runner.join();
    if (g_failed > 0)
        fail("a phone failed");
    return spent;
}

// Eight cp processes, one per cell, copying the package side by side.
Spent copyOnce(const fs::path& package, const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<pid_t> children;
    const double processorBefore = processorSeconds(RUSAGE_CHILDREN);
    const auto start = Clock::now();
    for (int cell = 0; cell < kCells; ++cell) {
        const std::string target = (folder / ("copy" + std::to_string(cell))).string();
        const std::string source = package.string();
        char* arguments[] = {const_cast<char*>("cp"), const_cast<char*>(source.c_str()),
                             const_cast<char*>(target.c_str()), nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, "cp", nullptr, nullptr, arguments, environ) != 0)
            fail("cannot start cp");
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            fail("cp failed");
    }
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            processorSeconds(RUSAGE_CHILDREN) - processorBefore};
}

// Milliseconds from DownloadStop to the return of DownloadRun while all phones write slowly.
double stopLatency(const Engine& engine, const marlow::BayFolder& bay)
{
    for (int cell = 0; cell < kCells; ++cell) {
        marlow::PhoneProfile phone = *bay.readPhone(cell);
        phone.bytesPerSecond = 1 << 20;
        bay.detach(cell);
        bay.attach(cell, phone);
    }
    g_progressed = 0;
    std::atomic<bool> returned{false};
    Clock::time_point returnedAt;
    std::thread runner([&] {
        int32_t reserved = 0;
        engine.DownloadRun(&reserved);
        returnedAt = Clock::now();
        returned = true;
    });
    while (g_progressed < 2 * kCells)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto stoppedAt = Clock::now();
    engine.DownloadStop();
    runner.join();
    return std::chrono::duration<double, std::milli>(returnedAt - stoppedAt).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double rate(double bytes, double seconds)
{
    return bytes / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t mebibytes = 64;
    int rounds = 3;
    fs::path folder;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--mib" && i + 1 < argc)
            mebibytes = std::size_t(std::max(1, std::atoi(argv[++i])));
        else if (word == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            folder = word;
    }
    if (folder.empty())
        folder = fs::current_path() / ("engine-flash-bench." + std::to_string(getpid()));
    fs::create_directories(folder);

    const fs::path package = folder / "bench.vkb";
    const uint64_t contents = writePackage(package, mebibytes);
    const marlow::BayFolder bay(folder / "bay");
    for (int cell = 0; cell < kCells; ++cell) {
        marlow::PhoneProfile phone;
        phone.model = "BENCH1";
        phone.serial = "B" + std::to_string(cell);
        phone.emmcCid = marlow::PhoneProfile::cidFor(phone.serial);
        if (marlow::Status attached = bay.attach(cell, phone); !attached)
            fail(attached.error());
    }
    setenv("MARLOW_BAY", bay.root().c_str(), 1);

    EngineLibrary library;
    loadEngine(library);
    const Engine& engine = library.exports();
    const std::u16string packagePath = package.u16string();
    const std::u16string noImage;
    EngineParams params{};
    params.packagePath = packagePath.c_str();
    params.imagePath = noImage.c_str();
    params.role = 3;
    params.ready = 1;
    params.DownLoadVKB = params.CKPhoneName = params.CKeMMC = params.CKFuse = params.CKInstrument = 1;
    params.DownLK = params.DownSystem = params.DownUserdata = 1;
    params.onVerify = onVerify;
    params.onDevice = onDevice;
    params.onMessage = onMessage;
    params.onProgress = onProgress;
    params.onState = onState;
    engine.InitDownloadObj(&params);

    const auto verifyStart = Clock::now();
    engine.VerifyDataofVKB();
    const double verifySeconds = std::chrono::duration<double>(Clock::now() - verifyStart).count();

    const double written = double(contents) * kCells;
    const double copied = double(fs::file_size(package)) * kCells;
    std::printf("package: %.1f MiB of images; %d phones; %d rounds; folder %s\n", double(contents) / (1 << 20), kCells,
                rounds, folder.c_str());
    std::printf("verify:  %.1f MiB/s\n", rate(double(fs::file_size(package)), verifySeconds) / (1 << 20));
    // A first round of both is not counted: it holds the engine's one read of
    // the package, and the first claim on memory the machine hands out, which
    // on a shared machine costs whoever comes first several times the rest.
    const Spent firstFlash = flashOnce(engine, bay);
    const Spent firstCopy = copyOnce(package, folder / "cp");
    std::printf("first:   engine %.3f s (%.3f s processor, reading the package included), cp %.3f s (%.3f s), not counted\n",
                firstFlash.wall, firstFlash.processor, firstCopy.wall, firstCopy.processor);
    // The engine and cp take turns, and which goes first alternates, so a busy
    // moment on a shared machine falls on one round of both rather than on one
    // side; the median sets it aside. On a busy machine the wall clock mostly
    // measures the others; processor time per byte says what each side costs.
    std::vector<double> ratios;
    std::vector<double> processorRatios;
    for (int round = 1; round <= rounds; ++round) {
        Spent flash;
        Spent copy;
        if (round % 2 == 1) {
            flash = flashOnce(engine, bay);
            copy = copyOnce(package, folder / "cp");
        } else {
            copy = copyOnce(package, folder / "cp");
            flash = flashOnce(engine, bay);
        }
        const double engineRate = rate(written, flash.wall);
        const double copyRate = rate(copied, copy.wall);
        ratios.push_back(engineRate / copyRate);
        processorRatios.push_back(rate(written, flash.processor) / rate(copied, copy.processor));
        std::printf("round %d: engine %.1f MiB/s (%.3f s, %.3f s processor; read back and checked), "
                    "cp %.1f MiB/s (%.3f s, %.3f s processor), ratio %.2f, by processor time %.2f\n",
                    round, engineRate / (1 << 20), flash.wall, flash.processor, copyRate / (1 << 20), copy.wall,
                    copy.processor, ratios.back(), processorRatios.back());
    }
    const double latency = stopLatency(engine, bay);
    engine.ReleaseDownloadObj();
    library.close();

    std::printf("ratio:   %.2f (engine / cp, median of %d rounds; %.1f MiB written per round by each)\n",
                median(ratios), rounds, written / (1 << 20));
    std::printf("         %.2f by processor time per byte, median of %d rounds\n", median(processorRatios), rounds);
    std::printf("stop:    DownloadRun returned %.1f ms after DownloadStop, eight phones writing\n", latency);
    fs::remove_all(folder);
    return 0;
}
