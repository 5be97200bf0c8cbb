/*
 * Converts between the text form of a USB port chain and its bus and port numbers, and compares a
 * chain with the bus and ports libusb reports for a device. parse accepts only well-formed numbers
 * and at most kMaxDepth ports, so calling text on a parsed chain gives back the same text.
 */
#include "engine-fastboot/UsbPortChain.h"

#include <algorithm>
#include <charconv>

namespace marlow::fastboot {

namespace {

// A number 1 to 255 with no sign, no leading zero and nothing after it.
std::optional<uint8_t> portNumber(std::string_view text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A leading '0' rules out both zero and padded forms such as "01", so each number has exactly
    // one spelling; "256" parses but fails the range check.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || text[0] == '0' || value > 255)
        return std::nullopt;
    return uint8_t(value);
}

} // namespace

std::optional<UsbPortChain> UsbPortChain::parse(std::string_view text)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::optional<uint8_t> bus = portNumber(text.substr(0, dash));
    if (!bus)
        return std::nullopt;
    UsbPortChain chain;
    chain.bus = *bus;
    std::string_view rest = text.substr(dash + 1);
    for (;;) {
        const std::size_t dot = rest.find('.');
        const std::optional<uint8_t> port = portNumber(rest.substr(0, dot));
        // Every segment, the last included, must be a valid port: "1-" or "1-2." leaves an empty
        // segment and fails, and an eighth port fails the depth check.
        if (!port || chain.ports.size() == kMaxDepth)
            return std::nullopt;
        chain.ports.push_back(*port);
        if (dot == std::string_view::npos)
            return chain;
        rest = rest.substr(dot + 1);
    }
}

std::string UsbPortChain::text() const
{
    std::string text = std::to_string(bus) + "-";
    for (std::size_t i = 0; i < ports.size(); ++i)
        text += (i ? "." : "") + std::to_string(ports[i]);
    return text;
}

bool UsbPortChain::matches(uint8_t deviceBus, std::span<const uint8_t> devicePorts) const
{
    // std::equal over two full ranges also compares their lengths, so a deeper device that merely
    // shares this prefix does not match.
    return deviceBus == bus && std::equal(ports.begin(), ports.end(), devicePorts.begin(), devicePorts.end());
}

} // namespace marlow::fastboot
