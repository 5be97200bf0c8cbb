/*
 * Converts between a phone.ini and PhoneProfile. fromIni() rejects unknown keys first. It then
 * reads the text fields, two-way choices that default to the passing value, an optional speed and
 * two optional percentages, and stops at the first bad value. toIni() writes the fields back,
 * leaving out an empty USB address and absent percentages. cidFor() builds a CID that cidIsSound()
 * accepts, from the serial's CRC-32.
 */
#include "engine-sim/PhoneProfile.h"

#include "engine-shared/Crc32.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace marlow {

namespace {

constexpr std::string_view kModel = "model";
constexpr std::string_view kSerial = "serial";
constexpr std::string_view kCid = "emmc_cid";
constexpr std::string_view kFuse = "fuse";
constexpr std::string_view kInstrument = "instrument";
constexpr std::string_view kUsb = "usb";
constexpr std::string_view kSpeed = "speed";
constexpr std::string_view kFailAt = "fail_at";
constexpr std::string_view kCorruptAt = "corrupt_at";

std::optional<uint64_t> number(std::string_view text)
{
    uint64_t value = 0;
    // The whole text must be digits. "12x", "-1", an empty string or a value beyond 64 bits all
    // give nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

Result<bool> choice(const IniFile& ini, std::string_view key, std::string_view yes, std::string_view no)
{
    // A missing key counts as the yes value. The comparison is exact, so "Blown" is an error.
    const std::string value = ini.value(key).value_or(std::string(yes));
    if (value != yes && value != no)
        return Result<bool>::failure(std::string(key) + " must be " + std::string(yes) + " or " + std::string(no));
    return value == yes;
}

// A point in the bytes to write, as a percentage; an empty value means none.
Result<std::optional<int>> percentage(const IniFile& ini, std::string_view key)
{
    const auto text = ini.value(key);
    // An absent or empty value means no point. 100 and above are refused.
    if (!text || text->empty())
        return std::optional<int>();
    const auto value = number(*text);
    if (!value || *value > 99)
        return Result<std::optional<int>>::failure(std::string(key) + " must be a percentage from 0 to 99");
    return std::optional<int>(int(*value));
}

} // namespace

Result<PhoneProfile> PhoneProfile::fromIni(const IniFile& ini)
{
    using Profile = Result<PhoneProfile>;
    // Unknown keys are checked first, so a misspelt key fails instead of leaving its field at the
    // default.
    if (const auto unknown = ini.unknownKey({kModel, kSerial, kCid, kFuse, kInstrument, kUsb, kSpeed, kFailAt, kCorruptAt}))
        return Profile::failure("unknown key " + *unknown);
    PhoneProfile phone;
    phone.model = ini.value(kModel).value_or("");
    phone.serial = ini.value(kSerial).value_or("");
    phone.emmcCid = ini.value(kCid).value_or("");
    phone.usbAddress = ini.value(kUsb).value_or("");
    const Result<bool> fuse = choice(ini, kFuse, "blown", "open");
    if (!fuse)
        return Profile::failure(fuse.error());
    phone.fuseBlown = *fuse;
    const Result<bool> instrument = choice(ini, kInstrument, "pass", "fail");
    if (!instrument)
        return Profile::failure(instrument.error());
    phone.instrumentPassed = *instrument;
    // Unlike the percentages, a present but empty speed is an error. An absent speed leaves 0.
    if (const auto speed = ini.value(kSpeed)) {
        const auto value = number(*speed);
        if (!value)
            return Profile::failure("speed must be a whole number of bytes per second");
        phone.bytesPerSecond = *value;
    }
    // Both percentages go through the same check and are written through pointers to their two
    // fields.
    for (const auto& [key, percent] : {std::pair(kFailAt, &phone.failAtPercent), std::pair(kCorruptAt, &phone.corruptAtPercent)}) {
        const Result<std::optional<int>> value = percentage(ini, key);
        if (!value)
            return Profile::failure(value.error());
        *percent = *value;
    }
    return phone;
}

IniFile PhoneProfile::toIni() const
{
    IniFile ini;
    ini.set(std::string(kModel), model);
    ini.set(std::string(kSerial), serial);
    ini.set(std::string(kCid), emmcCid);
    ini.set(std::string(kFuse), fuseBlown ? "blown" : "open");
    ini.set(std::string(kInstrument), instrumentPassed ? "pass" : "fail");
    // Left out when empty, so reading the file back gives an empty address, and usbAddressOr falls
    // back to the cell.
    if (!usbAddress.empty())
        ini.set(std::string(kUsb), usbAddress);
    // Speed is always written, 0 included, and fromIni reads 0 back as 0.
    ini.set(std::string(kSpeed), std::to_string(bytesPerSecond));
    if (failAtPercent)
        ini.set(std::string(kFailAt), std::to_string(*failAtPercent));
    if (corruptAtPercent)
        ini.set(std::string(kCorruptAt), std::to_string(*corruptAtPercent));
    return ini;
}

bool PhoneProfile::cidIsSound() const
{
    const bool hex = std::all_of(emmcCid.begin(), emmcCid.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    const bool blank = std::all_of(emmcCid.begin(), emmcCid.end(), [](char c) { return c == '0'; });
    // An empty CID passes both all_of tests but fails the length check. Thirty-two zeros are hex
    // but blank.
    return emmcCid.size() == 32 && hex && !blank;
}

std::string PhoneProfile::usbAddressOr(int cell) const
{
    // Cell 3 with no USB address gives bay/cell3.
    return usbAddress.empty() ? "bay/cell" + std::to_string(cell) : usbAddress;
}

std::string PhoneProfile::cidFor(const std::string& serial)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(serial.data());
    const uint32_t crc = Crc32::of(std::span(bytes, serial.size()));
    char cid[33];
    // Fixed hex surrounds the CRC, its complement and the serial's length masked to four digits.
    // That makes 6 + 8 + 6 + 8 + 4 = 32 characters, so the 33-byte buffer holds them plus the
    // terminating null.
    std::snprintf(cid, sizeof cid, "150100%08X4D4D43%08X%04X", crc, ~crc, unsigned(serial.size() & 0xFFFF));
    return cid;
}

} // namespace marlow
