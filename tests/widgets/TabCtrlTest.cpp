/*
 * Exercises the tab strip through Qt Test: its height and tab rectangles, selection by mouse, by
 * code and by accessibility action, disabled and removed tabs, squeezed widths, tooltips and
 * painted pixels. Most tests build a shown strip on the host widget through makeStrip; init makes
 * that host and cleanup deletes it. The strip reports its notices as lines of text to one shared
 * Recorder. Tests compare those lines together with the selection, hidden windows and rectangles.
 * Pixel checks take their expected colours from the strip's palette, so they hold for any palette.
 */
#include "widgets/ImageList.h"
#include "widgets/tabctrl/TabCtrlEx.h"
#include "widgets/tabctrl/TabCtrlLayout.h"
#include "widgets/tabctrl/TabCtrlNotify.h"
#include "widgets/tabctrl/TabCtrlStyle_VS2003_bars_custom1.h"
#include "widgets/tabctrl/TabItem.h"

#include "TextRecorder.h"
#include "WidgetImages.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTest>
#include <QtMath>
#include <QToolTip>

using TabStrip = TabCtrlEx<TabCtrlStyle_VS2003_bars_custom1>;

// Qt Test runs each private slot as a test, with init before it and cleanup after it; a slot
// ending in _data supplies the rows for the slot of the same name.
class TabCtrlTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stripHeight_data();
    void stripHeight();
    void twoTabsSitAtNaturalWidthsFromTheLeft();
    void firstTabAddedIsSelectedAndShown();
    void selectingTheCurrentTabTellsNothing();
    void pressSelectsBeforeRelease();
    void disabledTabsCannotBeSelected();
    void otherMouseEventsAreReported();
    void removingTheSelectedTabSelectsANeighbour();
    void squeeze_data();
    void squeeze();
    void textThatDoesNotFitEndsInEllipsis();
    void toolTips_data();
    void toolTips();
    void paintsTheStripTabsAndWindowsArea();
    void noTabsPaintsTheWorkspace();
    void accessibilityClientsSeeAPageTabPerTab();
    void accessibilityClientsPressTabs();

private:
    // Returns a shown strip of the given width and 200 high, with one tab per text; every tab gets
    // its own child window and an image index of 0 or 1 in turn.
    TabStrip* makeStrip(int width, TabCtrl::Behavior behavior, const QStringList& texts);

    // Made anew in init and deleted in cleanup; every strip in this file is created on it.
    QWidget* m_host = nullptr;
    // Holds a red image at index 0 and a blue one at index 1; strips keep pointers to it, so it
    // has to outlive them.
    CImageList m_images{24, 24};
};

