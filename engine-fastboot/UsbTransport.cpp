/*
 * Opens a fastboot device, found by its port chain, through libusb and moves packets over its bulk
 * endpoints. open creates a libusb context, lists devices and picks the one on the chain. It then
 * finds the interface with the fastboot class, subclass and protocol plus an IN and an OUT bulk
 * endpoint, and opens and claims it. The transport owns the context, handle and claim until its
 * destructor releases them. write and read both go through transfer, which retries short libusb
 * timeouts until the caller's deadline or a stop request. stillThere lists the devices again to
 * see whether the same device still sits on the chain.
 */
#include "engine-fastboot/UsbTransport.h"

#include <libusb.h>

#include <algorithm>
#include <array>

namespace marlow::fastboot {

namespace {

using Clock = std::chrono::steady_clock;
// Each libusb call waits at most this long, so a stop is heard within it.
constexpr unsigned kSliceMs = 50;

// Holds a libusb device list and frees it on scope exit, unreferencing the devices. A negative
// count from libusb means the listing failed and leaves nothing to free.
class DeviceList {
public:
    explicit DeviceList(libusb_context* context) : m_count(libusb_get_device_list(context, &m_devices)) {}
    ~DeviceList()
    {
        if (m_count >= 0)
            libusb_free_device_list(m_devices, 1);
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    std::span<libusb_device*> devices() const
    {
        // Device pointers from the list are used only inside the list's scope, since freeing the
        // list may release them.
        return m_count > 0 ? std::span<libusb_device*>(m_devices, std::size_t(m_count)) : std::span<libusb_device*>();
    }

private:
    libusb_device** m_devices = nullptr;
    ssize_t m_count;
};

libusb_device* deviceOn(const DeviceList& list, const UsbPortChain& chain)
{
    for (libusb_device* device : list.devices()) {
        // libusb_get_port_numbers returns an error when the array is too short, so a device deeper
        // than kMaxDepth never matches; root hubs report no ports and are skipped as well.
        std::array<uint8_t, UsbPortChain::kMaxDepth> ports{};
        const int depth = libusb_get_port_numbers(device, ports.data(), int(ports.size()));
        if (depth > 0 && chain.matches(libusb_get_bus_number(device), std::span(ports).first(std::size_t(depth))))
            return device;
    }
    return nullptr;
}

} // namespace

bool UsbTransport::isFastbootInterface(uint8_t interfaceClass, uint8_t subclass, uint8_t protocol)
{
    return interfaceClass == kInterfaceClass && subclass == kInterfaceSubclass && protocol == kInterfaceProtocol;
}

bool UsbTransport::needsZeroLengthPacket(std::size_t length, std::size_t maxPacketSize)
{
    // A zero length or unknown packet size needs no terminator. With 512-byte packets, 1024 bytes
    // ends exactly on a packet boundary and needs one, while 1000 does not.
    return length > 0 && maxPacketSize > 0 && length % maxPacketSize == 0;
}

Result<UsbTransport::Endpoints> UsbTransport::fastbootEndpoints(libusb_device* device)
{
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0)
        return Result<Endpoints>::failure("cannot read the device's USB configuration");
    std::optional<Endpoints> found;
    // The search stops at the first alternate setting that has the fastboot triple and both bulk
    // directions; a setting lacking either is passed over.
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        const libusb_interface& interface = config->interface[i];
        for (int a = 0; a < interface.num_altsetting && !found; ++a) {
            const libusb_interface_descriptor& setting = interface.altsetting[a];
            if (!isFastbootInterface(setting.bInterfaceClass, setting.bInterfaceSubClass, setting.bInterfaceProtocol))
                continue;
            Endpoints endpoints;
            endpoints.interface = setting.bInterfaceNumber;
            for (int e = 0; e < setting.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
                if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                    continue;
                if (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN)
                    endpoints.in = endpoint.bEndpointAddress;
                else
                    endpoints.out = endpoint.bEndpointAddress;
                // The packet size kept is that of the last bulk endpoint seen in the setting,
                // whichever direction it faces.
                endpoints.maxPacketSize = endpoint.wMaxPacketSize;
            }
            if (endpoints.in && endpoints.out)
                found = endpoints;
        }
    }
    // The descriptor is freed on every path past this point, including when nothing matched.
    libusb_free_config_descriptor(config);
    if (!found)
        return Result<Endpoints>::failure("the device has no fastboot interface with two bulk endpoints");
    return *found;
}

