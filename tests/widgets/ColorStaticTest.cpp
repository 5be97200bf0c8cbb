/*
 * Checks CColorStaticST by rendering it and searching its pixels: the fill at (1, 1), and whether
 * the text colour appears anywhere. BlinkListener is passed to EnableNotify. For every notify
 * event it receives, it records the control id and what the control showed at that moment, so the
 * blink tests can check which phase the notifications arrive in. makeStatic builds the control all
 * tests start from: object name id1056, an 18 px bold font and a 140 x 30 size.
 */
#include "widgets/ColorStaticST.h"
#include "widgets/ControlNotifyEvent.h"

#include "WidgetImages.h"

#include <QTest>

class ColorStaticTest : public QObject {
    Q_OBJECT

private slots:
    void paintsItsColours();
    void blinksAndNotifiesOnEveryOnPhase();
    void stoppingTheBlinkRestoresTheColours();
    void wrapsWordsFromTheTop();
};

namespace {

// A colour outside the default palette, so a match at (1, 1) can only come from SetBkColor.
const QColor kCyan(0, 250, 250);

// Compares whole QRgb values, alpha included, so the colour must appear unblended in at least one
// pixel.
bool showsColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour.rgb())
                return true;
        }
    }
    return false;
}

// Notes each blink notification with the colours the control showed when it came.
class BlinkListener : public QObject {
public:
    explicit BlinkListener(CColorStaticST* control)
        : m_control(control)
    {
    }

    struct Seen {
        int controlId;
        QRgb background;
        bool textInColour;
    };
    QList<Seen> seen;
    QColor textColour;

protected:
    bool event(QEvent* event) override
    {
        // Only the control's notify event type is handled here; other events go on to QObject.
        // Rendering inside the handler captures the colours current when the event is delivered.
        if (event->type() != QEvent::Type(CColorStaticST::DefaultNotifyMessage))
            return QObject::event(event);
        const QImage image = WidgetImages::render(*m_control);
        // The cast relies on the control sending ControlNotifyEvent objects with this event type.
        seen.append({static_cast<ControlNotifyEvent*>(event)->ControlId(), image.pixel(1, 1), showsColour(image, textColour)});
        return true;
    }

private:
    CColorStaticST* m_control;
};

CColorStaticST* makeStatic(QWidget* parent = nullptr)
{
    auto* control = new CColorStaticST(parent);
    // The blink test expects notifications to carry control id 1056, matching the digits of this
    // object name.
    control->setObjectName(QStringLiteral("id1056"));
    QFont font = control->font();
    font.setPixelSize(18);
    font.setBold(true);
    control->setFont(font);
    control->setText(QStringLiteral("Check eMMC"));
    control->resize(140, 30);
    return control;
}

} // namespace

void ColorStaticTest::paintsItsColours()
{
    std::unique_ptr<CColorStaticST> control(makeStatic());
    control->SetBkColor(kCyan);
    control->SetTextColor(Qt::red);
    QImage image = WidgetImages::render(*control);
    WidgetImages::saveArtefact(image, QStringLiteral("color_static"));
    QCOMPARE(image.pixel(1, 1), kCyan.rgb());
    QVERIFY(showsColour(image, Qt::red));

    control->SetBkColor(QColor()); // the default, button face
    image = WidgetImages::render(*control);
    QCOMPARE(image.pixel(1, 1), control->palette().color(QPalette::Active, QPalette::Button).rgb());
}

void ColorStaticTest::blinksAndNotifiesOnEveryOnPhase()
{
    std::unique_ptr<CColorStaticST> control(makeStatic());
    BlinkListener listener(control.get());
    listener.textColour = Qt::yellow;
    // Each pair is given as (first, second) colours, and both blinks run at 30 ms. Every recorded
    // notification must find the blue fill and the yellow text, the second colour of each pair.
    control->SetBlinkBkColors(kCyan, Qt::blue);
    control->SetBlinkTextColors(Qt::black, Qt::yellow);
    control->EnableNotify(&listener);
    control->StartTextBlink(true, 30);
    control->StartBkBlink(true, 30);
    QTRY_VERIFY(listener.seen.size() >= 3);
    for (const BlinkListener::Seen& seen : listener.seen) {
        QCOMPARE(seen.controlId, 1056);
        QCOMPARE(seen.background, QColor(Qt::blue).rgb());
        QVERIFY(seen.textInColour);
    }
}

void ColorStaticTest::stoppingTheBlinkRestoresTheColours()
{
    std::unique_ptr<CColorStaticST> control(makeStatic());
    BlinkListener listener(control.get());
    listener.textColour = Qt::yellow;
    control->SetBkColor(kCyan);
    control->SetBlinkBkColors(Qt::red, Qt::blue);
    control->EnableNotify(&listener);
    control->StartBkBlink(true, 30);
    QTRY_VERIFY(!listener.seen.isEmpty());
    // Stopping mid-blink must bring back kCyan, the fill set before blinking, rather than leaving
    // red or blue.
    control->StartBkBlink(false);
    QCOMPARE(WidgetImages::render(*control).pixel(1, 1), kCyan.rgb());
}

// The rows of the image that hold a pixel of the colour.
QList<int> rowsShowing(const QImage& image, const QColor& colour)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour.rgb()) {
                // One hit is enough for a row. break moves on to the next row, so each row is
                // listed once, in ascending order.
                rows << y;
                break;
            }
        }
    }
    return rows;
}

void ColorStaticTest::wrapsWordsFromTheTop()
{
    std::unique_ptr<CColorStaticST> control(makeStatic());
    control->SetBkColor(kCyan);
    control->SetTextColor(Qt::red);
    // A sentence far wider than 140 px must wrap over several lines in a 120-high control.
    control->setText(QStringLiteral("These configuration only support Qualcomm platform."));
    control->resize(140, 120);
    const QImage image = WidgetImages::render(*control);
    WidgetImages::saveArtefact(image, QStringLiteral("color_static_wrapped"));
    const QList<int> rows = rowsShowing(image, Qt::red);
    QVERIFY(!rows.isEmpty());
    const int lineHeight = QFontMetrics(control->font()).lineSpacing();
    // A first red row within one line height of the top means no vertical centring. A span of more
    // than two line heights means at least three lines.
    QVERIFY2(rows.first() < lineHeight, "the text starts at the top");
    QVERIFY2(rows.last() - rows.first() > 2 * lineHeight, "the words go on over further lines");
}

QTEST_MAIN(ColorStaticTest)
#include "ColorStaticTest.moc"