namespace {

// The colour of image 0, looked for in the painted pixels.
const QColor kRed(255, 0, 0);

// The font of every made strip; widths measured in the tests use it too, so they agree with the
// strip.
QFont tabFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

// Notes every event in order, the tab given by its text.
class Recorder : public TabCtrlNotify {
public:
    // Cleared in init and again at the end of makeStrip, so a test compares only what it caused
    // itself.
    QStringList events;
    void OnTabPreCreate(TabCtrl*, QWidget*, const QString& text, int) override { events << "before add " + text; }
    void OnTabPostCreate(TabCtrl*, TabItem* tab) override { events << "added " + tab->GetText(); }
    void OnTabSelected(TabCtrl*, TabItem* tab) override { events << "selected " + tab->GetText(); }
    void OnLButtonDown(TabCtrl*, TabItem* tab, QPoint) override { events << "pressed " + tab->GetText(); }
    void OnLButtonDblClk(TabCtrl*, TabItem* tab, QPoint) override { events << "double click " + tab->GetText(); }
    // The right-button notices may come with no tab (a press outside every tab); they are then
    // written as "none".
    void OnRButtonDown(TabCtrl*, TabItem* tab, QPoint) override { events << "right down " + name(tab); }
    void OnRButtonUp(TabCtrl*, TabItem* tab, QPoint) override { events << "right up " + name(tab); }

private:
    static QString name(const TabItem* tab) { return tab ? tab->GetText() : QStringLiteral("none"); }
};

// One recorder for the whole file; every strip that is given it writes into the same list.
Recorder g_recorder;

// Expected band colour: each channel is 45% of the button face plus 55% of the light colour,
// rounded down. For example, face 240 and light 255 give (10800 + 14025) / 100 = 248.
QRgb band(const QPalette& colours)
{
    const QColor face = colours.color(QPalette::Active, QPalette::Button);
    const QColor light = colours.color(QPalette::Active, QPalette::Light);
    const auto mix = [](int a, int b) { return (45 * a + 55 * b) / 100; };
    return qRgb(mix(face.red(), light.red()), mix(face.green(), light.green()), mix(face.blue(), light.blue()));
}

// The colour as a QRgb, so it can be compared exactly with QImage::pixel.
QRgb role(const QWidget& widget, QPalette::ColorRole colourRole)
{
    return widget.palette().color(QPalette::Active, colourRole).rgb();
}

// The tab's centre in strip coordinates; the mouse events below use it.
QPoint centreOf(const TabItem* tab)
{
    return tab->GetRect().center();
}

} // namespace

// Assigning a new list empties the images of the last test, so red stays at index 0 and blue at 1.
void TabCtrlTest::init()
{
    m_host = new QWidget;
    m_host->resize(600, 300);
    m_images = CImageList(24, 24);
    m_images.Add(WidgetImages::filledPixmap(QSize(24, 24), kRed));
    m_images.Add(WidgetImages::filledPixmap(QSize(24, 24), Qt::blue));
    g_recorder.events.clear();
}

// Hiding the tooltip stops one shown in one toolTips row from being seen in the next.
void TabCtrlTest::cleanup()
{
    QToolTip::hideText();
    delete m_host;
}

// Made the way the settings view and the configuration dialog make theirs.
TabStrip* TabCtrlTest::makeStrip(int width, TabCtrl::Behavior behavior, const QStringList& texts)
{
    auto* strip = new TabStrip;
    // The empty rectangle is replaced by setGeometry below; the id comes back as the object name
    // "id59648".
    strip->Create(m_host, true, QRect(), 59648);
    strip->SetImageLists(&m_images, &m_images);
    strip->SetFontNormal(tabFont());
    strip->SetFontSelect(tabFont());
    strip->SetNotifyManager(&g_recorder);
    strip->SetBehavior(behavior);
    // Index i % 2 gives the images red, blue, red, and so on.
    for (int i = 0; i < texts.size(); ++i)
        strip->AddTab(new QWidget(strip), texts[i], i % 2);
    strip->Update();
    strip->setGeometry(0, 0, width, 200);
    m_host->show();
    // Mouse events and painting need an exposed window; qFatal stops the whole run, not only this
    // test.
    if (!QTest::qWaitForWindowExposed(m_host))
        qFatal("the test window is not shown");
    // Drops the add and first-selection notices, so each test starts from an empty list.
    g_recorder.events.clear();
    return strip;
}

// Expected height is 1 + 2 + the taller of image and text + 2 + 0. With 24-pixel images and a
// 12-pixel font the image is taller: 1 + 2 + 24 + 2 = 29, the height that later tests rely on.
void TabCtrlTest::stripHeight_data()
{
    QTest::addColumn<int>("imageSize");
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<int>("height");
    // Text height as QFontMetrics gives it for the tab font at the given pixel size.
    const auto textHeight = [](int pixels) {
        QFont font = tabFont();
        font.setPixelSize(pixels);
        return QFontMetrics(font).height();
    };
    QTest::newRow("24-pixel images are taller than the text") << 24 << 12 << 1 + 2 + 24 + 2 + 0;
    QTest::newRow("text taller than 16-pixel images") << 16 << 40 << 1 + 2 + textHeight(40) + 2 + 0;
    QTest::newRow("no images") << 0 << 12 << 1 + 2 + textHeight(12) + 2 + 0;
}

