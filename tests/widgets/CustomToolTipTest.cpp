/*
 * Tests CCustomToolTip, a balloon window with a pointer at its lower right, placed so that the
 * pointer's tip lands on a target point. OwnerWindow builds a window with a Login button and a
 * password field named id1002, whose centre ShowAtControl(..., 1002) targets. Manual balloons
 * appear some time after ShowAtControl, so the tests wait up to 2 s. Tracking balloons come from
 * ShowAtPoint, or from relayed mouse moves over windows registered with AddTool. Presses passed to
 * RelayEvent hide the balloon. tipInBalloon and maskedImage turn the balloon's size and mask into
 * the positions and pixels the tests check.
 */
#include "tests/widgets/WidgetImages.h"
#include "widgets/CustomToolTip.h"
#include "widgets/ResourceImage.h"
#include "widgets/SystemColors.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using WidgetImages::describe;

namespace {

const QString kWrongPassword = QStringLiteral("Wrong password inputed!\nPlease input again......");

// A window like the login: a password field "id1002" among other controls.
struct OwnerWindow {
    QWidget window;
    QLineEdit* password = new QLineEdit;
    QPushButton* button = new QPushButton(QStringLiteral("Login"));

    OwnerWindow()
    {
        password->setObjectName(QStringLiteral("id1002"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        layout->addWidget(password);
        window.setGeometry(300, 300, 240, 120);
        window.show();
    }

    QPoint passwordCentre() const
    {
        const QPoint topLeft = password->mapToGlobal(QPoint(0, 0));
        // Rounds the centre up: a 121-wide field gives 121 - 60 = 61, where 121 / 2 alone would
        // give 60.
        return topLeft + QPoint(password->width() - password->width() / 2, password->height() - password->height() / 2);
    }
};

// Where the balloon's pointer tip lies in its own coordinates.
QPoint tipInBalloon(const CCustomToolTip& tip)
{
    // The body is height - 25 tall with the pointer beneath it. The tip is 12 px in from the right
    // edge and 15 px below the body. Example: a 100 x 70 balloon has its tip at (88, 60).
    return QPoint(tip.width() - 12, tip.height() - 25 + 15);
}

// What the balloon shows: its painting, transparent outside its shape.
QImage maskedImage(CCustomToolTip& tip)
{
    QImage image = WidgetImages::render(tip);
    const QRegion shape = tip.mask();
    // Pixels outside the window mask are cleared, so only the shape actually shown counts as ink.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!shape.contains(QPoint(x, y)))
                image.setPixelColor(x, y, Qt::transparent);
        }
    }
    return image;
}

QMouseEvent press(QEvent::Type type, Qt::MouseButton button, QPoint global = QPoint(10, 10))
{
    // The same button is given as both the changed button and the held buttons, at local position
    // (5, 5).
    return QMouseEvent(type, QPointF(5, 5), QPointF(global), button, button, Qt::NoModifier);
}

} // namespace

class CustomToolTipTest : public QObject {
    Q_OBJECT

private slots:
    void balloonPointsAtTheControlCentre();
    void severalLinesGrowTheBalloonDownAndRight();
    void anIconComesBeforeTheText();
    void pressesHideTheBalloon_data();
    void pressesHideTheBalloon();
    void aClickInTheOwnerHidesTheBalloon();
    void trackingFollowsRegisteredWindows();
    void eachModeKeepsToItsOwnCalls();
};

