// Eight simulated fastboot devices flashed over loopback three ways, side by side
// in one run: by the fastboot engine (libMarlow.so of build/bin/engine-fastboot),
// by eight parallel runs of Debian's fastboot client, and as a plain loopback
// copy of the same bytes into files, the floor both are measured against.
//   bench_fastboot_flash [--mib N] [--max-download MIB] [FOLDER]
#include "download/EngineInterface.h"
#include "download/EngineLibrary.h"
#include "engine-shared/PackageWriter.h"
#include "bench/ImageBytes.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Number of simulated devices; it also sets the listen backlog, the thread pairs in the loopback
// copy and the count of finished devices that ends the engine timing.
constexpr int kDevices = 8;

// One partition image: its name, the file it was written to (used by the reference client) and its
// bytes kept in memory for the package and the loopback copy.
struct Image {
    std::string partition;
    fs::path file;
    std::vector<unsigned char> bytes;
};

// Shared between onState, which may run on engine threads, and byEngine, which waits on changed
// until count reaches kDevices; failed counts the devices that ended in state 3.
struct Finished {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    int failed = 0;
} g_finished;

// Ends the whole process with status 1 through std::exit, so the stack is not unwound.
[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "bench_fastboot_flash: %s\n", message.c_str());
    std::exit(1);
}

fs::path programFolder()
{
    // Resolves /proc/self/exe, so fastboot_device and engine-fastboot are looked up beside the
    // running binary, wherever it was started from.
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Whole blocks, as the reference client needs to cut an image into sparse pieces.
std::vector<Image> writeImages(const fs::path& folder, std::size_t mebibytes)
{
    // Sizes are sixteenths of the --mib figure and sum to 16, so the images together come to about
    // mebibytes.
    const std::pair<const char*, std::size_t> parts[] = {
        {"preloader", 1}, {"lk", 1}, {"boot", 2}, {"system", 8}, {"userdata", 4}};
    std::vector<Image> images;
    // Each partition gets the next seed, so the images differ from each other but are the same on
    // every run.
    uint64_t seed = 1;
    for (const auto& [partition, sixteenths] : parts) {
        // Rounds down to whole 4096-byte blocks with at least one block: with 32 MiB, system gives
        // 32*1048576*8/16/4096 = 4096 blocks, 16 MiB; with --mib 0 every image is 4096 bytes.
        const std::size_t size = std::max<std::size_t>(mebibytes * (std::size_t(1) << 20) * sixteenths / 16 / 4096, 1) * 4096;
        Image image{partition, folder / (std::string(partition) + ".img"), imageBytes(size, seed++)};
        std::ofstream(image.file, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.bytes.data()), std::streamsize(image.bytes.size()));
        images.push_back(std::move(image));
    }
    return images;
}

void writePackage(const fs::path& path, const std::vector<Image>& images)
{
    marlow::PackageWriter writer("DEMO100", "V1.0_BENCH");
    for (const Image& image : images)
        writer.addBytes(image.partition + ".img", *marlow::format::partitionNamed(image.partition), image.bytes);
    // A failed package write ends the run with the writer's error text.
    if (const marlow::Status written = writer.write(path); !written)
        fail(written.error());
}

class Devices {
public:
    Devices(const fs::path& folder, uint64_t maxDownload)
    {
        static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        for (int cell = 0; cell < kDevices; ++cell) {
            fs::remove_all(folder / ("cell" + std::to_string(cell)));
            auto& process = m_processes.emplace_back(std::make_unique<QProcess>());
            process->start(QString::fromStdString((programFolder() / "fastboot_device").string()),
                           {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--storage"),
                            QString::fromStdString((folder / ("cell" + std::to_string(cell))).string()),
                            QStringLiteral("--max-download-size"), QString::number(maxDownload)});
            // Waits up to 30 s for the first output; only the first line is read, and it must
            // carry the listening message.
            if (!process->waitForStarted() || !process->waitForReadyRead(30000))
                fail("a simulated device did not start");
            const auto match = listening.match(QString::fromLatin1(process->readLine()));
            if (!match.hasMatch())
                fail("a simulated device did not say its port");
            m_ports.push_back(match.captured(1).toInt());
        }
    }
    // Kills and reaps every device, so the devices live exactly as long as the measuring function
    // that made them.
    ~Devices()
    {
        for (auto& process : m_processes) {
            process->kill();
            process->waitForFinished();
        }
    }
    const std::vector<int>& ports() const { return m_ports; }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
    std::vector<int> m_ports;
};