void TabCtrlTest::stripHeight()
{
    QFETCH(int, imageSize);
    QFETCH(int, fontPixels);
    QFETCH(int, height);
    QFont font = tabFont();
    font.setPixelSize(fontPixels);
    // An image size of 0 means the strip gets no image lists at all.
    CImageList images(imageSize, imageSize);
    TabStrip strip;
    // With a strip 100 high, the windows area takes what the tabs area leaves: 100 minus height.
    strip.Create(m_host, true, QRect(0, 0, 300, 100), 59648);
    strip.SetImageLists(imageSize ? &images : nullptr, imageSize ? &images : nullptr);
    strip.SetFontNormal(font);
    strip.SetFontSelect(font);
    // A tab with no window and image -1; only the text and the image size affect its height.
    strip.AddTab(nullptr, QStringLiteral("Common Settings"), -1);
    strip.Update();
    QCOMPARE(strip.GetTabsAreaHeight(), height);
    QCOMPARE(strip.GetTabsArea(), QRect(0, 0, 300, height));
    QCOMPARE(strip.GetWindowsArea(), QRect(0, height, 300, 100 - height));
}

// Natural width is 6 + 24 + 3 + the rounded-up text advance + 6. Tabs start at x 4, top 1, height
// 28, and each starts where the one before ends: a 100-pixel text gives a width of 139, so the
// next tab starts at 143.
void TabCtrlTest::twoTabsSitAtNaturalWidthsFromTheLeft()
{
    TabStrip* strip = makeStrip(400, TabCtrl::BehaviorScroll, {QStringLiteral("Common Settings"), QStringLiteral("Message Logger")});
    // The object name is built from the id passed to Create.
    QCOMPARE(strip->objectName(), QStringLiteral("id59648"));
    QCOMPARE(strip->GetTabsArea().height(), 29);
    const QFontMetricsF metrics(tabFont());
    int left = 4;
    for (int i = 0; i < 2; ++i) {
        const TabItem* tab = strip->GetTab(i);
        const int natural = 6 + 24 + 3 + qCeil(metrics.horizontalAdvance(tab->GetText())) + 6;
        QCOMPARE(tab->GetNaturalWidth(), natural);
        QCOMPARE(strip->GetTabRect(tab), QRect(left, 1, natural, 28));
        left += natural;
    }
    // Both tabs end inside the placement area, so they keep their natural widths.
    QVERIFY(left < strip->GetTabsPlacementArea().right());
    TextRecorder recorder(strip->size());
    strip->render(&recorder);
    // The texts come in paint order: the selected first tab is painted last.
    QCOMPARE(recorder.texts(), QStringList({QStringLiteral("Message Logger"), QStringLiteral("Common Settings")}));
    // The selected window fills the windows area less its inset of 1, 0, 1, 1.
    QCOMPARE(strip->GetWindowsArea(), QRect(0, 29, 400, 171));
    // The windows area (0, 29, 400, 171) less the inset gives (1, 29, 398, 170).
    QCOMPARE(strip->GetTab(0)->GetWindow()->geometry(), QRect(1, 29, 398, 170));
}

// Built without makeStrip, so the add notices stay in the list; no "selected" notice appears for
// the tab chosen by itself.
void TabCtrlTest::firstTabAddedIsSelectedAndShown()
{
    TabStrip strip;
    strip.Create(m_host, true, QRect(0, 0, 300, 150), 59648);
    strip.SetNotifyManager(&g_recorder);
    auto* first = new QWidget(&strip);
    auto* second = new QWidget(&strip);
    TabItem* tab0 = strip.AddTab(first, QStringLiteral("One"), 0);
    TabItem* tab1 = strip.AddTab(second, QStringLiteral("Two"), 1);
    strip.Update();
    QCOMPARE(strip.GetSel(), tab0);
    // isHidden, not isVisible: the host is never shown here, so isVisible would be false for both
    // windows.
    QVERIFY(!first->isHidden());
    QVERIFY(second->isHidden());
    QCOMPARE(strip.GetCount(), 2);
    QCOMPARE(strip.GetTab(1), tab1);
    QCOMPARE(g_recorder.events, QStringList({"before add One", "added One", "before add Two", "added Two"}));
}

