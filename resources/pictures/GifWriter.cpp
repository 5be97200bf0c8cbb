/*
 * Encodes indexed frames into a GIF89a byte stream. The constructor writes the header, the padded
 * global colour table and the loop extension. Each AddFrame call appends a graphic control block,
 * an image descriptor and the LZW data from Compressed, packed by CodePacker. Finish appends the
 * trailer. Frames must be added between construction and Finish, and the image data is only
 * complete once Finish has run.
 */
#include "resources/pictures/GifWriter.h"

#include <QHash>

namespace {

// Writes a 16-bit value low byte first, the byte order GIF uses for sizes and delays.
void appendWord(QByteArray& data, int value)
{
    data.append(char(value & 0xFF));
    data.append(char((value >> 8) & 0xFF));
}

// The smallest bit count of at least 1 whose power of two holds the colours. For example, 49
// colours need 6 bits and 2 colours need 1.
int bitsFor(qsizetype colours)
{
    int bits = 1;
    while ((qsizetype(1) << bits) < colours)
        ++bits;
    return bits;
}

// Packs variable-width codes least significant bit first, as GIF wants them.
class CodePacker {
public:
    void Put(int code, int width)
    {
        // New bits go above those still pending. At most 7 pending bits plus a 12-bit code fit in
        // 32 bits.
        m_bits |= quint32(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes.append(char(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    // Flushes a last partial byte padded with zero bits and resets the bit buffer. The collected
    // bytes are kept.
    QByteArray Bytes()
    {
        if (m_count > 0)
            m_bytes.append(char(m_bits & 0xFF));
        m_bits = 0;
        m_count = 0;
        return m_bytes;
    }

private:
    quint32 m_bits = 0;
    int m_count = 0;
    QByteArray m_bytes;
};

// GIF codes are at most 12 bits wide, so 4095 is the last code the dictionary may assign.
constexpr int kLargestCode = 4095;
constexpr int kLargestWidth = 12;

} // namespace

GifWriter::GifWriter(QSize size, QList<QRgb> palette)
    : m_size(size)
    , m_palette(std::move(palette))
    , m_tableBits(qMax(2, bitsFor(m_palette.size())))
{
    Q_ASSERT(m_palette.size() >= 2 && m_palette.size() <= 256);
    WriteScreen();
}

void GifWriter::WriteScreen()
{
    m_data.append("GIF89a");
    appendWord(m_data, m_size.width());
    appendWord(m_data, m_size.height());
    // 0x80 sets the global table flag, 0x70 sets 8-bit colour resolution, and the low bits give
    // the table size as 2^(bits). Six table bits give 64 entries.
    m_data.append(char(0x80 | 0x70 | (m_tableBits - 1)));
    m_data.append(char(0));
    m_data.append(char(0));
    for (int index = 0; index < (1 << m_tableBits); ++index) {
        // Pads the table to its full power-of-two size with black. Those entries are never used,
        // because frames are matched only to the real palette.
        const QRgb colour = index < m_palette.size() ? m_palette[index] : qRgb(0, 0, 0);
        m_data.append(char(qRed(colour)));
        m_data.append(char(qGreen(colour)));
        m_data.append(char(qBlue(colour)));
    }
    // Loop for ever.
    m_data.append("\x21\xFF\x0B" "NETSCAPE2.0" "\x03\x01", 16);
    // Loop count 0 means the animation repeats for ever; the zero byte that follows ends the
    // extension.
    appendWord(m_data, 0);
    m_data.append(char(0));
}

void GifWriter::AddFrame(const QImage& frame, int delayHundredths)
{
    // No dithering, so each pixel takes the nearest palette colour and the frame's flat areas stay
    // one index.
    const QImage indexed = frame.convertToFormat(QImage::Format_ARGB32)
                               .convertToFormat(QImage::Format_Indexed8, m_palette, Qt::ThresholdDither | Qt::AvoidDither);
    m_data.append("\x21\xF9\x04", 3);
    // Disposal method 1: the frame is left in place. No transparent index is set.
    m_data.append(char(1 << 2));
    appendWord(m_data, delayHundredths);
    m_data.append(char(0));
    m_data.append(char(0));

    m_data.append(char(0x2C));
    appendWord(m_data, 0);
    appendWord(m_data, 0);
    appendWord(m_data, m_size.width());
    appendWord(m_data, m_size.height());
    // No local colour table and no interlacing; every frame uses the global table and covers the
    // whole screen.
    m_data.append(char(0));
    m_data.append(Compressed(indexed));
}

QByteArray GifWriter::Finish()
{
    m_data.append(char(0x3B));
    return m_data;
}

QByteArray GifWriter::Compressed(const QImage& indexed) const
{
    // Colour indices in the image match the palette: convertToFormat kept its order.
    const int minimumWidth = m_tableBits;
    // Clear and end codes follow the colour indices. With 6 table bits, clear is 64, end is 65 and
    // the first new code is 66, written 7 bits wide.
    const int clear = 1 << minimumWidth;
    const int end = clear + 1;
    int width = minimumWidth + 1;
    int lastCode = end;
    QHash<quint32, int> dictionary;
    CodePacker packer;
    packer.Put(clear, width);

    int current = -1;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* row = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            const int pixel = row[x];
            if (current < 0) {
                current = pixel;
                continue;
            }
            // A dictionary entry is keyed by its prefix code and the next pixel. Codes up to 4095
            // shifted by 8 still fit in 32 bits.
            const quint32 key = (quint32(current) << 8) | quint32(pixel);
            const auto known = dictionary.constFind(key);
            if (known != dictionary.constEnd()) {
                current = *known;
                continue;
            }
            packer.Put(current, width);
            dictionary.insert(key, ++lastCode);
            // The width grows once the newest code no longer fits in it. Adding code 128 at width
            // 7 moves to width 8.
            if (lastCode >= (1 << width) && width < kLargestWidth)
                ++width;
            // When the table is full, a clear code at the current width makes the reader reset.
            // The encoder then restarts at the minimum width and first free code.
            if (lastCode == kLargestCode) {
                packer.Put(clear, width);
                dictionary.clear();
                width = minimumWidth + 1;
                lastCode = end;
            }
            current = pixel;
        }
    }
    packer.Put(current, width);
    // The reader adds one more entry on that last code and may widen before the end code.
    if (lastCode + 1 == (1 << width) && width < kLargestWidth)
        ++width;
    packer.Put(end, width);

    const QByteArray codes = packer.Bytes();
    // The data starts with the minimum code size and is cut into sub-blocks of up to 255 bytes,
    // each preceded by its length. A zero-length block ends it.
    QByteArray blocks(1, char(minimumWidth));
    for (qsizetype start = 0; start < codes.size(); start += 255) {
        const QByteArray chunk = codes.mid(start, 255);
        blocks.append(char(chunk.size()));
        blocks.append(chunk);
    }
    blocks.append(char(0));
    return blocks;
}