// Only states 2 and 3 end a device and are counted; state 3 also counts as a failure.
void onState(int32_t, int32_t, int32_t state)
{
    if (state != 2 && state != 3)
        return;
    std::lock_guard lock(g_finished.mutex);
    ++g_finished.count;
    g_finished.failed += state == 3;
    g_finished.changed.notify_all();
}

double byEngine(const fs::path& folder, const fs::path& package, uint64_t maxDownload)
{
    const Devices devices(folder / "engine", maxDownload);
    std::string station;
    for (int cell = 0; cell < kDevices; ++cell)
        station += std::to_string(cell) + " tcp:127.0.0.1:" + std::to_string(devices.ports()[cell]) + "\n";
    std::ofstream(folder / "fastboot-station.ini") << station;
    ::setenv("MARLOW_FASTBOOT_STATION", (folder / "fastboot-station.ini").c_str(), 1);

    EngineLibrary library;
    if (!library.open(QString::fromStdString((programFolder() / "engine-fastboot" / "libMarlow.so").string())))
        fail(library.errorText().toStdString());
    // These strings must outlive params, which keeps only their c_str pointers.
    const std::u16string packagePath = QString::fromStdString(package.string()).toStdU16String();
    const std::u16string noImage;
    EngineParams params{};
    params.packagePath = packagePath.c_str();
    params.imagePath = noImage.c_str();
    params.role = 3;
    params.ready = 1;
    params.DownLoadVKB = params.CKPhoneName = params.DownLK = params.DownSystem = params.DownUserdata = 1;
    params.onState = onState;
    library.exports().InitDownloadObj(&params);
    library.exports().VerifyDataofVKB(); // reads the package once, outside the timing

    // Reset before the run thread starts, so no callback can race with it.
    g_finished.count = g_finished.failed = 0;
    const auto started = Clock::now();
    // DownloadRun blocks, so it runs on its own thread while this thread waits on the condition
    // variable.
    std::thread run([&] {
        int32_t reserved = 0;
        library.exports().DownloadRun(&reserved);
    });
    {
        std::unique_lock lock(g_finished.mutex);
        g_finished.changed.wait(lock, [] { return g_finished.count >= kDevices; });
    }
    // The clock stops before DownloadStop, so shutting the engine down is not timed.
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    library.exports().DownloadStop();
    run.join();
    library.exports().ReleaseDownloadObj();
    if (g_finished.failed > 0)
        fail(std::to_string(g_finished.failed) + " devices failed under the engine");
    return seconds;
}

// Runs one shell per device, all at once; in each, the flashes are chained with && so the first
// failing flash stops that device and makes the shell exit non-zero, and reboot comes last.
double byReferenceClient(const fs::path& folder, const std::vector<Image>& images, uint64_t maxDownload)
{
    const Devices devices(folder / "client", maxDownload);
    std::vector<std::unique_ptr<QProcess>> clients;
    const auto started = Clock::now();
    for (const int port : devices.ports()) {
        std::string script;
        const std::string target = "fastboot -s tcp:127.0.0.1:" + std::to_string(port);
        for (const Image& image : images)
            script += target + " flash " + image.partition + " '" + image.file.string() + "' && ";
        script += target + " reboot";
        auto& client = clients.emplace_back(std::make_unique<QProcess>());
        // Merged channels put the client's error text into readAll for the failure message.
        client->setProcessChannelMode(QProcess::MergedChannels);
        client->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(script)});
    }
    // Waits for the clients in turn, each for up to ten minutes; the timing includes starting the
    // shells and clients.
    for (auto& client : clients)
        if (!client->waitForFinished(600000) || client->exitCode() != 0)
            fail("fastboot failed: " + client->readAll().toStdString());
    return std::chrono::duration<double>(Clock::now() - started).count();
}