// Re-selecting the current tab, from code or by click, gives only the press notice and no
// selection notice.
void TabCtrlTest::selectingTheCurrentTabTellsNothing()
{
    TabStrip* strip = makeStrip(400, TabCtrl::BehaviorScroll, {QStringLiteral("Common Settings"), QStringLiteral("Message Logger")});
    TabItem* current = strip->GetSel();
    QWidget* window = current->GetWindow();
    strip->SelectTab(current);
    QCOMPARE(g_recorder.events, QStringList());

    QTest::mouseClick(strip, Qt::LeftButton, {}, centreOf(current));
    QCOMPARE(g_recorder.events, QStringList({"pressed Common Settings"}));
    QCOMPARE(strip->GetSel(), current);
    QVERIFY(!window->isHidden());
}

// The press alone changes the selection and the windows; the press notice comes before the
// selection notice, and the release adds nothing.
void TabCtrlTest::pressSelectsBeforeRelease()
{
    TabStrip* strip = makeStrip(400, TabCtrl::BehaviorScroll, {QStringLiteral("Common Settings"), QStringLiteral("Message Logger")});
    TabItem* first = strip->GetTab(0);
    TabItem* second = strip->GetTab(1);
    QTest::mousePress(strip, Qt::LeftButton, {}, centreOf(second));
    QCOMPARE(strip->GetSel(), second);
    QVERIFY(first->GetWindow()->isHidden());
    QVERIFY(!second->GetWindow()->isHidden());
    QCOMPARE(second->GetWindow()->geometry(), QRect(1, 29, 398, 170));
    QCOMPARE(g_recorder.events, QStringList({"pressed Message Logger", "selected Message Logger"}));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, centreOf(second));
    QCOMPARE(g_recorder.events.size(), 2);

    // Selecting from code moves the window and tells nobody.
    strip->SelectTab(first);
    QCOMPARE(strip->GetSel(), first);
    QVERIFY(second->GetWindow()->isHidden());
    QCOMPARE(g_recorder.events.size(), 2);
}

