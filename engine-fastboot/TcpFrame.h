#pragma once
#include "engine-fastboot/SocketLink.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The framing of fastboot over TCP: both sides open with "FB" and two decimal
// digits of protocol version, then every message is preceded by its length as
// eight bytes, big-endian.
namespace marlow::fastboot::tcp {

constexpr std::string_view kHandshake = "FB01";
constexpr std::size_t kLengthBytes = 8;

std::array<unsigned char, kLengthBytes> encodeLength(uint64_t length);
uint64_t decodeLength(const std::array<unsigned char, kLengthBytes>& bytes);
// The version a handshake offers, or nothing when it is not one.
std::optional<int> handshakeVersion(std::span<const unsigned char> handshake);

// Sends our handshake and checks the peer's: version 1 or later (we speak 1).
Status exchangeHandshake(SocketLink& link, std::chrono::milliseconds timeout);

} // namespace marlow::fastboot::tcp
