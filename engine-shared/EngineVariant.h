#pragma once
#include "engine-shared/EngineSession.h"
#include "engine-shared/EngineSettings.h"
#include "engine-shared/PackageStore.h"

#include <functional>
#include <memory>

namespace marlow {

// What sets one engine library apart from another behind the same six exports:
// where its devices come from and how they are flashed.
struct EngineVariant {
    std::function<std::unique_ptr<EngineSession>(const EngineSettings&, std::shared_ptr<PackageStore>)> makeSession;
    // Told each new parameter block, so the variant can read its own settings and
    // report what is wrong with them at once; may be empty.
    std::function<void(const EngineSettings&)> initialised;
};

} // namespace marlow