// A click on a disabled tab gives not even a press notice, and SelectTab on it leaves the
// selection where it was.
void TabCtrlTest::disabledTabsCannotBeSelected()
{
    TabStrip* strip = makeStrip(500, TabCtrl::BehaviorScroll, {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    TabItem* one = strip->GetTab(0);
    TabItem* two = strip->GetTab(1);
    strip->SetTabDisabled(two, true);
    QTest::mouseClick(strip, Qt::LeftButton, {}, centreOf(two));
    strip->SelectTab(two);
    QCOMPARE(strip->GetSel(), one);
    QCOMPARE(g_recorder.events, QStringList());

    // A selected tab that becomes disabled hands the selection to the next selectable one.
    strip->SetTabDisabled(one, true);
    // Tab 1 is disabled too, so the selection skips it and goes to tab 2.
    QCOMPARE(strip->GetSel(), strip->GetTab(2));
    QVERIFY(one->GetWindow()->isHidden());
    QVERIFY(!strip->GetTab(2)->GetWindow()->isHidden());
}

// The last right click lands at y 100, below the 29-pixel tabs area, so no tab is hit and both
// notices say "none".
void TabCtrlTest::otherMouseEventsAreReported()
{
    TabStrip* strip = makeStrip(400, TabCtrl::BehaviorScroll, {QStringLiteral("One"), QStringLiteral("Two")});
    const QPoint two = centreOf(strip->GetTab(1));
    QTest::mouseClick(strip, Qt::LeftButton, {}, two);
    QTest::mouseDClick(strip, Qt::LeftButton, {}, two);
    QTest::mouseClick(strip, Qt::RightButton, {}, two);
    QTest::mouseClick(strip, Qt::RightButton, {}, QPoint(300, 100));
    // A double click after a click on the same tab adds only its own notice, since that tab is
    // already selected.
    QCOMPARE(g_recorder.events, QStringList({"pressed Two", "selected Two", "double click Two", "right down Two",
                                             "right up Two", "right down none", "right up none"}));
}

// The remaining tab becomes index 0, is selected and is laid out from x 4; the removed tab's
// window is hidden.
void TabCtrlTest::removingTheSelectedTabSelectsANeighbour()
{
    TabStrip* strip = makeStrip(400, TabCtrl::BehaviorScroll, {QStringLiteral("One"), QStringLiteral("Two")});
    QWidget* window = strip->GetTab(0)->GetWindow();
    strip->RemoveTab(strip->GetTab(0));
    QCOMPARE(strip->GetCount(), 1);
    QCOMPARE(strip->GetSel(), strip->GetTab(0));
    QCOMPARE(strip->GetSel()->GetText(), QStringLiteral("Two"));
    QVERIFY(window->isHidden());
    QCOMPARE(strip->GetTabRect(strip->GetSel()).left(), 4);
}

// Traces of the rows: 80, 20 and 40 come to 140 in 100, so 80 gives up 35 and 40 gives up 5. 50
// and 50 in 30 with a minimum of 20: the first gets 20 and the last the 10 left, below the
// minimum. With no room, the first still gets the minimum of 5 and the last gets 0. 70, 70 and 10
// in 100 give 45, 45 and 10.
void TabCtrlTest::squeeze_data()
{
    QTest::addColumn<int>("areaWidth");
    QTest::addColumn<QList<int>>("natural");
    QTest::addColumn<int>("minWidth");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("fits: natural widths") << 100 << QList<int>{30, 40} << 10 << QList<int>{30, 40};
    QTest::newRow("wide tabs give up excess in proportion") << 100 << QList<int>{80, 20, 40} << 10 << QList<int>{45, 20, 35};
    QTest::newRow("never below the minimum; last takes the rest") << 30 << QList<int>{50, 50} << 20 << QList<int>{20, 10};
    QTest::newRow("no room at all") << 0 << QList<int>{10, 10} << 5 << QList<int>{5, 0};
    QTest::newRow("rounded to the nearest pixel") << 100 << QList<int>{70, 70, 10} << 10 << QList<int>{45, 45, 10};
}

// The rectangles must lie edge to edge from the area's left and keep its top and height; only the
// widths come from the row.
void TabCtrlTest::squeeze()
{
    QFETCH(int, areaWidth);
    QFETCH(QList<int>, natural);
    QFETCH(int, minWidth);
    QFETCH(QList<int>, widths);
    const QRect area(4, 1, areaWidth, 28);
    // No margins, so the widths can be compared with the row as they are.
    const QList<QRect> rects = TabCtrlLayout::Squeeze(area, natural, QMargins(), minWidth);
    QList<int> actual;
    int left = area.left();
    for (const QRect& rect : rects) {
        QCOMPARE(rect.left(), left);
        QCOMPARE(rect.top(), 1);
        QCOMPARE(rect.height(), 28);
        actual.append(rect.width());
        left += rect.width();
    }
    QCOMPARE(actual, widths);
}

// 260 pixels squeezes the long tab below its natural width, so its painted text is cut.
void TabCtrlTest::textThatDoesNotFitEndsInEllipsis()
{
    const QString longText = QStringLiteral("Download setting for every cell of the station");
    TabStrip* strip = makeStrip(260, TabCtrl::BehaviorSqueeze, {QStringLiteral("Files"), longText});
    TabItem* tab = strip->GetTab(1);
    QVERIFY(tab->GetRect().width() < tab->GetNaturalWidth());

    TextRecorder recorder(strip->size());
    strip->render(&recorder);
    // The unselected tab is painted first, the selected one last.
    const QStringList texts = recorder.texts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[1], QStringLiteral("Files"));
    // Character 0x2026 is the single-character ellipsis; the message shows the painted text when
    // the check fails.
    QVERIFY2(texts[0].endsWith(QChar(0x2026)), qPrintable(texts[0]));
    QVERIFY(longText.startsWith(texts[0].chopped(1)));
    // At least four characters, so some real text is left before the ellipsis.
    QVERIFY(texts[0].size() > 3);
    // Saves the picture for a person to look at; nothing is compared with it.
    WidgetImages::saveArtefact(WidgetImages::render(*strip), QStringLiteral("tab_strip_squeezed"));
}

// The behaviour is stored as an int and cast back to TabCtrl::Behavior in toolTips.
void TabCtrlTest::toolTips_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("behavior");
    QTest::addColumn<QString>("ownToolTip");
    QTest::addColumn<QString>("expected");
    const int squeeze = TabCtrl::BehaviorSqueeze;
    const int scroll = TabCtrl::BehaviorScroll;
    const QString full = QStringLiteral("Download setting for every cell of the station");
    QTest::newRow("cut text shows in full") << 260 << squeeze << QString() << full;
    QTest::newRow("text that fits shows nothing") << 600 << squeeze << QString() << QString();
    QTest::newRow("own tooltip text comes first") << 600 << squeeze << QStringLiteral("Profile") << QStringLiteral("Profile");
    QTest::newRow("clipped at the right end shows in full") << 260 << scroll << QString() << full;
}

