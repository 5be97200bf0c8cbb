/*
 * Computes CRC-32 through zlib's crc32_z, one piece at a time or all at once with of().
 */
#include "engine-sim/Crc32.h"

#include <zlib.h>

namespace marlow {

void Crc32::update(std::span<const unsigned char> bytes)
{
    m_state = uint32_t(crc32_z(m_state, bytes.data(), bytes.size()));
}

uint32_t Crc32::of(std::span<const unsigned char> bytes)
{
    Crc32 crc;
    crc.update(bytes);
    return crc.value();
}

} // namespace marlow