// Listens on a loopback port chosen by the system (port 0); getsockname then fills address with
// that port for the senders.
double byLoopbackCopy(const fs::path& folder, const std::vector<Image>& images)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, kDevices) != 0)
        fail("cannot listen on loopback");
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    fs::create_directories(folder / "copy");
    const auto started = Clock::now();
    std::vector<std::thread> threads;
    for (int cell = 0; cell < kDevices; ++cell) {
        // Receiver: takes whichever connection comes next, not necessarily this cell's sender, and
        // writes until the peer closes or recv fails.
        threads.emplace_back([&, cell] {
            const int connection = ::accept(listener, nullptr, nullptr);
            std::ofstream out(folder / "copy" / ("cell" + std::to_string(cell)), std::ios::binary);
            std::vector<char> buffer(1 << 20);
            for (ssize_t got; (got = ::recv(connection, buffer.data(), buffer.size(), 0)) > 0;)
                out.write(buffer.data(), got);
            ::close(connection);
        });
        // Sender: sends every image in order over one connection; closing it ends the receiver's
        // loop.
        threads.emplace_back([&] {
            const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
            if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                fail("cannot connect on loopback");
            for (const Image& image : images)
                for (std::size_t sent = 0; sent < image.bytes.size();) {
                    // send may take only part of the rest, so the loop advances by what was sent.
                    const ssize_t put = ::send(connection, image.bytes.data() + sent, image.bytes.size() - sent, 0);
                    if (put <= 0)
                        fail("loopback send failed");
                    sent += std::size_t(put);
                }
            ::close(connection);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ::close(listener);
    return std::chrono::duration<double>(Clock::now() - started).count();
}

} // namespace

// Options take the following argument; any other argument is the folder, the last one winning;
// std::stoul throws on a value that is not a number.
int main(int argc, char** argv)
{
    std::size_t mebibytes = 32;
    uint64_t maxDownloadMib = 8;
    fs::path folder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--mib" && i + 1 < argc)
            mebibytes = std::stoul(argv[++i]);
        else if (argument == "--max-download" && i + 1 < argc)
            maxDownloadMib = std::stoul(argv[++i]);
        else
            folder = argument;
    }
    // A folder made here is named by the process id and removed at the end; a given folder is
    // kept.
    const bool ownFolder = folder.empty();
    if (ownFolder)
        folder = fs::temp_directory_path() / ("bench_fastboot_flash." + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::vector<Image> images = writeImages(folder, mebibytes);
    writePackage(folder / "bench.vkb", images);
    uint64_t total = 0;
    for (const Image& image : images)
        total += image.bytes.size();
    // MiB to bytes: 8 << 20 = 8388608.
    const uint64_t maxDownload = maxDownloadMib << 20;

    // The three ways run one after another, each with its own devices, so they do not compete for
    // the machine.
    const double engine = byEngine(folder, folder / "bench.vkb", maxDownload);
    const double client = byReferenceClient(folder, images, maxDownload);
    const double copy = byLoopbackCopy(folder, images);
    // Data moved by all devices: 32 MiB of images times 8 is 256 MiB, so each rate is this over
    // its seconds.
    const double mib = double(total) * kDevices / double(1 << 20);
    std::printf("Eight devices over loopback, %.1f MiB of images each, max-download-size %llu MiB\n",
                double(total) / double(1 << 20), static_cast<unsigned long long>(maxDownloadMib));
    std::printf("  %-42s %8.3f s %9.1f MiB/s\n", "fastboot engine (libMarlow.so, one process)", engine, mib / engine);
    std::printf("  %-42s %8.3f s %9.1f MiB/s\n", "8 parallel fastboot client runs", client, mib / client);
    std::printf("  %-42s %8.3f s %9.1f MiB/s\n", "plain loopback copy into files", copy, mib / copy);
    std::printf("  engine time / client time: %.2f; engine time / copy time: %.2f\n", engine / client, engine / copy);
    if (ownFolder)
        fs::remove_all(folder);
    return 0;
}