void TabCtrlTest::toolTips()
{
    QFETCH(int, width);
    QFETCH(int, behavior);
    QFETCH(QString, ownToolTip);
    QFETCH(QString, expected);
    TabStrip* strip = makeStrip(width, TabCtrl::Behavior(behavior),
                                {QStringLiteral("Files"), QStringLiteral("Download setting for every cell of the station")});
    TabItem* tab = strip->GetTab(1);
    strip->SetTabToolTipText(tab, ownToolTip);
    // Waits until no tooltip is showing, so the check below sees only the one this row makes.
    QTRY_VERIFY(!QToolTip::isVisible());

    // The centre of the part of the tab inside the placement area; a tab cut off at the right end
    // in scroll mode is still hit where it is drawn.
    const QPoint point = tab->GetRect().intersected(strip->GetTabsPlacementArea()).center();
    QMouseEvent move(QEvent::MouseMove, point, strip->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The move event sets the hover tab; the help event below is sent at once, without waiting for
    // Qt's tooltip timer.
    QApplication::sendEvent(strip, &move);
    QCOMPARE(strip->GetHover(), tab);
    QHelpEvent help(QEvent::ToolTip, point, strip->mapToGlobal(point));
    QApplication::sendEvent(strip, &help);
    QCOMPARE(QToolTip::isVisible(), !expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(QToolTip::text(), expected);

    // Leaving the strip clears the hover tab.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(strip, &leave);
    QCOMPARE(strip->GetHover(), nullptr);
}

// The first tab's window is hidden, so the painted area beneath the page can be checked.
void TabCtrlTest::paintsTheStripTabsAndWindowsArea()
{
    TabStrip* strip = makeStrip(400, TabCtrl::BehaviorScroll, {QStringLiteral("Common Settings"), QStringLiteral("Message Logger")});
    strip->GetTab(0)->GetWindow()->hide(); // look at what lies under the page
    const QImage image = WidgetImages::render(*strip);
    WidgetImages::saveArtefact(image, QStringLiteral("tab_strip"));
    const QRgb shadow = role(*strip, QPalette::Dark);
    const QRgb face = role(*strip, QPalette::Button);
    const QRgb light = role(*strip, QPalette::Light);
    const QRect selected = strip->GetTab(0)->GetRect();
    const QRect other = strip->GetTab(1)->GetRect();

    // The band and its bottom line, right of the tabs.
    QCOMPARE(image.pixel(399, 10), band(strip->palette()));
    // The tabs area is 29 high, so row 28 is its bottom line.
    QCOMPARE(image.pixel(399, 28), shadow);
    // The selected tab: highlight on the left, shadow on top and right, face inside down into the line.
    QCOMPARE(image.pixel(selected.left(), 15), light);
    QCOMPARE(image.pixel(selected.left() + 1, selected.top()), shadow);
    QCOMPARE(image.pixel(selected.right(), 15), shadow);
    QCOMPARE(image.pixel(selected.left() + 3, 28), face);
    QCOMPARE(image.pixel(selected.left() + 2, 3), face);
    // Its image, top at 3 and 24 pixels high, centred with the text.
    const int imageLeft = selected.left() + 6;
    QCOMPARE(image.pixel(imageLeft, 3), kRed.rgb());
    QCOMPARE(image.pixel(imageLeft + 23, 26), kRed.rgb());
    QVERIFY(image.pixel(imageLeft, 2) != kRed.rgb());
    // The unselected tab: a separator at its right edge, inside the tab insets.
    QCOMPARE(image.pixel(other.right(), 15), shadow);
    QCOMPARE(image.pixel(other.right(), 3), shadow);
    QCOMPARE(image.pixel(other.right(), 2), band(strip->palette()));
    QCOMPARE(image.pixel(other.right(), 26), shadow);
    QCOMPARE(image.pixel(other.right(), 27), band(strip->palette()));
    // Text colours: button text on the selected tab, a dark grey mix on the other.
    const QColor shadowColour = strip->palette().color(QPalette::Active, QPalette::Dark);
    // Dim text is 55% of the Dark colour in each channel, rounded down: a channel of 160 gives 88.
    const QColor dimText(shadowColour.red() * 55 / 100, shadowColour.green() * 55 / 100, shadowColour.blue() * 55 / 100);
    // Scans every pixel of the rectangle, edges included, and stops at the first one within 2 of
    // the colour.
    const auto shows = [&](const QRect& area, const QColor& colour) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (WidgetImages::near(image.pixelColor(x, y), colour, 2))
                    return true;
            }
        }
        return false;
    };
    QVERIFY(shows(selected.adjusted(36, 4, -6, -4), strip->palette().color(QPalette::Active, QPalette::ButtonText)));
    QVERIFY(shows(other.adjusted(36, 4, -6, -4), dimText));
    // Button text must not appear on the unselected tab, so the dim colour is not just
    // antialiasing on normal text.
    QVERIFY(!shows(other.adjusted(36, 4, -6, -4), strip->palette().color(QPalette::Active, QPalette::ButtonText)));
    // The windows area's left, bottom and right edges.
    QCOMPARE(image.pixel(0, 100), shadow);
    // The windows area reaches the full 400-by-200 strip, so its edges are column 0, column 399
    // and row 199.
    QCOMPARE(image.pixel(399, 100), shadow);
    QCOMPARE(image.pixel(200, 199), shadow);
}

