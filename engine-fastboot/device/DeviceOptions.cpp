/*
 * Turns the simulated device's command-line arguments into DeviceOptions. parse walks the list as
 * name and value pairs, with --stay the one flag that takes no value, and hands each pair to
 * setOption. It then requires a storage folder and checks that the three gate options come
 * together. Numeric values accept decimal or 0x hex, and each option has its own range. The first
 * error found is returned instead of any options.
 */
#include "engine-fastboot/device/DeviceOptions.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace marlow::fastboot {

namespace {

using Hostility = DeviceOptions::Hostility;

// The words --hostile accepts; any other value is refused, and the error lists these words.
const std::map<std::string, Hostility> kHostilities = {
    {"oversized", Hostility::Oversized}, {"malformed", Hostility::Malformed},   {"info-flood", Hostility::InfoFlood},
    {"data-larger", Hostility::DataLarger}, {"silent", Hostility::Silent},
};

std::optional<uint64_t> number(const std::string& text)
{
    uint64_t value = 0;
    // Only a lowercase 0x prefix switches to hex: "0x1000" reads 4096, while "0X10" fails because
    // the X ends the decimal parse early.
    const int base = text.starts_with("0x") ? 16 : 10;
    const char* begin = text.data() + (base == 16 ? 2 : 0);
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value, base);
    // begin == end rejects an empty string and a bare "0x"; a leading sign fails too, since
    // from_chars does not accept one for an unsigned value.
    if (error != std::errc() || end != text.data() + text.size() || begin == end)
        return std::nullopt;
    return value;
}

Status setListen(DeviceOptions& options, const std::string& value)
{
    const std::size_t colon = value.rfind(':');
    const std::optional<uint64_t> port = colon == std::string::npos ? std::nullopt : number(value.substr(colon + 1));
    if (!port || *port > 65535 || colon == 0)
        return Status::failure("--listen wants HOST:PORT, not " + value);
    options.host = value.substr(0, colon);
    options.port = uint16_t(*port);
    return succeeded();
}

Status setOption(DeviceOptions& options, const std::string& name, const std::string& value)
{
    if (name == "--listen")
        return setListen(options, value);
    if (name == "--storage")
        options.storage = value;
    else if (name == "--product")
        options.product = value;
    else if (name == "--serial")
        options.serial = value;
    else if (name == "--gate")
        options.gateFolder = value;
    else if (name == "--gate-at")
        options.gateCommand = value;
    else if (name == "--fail-partition")
        options.failPartitions.push_back(value);
    else if (name == "--hostile") {
        const auto found = kHostilities.find(value);
        if (found == kHostilities.end())
            return Status::failure("--hostile wants oversized, malformed, info-flood, data-larger or silent");
        options.hostility = found->second;
    } else {
        // An unknown option name reaches this branch too, so with a non-numeric value it is
        // reported as wanting a number.
        const std::optional<uint64_t> count = number(value);
        if (!count)
            return Status::failure(name + " wants a number, not " + value);
        // Each range test sits in the same condition as its name, so a value out of range falls to
        // the last branch and is reported rather than ignored; --max-download-size 100, for
        // example, fails.
        if (name == "--max-download-size" && *count >= 4096 && *count <= 0xFFFFFFFFu)
            options.maxDownloadSize = uint32_t(*count);
        else if (name == "--drop-at")
            options.dropAtByte = *count;
        else if (name == "--bytes-per-second")
            options.bytesPerSecond = *count;
        else if (name == "--stall-ms" && *count <= 600000)
            options.stallMs = *count;
        else if (name == "--gate-count" && *count >= 1 && *count <= 1000)
            options.gateDevices = uint32_t(*count);
        else
            return Status::failure("unknown option or value out of range: " + name + " " + value);
    }
    return succeeded();
}

Status checkGate(const DeviceOptions& options)
{
    // Gate options are all or nothing: any one set without the others is an error, and none set
    // leaves the gate off.
    const bool any = !options.gateFolder.empty() || options.gateDevices != 0 || !options.gateCommand.empty();
    const bool all = !options.gateFolder.empty() && options.gateDevices != 0 && !options.gateCommand.empty();
    if (any && !all)
        return Status::failure("--gate DIR, --gate-count N and --gate-at COMMAND go together");
    return succeeded();
}

} // namespace

Result<DeviceOptions> DeviceOptions::parse(const std::vector<std::string>& arguments)
{
    DeviceOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--stay") {
            options.stayAfterReboot = true;
            continue;
        }
        // A name at the end of the list with no value after it is an error, even when it is not a
        // known option.
        if (i + 1 >= arguments.size())
            return Result<DeviceOptions>::failure(name + " wants a value");
        // ++i consumes the value, so the loop's own increment moves on to the next name.
        if (Status set = setOption(options, name, arguments[++i]); !set)
            return Result<DeviceOptions>::failure(set.error());
    }
    // Checked after all arguments, so --storage may appear anywhere. A repeated option overwrites
    // the earlier value, except --fail-partition, which adds to the list.
    if (options.storage.empty())
        return Result<DeviceOptions>::failure("--storage DIR is required");
    if (Status gate = checkGate(options); !gate)
        return Result<DeviceOptions>::failure(gate.error());
    return options;
}

const char* DeviceOptions::usage()
{
    return "usage: fastboot_device --listen HOST:PORT --storage DIR [--product NAME] [--serial SN]\n"
           "                       [--max-download-size BYTES] [--drop-at BYTES] [--fail-partition NAME]...\n"
           "                       [--bytes-per-second N] [--stall-ms N] [--hostile oversized|malformed|info-flood|data-larger|silent]\n"
           "                       [--gate DIR --gate-count N --gate-at COMMAND] [--stay]\n";
}

} // namespace marlow::fastboot
