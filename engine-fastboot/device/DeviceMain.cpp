// fastboot_device: a fastboot device over TCP whose partitions are files in a
// folder, for trying the engine and the reference client without a phone.
// It prints "listening on HOST:PORT" once it accepts connections.
#include "engine-fastboot/SocketLink.h"
#include "engine-fastboot/TcpFrame.h"
#include "engine-fastboot/TcpTransport.h"
#include "engine-fastboot/device/DeviceGate.h"
#include "engine-fastboot/device/DeviceOptions.h"
#include "engine-fastboot/device/DeviceSession.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace marlow;
using namespace marlow::fastboot;

namespace {

// Prints the reason after the program name and passes the exit status through, so main can return
// it in one step.
int fail(const std::string& reason, int status)
{
    std::fprintf(stderr, "fastboot_device: %s\n", reason.c_str());
    return status;
}

// Opens an IPv4 listening socket on the configured host and port and prints the bound address.
// With port 0 the system picks a port and getsockname reads it back, so the printed line names the
// real port.
Result<int> listenOn(const DeviceOptions& options)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options.port);
    if (::inet_pton(AF_INET, options.host.c_str(), &address.sin_addr) != 1)
        return Result<int>::failure("--listen wants an IPv4 address, not " + options.host);
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // SO_REUSEADDR lets a restarted device bind a port still in TIME_WAIT; the backlog allows 4
    // pending connections.
    if (::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(descriptor, 4) != 0) {
        ::close(descriptor);
        return Result<int>::failure(std::string("cannot listen: ") + std::strerror(errno));
    }
    socklen_t size = sizeof address;
    ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size);
    std::printf("listening on %s:%u\n", options.host.c_str(), unsigned(ntohs(address.sin_port)));
    // Flushed at once, so a process reading standard output through a pipe sees the port before it
    // tries to connect.
    std::fflush(stdout);
    return descriptor;
}

} // namespace

int main(int argc, char** argv)
{
    const Result<DeviceOptions> options = DeviceOptions::parse({argv + 1, argv + argc});
    if (!options)
        return fail(options.error() + "\n" + DeviceOptions::usage(), 2);
    std::error_code error;
    std::filesystem::create_directories(options->storage, error);
    if (error)
        return fail("cannot make the storage folder: " + error.message(), 1);
    const Result<int> listener = listenOn(*options);
    if (!listener)
        return fail(listener.error(), 1);
    // When no gate folder is given, error still holds the cleared value left by the storage step.
    if (!options->gateFolder.empty())
        std::filesystem::create_directories(options->gateFolder, error);
    if (error)
        return fail("cannot make the gate folder: " + error.message(), 1);
    // The counter and the gate are declared outside the accept loop, so one instance of each
    // serves every connection.
    uint64_t dataReceived = 0;
    DeviceGate gate(options->gateFolder, options->gateDevices, options->gateCommand);
    for (;;) {
        // Connections are served one at a time: the next accept waits until the current session
        // ends.
        const int connection = ::accept4(*listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR)
                continue;
            return fail(std::string("accept: ") + std::strerror(errno), 1);
        }
        SocketLink link(connection, {});
        // A failed handshake drops only that connection, and the device keeps listening.
        if (Status shaken = tcp::exchangeHandshake(link, std::chrono::seconds(10)); !shaken) {
            std::fprintf(stderr, "fastboot_device: %s\n", shaken.error().c_str());
            continue;
        }
        const std::unique_ptr<TcpTransport> transport = TcpTransport::over(std::move(link));
        const DeviceSession::Outcome outcome = DeviceSession(*options, *transport, dataReceived, gate).run();
        // A device that reboots or loses its link mid-download has left the host.
        if (outcome == DeviceSession::Outcome::Rebooted && !options->stayAfterReboot)
            return 0;
        // A dropped link exits with status 1 and a reboot with status 0. Any other outcome, or
        // either one with --stay, goes back to accept.
        if (outcome == DeviceSession::Outcome::Dropped && !options->stayAfterReboot)
            return 1;
    }
}