// With no tabs the tabs area is empty, and the windows area fills the strip in the Mid colour.
void TabCtrlTest::noTabsPaintsTheWorkspace()
{
    TabStrip* strip = makeStrip(300, TabCtrl::BehaviorScroll, {});
    const QImage image = WidgetImages::render(*strip);
    WidgetImages::saveArtefact(image, QStringLiteral("tab_strip_empty"));
    QCOMPARE(strip->GetTabsArea(), QRect());
    QCOMPARE(strip->GetWindowsArea(), QRect(0, 0, 300, 200));
    const QRgb workspace = role(*strip, QPalette::Mid);
    QCOMPARE(image.pixel(0, 0), workspace);
    QCOMPARE(image.pixel(150, 100), workspace);
    QCOMPARE(image.pixel(299, 199), workspace);
}


namespace {

// Keeps only the page-tab children, skipping the hosted windows, and marks the selected one with "
// *".
QStringList pageTabs(QAccessibleInterface* list)
{
    QStringList tabs;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        if (child->role() == QAccessible::PageTab)
            tabs << child->text(QAccessible::Name) + (child->state().selected ? QStringLiteral(" *") : QString());
    }
    return tabs;
}

} // namespace

void TabCtrlTest::accessibilityClientsSeeAPageTabPerTab()
{
    TabStrip* strip = makeStrip(400, TabCtrl::BehaviorScroll, {QStringLiteral("Common Settings"), QStringLiteral("Message Logger")});
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(strip);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::PageTabList);
    QCOMPARE(pageTabs(list), QStringList({"Common Settings *", "Message Logger"}));

    // The hosted windows follow the tabs, so a client reaches the pages too.
    QCOMPARE(list->childCount(), 4);
    QCOMPARE(list->child(2)->object(), strip->GetTab(0)->GetWindow());
    QCOMPARE(list->indexOfChild(list->child(3)), 3);
    QCOMPARE(list->indexOfChild(list->child(1)), 1);
    QCOMPARE(list->child(1)->parent(), list);

    // A tab is found where it is drawn.
    const QRect second = list->child(1)->rect();
    // Accessible rectangles are in screen coordinates, so the tab rectangle is mapped to global
    // coordinates.
    QCOMPARE(second, QRect(strip->mapToGlobal(strip->GetTabRect(strip->GetTab(1)).topLeft()), strip->GetTabRect(strip->GetTab(1)).size()));
    QCOMPARE(list->childAt(second.center().x(), second.center().y()), list->child(1));

    // The same interface is asked again after each change, so it must follow selection, adds and
    // removals without being fetched again.
    strip->SelectTab(strip->GetTab(1));
    QCOMPARE(pageTabs(list), QStringList({"Common Settings", "Message Logger *"}));
    strip->AddTab(new QWidget(strip), QStringLiteral("Third"), 0);
    QCOMPARE(pageTabs(list), QStringList({"Common Settings", "Message Logger *", "Third"}));
    strip->RemoveTab(strip->GetTab(0));
    QCOMPARE(pageTabs(list), QStringList({"Message Logger *", "Third"}));
}

