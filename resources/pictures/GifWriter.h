#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QSize>

// Writes an animated GIF89a that loops for ever: one global colour table and
// whole frames of that size, each shown for its delay and left in place.
class GifWriter {
public:
    // The palette holds 2 to 256 colours; the table is padded to a power of two.
    GifWriter(QSize size, QList<QRgb> palette);

    // The frame is matched to the palette colour by colour.
    void AddFrame(const QImage& frame, int delayHundredths);
    QByteArray Finish();

private:
    void WriteScreen();
    QByteArray Compressed(const QImage& indexed) const;

    QSize m_size;
    QList<QRgb> m_palette;
    int m_tableBits;
    QByteArray m_data;
};
