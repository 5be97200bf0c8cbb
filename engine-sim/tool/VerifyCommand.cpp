/*
 * Verifies a package, optionally together with a GPS image, and prints each line of the verifier's
 * report to standard output. On success it names the model the package is for; on failure the
 * verifier's error becomes a ToolFailure.
 */
#include "engine-shared/PackageVerifier.h"
#include "engine-sim/tool/ToolArguments.h"
#include "engine-sim/tool/ToolCommands.h"

#include <cstdio>

namespace marlow {

void verifyCommand(const std::vector<std::string>& words)
{
    const ToolArguments arguments(words, {"--gps"});
    const std::string package = arguments.positional(1, 1, "marlow verify PACKAGE [--gps IMAGE]").front();
    const PackageVerifier verifier([](int, const std::string& text) { std::printf("%s\n", text.c_str()); },
                                   [] { return false; });
    // Without --gps, an empty path is passed.
    const Result<PackageVerifier::Passed> passed = verifier.verify(package, arguments.option("--gps").value_or(""));
    if (!passed)
        throw ToolFailure(passed.error());
    std::printf("passed: a package for %s\n", passed->model.c_str());
}

} // namespace marlow
