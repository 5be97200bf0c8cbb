/*
 * Parses the two textual address forms a cell may be given and turns an address back into its
 * shown text; each parse failure quotes the rejected text.
 */
#include "engine-fastboot/DeviceAddress.h"

#include <charconv>

namespace marlow::fastboot {

Result<DeviceAddress> DeviceAddress::parse(const std::string& text)
{
    using Parsed = Result<DeviceAddress>;
    if (text.starts_with("usb:")) {
        const std::optional<UsbPortChain> chain = UsbPortChain::parse(std::string_view(text).substr(4));
        if (!chain)
            return Parsed::failure("\"" + text + "\" is not a USB port chain such as usb:1-1.2");
        return DeviceAddress{*chain};
    }
    if (text.starts_with("tcp:")) {
        // The last colon splits host from port, so "tcp:a:b:5554" gives host "a:b" and port 5554;
        // "tcp:" with no further colon leaves colon at 3, and "tcp::80" leaves it at 4, both
        // rejected by colon <= 4.
        const std::size_t colon = text.rfind(':');
        const std::string host = text.substr(4, colon - 4);
        unsigned port = 0;
        const char* begin = text.data() + colon + 1;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(begin, end, port);
        // The port must use every character after the colon and lie in 1 to 65535 before it is
        // narrowed to uint16_t: "tcp:h:80x" fails on stop != end, "tcp:h:70000" on the range.
        if (colon <= 4 || host.empty() || error != std::errc() || stop != end || port == 0 || port > 65535)
            return Parsed::failure("\"" + text + "\" is not a network address such as tcp:192.168.1.20:5554");
        return DeviceAddress{Tcp{host, uint16_t(port)}};
    }
    return Parsed::failure("\"" + text + "\" is neither usb:PORTCHAIN nor tcp:HOST:PORT");
}

std::string DeviceAddress::shown() const
{
    if (const auto* chain = std::get_if<UsbPortChain>(&where))
        return chain->text();
    const Tcp& tcp = std::get<Tcp>(where);
    return "tcp:" + tcp.host + ":" + std::to_string(tcp.port);
}

} // namespace marlow::fastboot