void CustomToolTipTest::balloonPointsAtTheControlCentre()
{
    OwnerWindow owner;
    QVERIFY(QTest::qWaitForWindowExposed(&owner.window));
    CCustomToolTip tip;
    // In Manual mode ShowAtControl returns true at once, but the balloon appears only later, so it
    // must still be hidden right after the call.
    QVERIFY(tip.Create(&owner.window, CCustomToolTip::Manual));
    QVERIFY(tip.ShowAtControl(kWrongPassword, 1002));
    QVERIFY(!tip.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(tip.isVisible(), 2000);
    // The target is the global centre of the control whose id matches.
    QCOMPARE(tip.GetTargetPoint(), owner.passwordCentre());
    // The painted text reaches assistive technology.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&tip);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), kWrongPassword);

    // The pointer's tip is on the target point.
    QCOMPARE(tip.pos() + tipInBalloon(tip), owner.passwordCentre());
    const QImage image = maskedImage(tip);
    WidgetImages::saveArtefact(image, QStringLiteral("balloon"));
    const QPoint tipPoint = tipInBalloon(tip);
    // The lowest inked row must be the tip's row, give or take one. On that row, one of the three
    // pixels ending at the tip's x must be inked.
    int lowest = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() > 0)
                lowest = y;
        }
    }
    QVERIFY2(qAbs(lowest - tipPoint.y()) <= 1, qPrintable(QString::number(lowest)));
    bool inkNearTip = false;
    for (int x = tipPoint.x() - 2; x <= tipPoint.x(); ++x)
        inkNearTip |= image.pixelColor(x, lowest).alpha() > 0;
    QVERIFY(inkNearTip);

    // Filled in the 3-D light colour, framed 2 px in the text colour with the
    // very edge in the light colour again.
    const QRgb light = SystemColors::ThreeDLight(tip.palette()).rgb();
    const QRgb dark = tip.palette().color(QPalette::WindowText).rgb();
    // middle is halfway down the body, above the pointer. The probes read the light outer edge at
    // x 0, the dark frame at x 1, fill at x 2, dark one pixel in from the right, dark at row 1
    // mid-width, and fill near the top right.
    const int middle = (tip.height() - 25) / 2;
    QCOMPARE(image.pixel(0, middle), light);
    QCOMPARE(image.pixel(1, middle), dark);
    QCOMPARE(image.pixel(2, middle), light);
    QCOMPARE(image.pixel(tip.width() - 2, middle), dark);
    QCOMPARE(image.pixel(tip.width() / 2, 1), dark);
    QCOMPARE(image.pixel(tip.width() - 5, 5), light);
    // The system's 3-D light is lighter than the button face, not darker.
    QVERIFY(QColor(light).lightness() > SystemColors::ButtonFace(tip.palette()).lightness());
}

void CustomToolTipTest::severalLinesGrowTheBalloonDownAndRight()
{
    OwnerWindow owner;
    QVERIFY(QTest::qWaitForWindowExposed(&owner.window));
    CCustomToolTip tip;
    tip.Create(&owner.window, CCustomToolTip::Manual);
    tip.ShowAtControl(QStringLiteral("Short"), 1002);
    QTRY_VERIFY_WITH_TIMEOUT(tip.isVisible(), 2000);
    const QSize oneLine = tip.size();

    const QString lines = QStringLiteral("Short\nA much longer second line of text\nThird");
    tip.ShowAtControl(lines, 1002);
    // The size changes only when the delayed show runs, so QTRY waits for it.
    QTRY_VERIFY_WITH_TIMEOUT(tip.size() != oneLine, 2000);
    WidgetImages::saveArtefact(maskedImage(tip), QStringLiteral("balloon-three-lines"));

    // The text stays anchored at (12, 10) and the body grows from it: wider by
    // the longer line, taller by two lines; the pointer follows to the new
    // lower right corner, and the window moves so its tip stays on the target.
    const QFontMetrics metrics(tip.font());
    // Expected size is the text's bounding box plus 24 across and 20 down, plus 25 for the
    // pointer. For example, 200 x 45 text gives a 224 x 90 balloon.
    const QRect text = metrics.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, lines);
    QCOMPARE(tip.size(), QSize(text.width() + 24, text.height() + 20 + 25));
    QVERIFY(tip.width() > oneLine.width());
    QVERIFY(tip.height() >= oneLine.height() + 2 * metrics.lineSpacing() - 2);
    QCOMPARE(tip.pos() + tipInBalloon(tip), owner.passwordCentre());
    // Just up and left of the tip is inside the shape, and two pixels below it is outside, so the
    // pointer ends at the tip.
    QVERIFY(tip.mask().contains(tipInBalloon(tip) - QPoint(1, 1)));
    QVERIFY(!tip.mask().contains(tipInBalloon(tip) + QPoint(0, 2)));
}