Result<std::unique_ptr<UsbTransport>> UsbTransport::open(const UsbPortChain& chain, std::stop_token stop)
{
    using Opened = Result<std::unique_ptr<UsbTransport>>;
    libusb_context* context = nullptr;
    // Each transport has its own libusb context, ended either on the failure path below or in the
    // destructor.
    if (libusb_init(&context) != 0)
        return Opened::failure("USB is not available on this system");
    // The default message stands when no device sits on the chain; each later failure replaces it.
    std::string failure = "no USB device on port " + chain.text();
    {
        const DeviceList list(context);
        if (libusb_device* device = deviceOn(list, chain)) {
            const Result<Endpoints> endpoints = fastbootEndpoints(device);
            libusb_device_handle* handle = nullptr;
            if (!endpoints)
                failure = endpoints.error();
            else if (const int opened = libusb_open(device, &handle); opened != 0)
                failure = std::string("cannot open the USB device: ") + libusb_error_name(opened);
            else if (const int claimed = libusb_claim_interface(handle, endpoints->interface); claimed != 0) {
                failure = std::string("cannot claim the fastboot interface: ") + libusb_error_name(claimed);
                // A handle that was opened but not claimed is closed here, because no transport
                // will take it over.
                libusb_close(handle);
            } else
                return std::unique_ptr<UsbTransport>(new UsbTransport(context, handle, *endpoints, chain, std::move(stop)));
        }
    }
    // Reached on every failure, after leaving the scope has already freed the device list.
    libusb_exit(context);
    return Opened::failure(failure);
}

UsbTransport::UsbTransport(libusb_context* context, libusb_device_handle* handle, Endpoints endpoints,
                           UsbPortChain chain, std::stop_token stop)
    : m_context(context), m_handle(handle), m_endpoints(endpoints), m_chain(std::move(chain)), m_stop(std::move(stop))
{
}

UsbTransport::~UsbTransport()
{
    // Release, close, exit: the reverse of claim, open, init, because the handle lives inside the
    // context.
    libusb_release_interface(m_handle, m_endpoints.interface);
    libusb_close(m_handle);
    libusb_exit(m_context);
}

// Bytes moved, or why the transfer failed; partial progress counts toward the deadline.
Result<std::size_t> UsbTransport::transfer(uint8_t endpoint, unsigned char* data, std::size_t length,
                                           std::chrono::milliseconds timeout)
{
    // Each call to transfer starts its own deadline, so a write that needs several transfers can
    // take up to the full timeout for each one.
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        if (m_stop.stop_requested())
            return Result<std::size_t>::failure("stopped while talking to the device");
        int moved = 0;
        const int status = libusb_bulk_transfer(m_handle, endpoint, data, int(length), &moved, kSliceMs);
        // A slice that timed out after moving some bytes still returns the count. write then asks
        // again for the rest, and read keeps what arrived.
        if (status == 0 || (status == LIBUSB_ERROR_TIMEOUT && moved > 0))
            return std::size_t(moved);
        if (status != LIBUSB_ERROR_TIMEOUT)
            return Result<std::size_t>::failure(std::string("USB transfer failed: ") + libusb_error_name(status));
        // Only a slice timeout with nothing moved loops; a 1000 ms timeout allows about twenty 50
        // ms slices.
        if (Clock::now() >= deadline)
            return Result<std::size_t>::failure("timed out waiting for the device");
    }
}

Status UsbTransport::write(std::span<const unsigned char> bytes, std::chrono::milliseconds timeout)
{
    // Decided from the whole length before the loop, because bytes shrinks as the transfers
    // progress.
    const bool zeroLengthPacket = needsZeroLengthPacket(bytes.size(), m_endpoints.maxPacketSize);
    while (!bytes.empty()) {
        const Result<std::size_t> moved =
            transfer(m_endpoints.out, const_cast<unsigned char*>(bytes.data()), bytes.size(), timeout);
        if (!moved)
            return Status::failure(moved.error());
        bytes = bytes.subspan(*moved);
    }
    // A zero-byte transfer with no buffer sends the empty packet that marks where the data ends.
    if (zeroLengthPacket)
        if (const Result<std::size_t> ended = transfer(m_endpoints.out, nullptr, 0, timeout); !ended)
            return Status::failure(ended.error());
    return succeeded();
}

Result<std::vector<unsigned char>> UsbTransport::read(std::size_t maxBytes, std::chrono::milliseconds timeout)
{
    // A whole number of packets, or a full packet from the device would overflow.
    const std::size_t packet = m_endpoints.maxPacketSize;
    // Rounds maxBytes up to whole packets, with at least one packet: at 512 bytes per packet,
    // maxBytes 64 gives 512 and maxBytes 600 gives 1024.
    std::vector<unsigned char> buffer(std::max<std::size_t>((maxBytes + packet - 1) / packet * packet, packet));
    const Result<std::size_t> moved = transfer(m_endpoints.in, buffer.data(), buffer.size(), timeout);
    if (!moved)
        return Result<std::vector<unsigned char>>::failure(moved.error());
    // Bytes that land in the rounded-up room beyond maxBytes make the read fail rather than being
    // returned or cut off.
    if (*moved > maxBytes)
        return Result<std::vector<unsigned char>>::failure("the device sent " + std::to_string(*moved)
                                                           + " bytes, more than the " + std::to_string(maxBytes) + " allowed");
    buffer.resize(*moved);
    return buffer;
}

bool UsbTransport::stillThere()
{
    const DeviceList list(m_context);
    // True only if the device on the chain now is the very one that was opened; an empty port or
    // another device there gives false.
    return deviceOn(list, m_chain) == libusb_get_device(m_handle);
}

} // namespace marlow::fastboot
