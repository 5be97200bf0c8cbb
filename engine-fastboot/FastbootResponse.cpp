/*
 * Turns one raw response packet from the device into a FastbootResponse or a one-line failure.
 * parse checks the length bounds first, then reads the four-byte kind through kindOf, and only
 * then looks at the payload: hexSize for a DATA response, printable for every other kind.
 */
#include "engine-fastboot/FastbootResponse.h"

#include <array>
#include <optional>
#include <string_view>

namespace marlow::fastboot {

namespace {

using Kind = FastbootResponse::Kind;

constexpr std::array<std::pair<std::string_view, Kind>, 5> kKinds{{
    {"OKAY", Kind::Okay}, {"FAIL", Kind::Fail}, {"INFO", Kind::Info}, {"TEXT", Kind::Text}, {"DATA", Kind::Data},
}};

// Reads exactly four bytes, so the packet must hold at least four; parse rejects shorter packets
// before calling it. The match is exact and case-sensitive, so "okay" is an unknown kind.
std::optional<Kind> kindOf(std::span<const unsigned char> packet)
{
    const std::string_view tag(reinterpret_cast<const char*>(packet.data()), 4);
    for (const auto& [name, kind] : kKinds)
        if (tag == name)
            return kind;
    return std::nullopt;
}

// Each byte outside 0x20 to 0x7E becomes '?', and the first NUL ends the text, so the bytes "ab",
// newline, "c" read "ab?c".
std::string printable(std::span<const unsigned char> bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const unsigned char byte : bytes) {
        if (byte == 0)
            break; // TEXT payloads may end in a NUL
        text.push_back(byte >= 0x20 && byte < 0x7F ? char(byte) : '?');
    }
    return text;
}

// Accepts exactly eight digits in either case, so "DATA00001000" gives 4096; eight hex digits
// cannot exceed 0xFFFFFFFF, so the shifts never lose bits.
std::optional<uint32_t> hexSize(std::span<const unsigned char> digits)
{
    if (digits.size() != 8)
        return std::nullopt;
    uint32_t value = 0;
    for (const unsigned char digit : digits) {
        int nibble = -1;
        if (digit >= '0' && digit <= '9')
            nibble = digit - '0';
        else if (digit >= 'a' && digit <= 'f')
            nibble = digit - 'a' + 10;
        else if (digit >= 'A' && digit <= 'F')
            nibble = digit - 'A' + 10;
        if (nibble < 0)
            return std::nullopt;
        value = value << 4 | uint32_t(nibble);
    }
    return value;
}

} // namespace

Result<FastbootResponse> FastbootResponse::parse(std::span<const unsigned char> packet)
{
    using Parsed = Result<FastbootResponse>;
    // The size is checked before the kind, so an oversized packet fails for its size even when its
    // tag is also unknown.
    if (packet.size() > kMaxResponseBytes)
        return Parsed::failure("the device sent a response of " + std::to_string(packet.size())
                               + " bytes, more than the protocol's " + std::to_string(kMaxResponseBytes));
    if (packet.size() < 4)
        return Parsed::failure("the device sent a response of " + std::to_string(packet.size())
                               + " bytes, too short for its kind");
    const std::optional<Kind> kind = kindOf(packet);
    if (!kind)
        return Parsed::failure("the device sent a response of an unknown kind \"" + printable(packet.first(4)) + "\"");
    FastbootResponse response;
    response.kind = *kind;
    const std::span<const unsigned char> payload = packet.subspan(4);
    if (*kind == Kind::Data) {
        const std::optional<uint32_t> size = hexSize(payload);
        if (!size)
            return Parsed::failure("the device sent a malformed DATA response \"" + printable(payload) + "\"");
        response.dataSize = *size;
        return response;
    }
    response.text = printable(payload);
    return response;
}

} // namespace marlow::fastboot
