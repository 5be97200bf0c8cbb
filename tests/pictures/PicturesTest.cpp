/*
 * Checks the program's pictures through ResourceImage lookups by resource number. Each one must
 * load at the size its window uses, with an alpha channel, drawn on a partly transparent ground.
 * Sets of state pictures must differ in tone, not just hue, and the busy GIF must animate over
 * white. Every picture that passes the size test is kept in m_shown. After all tests,
 * cleanupTestCase draws them into a contact sheet image for a person to inspect.
 */
#include "widgets/PictureEx.h"
#include "widgets/ResourceImage.h"

#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

// The program's own pictures as the windows reach them: by resource number
// through the kit's lookup, at the size each window expects.
class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void loadsAtItsSize_data();
    void loadsAtItsSize();
    void statesDifferInShape_data();
    void statesDifferInShape();
    void busyAnimationPlaysOnWhite();
    void cleanupTestCase();

private:
    // Filled only by loadsAtItsSize rows that reach their end, then drawn by cleanupTestCase.
    QList<QPair<int, QPixmap>> m_shown;
};

namespace {

enum class Kind { Bitmap, Icon };

QPixmap lookUp(Kind kind, int id)
{
    return kind == Kind::Bitmap ? ResourceImage::Bitmap(id) : ResourceImage::Icon(id);
}

bool opaque(QRgb pixel)
{
    // Half alpha or more counts as drawn. The same cut is used for coverage and for tone.
    return qAlpha(pixel) >= 128;
}

int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += opaque(image.pixel(x, y));
    return count;
}

// What is left of a picture without its hues: each pixel is ground, a dark part or
// a light part (a white symbol on its badge).
int tone(QRgb pixel)
{
    if (!opaque(pixel))
        return 0;
    // 200 is the gray cut between a dark part and a light one.
    return qGray(pixel) >= 200 ? 2 : 1;
}

// Walks the first image's area and counts pixels whose tone differs in the second.
int pixelsOfOtherTone(const QImage& one, const QImage& other)
{
    int count = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            count += tone(one.pixel(x, y)) != tone(other.pixel(x, y));
    return count;
}

// Every picture at 1x on the three grounds the windows give it (window, list,
// selected row), and enlarged by whole pixels beside them, to be looked at.
QImage contactSheet(const QList<QPair<int, QPixmap>>& pictures)
{
    constexpr int kColumns = 4;
    // A cell is three 52-pixel tiles, up to 96 pixels of enlargement and a 16-pixel gap: 268
    // pixels wide.
    constexpr int kCell = 3 * 52 + 2 * 48 + 16;
    constexpr int kRow = 2 * 48 + 30;
    // Rounds up. For instance 43 pictures need 11 rows.
    const int rows = int((pictures.size() + kColumns - 1) / kColumns);
    QImage sheet(kColumns * kCell, rows * kRow, QImage::Format_ARGB32);
    sheet.fill(QColor(250, 250, 250));
    QPainter painter(&sheet);
    const QColor grounds[] = {QColor(240, 240, 240), Qt::white, QColor(0, 120, 215)};
    for (int index = 0; index < pictures.size(); ++index) {
        const QPoint origin((index % kColumns) * kCell + 6, (index / kColumns) * kRow + 4);
        const auto& [id, picture] = pictures[index];
        painter.setPen(Qt::black);
        painter.drawText(origin + QPoint(0, 12), QStringLiteral("%1  %2x%3").arg(id).arg(picture.width()).arg(picture.height()));
        for (int ground = 0; ground < 3; ++ground) {
            const QRect tile(origin + QPoint(ground * 52, 18), QSize(50, 50));
            painter.fillRect(tile, grounds[ground]);
            // Drawn one pixel inside the 50-pixel tile, so a 48-pixel picture keeps a border of
            // ground.
            painter.drawPixmap(tile.topLeft() + QPoint(1, 1), picture);
        }
        // Whole-pixel zoom that fits 96 pixels: 16 gives 6, 18 gives 5, 24 gives 4, 32 gives 3 and
        // 48 gives 2.
        const int zoom = 96 / picture.width();
        painter.drawPixmap(QRect(origin + QPoint(3 * 52 + 4, 18), picture.size() * zoom), picture);
    }
    return sheet;
}

} // namespace

// Needed so QTest data columns can carry Kind values.
Q_DECLARE_METATYPE(Kind)

