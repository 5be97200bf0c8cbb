/*
 * Wraps a non-blocking TCP descriptor so every connect, send and receive waits through waitFor,
 * which polls in slices of at most kStopSlice and checks the stop token between slices. sendAll
 * and receiveAll loop until the whole span is moved, retrying on EAGAIN and EINTR, and fail with
 * one line from waitFailure when the deadline passes or a stop arrives. The object owns the
 * descriptor: a move hands it over and leaves -1 behind, and the destructor closes it.
 */
#include "engine-fastboot/SocketLink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace marlow::fastboot {

namespace {

using Clock = std::chrono::steady_clock;

// TCP_NODELAY sends small packets at once instead of holding them back to merge with later ones.
void makeNonBlocking(int descriptor)
{
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    const int on = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

// Gives descriptors made elsewhere the same options as those opened by connect.
SocketLink::SocketLink(int descriptor, std::stop_token stop) : m_descriptor(descriptor), m_stop(std::move(stop))
{
    makeNonBlocking(m_descriptor);
}

Result<SocketLink> SocketLink::connect(const std::string& host, uint16_t port, std::chrono::milliseconds timeout,
                                       std::stop_token stop)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int error = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); error != 0)
        return Result<SocketLink>::failure("cannot resolve " + host + ": " + ::gai_strerror(error));
    // Only the first resolved address is tried.
    const int descriptor = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        ::freeaddrinfo(found);
        return Result<SocketLink>::failure(std::string("cannot open a socket: ") + std::strerror(errno));
    }
    // Wrapping the descriptor at once makes every later failure path close it through the
    // destructor.
    SocketLink link(descriptor, std::move(stop));
    const int started = ::connect(descriptor, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    // A non-blocking connect normally returns EINPROGRESS; the outcome is read from SO_ERROR once
    // the socket becomes writable.
    if (started != 0 && errno != EINPROGRESS)
        return Result<SocketLink>::failure(std::string("cannot connect: ") + std::strerror(errno));
    const Wait wait = link.waitFor(POLLOUT, Clock::now() + timeout);
    if (wait != Wait::Ready)
        return Result<SocketLink>::failure(waitFailure(wait, "connecting"));
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0)
        return Result<SocketLink>::failure(std::string("cannot connect: ") + std::strerror(error));
    return link;
}

SocketLink::SocketLink(SocketLink&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_stop(std::move(other.m_stop))
{
}

SocketLink& SocketLink::operator=(SocketLink&& other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_stop = std::move(other.m_stop);
    }
    return *this;
}

SocketLink::~SocketLink()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

Status SocketLink::sendAll(std::span<const unsigned char> bytes, std::chrono::milliseconds timeout)
{
    // One deadline covers the whole span, not each partial send, so a 10-second timeout bounds the
    // full transfer.
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE
        // signal.
        const ssize_t sent = ::send(m_descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes = bytes.subspan(std::size_t(sent));
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return Status::failure(std::string("the connection broke while sending: ") + std::strerror(errno));
        if (const Wait wait = waitFor(POLLOUT, deadline); wait != Wait::Ready)
            return Status::failure(waitFailure(wait, "sending"));
    }
    return succeeded();
}

Status SocketLink::receiveAll(std::span<unsigned char> into, std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!into.empty()) {
        const ssize_t received = ::recv(m_descriptor, into.data(), into.size(), 0);
        if (received > 0) {
            into = into.subspan(std::size_t(received));
            continue;
        }
        // recv returning zero means the peer closed its end in order.
        if (received == 0)
            return Status::failure("the device closed the connection");
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return Status::failure(std::string("the connection broke while receiving: ") + std::strerror(errno));
        if (const Wait wait = waitFor(POLLIN, deadline); wait != Wait::Ready)
            return Status::failure(waitFailure(wait, "waiting for the device"));
    }
    return succeeded();
}

bool SocketLink::stillOpen() const
{
    // Drains at most 16 reads of 4096 bytes, 64 KiB, per call, so a peer that keeps sending cannot
    // hold the caller in this loop.
    unsigned char scratch[4096];
    for (int round = 0; round < 16; ++round) {
        const ssize_t received = ::recv(m_descriptor, scratch, sizeof scratch, MSG_DONTWAIT);
        if (received == 0)
            return false;
        if (received < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    return true; // a device that keeps talking is still there
}

SocketLink::Wait SocketLink::waitFor(short events, Clock::time_point deadline) const
{
    for (;;) {
        if (m_stop.stop_requested())
            return Wait::Stopped;
        // Truncating to whole milliseconds makes a remainder under one millisecond count as timed
        // out. Each poll lasts at most 20 ms, so a 10-second wait takes about 500 rounds and a
        // stop is heard within one slice.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return Wait::TimedOut;
        pollfd entry{m_descriptor, events, 0};
        const int ready = ::poll(&entry, 1, int(std::min(left, std::chrono::milliseconds(kStopSlice)).count()));
        if (ready > 0)
            return Wait::Ready; // errors and hang-ups show in the next send or recv
        // An EINTR from poll just starts another round with the time that is left.
        if (ready < 0 && errno != EINTR)
            return Wait::Failed;
    }
}

std::string SocketLink::waitFailure(Wait wait, const char* doing)
{
    switch (wait) {
    case Wait::TimedOut: return std::string("timed out ") + doing;
    case Wait::Stopped: return std::string("stopped while ") + doing;
    // Failed lands here; the callers in this file call it only after a wait that was not Ready.
    default: return std::string("the connection failed while ") + doing;
    }
}

} // namespace marlow::fastboot
