/*
 * Plays the device side of a fastboot connection: run() reads one command per packet, answer()
 * dispatches it, and every reply leaves through respond() as a four-letter kind followed by text.
 * A download: command enters a data phase in receiveData(), which fills m_downloaded and sets
 * m_hasDownload only after every announced byte has arrived. A later flash: writes that buffer
 * through the PartitionStore. DeviceOptions can stall replies, throttle or drop the data phase,
 * fail chosen partitions, or swap the protocol for a Hostility mode. The session ends as soon as a
 * step returns false, with m_outcome holding HostLeft, Rebooted or Dropped.
 */
#include "engine-fastboot/device/DeviceSession.h"

#include "engine-fastboot/FastbootResponse.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

namespace marlow::fastboot {

namespace {

// A host may think for a long time between two commands.
constexpr std::chrono::milliseconds kIdleTimeout = std::chrono::minutes(10);
// Bounds each write to the host; a write that misses it makes respond() false, which ends the
// session.
constexpr std::chrono::milliseconds kSendTimeout = std::chrono::seconds(30);

// Lowercase hex with a 0x prefix and no padding, so 4096 gives 0x1000; 24 bytes hold the longest
// 64-bit value, 18 characters, plus the terminator.
std::string hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Callers check the prefix with starts_with first, so substr never starts past the end:
// "flash:boot" gives "boot".
std::string after(const std::string& command, std::string_view prefix)
{
    return command.substr(prefix.size());
}

} // namespace

// Options, transport, byte counter and gate are held by reference and must outlive the session.
// The counter is never reset here, so dropAtByte is measured against its running total.
DeviceSession::DeviceSession(const DeviceOptions& options, Transport& transport, uint64_t& dataReceived,
                             DeviceGate& gate)
    : m_options(options), m_transport(transport), m_store(options.storage), m_dataReceived(dataReceived), m_gate(gate)
{
}

// Each packet of up to kMaxCommandBytes is taken as one whole command. A failed or timed-out read
// returns m_outcome, which is HostLeft unless an earlier step set it.
DeviceSession::Outcome DeviceSession::run()
{
    for (;;) {
        Result<std::vector<unsigned char>> packet = m_transport.read(kMaxCommandBytes, kIdleTimeout);
        if (!packet)
            return m_outcome;
        const std::string command(packet->begin(), packet->end());
        if (!answer(command))
            return m_outcome;
    }
}

bool DeviceSession::respond(const std::string& kind, const std::string& text)
{
    // The stall applies to every response, including INFO and DATA.
    if (m_options.stallMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_options.stallMs));
    // A long text is cut to kMaxResponseBytes rather than refused.
    const std::string packet = (kind + text).substr(0, kMaxResponseBytes);
    return bool(m_transport.write({reinterpret_cast<const unsigned char*>(packet.data()), packet.size()}, kSendTimeout));
}

// False when the connection is to end.
bool DeviceSession::answer(const std::string& command)
{
    // The gate sees every command, including those answered in a hostile mode.
    m_gate.before(command);
    // DataLarger keeps the normal protocol and only changes the size download announces; any other
    // mode except None replaces the protocol.
    if (m_options.hostility != DeviceOptions::Hostility::None && m_options.hostility != DeviceOptions::Hostility::DataLarger)
        return respondHostile(command);
    const auto reply = [this](const Reply& result) {
        return result ? respond("OKAY", *result) : respond("FAIL", result.error());
    };
    // Checked before the general getvar: prefix, because it answers with several INFO lines rather
    // than a single reply.
    if (command == "getvar:all")
        return sendAllVariables();
    if (command.starts_with("getvar:"))
        return reply(getvar(after(command, "getvar:")));
    if (command.starts_with("download:"))
        return download(after(command, "download:"));
    if (command.starts_with("flash:"))
        return reply(flash(after(command, "flash:")));
    if (command.starts_with("erase:"))
        return reply(erase(after(command, "erase:")));
    // The OKAY goes out whatever the write returns, and the connection ends as Rebooted either
    // way.
    if (command == "reboot" || command == "reboot-bootloader" || command == "continue") {
        respond("OKAY", "");
        m_outcome = Outcome::Rebooted;
        return false;
    }
    // Anything else, including an empty packet, gets FAIL, and the session goes on.
    return respond("FAIL", "unknown command");
}

bool DeviceSession::respondHostile(const std::string& command)
{
    using Hostility = DeviceOptions::Hostility;
    switch (m_options.hostility) {
    // Bypasses respond(), so there is no stall and no truncation; the session continues whether
    // the write succeeds or not.
    case Hostility::Oversized: {
        const std::vector<unsigned char> huge(64 * 1024, 'A');
        m_transport.write(huge, kSendTimeout);
        return true;
    }
    case Hostility::Malformed:
        return respond("WHAT", "?" + command);
    case Hostility::InfoFlood:
        // Keeps sending INFO until a write fails, then ends the session.
        while (respond("INFO", "still thinking about " + command.substr(0, 64))) {}
        return false;
    // Sends nothing and waits for the next command.
    case Hostility::Silent:
        return true;
    default:
        return false;
    }
}

