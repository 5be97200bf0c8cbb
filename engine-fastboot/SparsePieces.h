#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace marlow::fastboot {

// An image too large for one download, cut into sparse images that each fit:
// piece k holds its run of blocks as one raw chunk between "don't care" chunks
// for the rest, so the device writes each run in place and the pieces together
// make the whole image. The last block is padded with zeros when the image does
// not fill it. The bytes are not copied: a piece is its headers around a view of
// the image.
class SparsePieces {
public:
    struct Piece {
        std::vector<unsigned char> head; // file header, leading "don't care", raw chunk header
        std::span<const unsigned char> body;
        std::vector<unsigned char> tail; // zero padding of the last block, trailing "don't care"

        std::vector<std::span<const unsigned char>> parts() const { return {head, body, tail}; }
        uint64_t size() const { return head.size() + body.size() + tail.size(); }
    };

    // maxDownload must leave room for at least one block beside the headers.
    static bool fits(uint64_t maxDownload);
    SparsePieces(std::span<const unsigned char> image, uint64_t maxDownload);

    std::size_t count() const { return m_pieceCount; }
    Piece piece(std::size_t index) const;

private:
    std::span<const unsigned char> m_image;
    uint32_t m_totalBlocks = 0;
    uint32_t m_blocksPerPiece = 0;
    std::size_t m_pieceCount = 0;
};

} // namespace marlow::fastboot