// A press action selects the tab and gives only a selection notice, with no press notice.
void TabCtrlTest::accessibilityClientsPressTabs()
{
    TabStrip* strip = makeStrip(500, TabCtrl::BehaviorScroll, {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(strip);
    QAccessibleActionInterface* three = list->child(2)->actionInterface();
    QVERIFY(three);
    QCOMPARE(three->actionNames(), QStringList({QAccessibleActionInterface::pressAction()}));
    three->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(strip->GetSel(), strip->GetTab(2));
    QVERIFY(!strip->GetTab(2)->GetWindow()->isHidden());
    QVERIFY(strip->GetTab(0)->GetWindow()->isHidden());
    QCOMPARE(g_recorder.events, QStringList({"selected Three"}));

    // A disabled tab stays unselected and says so.
    strip->SetTabDisabled(strip->GetTab(1), true);
    QAccessibleInterface* two = list->child(1);
    // The disabled state is reported, and the press action below leaves the selection and the
    // notices as they were.
    QVERIFY(two->state().disabled);
    two->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(strip->GetSel(), strip->GetTab(2));
    QCOMPARE(g_recorder.events.size(), 1);
}

// Creates the application and runs the slots; the moc file is included because the Q_OBJECT class
// is declared in this file.
QTEST_MAIN(TabCtrlTest)
#include "TabCtrlTest.moc"
