#pragma once
#include "engine-shared/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace marlow::fastboot {

// The largest response packet a device may send (four bytes of kind, 252 of text).
constexpr std::size_t kMaxResponseBytes = 256;
// The largest command packet the host sends.
constexpr std::size_t kMaxCommandBytes = 4096;

// One response packet of the device, checked: the kind is one of the five, the
// text holds printable ASCII only (anything else becomes '?', so a hostile device
// cannot put control characters on a cell's page), and a DATA response carries
// exactly eight hexadecimal digits.
struct FastbootResponse {
    enum class Kind { Okay, Fail, Info, Text, Data };
    Kind kind = Kind::Okay;
    std::string text;
    uint32_t dataSize = 0; // DATA only

    static Result<FastbootResponse> parse(std::span<const unsigned char> packet);
};

} // namespace marlow::fastboot
