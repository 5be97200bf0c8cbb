/*
 * Turns termination signals into a Qt signal through a socket pair: the handler writes one byte to
 * one end, a QSocketNotifier on the other end wakes the event loop, and drain empties that end
 * before emitting received. The write end sits in a file-scope atomic so the handler can reach it
 * without the object.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kHandled[] = {SIGTERM, SIGINT, SIGHUP};

// Lock-free atomics are safe to use inside a signal handler.
std::atomic<int> writeSocket{-1};
std::atomic<int> signalsSeen{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnTerminationSignal(int number)
{
    // fetch_add gives the count before this signal, so it is 0 only for the first one.
    if (signalsSeen.fetch_add(1) > 0) {
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(writeSocket, &byte, 1);
}

void Install(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the handler resume rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : kHandled)
        ::sigaction(number, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_sockets) != 0)
        qFatal("ZARV_UI: no socket for termination signals");
    writeSocket = m_sockets[0];
    signalsSeen = 0;
    m_notifier = new QSocketNotifier(m_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    Install(OnTerminationSignal);
}

TerminationSignals::~TerminationSignals()
{
    Install(SIG_DFL);
    writeSocket = -1;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

void TerminationSignals::drain()
{
    char bytes[16];
    // The socket is non-blocking, so this loop ends once the socket is empty rather than waiting
    // for more bytes.
    while (::read(m_sockets[1], bytes, sizeof bytes) > 0) {
    }
    emit received();
}
