#pragma once
#include "engine-shared/Result.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <stop_token>
#include <string>

namespace marlow::fastboot {

// A connected TCP socket whose every wait is bounded by a timeout and broken off
// by a stop request (heard within kStopSlice). Used by the host and by the
// device simulator alike.
class SocketLink {
public:
    static constexpr auto kStopSlice = std::chrono::milliseconds(20);

    SocketLink(int descriptor, std::stop_token stop);
    static Result<SocketLink> connect(const std::string& host, uint16_t port, std::chrono::milliseconds timeout,
                                      std::stop_token stop);
    SocketLink(SocketLink&& other) noexcept;
    SocketLink& operator=(SocketLink&& other) noexcept;
    ~SocketLink();

    Status sendAll(std::span<const unsigned char> bytes, std::chrono::milliseconds timeout);
    Status receiveAll(std::span<unsigned char> into, std::chrono::milliseconds timeout);
    // False once the peer has closed its end or the link broke; reads and drops
    // what the peer sent unasked, without waiting.
    bool stillOpen() const;

private:
    enum class Wait { Ready, TimedOut, Stopped, Failed };
    Wait waitFor(short events, std::chrono::steady_clock::time_point deadline) const;
    static std::string waitFailure(Wait wait, const char* doing);

    int m_descriptor = -1;
    std::stop_token m_stop;
};

} // namespace marlow::fastboot
