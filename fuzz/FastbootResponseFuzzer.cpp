// The engine's parser of what a fastboot device answers: any bytes a hostile
// device may send. A parsed response keeps to the protocol's bounds.
#include "engine-fastboot/FastbootResponse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using marlow::fastboot::FastbootResponse;
    const marlow::Result<FastbootResponse> response = FastbootResponse::parse({data, size});
    if (!response)
        return 0;
    if (size > marlow::fastboot::kMaxResponseBytes || response->text.size() > size)
        std::abort();
    for (const char c : response->text)
        if (c < 0x20 || c == 0x7F)
            std::abort();
    return 0;
}
