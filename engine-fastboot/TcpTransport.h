#pragma once
#include "engine-fastboot/SocketLink.h"
#include "engine-fastboot/Transport.h"

#include <memory>

namespace marlow::fastboot {

// Fastboot over TCP: the handshake on connecting, then length-prefixed messages.
class TcpTransport final : public Transport {
public:
    static Result<std::unique_ptr<TcpTransport>> connect(const std::string& host, uint16_t port,
                                                         std::chrono::milliseconds timeout, std::stop_token stop);
    // The device's side: a connection accepted and its handshake exchanged.
    static std::unique_ptr<TcpTransport> over(SocketLink link);

    Status write(std::span<const unsigned char> bytes, std::chrono::milliseconds timeout) override;
    Result<std::vector<unsigned char>> read(std::size_t maxBytes, std::chrono::milliseconds timeout) override;
    bool stillThere() override { return m_link.stillOpen(); }

private:
    explicit TcpTransport(SocketLink link) : m_link(std::move(link)) {}

    SocketLink m_link;
};

} // namespace marlow::fastboot
