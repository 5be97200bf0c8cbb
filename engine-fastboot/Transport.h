#pragma once
#include "engine-shared/Result.h"

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace marlow::fastboot {

// One link to a device in fastboot mode, USB or TCP. Every call waits at most
// its timeout and gives up as soon as the stop the transport was opened with is
// requested, so no call can hang a cell.
class Transport {
public:
    virtual ~Transport() = default;

    // Sends one packet: a command or a piece of the data phase.
    virtual Status write(std::span<const unsigned char> bytes, std::chrono::milliseconds timeout) = 0;
    // Receives one packet of at most maxBytes; a longer one is an error, never a
    // buffer grown to the device's liking.
    virtual Result<std::vector<unsigned char>> read(std::size_t maxBytes, std::chrono::milliseconds timeout) = 0;
    // Whether the device is still attached, asked without waiting.
    virtual bool stillThere() = 0;
};

} // namespace marlow::fastboot
