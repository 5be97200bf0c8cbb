/*
 * Checks the GIF encoder by round trip. Each data row sets a palette size, a frame size, a pixel
 * pattern and a frame count. The test encodes the generated frames, then decodes the bytes with
 * Qt's GIF reader. The decoded frames must match the written frames exactly, along with their
 * size, delay and endless loop.
 */
#include "resources/pictures/GifWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

// The busy box's GIF is written by our own encoder; Qt's reader is the judge.
class GifWriterTest : public QObject {
    Q_OBJECT

private slots:
    void readsBackExactly_data();
    void readsBackExactly();
};

namespace {

// 37 is odd, so red (index*37)%256 differs for every index below 256. Every entry is distinct, and
// a decoded pixel maps back to one colour. Index 1 gives (37, 108, 254).
QList<QRgb> palette(int colours)
{
    QList<QRgb> table;
    for (int index = 0; index < colours; ++index)
        table << qRgb((index * 37) % 256, (index * 91 + 17) % 256, 255 - index % 256);
    return table;
}

// Frame contents by pattern: one colour, a gradient of runs, or noise that never repeats a run
// long enough for the code table to stay small.
QImage frame(const QList<QRgb>& table, QSize size, const QString& pattern, int seed)
{
    QImage image(size, QImage::Format_ARGB32);
    // The noise state starts from the frame's seed, so each frame gets its own sequence.
    quint32 noise = 2463534242u + quint32(seed);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // "flat" keeps this one colour for the whole frame, so successive frames differ
            // whenever the palette has more than one colour.
            qsizetype index = seed % table.size();
            if (pattern == QLatin1String("runs"))
                index = (x / 7 + y / 3 + seed) % table.size();
            else if (pattern == QLatin1String("noise")) {
                // An xorshift step: cheap, repeatable per seed, and without long runs.
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                index = noise % table.size();
            }
            image.setPixel(x, y, table[index]);
        }
    }
    return image;
}

} // namespace

void GifWriterTest::readsBackExactly_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("frames");

    QTest::newRow("one pixel, two colours") << 2 << QSize(1, 1) << QStringLiteral("flat") << 1;
    QTest::newRow("three colours padded to four") << 3 << QSize(5, 4) << QStringLiteral("runs") << 2;
    QTest::newRow("one colour, long runs widen the codes") << 16 << QSize(300, 200) << QStringLiteral("flat") << 2;
    QTest::newRow("gradient of runs, several frames") << 49 << QSize(64, 64) << QStringLiteral("runs") << 12;
    QTest::newRow("noise fills the code table and starts again") << 256 << QSize(180, 170) << QStringLiteral("noise") << 3;
    QTest::newRow("noise in two colours") << 2 << QSize(257, 131) << QStringLiteral("noise") << 2;
}

void GifWriterTest::readsBackExactly()
{
    QFETCH(int, colours);
    QFETCH(QSize, size);
    QFETCH(QString, pattern);
    QFETCH(int, frames);

    const QList<QRgb> table = palette(colours);
    GifWriter writer(size, table);
    QList<QImage> written;
    for (int index = 0; index < frames; ++index) {
        written << frame(table, size, pattern, index);
        // The delay is in GIF units of hundredths of a second, so 7 reads back as 70 ms below.
        writer.AddFrame(written.last(), 7);
    }
    QByteArray data = writer.Finish();

    QBuffer buffer(&data);
    QImageReader reader(&buffer, "gif");
    QVERIFY(reader.supportsAnimation());
    QCOMPARE(reader.size(), size);
    // For Qt's reader, -1 means the animation loops forever.
    QCOMPARE(reader.loopCount(), -1);
    for (int index = 0; index < frames; ++index) {
        const QImage read = reader.read();
        QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(reader.nextImageDelay(), 70);
        // Both sides are compared in ARGB32, so the check needs every pixel to decode to exactly
        // its palette colour.
        QCOMPARE(read.convertToFormat(QImage::Format_ARGB32), written[index]);
    }
    // No extra frame may follow the ones written.
    QVERIFY(!reader.canRead());
}

QTEST_MAIN(GifWriterTest)
#include "GifWriterTest.moc"
