/*
 * Reads the station file line by line: each line loses its '#' comment and surrounding blanks,
 * applyLine splits it into key and value, a numeric key fills a cell through DeviceAddress::parse,
 * and any other key goes to applyNamed. The first bad line ends parsing with its line number.
 */
#include "engine-fastboot/StationFile.h"

#include "engine-shared/FileBytes.h"

#include <charconv>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace marlow::fastboot {

namespace {

std::string_view trimmed(std::string_view text)
{
    // Carriage returns count as blanks, so a file with Windows line endings parses the same.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The whole text must be the number: "3x" and "+3" are rejected, while "-1" parses and is refused
// later by the cell range check.
std::optional<int> number(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

Status applyNamed(StationFile& file, std::string_view name, const std::string& value)
{
    // Any text is taken as a name; a repeated named line replaces the earlier value, unlike a
    // repeated cell.
    if (name == "station" || name == "operator") {
        (name == "station" ? file.station : file.operatorName) = value;
        return succeeded();
    }
    if (name == "reboot") {
        if (value != "yes" && value != "no")
            return Status::failure("reboot wants yes or no");
        file.reboot = value == "yes";
        return succeeded();
    }
    if (name == "timeout") {
        const std::optional<int> seconds = number(value);
        if (!seconds || *seconds < 1 || *seconds > 3600)
            return Status::failure("timeout wants 1 to 3600 seconds");
        // "timeout 30" stores 30000 ms.
        file.timeout = std::chrono::seconds(*seconds);
        return succeeded();
    }
    return Status::failure("\"" + std::string(name) + "\" is neither a cell 0 to 7 nor a known setting");
}

Status applyLine(StationFile& file, std::string_view line)
{
    const std::size_t gap = line.find_first_of(" \t");
    const std::string_view key = line.substr(0, gap);
    const std::string value(gap == std::string_view::npos ? std::string_view() : trimmed(line.substr(gap)));
    if (value.empty())
        return Status::failure("\"" + std::string(key) + "\" wants a value after it");
    const std::optional<int> cell = number(key);
    if (!cell)
        return applyNamed(file, key, value);
    if (*cell < 0 || *cell >= StationFile::kCells)
        return Status::failure("cell " + std::string(key) + " is not 0 to 7");
    if (file.cells[*cell])
        return Status::failure("cell " + std::string(key) + " is listed twice");
    Result<DeviceAddress> address = DeviceAddress::parse(value);
    if (!address)
        return Status::failure(address.error());
    file.cells[*cell] = std::move(*address);
    return succeeded();
}

} // namespace

Result<StationFile> StationFile::parse(std::string_view text, const std::string& fileName)
{
    StationFile file;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Everything after the first '#' is dropped, so no address can contain '#'. Blank and
        // comment lines still count toward the line number.
        const std::string_view content = trimmed(std::string_view(line).substr(0, line.find('#')));
        if (content.empty())
            continue;
        if (Status applied = applyLine(file, content); !applied)
            return Result<StationFile>::failure(fileName + " line " + std::to_string(number) + ": " + applied.error());
    }
    return file;
}

Result<StationFile> StationFile::load(const std::filesystem::path& path)
{
    const Result<std::vector<unsigned char>> bytes = readWholeFile(path, [] { return false; });
    if (!bytes)
        return Result<StationFile>::failure(bytes.error()); // "cannot open PATH"
    return parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path.filename().string());
}

std::filesystem::path StationFile::located()
{
    // An empty variable counts as unset.
    if (const char* named = std::getenv("MARLOW_FASTBOOT_STATION"); named && *named)
        return named;
    std::error_code error;
    // /proc/self/exe links to the running program on Linux; when it cannot be read, the current
    // directory is used instead.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::current_path() : program.parent_path()) / kFileName;
}

} // namespace marlow::fastboot
