/*
 * Implements the TCP framing helpers: encodeLength and decodeLength convert between a length and
 * its eight big-endian bytes, and exchangeHandshake sends "FB01" first, then reads the peer's four
 * bytes and checks them through handshakeVersion.
 */
#include "engine-fastboot/TcpFrame.h"

namespace marlow::fastboot::tcp {

std::array<unsigned char, kLengthBytes> encodeLength(uint64_t length)
{
    std::array<unsigned char, kLengthBytes> bytes{};
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        bytes[i] = static_cast<unsigned char>(length >> (8 * (kLengthBytes - 1 - i)));
    return bytes;
}

uint64_t decodeLength(const std::array<unsigned char, kLengthBytes>& bytes)
{
    uint64_t length = 0;
    for (const unsigned char byte : bytes)
        length = length << 8 | byte;
    return length;
}

std::optional<int> handshakeVersion(std::span<const unsigned char> handshake)
{
    if (handshake.size() != 4 || handshake[0] != 'F' || handshake[1] != 'B')
        return std::nullopt;
    const auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    if (!digit(handshake[2]) || !digit(handshake[3]))
        return std::nullopt;
    // "FB01" gives 1 and "FB12" gives 12.
    return (handshake[2] - '0') * 10 + (handshake[3] - '0');
}

Status exchangeHandshake(SocketLink& link, std::chrono::milliseconds timeout)
{
    const auto* ours = reinterpret_cast<const unsigned char*>(kHandshake.data());
    if (Status sent = link.sendAll({ours, kHandshake.size()}, timeout); !sent)
        return Status::failure("handshake: " + sent.error());
    std::array<unsigned char, 4> theirs{};
    if (Status received = link.receiveAll(theirs, timeout); !received)
        return Status::failure("handshake: " + received.error());
    const std::optional<int> version = handshakeVersion(theirs);
    if (!version)
        return Status::failure("handshake: the peer does not speak fastboot over TCP");
    // Any version of 1 or more is accepted, so a newer peer is not refused here; only "FB00" fails
    // this check.
    if (*version < 1)
        return Status::failure("handshake: the peer offers protocol version " + std::to_string(*version));
    return succeeded();
}

} // namespace marlow::fastboot::tcp
