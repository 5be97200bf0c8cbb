#pragma once
#include "engine-fastboot/Transport.h"
#include "engine-fastboot/UsbPortChain.h"

#include <memory>
#include <stop_token>

struct libusb_context;
struct libusb_device_handle;
struct libusb_device;

namespace marlow::fastboot {

// Fastboot over USB through libusb: the device on a given port chain, its
// fastboot interface (class 0xFF, subclass 0x42, protocol 0x03) and that
// interface's two bulk endpoints. Transfers run in short slices so a stop is
// heard at once; a write whose length is a whole number of packets is ended by
// a zero-length packet, so the device sees where it stops.
class UsbTransport final : public Transport {
public:
    static constexpr uint8_t kInterfaceClass = 0xFF;
    static constexpr uint8_t kInterfaceSubclass = 0x42;
    static constexpr uint8_t kInterfaceProtocol = 0x03;

    static Result<std::unique_ptr<UsbTransport>> open(const UsbPortChain& chain, std::stop_token stop);
    ~UsbTransport() override;
    UsbTransport(const UsbTransport&) = delete;
    UsbTransport& operator=(const UsbTransport&) = delete;

    Status write(std::span<const unsigned char> bytes, std::chrono::milliseconds timeout) override;
    Result<std::vector<unsigned char>> read(std::size_t maxBytes, std::chrono::milliseconds timeout) override;
    bool stillThere() override;

    static bool isFastbootInterface(uint8_t interfaceClass, uint8_t subclass, uint8_t protocol);
    static bool needsZeroLengthPacket(std::size_t length, std::size_t maxPacketSize);

private:
    struct Endpoints {
        int interface = -1;
        uint8_t in = 0;
        uint8_t out = 0;
        uint16_t maxPacketSize = 512;
    };

    UsbTransport(libusb_context* context, libusb_device_handle* handle, Endpoints endpoints, UsbPortChain chain,
                 std::stop_token stop);
    static Result<Endpoints> fastbootEndpoints(libusb_device* device);
    Result<std::size_t> transfer(uint8_t endpoint, unsigned char* data, std::size_t length,
                                 std::chrono::milliseconds timeout);

    libusb_context* m_context;
    libusb_device_handle* m_handle;
    Endpoints m_endpoints;
    UsbPortChain m_chain;
    std::stop_token m_stop;
};

} // namespace marlow::fastboot
