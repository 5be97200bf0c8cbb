/*
 * Makes a simulated device wait at a shared folder until enough devices have arrived. before lets
 * one command through this gate once, and arriveAndWait starts an inotify watch on the folder
 * before writing this process's mark file. It then recounts the regular files on each folder event
 * until the count is reached or kLongestHold runs out. arrive names the mark by process id, so
 * each process adds its own file.
 */
#include "engine-fastboot/device/DeviceGate.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace marlow::fastboot {

namespace {

Status systemFailure(const std::string& what)
{
    return Status::failure(what + ": " + std::strerror(errno));
}

// Owns a file descriptor and closes it on scope exit, so every early return in arriveAndWait
// closes the inotify descriptor. arrive closes the mark file right after creating it.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

} // namespace

DeviceGate::DeviceGate(std::filesystem::path folder, uint32_t devices, std::string command)
    : m_folder(std::move(folder)), m_devices(devices), m_command(std::move(command))
{
}

void DeviceGate::before(const std::string& command)
{
    // m_passed is set before the wait, so the gate holds at most one answer even when the wait
    // fails.
    if (m_passed || m_folder.empty() || command != m_command)
        return;
    m_passed = true;
    if (Status waited = arriveAndWait(); !waited)
        std::fprintf(stderr, "fastboot_device: answering %s without the gate: %s\n", command.c_str(),
                     waited.error().c_str());
}

// The folder is watched before this device's file goes in, so no arrival after
// the count was taken can pass unnoticed.
Status DeviceGate::arriveAndWait() const
{
    const Descriptor watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (watch.get() < 0)
        return systemFailure("inotify");
    if (::inotify_add_watch(watch.get(), m_folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0)
        return systemFailure("cannot watch " + m_folder.string());
    if (Status marked = arrive(); !marked)
        return marked;
    const auto deadline = std::chrono::steady_clock::now() + kLongestHold;
    while (arrived() < m_devices) {
        // The time left is recomputed on every round, so repeated events or interruptions never
        // stretch the hold past the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Status::failure(std::to_string(arrived()) + " of " + std::to_string(m_devices) + " devices came");
        pollfd events{watch.get(), POLLIN, 0};
        // EINTR just loops back to the recount; a poll that times out also recounts and then fails
        // at the deadline check.
        if (::poll(&events, 1, int(left.count())) < 0 && errno != EINTR)
            return systemFailure("poll");
        std::array<char, 4096> drained;
        // Events are drained only to empty the nonblocking descriptor; their contents are ignored
        // because arrived recounts the folder.
        while (::read(watch.get(), drained.data(), drained.size()) > 0) {
        }
    }
    return succeeded();
}

Status DeviceGate::arrive() const
{
    const std::filesystem::path mark = m_folder / ("device-" + std::to_string(::getpid()));
    // O_EXCL makes creation fail when a mark with this process id already exists.
    const Descriptor file(::open(mark.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644));
    return file.get() >= 0 ? succeeded() : systemFailure("cannot mark the arrival in " + m_folder.string());
}

uint32_t DeviceGate::arrived() const
{
    std::error_code error;
    uint32_t count = 0;
    // An error ends the iteration early and returns what was counted so far; any regular file in
    // the folder counts, not just device marks.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error))
        count += entry.is_regular_file(error) ? 1 : 0;
    return count;
}

} // namespace marlow::fastboot