void PicturesTest::loadsAtItsSize_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("size");

    const struct {
        const char* what;
        Kind kind;
        int id;
        int size;
    } rows[] = {
        {"application icon", Kind::Icon, 128, 32},
        {"login dialog icon", Kind::Icon, 312, 32},
        {"language button, Chinese", Kind::Icon, 314, 16},
        {"language button, English", Kind::Icon, 315, 16},
        {"wrong password notice", Kind::Icon, 320, 32},
        {"role Assembly", Kind::Bitmap, 317, 16},
        {"role Customer", Kind::Bitmap, 318, 16},
        {"role Developer", Kind::Bitmap, 319, 16},
        {"role SMT", Kind::Bitmap, 380, 16},
        {"message list Save", Kind::Bitmap, 322, 16},
        {"message list Clear", Kind::Bitmap, 323, 16},
        {"toolbar Start", Kind::Bitmap, 325, 32},
        {"toolbar Config", Kind::Bitmap, 326, 32},
        {"toolbar Start while downloading", Kind::Bitmap, 327, 32},
        {"toolbar Stop", Kind::Bitmap, 328, 32},
        {"toolbar Help", Kind::Bitmap, 329, 32},
        {"cell attached or running", Kind::Bitmap, 330, 48},
        {"cell failed", Kind::Bitmap, 331, 48},
        {"cell no device", Kind::Bitmap, 332, 48},
        {"cell passed", Kind::Bitmap, 333, 48},
        {"common page row user", Kind::Bitmap, 340, 18},
        {"common page row device", Kind::Bitmap, 341, 18},
        {"common page row package path", Kind::Bitmap, 342, 18},
        {"common page row resource path", Kind::Bitmap, 343, 18},
        {"common page row version", Kind::Bitmap, 344, 18},
        {"common page sixth row picture", Kind::Bitmap, 345, 18},
        {"level error", Kind::Bitmap, 348, 18},
        {"level success", Kind::Bitmap, 349, 18},
        {"level information", Kind::Bitmap, 352, 18},
        {"last used package", Kind::Bitmap, 364, 16},
        {"last used GPS image", Kind::Bitmap, 365, 16},
        {"progress running", Kind::Bitmap, 376, 32},
        {"progress failed", Kind::Bitmap, 377, 32},
        {"progress idle", Kind::Bitmap, 378, 32},
        {"progress passed", Kind::Bitmap, 379, 32},
        {"settings tab Common Settings", Kind::Icon, 338, 24},
        {"settings tab Message Logger", Kind::Icon, 339, 24},
        {"config tab file selection", Kind::Icon, 356, 24},
        {"config button Cancel", Kind::Icon, 357, 16},
        {"config button Apply", Kind::Icon, 358, 16},
        {"browse package", Kind::Icon, 359, 16},
        {"browse GPS image", Kind::Icon, 360, 16},
        {"config tab profile", Kind::Icon, 387, 24},
    };
    for (const auto& row : rows)
        QTest::newRow(QByteArray::number(row.id).append(' ').append(row.what).constData()) << row.kind << row.id << row.size;
}

void PicturesTest::loadsAtItsSize()
{
    QFETCH(Kind, kind);
    QFETCH(int, id);
    QFETCH(int, size);

    const QPixmap picture = lookUp(kind, id);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), QSize(size, size));
    QVERIFY(picture.hasAlphaChannel());
    // Drawn, and on a transparent ground rather than a filled square.
    const int drawn = opaquePixels(picture.toImage());
    // At 32 pixels that means at least 170 of 1024 pixels drawn. The next check demands at least
    // one transparent pixel.
    QVERIFY2(drawn >= size * size / 6, qPrintable(QStringLiteral("only %1 opaque pixels").arg(drawn)));
    QVERIFY(drawn < size * size);
    m_shown.append({id, picture});
}

void PicturesTest::statesDifferInShape_data()
{
    QTest::addColumn<QList<int>>("bitmaps");
    QTest::newRow("cells: no device, attached, passed, failed") << QList<int> {332, 330, 333, 331};
    QTest::newRow("progress: idle, running, passed, failed") << QList<int> {378, 376, 379, 377};
    QTest::newRow("levels: information, success, error") << QList<int> {352, 349, 348};
    QTest::newRow("Start, Start while downloading, Stop") << QList<int> {325, 327, 328};
}

// Told apart without colour: outline and symbol differ over a visible area.
void PicturesTest::statesDifferInShape()
{
    // Every pair in a row is compared once, so three bitmaps give three pairs and four give six.
    QFETCH(QList<int>, bitmaps);
    for (int one = 0; one < bitmaps.size(); ++one) {
        const QImage first = ResourceImage::Bitmap(bitmaps[one]).toImage();
        for (int other = one + 1; other < bitmaps.size(); ++other) {
            const QImage second = ResourceImage::Bitmap(bitmaps[other]).toImage();
            const int differing = pixelsOfOtherTone(first, second);
            const int area = first.width() * first.height();
            // One fortieth of the area: 57 pixels at 48×48, 25 at 32×32 and 8 at 18×18.
            QVERIFY2(differing >= area / 40, qPrintable(QStringLiteral("%1 and %2 differ in only %3 pixels").arg(bitmaps[one]).arg(bitmaps[other]).arg(differing)));
        }
    }
}

void PicturesTest::busyAnimationPlaysOnWhite()
{
    CPictureEx picture;
    QVERIFY(picture.Load(QStringLiteral("354"), QStringLiteral("gif")));
    QVERIFY(picture.GetFrameCount() >= 8);
    QCOMPARE(picture.size(), QSize(64, 64));

    picture.SetBkColor(Qt::white);
    QVERIFY(picture.Draw());
    QImage previous;
    for (int frame = 0; frame < 3; ++frame) {
        QSignalSpy shown(&picture, &CPictureEx::frameShown);
        // Waits up to two seconds for each of three frames to be shown.
        QVERIFY(shown.wait(2000));
        const QImage image = picture.GetOffscreenImage();
        // The box keys out white: the ground and the corners stay white, the dots do not.
        QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(63, 63), qRgb(255, 255, 255));
        QVERIFY(image.pixel(32, 10) != qRgb(255, 255, 255));
        // The first pass compares against a null image. After that, each frame must differ from
        // the one before.
        QVERIFY(image != previous);
        previous = image;
    }
    picture.Stop();
}

void PicturesTest::cleanupTestCase()
{
    // Runs after every test, so m_shown holds all pictures that loaded correctly.
    const QString folder = QStringLiteral(ZARV_TEST_BIN_DIR "widget-images");
    QDir().mkpath(folder);
    contactSheet(m_shown).save(folder + QStringLiteral("/pictures-contact-sheet.png"));
}

QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