void CustomToolTipTest::anIconComesBeforeTheText()
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("icon"));
    // A solid 20 x 60 icon saved as icon/312.png, so SetIcon(312) can find it through
    // ResourceImage.
    WidgetImages::filledPixmap(QSize(20, 60), QColor(0, 120, 255)).save(folder.filePath(QStringLiteral("icon/312.png")));
    ResourceImage::AddSearchFolder(folder.path());

    OwnerWindow owner;
    QVERIFY(QTest::qWaitForWindowExposed(&owner.window));
    CCustomToolTip tip;
    tip.Create(&owner.window, CCustomToolTip::Manual);
    tip.ShowAtControl(QStringLiteral("Hint"), 1002);
    QTRY_VERIFY_WITH_TIMEOUT(tip.isVisible(), 2000);
    const QSize plain = tip.size();

    tip.SetIcon(312);
    tip.ShowAtControl(QStringLiteral("Hint"), 1002);
    QTRY_VERIFY_WITH_TIMEOUT(tip.size() != plain, 2000);
    // With the icon, the body grows by its 20 px width plus a 5 px gap. Its height, pointer
    // excluded, becomes at least the icon's 60.
    QCOMPARE(tip.width(), plain.width() + 20 + 5);
    QCOMPARE(tip.height() - 25, qMax(plain.height() - 25, 60));
    const QImage image = maskedImage(tip);
    // The icon is drawn starting at (12, 10).
    QCOMPARE(image.pixelColor(12, 10), QColor(0, 120, 255));
    // The body is only as high as the icon, so the icon's foot is cut by the shape.
    QCOMPARE(image.pixelColor(31, 57), QColor(0, 120, 255));

    // An icon number with no image behaves like no icon, so the balloon returns to its plain size.
    tip.SetIcon(9999);
    tip.ShowAtControl(QStringLiteral("Hint"), 1002);
    QTRY_COMPARE_WITH_TIMEOUT(tip.size(), plain, 2000);
}

// A press with any button in the client area hides the balloon. On the window frame only the left
// button does, and a release never does.
void CustomToolTipTest::pressesHideTheBalloon_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("hides");
    QTest::newRow("left") << int(QEvent::MouseButtonPress) << int(Qt::LeftButton) << true;
    QTest::newRow("right") << int(QEvent::MouseButtonPress) << int(Qt::RightButton) << true;
    QTest::newRow("middle") << int(QEvent::MouseButtonPress) << int(Qt::MiddleButton) << true;
    QTest::newRow("left on the frame") << int(QEvent::NonClientAreaMouseButtonPress) << int(Qt::LeftButton) << true;
    QTest::newRow("right on the frame") << int(QEvent::NonClientAreaMouseButtonPress) << int(Qt::RightButton) << false;
    QTest::newRow("release") << int(QEvent::MouseButtonRelease) << int(Qt::LeftButton) << false;
}

void CustomToolTipTest::pressesHideTheBalloon()
{
    QFETCH(int, type);
    QFETCH(int, button);
    QFETCH(bool, hides);
    OwnerWindow owner;
    QVERIFY(QTest::qWaitForWindowExposed(&owner.window));
    CCustomToolTip tip;
    tip.Create(&owner.window, CCustomToolTip::Manual);
    tip.ShowAtControl(kWrongPassword, 1002);
    QTRY_VERIFY_WITH_TIMEOUT(tip.isVisible(), 2000);

    QMouseEvent event = press(QEvent::Type(type), Qt::MouseButton(button));
    // The event goes straight to RelayEvent, as an owner's event filter would pass it, with no
    // real mouse input.
    tip.RelayEvent(&owner.window, &event);
    QCOMPARE(tip.isVisible(), !hides);
}

