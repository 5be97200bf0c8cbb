/*
 * Carries fastboot packets over a TCP SocketLink. connect opens the socket and runs the handshake
 * before wrapping the link, while over wraps a link whose handshake the caller has already
 * exchanged. Each write sends an encoded length prefix and then the bytes. Each read takes the
 * prefix first, checks the announced size against the caller's limit, and only then allocates and
 * fills the packet.
 */
#include "engine-fastboot/TcpTransport.h"

#include "engine-fastboot/TcpFrame.h"

namespace marlow::fastboot {

Result<std::unique_ptr<TcpTransport>> TcpTransport::connect(const std::string& host, uint16_t port,
                                                            std::chrono::milliseconds timeout, std::stop_token stop)
{
    using Connected = Result<std::unique_ptr<TcpTransport>>;
    Result<SocketLink> link = SocketLink::connect(host, port, timeout, std::move(stop));
    if (!link)
        return Connected::failure(link.error());
    // A link that fails the handshake is dropped here, so no transport is ever built around it.
    if (Status shaken = tcp::exchangeHandshake(*link, timeout); !shaken)
        return Connected::failure(shaken.error());
    return over(std::move(*link));
}

std::unique_ptr<TcpTransport> TcpTransport::over(SocketLink link)
{
    return std::unique_ptr<TcpTransport>(new TcpTransport(std::move(link)));
}

Status TcpTransport::write(std::span<const unsigned char> bytes, std::chrono::milliseconds timeout)
{
    const auto length = tcp::encodeLength(bytes.size());
    if (Status sent = m_link.sendAll(length, timeout); !sent)
        return sent;
    return m_link.sendAll(bytes, timeout);
}

Result<std::vector<unsigned char>> TcpTransport::read(std::size_t maxBytes, std::chrono::milliseconds timeout)
{
    using Packet = Result<std::vector<unsigned char>>;
    std::array<unsigned char, tcp::kLengthBytes> length{};
    if (Status received = m_link.receiveAll(length, timeout); !received)
        return Packet::failure(received.error());
    const uint64_t size = tcp::decodeLength(length);
    // The limit is checked before any allocation, so an announced size can never grow the buffer.
    // The oversized message is left unread on the link.
    if (size > maxBytes)
        return Packet::failure("the device announced a message of " + std::to_string(size) + " bytes, more than the "
                               + std::to_string(maxBytes) + " allowed");
    std::vector<unsigned char> packet(size);
    if (Status received = m_link.receiveAll(packet, timeout); !received)
        return Packet::failure(received.error());
    return packet;
}

} // namespace marlow::fastboot
