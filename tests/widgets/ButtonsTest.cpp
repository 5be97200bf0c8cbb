/*
 * Exercises CXButtonXP through Qt Test. Each slot either builds a button, renders it with
 * WidgetImages and checks single pixels, or sends mouse and key events and counts clicked signals.
 * Each _data slot fills rows that its matching test reads back with QFETCH. The grey that
 * grayedCopy expects for pure red, (85, 85, 85), is the same grey the disabled-button test looks
 * for where the red icon was. The classic-edge checks first confirm that no visual theme is
 * active.
 */
#include "widgets/SystemColors.h"
#include "widgets/XButtonXP.h"
#include "widgets/XThemeHelper.h"

#include "WidgetImages.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class ButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void grayedCopy_data();
    void grayedCopy();
    void disabledButtonShowsTheGreyIcon();
    void iconPlacement_data();
    void iconPlacement();
    void classicEdgeFollowsThePressedLook_data();
    void classicEdgeFollowsThePressedLook();
    void focusDrawsFrameAndDottedRectangle();
    void disabledTextIsDrawnTwice();
    void keyGivesOneClickOnRelease_data();
    void keyGivesOneClickOnRelease();
    void dialogDefaultButtonStillWorks();
};

namespace {

// Pure red is the icon colour, and the pixel searches below match it exactly, so any other
// pure-red drawing on the button would distort iconColumns.
const QColor kRed(255, 0, 0);

// A solid 16 x 16 icon, so its first and last columns in a render should be exactly 15 apart.
QPixmap redIcon()
{
    return WidgetImages::filledPixmap(QSize(16, 16), kRed);
}

// First and last column holding the icon's colour on the button's middle row.
std::pair<int, int> iconColumns(const QImage& image, const QColor& colour)
{
    // Both stay -1 when nothing on the middle row matches, so a missing icon compares unequal to
    // any expected pair. Example: an icon drawn over columns 8 to 23 gives {8, 23}.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        // Only the row at height / 2 is scanned. On a 30-high button that is row 15, so the icon
        // must cross it.
        if (image.pixelColor(x, image.height() / 2) == colour) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// Counts pixels in the inclusive rectangle that WidgetImages::near accepts with tolerance 4, so
// blended text edges can still count. right() and bottom() are inclusive, hence the <= bounds.
int countNear(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += WidgetImages::near(image.pixelColor(x, y), colour, 4) ? 1 : 0;
    }
    return count;
}

} // namespace

// Each row pairs a source pixel with what GrayedCopy must produce. The expected values match the
// integer mean of the channels: (255 + 0 + 0) / 3 = 85, (30 + 60 + 90) / 3 = 60, and (254 + 255 +
// 255) / 3 truncates to 254. Pure white is expected at 254 as well, not 255, and alpha is carried
// over.
void ButtonsTest::grayedCopy_data()
{
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<QRgb>("grey");
    QTest::newRow("red") << qRgb(255, 0, 0) << qRgb(85, 85, 85);
    QTest::newRow("pure white stays apart from white") << qRgb(255, 255, 255) << qRgb(254, 254, 254);
    QTest::newRow("almost white") << qRgb(254, 255, 255) << qRgb(254, 254, 254);
    QTest::newRow("black") << qRgb(0, 0, 0) << qRgb(0, 0, 0);
    QTest::newRow("half transparent keeps its alpha") << qRgba(30, 60, 90, 128) << qRgba(60, 60, 60, 128);
    QTest::newRow("transparent is left alone") << qRgba(255, 0, 0, 0) << qRgba(255, 0, 0, 0);
}

void ButtonsTest::grayedCopy()
{
    QFETCH(QRgb, pixel);
    QFETCH(QRgb, grey);
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, pixel);
    image.setPixel(1, 0, pixel);
    // Converting back to ARGB32 makes pixel() return the same QRgb layout the expected values use,
    // whatever format the pixmap held.
    const QImage copy = CXButtonXP::GrayedCopy(QPixmap::fromImage(image)).toImage().convertToFormat(QImage::Format_ARGB32);
    // For a fully transparent result only alpha is compared, since the colour channels of an
    // invisible pixel are not pinned down.
    if (qAlpha(grey) == 0)
        QCOMPARE(qAlpha(copy.pixel(1, 0)), 0);
    else
        QCOMPARE(copy.pixel(1, 0), grey);
}