void CustomToolTipTest::aClickInTheOwnerHidesTheBalloon()
{
    // The owner relays every event its controls receive, as the login does.
    struct Relay : QObject {
        // Set before the filter is installed below, so it is not null whenever the filter runs.
        CCustomToolTip* tip = nullptr;
        bool eventFilter(QObject* target, QEvent* event) override
        {
            tip->RelayEvent(target, event);
            // Returns false so the button still receives every event and the click goes through.
            return false;
        }
    } relay;

    OwnerWindow owner;
    QVERIFY(QTest::qWaitForWindowExposed(&owner.window));
    CCustomToolTip tip;
    tip.Create(&owner.window, CCustomToolTip::Manual);
    relay.tip = &tip;
    owner.button->installEventFilter(&relay);
    tip.ShowAtControl(kWrongPassword, 1002);
    QTRY_VERIFY_WITH_TIMEOUT(tip.isVisible(), 2000);
    QTest::mouseClick(owner.button, Qt::LeftButton);
    QVERIFY(!tip.isVisible());
    // The click must also cancel any pending delayed show.
    QVERIFY(!tip.IsShowPending());
    // tip is destroyed before owner's button, so the filter is removed now; otherwise the button's
    // last events would be relayed to a destroyed tip.
    owner.button->removeEventFilter(&relay);
}

void CustomToolTipTest::trackingFollowsRegisteredWindows()
{
    OwnerWindow owner;
    QVERIFY(QTest::qWaitForWindowExposed(&owner.window));
    CCustomToolTip tip;
    tip.Create(&owner.window, CCustomToolTip::Tracking);
    // AddTool registers the button with its text. A move relayed over it must show that text with
    // the tip on the cursor's global position.
    tip.AddTool(owner.button, QStringLiteral("Click to log in."));

    const QPoint over = owner.button->mapToGlobal(QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    tip.RelayEvent(owner.button, &move);
    QTRY_VERIFY_WITH_TIMEOUT(tip.isVisible(), 2000);
    QCOMPARE(tip.GetText(), QStringLiteral("Click to log in."));
    QCOMPARE(tip.pos() + tipInBalloon(tip), over);

    // Moving over a window that has no tool: hidden, and not shown again.
    const QPoint away = owner.password->mapToGlobal(QPoint(5, 5));
    QMouseEvent leave(QEvent::MouseMove, QPointF(5, 5), QPointF(away), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A move over an unregistered window must hide the balloon at once and leave no show pending.
    tip.RelayEvent(owner.password, &leave);
    QVERIFY(!tip.isVisible());
    QVERIFY(!tip.IsShowPending());
}

void CustomToolTipTest::eachModeKeepsToItsOwnCalls()
{
    OwnerWindow owner;
    CCustomToolTip manual;
    manual.Create(&owner.window, CCustomToolTip::Manual);
    // Manual mode refuses ShowAtPoint, and ShowAtControl fails for an id with no matching control.
    // Tracking mode refuses ShowAtControl even for the existing 1002, but accepts ShowAtPoint.
    QVERIFY(!manual.ShowAtPoint(QStringLiteral("x"), QPoint(10, 10)));
    QVERIFY(!manual.ShowAtControl(QStringLiteral("x"), 4242));

    CCustomToolTip tracking;
    tracking.Create(&owner.window, CCustomToolTip::Tracking);
    QVERIFY(!tracking.ShowAtControl(QStringLiteral("x"), 1002));
    QVERIFY(tracking.ShowAtPoint(QStringLiteral("x"), QPoint(10, 10)));
    QTRY_VERIFY_WITH_TIMEOUT(tracking.isVisible(), 2000);
    QCOMPARE(tracking.pos() + tipInBalloon(tracking), QPoint(10, 10));
}

QTEST_MAIN(CustomToolTipTest)
#include "CustomToolTipTest.moc"