DeviceSession::Reply DeviceSession::getvar(const std::string& name) const
{
    if (name == "version")
        return std::string("0.4");
    if (name == "product")
        return m_options.product;
    if (name == "serialno")
        return m_options.serial;
    if (name == "max-download-size")
        return hex(m_options.maxDownloadSize);
    if (name == "secure" || name == "is-userspace" || name.starts_with("has-slot:") || name.starts_with("is-logical:"))
        return std::string("no");
    if (name == "version-bootloader")
        return std::string("fastboot_device-1");
    if (name.starts_with("partition-size:") || name.starts_with("partition-type:")) {
        // Everything after the first colon: "partition-size:system" gives "system".
        const std::string partition = name.substr(name.find(':') + 1);
        const std::optional<uint64_t> size = m_store.size(partition);
        if (!PartitionStore::isValidName(partition) || !size)
            return Reply::failure("no such partition");
        // The size is sent in hex, and the type is always raw.
        return name.starts_with("partition-size:") ? hex(*size) : std::string("raw");
    }
    return Reply::failure("unknown variable");
}

bool DeviceSession::sendAllVariables()
{
    // Every name listed has a fixed branch in getvar, so dereferencing the result never meets a
    // failure.
    for (const char* name : {"version", "version-bootloader", "product", "serialno", "secure", "max-download-size"})
        if (!respond("INFO", std::string(name) + ":" + *getvar(name)))
            return false;
    return respond("OKAY", "");
}

bool DeviceSession::download(const std::string& sizeText)
{
    // Exactly eight hex digits: "download:00001000" gives 4096.
    const bool wellFormed = sizeText.size() == 8 && std::all_of(sizeText.begin(), sizeText.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
    // stoul runs only on well-formed text, so it never throws, and eight hex digits always fit in
    // 32 bits.
    const uint32_t size = wellFormed ? uint32_t(std::stoul(sizeText, nullptr, 16)) : 0;
    if (!wellFormed || size == 0)
        return respond("FAIL", "download wants 8 hexadecimal digits of size");
    if (size > m_options.maxDownloadSize)
        return respond("FAIL", "data too large: " + hex(size) + " > max-download-size " + hex(m_options.maxDownloadSize));
    // Cleared before the data phase, so a failed transfer leaves nothing to flash.
    m_hasDownload = false;
    char ready[16];
    // With DataLarger the device announces 4096 bytes more than receiveData will read.
    const uint32_t announced = m_options.hostility == DeviceOptions::Hostility::DataLarger ? size + 4096 : size;
    // Eight digits plus the terminator fit in 16 bytes.
    std::snprintf(ready, sizeof ready, "%08x", announced);
    if (!respond("DATA", ready))
        return false;
    // A failed data phase ends the session as Dropped, with the reason written to stderr.
    if (Status received = receiveData(size); !received) {
        std::fprintf(stderr, "fastboot_device: %s\n", received.error().c_str());
        m_outcome = DeviceSession::Outcome::Dropped;
        return false;
    }
    m_hasDownload = true;
    return respond("OKAY", "");
}

Status DeviceSession::receiveData(uint32_t size)
{
    m_downloaded.clear();
    m_downloaded.reserve(size);
    const auto started = std::chrono::steady_clock::now();
    while (m_downloaded.size() < size) {
        // Asks for no more than the bytes still owed, so a read never goes past the announced
        // size.
        Result<std::vector<unsigned char>> packet = m_transport.read(size - m_downloaded.size(), kIdleTimeout);
        if (!packet)
            return Status::failure("data phase: " + packet.error());
        const uint64_t before = m_dataReceived;
        m_dataReceived += packet->size();
        // Fires only on the packet that crosses the threshold. With dropAtByte 1000, 900 bytes
        // already counted and a 200-byte packet, the total becomes 1100 and the connection drops.
        // Once the counter is past the threshold, it never fires again.
        if (m_options.dropAtByte && m_dataReceived >= *m_options.dropAtByte && before < *m_options.dropAtByte)
            return Status::failure("dropping the connection at byte " + std::to_string(*m_options.dropAtByte));
        m_downloaded.insert(m_downloaded.end(), packet->begin(), packet->end());
        // Paces the whole transfer from its start: 500000 bytes at 1000000 bytes per second may
        // not finish before 0.5 s after started.
        if (m_options.bytesPerSecond > 0)
            std::this_thread::sleep_until(started + std::chrono::microseconds(m_downloaded.size() * 1000000
                                                                              / m_options.bytesPerSecond));
    }
    return succeeded();
}

DeviceSession::Reply DeviceSession::flash(const std::string& partition)
{
    if (!PartitionStore::isValidName(partition))
        return Reply::failure("invalid partition name");
    if (!m_hasDownload)
        return Reply::failure("no image downloaded");
    // Listed partitions fail before any write, so their files never change.
    if (std::find(m_options.failPartitions.begin(), m_options.failPartitions.end(), partition)
        != m_options.failPartitions.end())
        return Reply::failure("writing " + partition + " failed: flash write error");
    respond("INFO", "writing " + partition + "...");
    if (Status written = m_store.flash(partition, m_downloaded); !written)
        return Reply::failure(written.error());
    // m_hasDownload stays set, so the same buffer can be flashed to several partitions.
    return std::string();
}

DeviceSession::Reply DeviceSession::erase(const std::string& partition) const
{
    if (!PartitionStore::isValidName(partition))
        return Reply::failure("invalid partition name");
    if (Status erased = m_store.erase(partition); !erased)
        return Reply::failure(erased.error());
    return std::string();
}

} // namespace marlow::fastboot
