// The stand-in's engine: download mode watches the bay beside the library.
#include "engine-shared/Engine.h"
#include "engine-sim/DownloadSession.h"

#include <dlfcn.h>

namespace marlow {

namespace {

std::filesystem::path libraryDirectory()
{
    // dladdr on a function of this library yields the library's file. If it fails, or the path
    // cannot be made absolute, the current directory is used.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&libraryDirectory), &info) == 0 || !info.dli_fname)
        return std::filesystem::current_path();
    std::error_code error;
    const std::filesystem::path library = std::filesystem::absolute(info.dli_fname, error);
    return error ? std::filesystem::current_path() : library.parent_path();
}

std::unique_ptr<EngineSession> baySession(const EngineSettings& settings, std::shared_ptr<PackageStore> packages)
{
    return std::make_unique<DownloadSession>(settings, BayFolder::located(libraryDirectory()), std::move(packages));
}

} // namespace

Engine& theEngine()
{
    // Built on the first call and kept for the rest of the process. Its session factory puts a
    // DownloadSession on the bay beside the library.
    static Engine engine({baySession, {}});
    return engine;
}

} // namespace marlow
