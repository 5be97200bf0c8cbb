#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Image contents for the flashing benchmarks: fast to make, never compressible,
// the same for the same seed.
inline std::vector<unsigned char> imageBytes(std::size_t size, uint64_t seed)
{
    std::vector<unsigned char> bytes(size);
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(&bytes[i], &state, 8);
    }
    return bytes;
}
