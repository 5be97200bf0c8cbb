#pragma once
#include "engine-fastboot/FastbootResponse.h"
#include "engine-fastboot/Transport.h"

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace marlow::fastboot {

// The host side of the protocol over any transport: commands, their INFO and
// TEXT lines, the data phase. Every failure is one line that says what the
// device did or failed to do; a FAIL carries the device's own text.
class FastbootClient {
public:
    struct Limits {
        std::chrono::milliseconds readTimeout{10000};
        // INFO and TEXT lines one command may bring before the device counts as hostile.
        int maxNotices = 1000;
        // The data phase is written in packets of at most this many bytes.
        std::size_t dataPacketBytes = 1 << 20;
    };
    using Notice = std::function<void(const std::string& text)>;

    FastbootClient(Transport& transport, Limits limits, Notice notice);

    // The text of the OKAY, or why the command failed.
    Result<std::string> command(const std::string& text);
    Result<std::string> getvar(const std::string& name);
    // "download" of the bytes of every part, one after the other, as one image.
    Status download(const std::vector<std::span<const unsigned char>>& parts);

private:
    Result<FastbootResponse> readFinal(const std::string& command, bool dataExpected);
    Status send(const std::string& command);

    Transport& m_transport;
    Limits m_limits;
    Notice m_notice;
};

} // namespace marlow::fastboot
