/*
 * Builds each sparse piece on demand from a view of the image: the constructor fixes how many
 * whole blocks fit in one download beside 64 bytes of headers, and piece() wraps block run k in a
 * raw chunk with "don't care" chunks before and after it. fits must hold for maxDownload so that
 * each piece holds at least one block.
 */
#include "engine-fastboot/SparsePieces.h"

#include "engine-fastboot/SparseFormat.h"
#include "engine-shared/ByteOrder.h"

#include <algorithm>

namespace marlow::fastboot {

namespace {

using namespace sparse;

// Room for the file header and the three chunk headers a piece can have.
constexpr uint64_t kPieceOverhead = kFileHeaderBytes + 3 * kChunkHeaderBytes;

void appendChunk(std::vector<unsigned char>& bytes, ChunkType type, uint32_t blocks, uint32_t dataBytes)
{
    unsigned char chunk[kChunkHeaderBytes] = {};
    storeLittleEndian<uint16_t>(chunk + kChunkTypeAt, type);
    storeLittleEndian<uint32_t>(chunk + kChunkBlocksAt, blocks);
    storeLittleEndian<uint32_t>(chunk + kChunkTotalAt, uint32_t(kChunkHeaderBytes + dataBytes));
    bytes.insert(bytes.end(), chunk, chunk + kChunkHeaderBytes);
}

std::vector<unsigned char> fileHeader(uint32_t totalBlocks, uint32_t chunks)
{
    std::vector<unsigned char> header(kFileHeaderBytes, 0);
    storeLittleEndian<uint32_t>(&header[kMagicAt], kMagic);
    storeLittleEndian<uint16_t>(&header[kMajorAt], kMajorVersion);
    storeLittleEndian<uint16_t>(&header[kMinorAt], 0);
    storeLittleEndian<uint16_t>(&header[kFileHeaderSizeAt], kFileHeaderBytes);
    storeLittleEndian<uint16_t>(&header[kChunkHeaderSizeAt], kChunkHeaderBytes);
    storeLittleEndian<uint32_t>(&header[kBlockSizeAt], kBlockBytes);
    storeLittleEndian<uint32_t>(&header[kTotalBlocksAt], totalBlocks);
    storeLittleEndian<uint32_t>(&header[kTotalChunksAt], chunks);
    return header;
}

} // namespace

bool SparsePieces::fits(uint64_t maxDownload)
{
    return maxDownload >= kPieceOverhead + kBlockBytes;
}

SparsePieces::SparsePieces(std::span<const unsigned char> image, uint64_t maxDownload)
    : m_image(image), m_totalBlocks(uint32_t((image.size() + kBlockBytes - 1) / kBlockBytes)),
      m_blocksPerPiece(uint32_t(std::min<uint64_t>((maxDownload - kPieceOverhead) / kBlockBytes, UINT32_MAX / kBlockBytes))),
      m_pieceCount((m_totalBlocks + m_blocksPerPiece - 1) / m_blocksPerPiece)
{
}

SparsePieces::Piece SparsePieces::piece(std::size_t index) const
{
    // With maxDownload 8256 a piece holds (8256 - 64) / 4096 = 2 blocks; a 10000-byte image has 3
    // blocks, so 2 pieces. Piece 1 has first 2, blocks 1, after 0, body bytes 8192 to 10000,
    // padding 4096 - 1808 = 2288 zeros, and two chunks.
    const uint32_t first = uint32_t(index) * m_blocksPerPiece;
    const uint32_t blocks = std::min(m_blocksPerPiece, m_totalBlocks - first);
    const uint32_t after = m_totalBlocks - first - blocks;
    const uint64_t begin = uint64_t(first) * kBlockBytes;
    const uint64_t end = std::min<uint64_t>(begin + uint64_t(blocks) * kBlockBytes, m_image.size());
    const uint32_t padding = uint32_t(uint64_t(blocks) * kBlockBytes - (end - begin));

    Piece piece;
    // The chunk count is the raw chunk, plus one "don't care" before it when it does not start at
    // block 0 and one after it when it does not reach the last block.
    piece.head = fileHeader(m_totalBlocks, 1 + (first > 0) + (after > 0));
    if (first > 0)
        appendChunk(piece.head, DontCare, first, 0);
    appendChunk(piece.head, Raw, blocks, blocks * kBlockBytes);
    piece.body = m_image.subspan(begin, end - begin);
    piece.tail.assign(padding, 0);
    if (after > 0)
        appendChunk(piece.tail, DontCare, after, 0);
    return piece;
}

} // namespace marlow::fastboot
