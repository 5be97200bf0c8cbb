#pragma once
#include "engine-fastboot/Transport.h"
#include "engine-fastboot/device/DeviceGate.h"
#include "engine-fastboot/device/DeviceOptions.h"
#include "engine-fastboot/device/PartitionStore.h"

#include <memory>
#include <string>
#include <vector>

namespace marlow::fastboot {

// One host's connection to the simulated device, strict as a bootloader: one
// command per packet, a known command or FAIL, data only after DATA and never
// more than announced. Ends when the host leaves, breaks the protocol or asks
// for a reboot.
class DeviceSession {
public:
    enum class Outcome { HostLeft, Rebooted, Dropped };

    DeviceSession(const DeviceOptions& options, Transport& transport, uint64_t& dataReceived, DeviceGate& gate);

    Outcome run();

private:
    using Reply = Result<std::string>;

    bool answer(const std::string& command);
    bool respond(const std::string& kind, const std::string& text);
    bool respondHostile(const std::string& command);
    Reply getvar(const std::string& name) const;
    bool sendAllVariables();
    bool download(const std::string& sizeText);
    Status receiveData(uint32_t size);
    Reply flash(const std::string& partition);
    Reply erase(const std::string& partition) const;

    const DeviceOptions& m_options;
    Transport& m_transport;
    PartitionStore m_store;
    std::vector<unsigned char> m_downloaded;
    bool m_hasDownload = false;
    uint64_t& m_dataReceived;
    DeviceGate& m_gate;
    Outcome m_outcome = Outcome::HostLeft;
};

} // namespace marlow::fastboot
