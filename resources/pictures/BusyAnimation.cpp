/*
 * Draws the busy animation frame by frame with QPainter and encodes it through GifWriter. Each of
 * the 12 frames moves the head one dot round the ring. Every dot's colour and size follow from its
 * age behind the head. The palette is built from the same dot shades plus the blends of their
 * edges toward the white background, so antialiased edges find a matching colour.
 */
#include "resources/pictures/BusyAnimation.h"

#include "resources/pictures/GifWriter.h"
#include "resources/pictures/Palette.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr int kSize = 64;
constexpr int kDots = 12;
// Ten hundredths per frame: twelve frames make one turn of the ring in 1.2 seconds.
constexpr int kDelayHundredths = 10;
// Shades a dot's edge may take against the white, per dot shade.
constexpr int kEdgeSteps = 4;

QColor towardsWhite(const QColor& colour, qreal share)
{
    return QColor::fromRgbF(colour.redF() + (1 - colour.redF()) * share, colour.greenF() + (1 - colour.greenF()) * share,
        colour.blueF() + (1 - colour.blueF()) * share);
}

// Dot colour by age: the head is the working blue, the tail fades (never to white).
QColor dotShade(int age)
{
    // Age 0 is the plain working colour. Age 11 is moved 72% of the way toward white, so the
    // oldest dot still shows.
    return towardsWhite(Palette::kWorking, 0.72 * age / (kDots - 1));
}

QList<QRgb> palette()
{
    // White comes first so that it is index 0, the background. The list then has 1 + 12 × 4 = 49
    // colours.
    QList<QRgb> colours {qRgb(255, 255, 255)};
    for (int age = 0; age < kDots; ++age)
        for (int step = 1; step <= kEdgeSteps; ++step)
            colours << towardsWhite(dotShade(age), 1.0 - qreal(step) / kEdgeSteps).rgb();
    return colours;
}

QImage frame(int head)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int dot = 0; dot < kDots; ++dot) {
        // The dot at the head's position has age 0, and the dots behind it have ages 1, 2 and so
        // on. With head 0, dot 11 has age 1.
        const int age = (head - dot + kDots) % kDots;
        // Dot 0 sits at -90°, the top. Because image y grows downward, increasing dot numbers run
        // clockwise.
        const qreal angle = (dot * 360.0 / kDots - 90.0) * std::numbers::pi / 180.0;
        const QPointF centre(kSize / 2.0 + 22.0 * std::cos(angle), kSize / 2.0 + 22.0 * std::sin(angle));
        // Radius shrinks from 5.2 at the head to 3.2 at age 11. With the ring radius of 22, even
        // the head stays inside the 64-pixel frame.
        const qreal radius = 5.2 - 2.0 * age / (kDots - 1);
        painter.setBrush(dotShade(age));
        painter.drawEllipse(centre, radius, radius);
    }
    return image;
}

} // namespace

namespace BusyAnimation {

QByteArray Gif()
{
    GifWriter writer(QSize(kSize, kSize), palette());
    for (int head = 0; head < kDots; ++head)
        writer.AddFrame(frame(head), kDelayHundredths);
    return writer.Finish();
}

} // namespace BusyAnimation
