#pragma once
#include "engine-fastboot/UsbPortChain.h"
#include "engine-shared/Result.h"

#include <cstdint>
#include <string>
#include <variant>

namespace marlow::fastboot {

// Where a cell's device is found: "usb:PORTCHAIN" or "tcp:HOST:PORT".
struct DeviceAddress {
    struct Tcp {
        std::string host;
        uint16_t port = 0;
    };
    std::variant<UsbPortChain, Tcp> where;

    static Result<DeviceAddress> parse(const std::string& text);
    // As the program shows it for the cell: the port chain of a USB device, the
    // address of a network one.
    std::string shown() const;
};

} // namespace marlow::fastboot
