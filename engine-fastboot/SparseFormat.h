#pragma once
#include <cstddef>
#include <cstdint>

// Android's sparse image format (all numbers little-endian): a 28-byte file
// header, then chunks of a 12-byte header and their data, each standing for a
// run of blocks of the image.
namespace marlow::fastboot::sparse {

constexpr uint32_t kMagic = 0xED26FF3A;
constexpr uint16_t kMajorVersion = 1;
constexpr std::size_t kFileHeaderBytes = 28;
constexpr std::size_t kChunkHeaderBytes = 12;
constexpr uint32_t kBlockBytes = 4096;

enum ChunkType : uint16_t { Raw = 0xCAC1, Fill = 0xCAC2, DontCare = 0xCAC3, Crc32 = 0xCAC4 };

// File header fields, as offsets.
constexpr std::size_t kMagicAt = 0;
constexpr std::size_t kMajorAt = 4;
constexpr std::size_t kMinorAt = 6;
constexpr std::size_t kFileHeaderSizeAt = 8;
constexpr std::size_t kChunkHeaderSizeAt = 10;
constexpr std::size_t kBlockSizeAt = 12;
constexpr std::size_t kTotalBlocksAt = 16;
constexpr std::size_t kTotalChunksAt = 20;
// Chunk header fields, as offsets from the chunk.
constexpr std::size_t kChunkTypeAt = 0;
constexpr std::size_t kChunkBlocksAt = 4;
constexpr std::size_t kChunkTotalAt = 8;

} // namespace marlow::fastboot::sparse