void ButtonsTest::disabledButtonShowsTheGreyIcon()
{
    CXButtonXP button;
    button.resize(90, 30);
    button.setText(QStringLiteral("Apply"));
    // The setters return the button, so they chain. With IconLeft the 16 px icon starts 8 px in
    // (see iconPlacement) and is centred vertically, so (12, 15) lies inside it on this 90 x 30
    // button.
    button.SetIcon(redIcon(), CXButtonXP::IconLeft).SetToggle(false).SetTheme(true).SetToolbarStyle(false);
    const QImage enabled = WidgetImages::render(button);
    QCOMPARE(enabled.pixelColor(12, 15), kRed);

    button.setEnabled(false);
    const QImage disabled = WidgetImages::render(button);
    WidgetImages::saveArtefact(enabled, QStringLiteral("button_enabled"));
    WidgetImages::saveArtefact(disabled, QStringLiteral("button_disabled"));
    // Disabled, the same pixel holds the grey GrayedCopy gives for pure red. That grey covers
    // exactly the columns the red did, so graying neither moves nor resizes the icon.
    QCOMPARE(disabled.pixelColor(12, 15), QColor(85, 85, 85));
    QCOMPARE(iconColumns(disabled, QColor(85, 85, 85)), iconColumns(enabled, kRed));
}

// Expected first icon column on a 100-wide button with a 16 px icon. Left placement gives 16 / 2 =
// 8. Right placement gives 100 - 16 - 8 = 76, so the icon ends at 91. With no text the icon is
// centred at (100 - 16) / 2 = 42, even though the placement asks for the left.
void ButtonsTest::iconPlacement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("placement");
    QTest::addColumn<int>("firstColumn");
    QTest::newRow("left of the text: half the icon width in") << "Go" << int(CXButtonXP::IconLeft) << 8;
    QTest::newRow("right of the text: one and a half widths from the right") << "Go" << int(CXButtonXP::IconRight) << 100 - 16 - 8;
    QTest::newRow("no text: centred") << "" << int(CXButtonXP::IconLeft) << (100 - 16) / 2;
}

void ButtonsTest::iconPlacement()
{
    QFETCH(QString, text);
    QFETCH(int, placement);
    QFETCH(int, firstColumn);
    CXButtonXP button;
    button.resize(100, 40);
    button.setText(text);
    button.SetIcon(redIcon(), placement);
    const QImage image = WidgetImages::render(button);
    // A span of exactly 16 columns also rules out any scaling of the pixmap.
    QCOMPARE(iconColumns(image, kRed), std::make_pair(firstColumn, firstColumn + 15));
    // The icon's top row must be (40 - 16) / 2 = 12. Row 12 is red and row 11 is not, which pins
    // the vertical centring to the pixel.
    QCOMPARE(image.pixelColor(firstColumn, (40 - 16) / 2), kRed);
    QVERIFY(image.pixelColor(firstColumn, (40 - 16) / 2 - 1) != kRed);
}

// Rows say when the classic frame must look sunken: while the mouse holds the button down, or when
// a toggle has been switched on by one click.
void ButtonsTest::classicEdgeFollowsThePressedLook_data()
{
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("sunken");
    QTest::newRow("normal") << false << false << false;
    QTest::newRow("held down") << false << true << true;
    QTest::newRow("toggle, switched on by a click") << true << false << true;
}

void ButtonsTest::classicEdgeFollowsThePressedLook()
{
    QFETCH(bool, toggle);
    QFETCH(bool, held);
    QFETCH(bool, sunken);
    // These pixel checks describe the classic, unthemed drawing only. The test therefore requires
    // that no theme is active and that SetTheme(true) still leaves the button unthemed.
    QVERIFY(!CXThemeHelper::Instance().IsThemeActive());
    CXButtonXP button;
    // Without focus, the mouse press cannot bring in the black focus frame (see
    // focusDrawsFrameAndDottedRectangle), which would cover the outer edge pixels.
    button.setFocusPolicy(Qt::NoFocus);
    button.resize(60, 24);
    button.SetToggle(toggle).SetTheme(true);
    QVERIFY(!button.IsThemed());
    if (toggle)
        button.click();
    // Pressed but not yet released, so the button is still down when it is rendered.
    if (held)
        QTest::mousePress(&button, Qt::LeftButton);
    const QImage image = WidgetImages::render(button);
    const QPalette& colours = button.palette();
    // Raised: the outer left edge is the 3-D light, the next column is Light, and the far right
    // and bottom edges are Shadow. Sunken swaps these to Dark, Shadow and Light. (30, 12) is well
    // inside and must stay plain Button.
    QCOMPARE(image.pixel(0, 5), (sunken ? colours.color(QPalette::Dark) : SystemColors::ThreeDLight(colours)).rgb());
    QCOMPARE(image.pixel(1, 5), colours.color(sunken ? QPalette::Shadow : QPalette::Light).rgb());
    QCOMPARE(image.pixel(59, 5), colours.color(sunken ? QPalette::Light : QPalette::Shadow).rgb());
    QCOMPARE(image.pixel(5, 23), colours.color(sunken ? QPalette::Light : QPalette::Shadow).rgb());
    QCOMPARE(image.pixel(30, 12), colours.color(QPalette::Button).rgb());
    if (held)
        QTest::mouseRelease(&button, Qt::LeftButton);

    // In toolbar style the inner left edge at (1, 5) must be plain button face in every row,
    // including a toggle that is still switched on.
    button.SetToolbarStyle(true);
    QCOMPARE(WidgetImages::render(button).pixel(1, 5), colours.color(QPalette::Button).rgb());
}

