/*
 * Builds a package file: it reads the options, adds each FILE[=PARTITION] word to a PackageWriter,
 * then writes the result to --output. The header form defaults to 18 and the version text to V1.0,
 * and an unknown header form or partition name fails with status 2.
 */
#include "engine-shared/PackageWriter.h"
#include "engine-sim/tool/ToolArguments.h"
#include "engine-sim/tool/ToolCommands.h"

#include <cstdio>

namespace marlow {

namespace {

constexpr const char* kPackUsage =
    "marlow pack --output PACKAGE --model MODEL [--version TEXT] [--header FORM] FILE[=PARTITION]...";

// "path/system.img" goes to the system partition; "path/a.bin=boot" to boot.
void addSource(PackageWriter& writer, const std::string& word)
{
    // The split is at the last '=', so a path may contain '=': "dir/a=b.img=boot" gives the path
    // "dir/a=b.img" and the partition boot. Without any '=', substr(0, npos) keeps the whole word
    // as the path and the partition name is the file's stem, so "path/system.img" gives "system".
    const auto equals = word.rfind('=');
    const std::filesystem::path path = word.substr(0, equals);
    const std::string partitionName = equals == std::string::npos ? path.stem().string() : word.substr(equals + 1);
    const std::optional<format::Partition> partition = format::partitionNamed(partitionName);
    if (!partition)
        throw ToolFailure(equals == std::string::npos
                              ? "cannot tell the partition of " + path.string() + ": write " + path.string() + "=PARTITION"
                              : "unknown partition " + partitionName,
                          2);
    // Inside the package a file is named by its file name alone; the folder part only tells where
    // to read it from.
    writer.addFile(path.filename().string(), *partition, path);
}

} // namespace

void packCommand(const std::vector<std::string>& words)
{
    const ToolArguments arguments(words, {"--output", "--model", "--version", "--header"});
    // Between one and format::kMaxFiles source words are accepted.
    const std::vector<std::string>& files = arguments.positional(1, format::kMaxFiles, kPackUsage);
    const std::string headerName = arguments.option("--header").value_or("18");
    const std::optional<format::HeaderForm> form = format::headerFormNamed(headerName);
    if (!form)
        throw ToolFailure("unknown header form " + headerName + " (13, WTVK, 14, 15, 16, 17 or 18)", 2);
    PackageWriter writer(arguments.requiredOption("--model"), arguments.option("--version").value_or("V1.0"), *form);
    for (const std::string& word : files)
        addSource(writer, word);
    const std::string output = arguments.requiredOption("--output");
    if (Status written = writer.write(output); !written)
        throw ToolFailure(written.error());
    std::printf("wrote %s\n", output.c_str());
}

} // namespace marlow
