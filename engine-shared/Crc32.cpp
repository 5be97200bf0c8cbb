#include "engine-shared/Crc32.h"

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MARLOW_CRC_FOLDING 1
#endif

namespace marlow {

namespace {

#ifdef MARLOW_CRC_FOLDING

constexpr std::size_t kFoldBlock = 64;

#define MARLOW_FOLDING_TARGET __attribute__((target("pclmul,sse4.1")))

MARLOW_FOLDING_TARGET inline __m128i load(const unsigned char* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// One lane carried forward over the next 128 bits by the distance the constants stand for.
MARLOW_FOLDING_TARGET inline __m128i fold(__m128i lane, __m128i constants, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// Folds four 128-bit lanes across the data with carry-less multiplication and
// reduces them to the CRC (the reflected method of Gopal et al., Intel 2009):
// several times the speed of table methods. Takes and gives the CRC register
// uninverted; the length is a multiple of 16 and at least kFoldBlock.
MARLOW_FOLDING_TARGET uint32_t foldCrc(const unsigned char* data, std::size_t length, uint32_t crc)
{
    // x^(4*128+32) and x^(4*128-32), x^(128+32) and x^(128-32), x^64, all mod P,
    // bit-reflected; then P and the Barrett constant floor(x^64 / P).
    alignas(16) static const uint64_t kFourLanes[2] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const uint64_t kOneLane[2] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const uint64_t kTo64[2] = {0x0163cd6124, 0};
    alignas(16) static const uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};
    __m128i lanes[4] = {_mm_xor_si128(load(data), _mm_cvtsi32_si128(int(crc))), load(data + 16), load(data + 32),
                        load(data + 48)};
    data += kFoldBlock;
    length -= kFoldBlock;
    const __m128i fourLanes = _mm_load_si128(reinterpret_cast<const __m128i*>(kFourLanes));
    for (; length >= kFoldBlock; data += kFoldBlock, length -= kFoldBlock)
        for (int lane = 0; lane < 4; ++lane)
            lanes[lane] = fold(lanes[lane], fourLanes, load(data + 16 * lane));

    const __m128i oneLane = _mm_load_si128(reinterpret_cast<const __m128i*>(kOneLane));
    __m128i folded = lanes[0];
    for (int lane = 1; lane < 4; ++lane)
        folded = fold(folded, oneLane, lanes[lane]);
    for (; length >= 16; data += 16, length -= 16)
        folded = fold(folded, oneLane, load(data));

    // 128 bits to 64, then Barrett reduction to 32.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    folded = _mm_xor_si128(_mm_srli_si128(folded, 8), _mm_clmulepi64_si128(folded, oneLane, 0x10));
    const __m128i to64 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kTo64));
    folded = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(folded, low32), to64, 0x00), _mm_srli_si128(folded, 4));
    const __m128i barrett = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
    __m128i quotient = _mm_clmulepi64_si128(_mm_and_si128(folded, low32), barrett, 0x10);
    quotient = _mm_clmulepi64_si128(_mm_and_si128(quotient, low32), barrett, 0x00);
    return uint32_t(_mm_extract_epi32(_mm_xor_si128(folded, quotient), 1));
}

bool canFold()
{
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}

#endif

} // namespace

void Crc32::update(std::span<const unsigned char> bytes)
{
#ifdef MARLOW_CRC_FOLDING
    if (bytes.size() >= kFoldBlock && canFold()) {
        const std::size_t whole = bytes.size() & ~std::size_t(15);
        m_state = ~foldCrc(bytes.data(), whole, ~m_state);
        bytes = bytes.subspan(whole);
    }
#endif
    m_state = uint32_t(crc32_z(m_state, bytes.data(), bytes.size()));
}

uint32_t Crc32::of(std::span<const unsigned char> bytes)
{
    Crc32 crc;
    crc.update(bytes);
    return crc.value();
}

} // namespace marlow
