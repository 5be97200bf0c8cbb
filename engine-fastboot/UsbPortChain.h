#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlow::fastboot {

// Where a USB device is plugged in: its bus and the port numbers from the root
// hub down, written "BUS-PORT.PORT..." (e.g. "1-1.2"), as the system names it.
// A phone on the same port of the same hub always has the same chain.
struct UsbPortChain {
    static constexpr std::size_t kMaxDepth = 7; // the USB limit of tiers below the root

    uint8_t bus = 0;
    std::vector<uint8_t> ports;

    static std::optional<UsbPortChain> parse(std::string_view text);
    std::string text() const;
    bool matches(uint8_t deviceBus, std::span<const uint8_t> devicePorts) const;

    friend bool operator==(const UsbPortChain&, const UsbPortChain&) = default;
};

} // namespace marlow::fastboot