void ButtonsTest::focusDrawsFrameAndDottedRectangle()
{
    QDialog dialog;
    auto* button = new CXButtonXP(&dialog);
    button->setGeometry(10, 10, 80, 30);
    dialog.show();
    // The dialog must be shown and exposed before focus can land. QTRY_VERIFY then waits for focus
    // to arrive through the event loop.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    const QImage image = WidgetImages::render(*button);
    WidgetImages::saveArtefact(image, QStringLiteral("button_focused"));
    // A focused button gets a black outer frame, and a dotted rectangle in the button-text colour.
    // On row 3, x = 4 is inked and x = 5 is a gap in the dots; (3, 26) lies on the rectangle's
    // left side near the bottom.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(image.pixelColor(79, 29), QColor(Qt::black));
    const QRgb text = button->palette().color(QPalette::ButtonText).rgb();
    QCOMPARE(image.pixel(4, 3), text);
    QVERIFY(image.pixel(5, 3) != text);
    QCOMPARE(image.pixel(3, 26), text);
}

void ButtonsTest::disabledTextIsDrawnTwice()
{
    CXButtonXP button;
    QFont font = button.font();
    font.setPixelSize(20);
    font.setBold(true);
    button.setFont(font);
    button.resize(120, 40);
    button.setText(QStringLiteral("HHHH"));
    button.setEnabled(false);
    const QImage image = WidgetImages::render(button);
    WidgetImages::saveArtefact(image, QStringLiteral("button_disabled_text"));
    // The 3 px inset keeps the frame lines, which are also drawn in palette colours, out of the
    // counts.
    const QRect inside(3, 3, 114, 34);
    const QPalette& colours = button.palette();
    // Large bold H strokes give plenty of pixels. Disabled text must show more than 20 pixels in
    // Dark and more than 20 in Light, and none in the button-text colour.
    QVERIFY(countNear(image, inside, colours.color(QPalette::Active, QPalette::Dark)) > 20);
    QVERIFY(countNear(image, inside, colours.color(QPalette::Active, QPalette::Light)) > 20);
    QCOMPARE(countNear(image, inside, colours.color(QPalette::Active, QPalette::ButtonText)), 0);
}

// Space, Return and Enter must each act like a single mouse click.
void ButtonsTest::keyGivesOneClickOnRelease_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

void ButtonsTest::keyGivesOneClickOnRelease()
{
    QFETCH(int, key);
    QDialog dialog;
    auto* button = new CXButtonXP(&dialog);
    button->setText(QStringLiteral("OK"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    button->setFocus();
    QSignalSpy clicked(button, &QAbstractButton::clicked);

    // Events are sent one at a time rather than with keyClick, so no release follows a press
    // automatically.
    QTest::sendKeyEvent(QTest::Press, button, Qt::Key(key), QString(), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Press, button, Qt::Key(key), QString(), Qt::NoModifier); // no repeat flag, still held
    QVERIFY(button->isDown());
    QCOMPARE(clicked.count(), 0);
    QTest::sendKeyEvent(QTest::Release, button, Qt::Key(key), QString(), Qt::NoModifier);
    // Exactly one click arrives, and only on the release. The dialog must still be visible
    // afterwards, including for Return and Enter.
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!button->isDown());
    QVERIFY(dialog.isVisible());
}

void ButtonsTest::dialogDefaultButtonStillWorks()
{
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* apply = new CXButtonXP(&dialog);
    auto* cancel = new CXButtonXP(&dialog);
    apply->setDefault(true);
    apply->move(0, 40);
    cancel->move(100, 40);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // apply is the dialog's default button: IsDefault reports it, and it draws the black outer
    // frame without having focus.
    QVERIFY(apply->IsDefault());
    QCOMPARE(WidgetImages::render(*apply).pixelColor(0, 0), QColor(Qt::black));

    QSignalSpy applied(apply, &QAbstractButton::clicked);
    // Return typed in the line edit must click the default button exactly once.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(applied.count(), 1);

    // The default frame moves with the focus to another push button.
    cancel->setFocus();
    QTRY_VERIFY(cancel->IsDefault());
    QVERIFY(!apply->IsDefault());
}

// QTEST_MAIN supplies main() with an application object. The .moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(ButtonsTest)
#include "ButtonsTest.moc"
