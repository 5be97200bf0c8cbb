/*
 * Checks CCustomToolBar on both QMainWindow and plain QWidget owners. initTestCase writes one
 * solid 32 x 32 PNG for each kBitmaps entry into a temporary bitmap folder and registers that
 * folder with ResourceImage, so the bitmap numbers given to AddButton resolve to known colours.
 * FrameWithToolBar builds the four-button frame bar most tests use; the rest build their own bars
 * to check grouping, sizing and layout on a plain owner. Check state and icons are read through
 * GetButton, while clicks, sizes and geometry go through GetButtonWidget's QToolButton.
 */
#include "tests/widgets/WidgetImages.h"
#include "widgets/CustomToolBar.h"
#include "widgets/ResourceImage.h"

#include <QAction>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Maps each bitmap number to its fill colour; initTestCase saves each one as bitmap/<number>.png.
// 9999 has no entry, which aMissingBitmapKeepsItsPlace relies on.
const QMap<int, QColor> kBitmaps = {
    {325, QColor(0, 160, 0)}, {326, QColor(200, 0, 0)}, {327, QColor(0, 0, 200)}, {328, QColor(230, 200, 0)}};

// The main frame's bar: Config, Start and Stop (one check group across the
// separators), Help, each followed by a separator.
struct FrameWithToolBar {
    QMainWindow frame;
    CCustomToolBar toolbar;

    // list puts the text beside the image instead of below it. Config and Help share bitmap 326,
    // which the image-reuse test relies on.
    explicit FrameWithToolBar(bool list = false)
    {
        frame.resize(600, 300);
        toolbar.Create(&frame, 32, 32, list);
        toolbar.AddButton(510, 326, QStringLiteral("Config"), CCustomToolBar::PlainButton);
        toolbar.AddSeparator();
        toolbar.AddButton(511, 325, QStringLiteral("Start"), CCustomToolBar::CheckGroupButton);
        toolbar.AddSeparator();
        toolbar.AddButton(512, 328, QStringLiteral("Stop"), CCustomToolBar::CheckGroupButton);
        toolbar.AddSeparator();
        toolbar.AddButton(513, 326, QStringLiteral("Help"), CCustomToolBar::PlainButton);
        toolbar.AddSeparator();
        frame.show();
    }
};

// Rows (or columns) of the rendered button that hold the colour, and those that hold dark text.
struct Extent {
    // INT_MAX and INT_MIN mean nothing has been added yet: first stays greater than last until add
    // is called, which the text check below uses.
    int first = INT_MAX;
    int last = INT_MIN;
    void add(int at)
    {
        first = qMin(first, at);
        last = qMax(last, at);
    }
};

} // namespace

class CustomToolBarTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void barSitsAtTheTopOfItsFrame();
    void aBitmapAlreadyAddedIsReused();
    void aMissingBitmapKeepsItsPlace();
    void checkGroupRunsAcrossSeparators();
    void aPlainButtonEndsTheGroup();
    void buttonsReportTheirCommand();
    void textStandsBesideOrBelowTheImage_data();
    void textStandsBesideOrBelowTheImage();
    void buttonWidthAndHeight();
    void onAPlainOwnerTheBarSpansItsTop();
    void onAPlainOwnerAListBarWraps_data();
    void onAPlainOwnerAListBarWraps();

private:
    // Lives for the whole run, so the registered search folder stays on disk. QTemporaryDir
    // removes it when destroyed.
    QTemporaryDir m_pictures;
};

void CustomToolBarTest::initTestCase()
{
    // The PNGs go into a bitmap subfolder of the folder handed to ResourceImage::AddSearchFolder.
    QDir(m_pictures.path()).mkpath(QStringLiteral("bitmap"));
    for (auto it = kBitmaps.begin(); it != kBitmaps.end(); ++it) {
        WidgetImages::filledPixmap(QSize(32, 32), it.value())
            .save(m_pictures.filePath(QStringLiteral("bitmap/%1.png").arg(it.key())));
    }
    ResourceImage::AddSearchFolder(m_pictures.path());
}

void CustomToolBarTest::barSitsAtTheTopOfItsFrame()
{
    FrameWithToolBar bar;
    // Expects the object name id59392, the top tool bar area, and the 32 x 32 icon size passed to
    // Create.
    QCOMPARE(bar.toolbar.objectName(), QStringLiteral("id59392"));
    QCOMPARE(bar.frame.toolBarArea(&bar.toolbar), Qt::TopToolBarArea);
    QCOMPARE(bar.toolbar.iconSize(), QSize(32, 32));
}

void CustomToolBarTest::aBitmapAlreadyAddedIsReused()
{
    FrameWithToolBar bar;
    // Four buttons but only three distinct bitmaps (326, 325, 328) give three images, with Help
    // reusing Config's index.
    QCOMPARE(bar.toolbar.GetImageList().GetImageCount(), 3);
    QCOMPARE(bar.toolbar.GetButtonImage(513), bar.toolbar.GetButtonImage(510));
    QCOMPARE(bar.toolbar.GetImageList().GetImage(bar.toolbar.GetButtonImage(513)).toImage().pixelColor(5, 5),
        kBitmaps[326]);

    // Switching Start to its running picture adds it once; switching back adds nothing.
    bar.toolbar.SetButtonImage(511, 327);
    // Indices 0 to 2 are taken, so bitmap 327 gets index 3. Switching back to 325 and then to 327
    // again finds both already present, so the count stays at 4.
    QCOMPARE(bar.toolbar.GetButtonImage(511), 3);
    bar.toolbar.SetButtonImage(511, 325);
    bar.toolbar.SetButtonImage(511, 327);
    QCOMPARE(bar.toolbar.GetImageList().GetImageCount(), 4);
    const QImage icon = bar.toolbar.GetButton(511)->icon().pixmap(32, 32).toImage();
    QCOMPARE(icon.pixelColor(16, 16), kBitmaps[327]);
}

void CustomToolBarTest::aMissingBitmapKeepsItsPlace()
{
    FrameWithToolBar bar;
    // Bitmap 9999 has no file yet still takes index 3, so 601's picture lands at index 4 rather
    // than shifting down.
    bar.toolbar.AddButton(600, 9999, QString(), CCustomToolBar::PlainButton);
    bar.toolbar.AddButton(601, 327, QString(), CCustomToolBar::PlainButton);
    QCOMPARE(bar.toolbar.GetButtonImage(600), 3);
    QCOMPARE(bar.toolbar.GetButtonImage(601), 4);
    QCOMPARE(bar.toolbar.GetImageList().GetImage(4).toImage().pixelColor(1, 1), kBitmaps[327]);
}

void CustomToolBarTest::checkGroupRunsAcrossSeparators()
{
    FrameWithToolBar bar;
    // Config is a plain button and not checkable. Start and Stop have separators between them but
    // still form one exclusive group: checking Start must uncheck Stop.
    QVERIFY(!bar.toolbar.GetButton(510)->isCheckable());
    bar.toolbar.CheckButton(512);
    QVERIFY(bar.toolbar.GetButton(512)->isChecked());

    QTest::mouseClick(bar.toolbar.GetButtonWidget(511), Qt::LeftButton);
    QVERIFY(bar.toolbar.GetButton(511)->isChecked());
    QVERIFY(!bar.toolbar.GetButton(512)->isChecked());
    // Pressing the pressed button keeps it pressed.
    QTest::mouseClick(bar.toolbar.GetButtonWidget(511), Qt::LeftButton);
    QVERIFY(bar.toolbar.GetButton(511)->isChecked());
}

void CustomToolBarTest::aPlainButtonEndsTheGroup()
{
    QMainWindow frame;
    CCustomToolBar toolbar;
    // With no separators, a plain button between two check-group buttons splits them into separate
    // groups, so 1 and 3 can both be checked.
    toolbar.Create(&frame, 16, 16, true);
    toolbar.AddButton(1, 325, QStringLiteral("a"), CCustomToolBar::CheckGroupButton);
    toolbar.AddButton(2, 326, QStringLiteral("b"), CCustomToolBar::PlainButton);
    toolbar.AddButton(3, 327, QStringLiteral("c"), CCustomToolBar::CheckGroupButton);
    toolbar.CheckButton(1);
    toolbar.CheckButton(3);
    QVERIFY(toolbar.GetButton(1)->isChecked());
    QVERIFY(toolbar.GetButton(3)->isChecked());
}

void CustomToolBarTest::buttonsReportTheirCommand()
{
    FrameWithToolBar bar;
    // Each click emits CommandTriggered with the button's command id as its first argument, in
    // click order.
    QSignalSpy commands(&bar.toolbar, &CCustomToolBar::CommandTriggered);
    QTest::mouseClick(bar.toolbar.GetButtonWidget(513), Qt::LeftButton);
    QTest::mouseClick(bar.toolbar.GetButtonWidget(511), Qt::LeftButton);
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands[0][0].toInt(), 513);
    QCOMPARE(commands[1][0].toInt(), 511);
}

void CustomToolBarTest::textStandsBesideOrBelowTheImage_data()
{
    QTest::addColumn<bool>("list");
    QTest::newRow("below") << false;
    QTest::newRow("beside") << true;
}

void CustomToolBarTest::textStandsBesideOrBelowTheImage()
{
    QFETCH(bool, list);
    FrameWithToolBar bar(list);
    // Waiting for exposure gives the tool buttons their final layout before rendering.
    QVERIFY(QTest::qWaitForWindowExposed(&bar.frame));
    QToolButton* config = bar.toolbar.GetButtonWidget(510);
    const QImage image = WidgetImages::render(*config);
    WidgetImages::saveArtefact(image, list ? QStringLiteral("toolbar-button-beside") : QStringLiteral("toolbar-button-below"));

    // Pixels in bitmap 326's colour mark the image, and any other pixel with gray below 90 counts
    // as text. The image must appear at its full 32 x 32. The text must lie wholly to its right in
    // list mode, or wholly below it otherwise.
    Extent imageX, imageY, textX, textY;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == kBitmaps[326]) {
                imageX.add(x);
                imageY.add(y);
            } else if (qGray(pixel.rgb()) < 90) {
                textX.add(x);
                textY.add(y);
            }
        }
    }
    QCOMPARE(imageX.last - imageX.first + 1, 32);
    QCOMPARE(imageY.last - imageY.first + 1, 32);
    QVERIFY(textX.first <= textX.last);
    if (list)
        QVERIFY(textX.first > imageX.last);
    else
        QVERIFY(textY.first > imageY.last);
}

void CustomToolBarTest::buttonWidthAndHeight()
{
    FrameWithToolBar bar;
    // The sizes are set after the buttons exist and must apply to all of them.
    bar.toolbar.SetButtonHeight(40);
    bar.toolbar.SetButtonWidth(90);
    QVERIFY(QTest::qWaitForWindowExposed(&bar.frame));
    for (int command : {510, 511, 512, 513})
        QCOMPARE(bar.toolbar.GetButtonWidget(command)->size(), QSize(90, 40));
    // Buttons added later take the same size.
    bar.toolbar.AddButton(514, 327, QStringLiteral("More"), CCustomToolBar::PlainButton);
    // QTRY waits for the layout pass that sizes the newly added button.
    QTRY_COMPARE(bar.toolbar.GetButtonWidget(514)->size(), QSize(90, 40));
}


namespace {

// A QToolBar's extension button has this object name. A visible one means some buttons did not
// fit.
bool overflowArrowShown(const CCustomToolBar& toolbar)
{
    for (const QToolButton* button : toolbar.findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        if (button->isVisible())
            return true;
    }
    return false;
}

} // namespace

void CustomToolBarTest::onAPlainOwnerTheBarSpansItsTop()
{
    // The cell grid's bar: eight check-group buttons with the text below 48 x 48 pictures.
    QWidget owner;
    owner.resize(900, 120);
    CCustomToolBar toolbar;
    // Create must succeed on a plain QWidget owner too.
    QVERIFY(toolbar.Create(&owner, 48, 48, false));
    for (int cell = 0; cell < 8; ++cell) {
        toolbar.AddButton(9010 + cell, 325, QStringLiteral("Cell %1").arg(cell), CCustomToolBar::CheckGroupButton);
        toolbar.AddSeparator();
    }
    toolbar.SetButtonHeight(72);
    toolbar.SetButtonWidth(96);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    QCOMPARE(toolbar.parentWidget(), &owner);
    // Without a main window, the bar must sit at the owner's top-left and span its full width. Its
    // height must be the 72 px buttons plus less than 18 px.
    QCOMPARE(toolbar.geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(toolbar.width(), 900);
    QVERIFY2(toolbar.height() >= 72 && toolbar.height() < 90, qPrintable(QString::number(toolbar.height())));
    int lastRight = -1;
    for (int cell = 0; cell < 8; ++cell) {
        QToolButton* button = toolbar.GetButtonWidget(9010 + cell);
        // Each button widget is named "id" followed by its command id.
        QCOMPARE(toolbar.findChild<QToolButton*>(QStringLiteral("id%1").arg(9010 + cell)), button);
        QVERIFY(button->isVisible());
        QCOMPARE(button->size(), QSize(96, 72));
        // Strictly rising left edges, with every button inside the bar, mean all eight 96 px
        // buttons fit in one row of 900 px.
        QVERIFY(button->geometry().left() > lastRight);
        lastRight = button->geometry().right();
        QVERIFY(toolbar.rect().contains(button->geometry()));
    }
    QVERIFY(!overflowArrowShown(toolbar));

    // The bar follows its owner's width.
    owner.resize(1000, 120);
    // Checked straight after resize with no event-loop wait, so the bar must be resized while the
    // owner's resize is handled.
    QCOMPARE(toolbar.width(), 1000);
}

// At 600 px, Save and Clear share a row. At 90 px they must wrap onto two rows rather than hide
// behind the overflow arrow.
void CustomToolBarTest::onAPlainOwnerAListBarWraps_data()
{
    QTest::addColumn<int>("ownerWidth");
    QTest::addColumn<bool>("oneRow");
    QTest::newRow("wide enough") << 600 << true;
    QTest::newRow("narrower than the buttons") << 90 << false;
}

void CustomToolBarTest::onAPlainOwnerAListBarWraps()
{
    QFETCH(int, ownerWidth);
    QFETCH(bool, oneRow);
    // The prompt window's bar: Save and Clear beside their pictures, between separators.
    QWidget owner;
    owner.resize(ownerWidth, 200);
    CCustomToolBar toolbar;
    QVERIFY(toolbar.Create(&owner, 16, 16, true));
    toolbar.AddSeparator();
    toolbar.AddButton(500, 326, QStringLiteral("Save"), CCustomToolBar::PlainButton);
    toolbar.AddSeparator();
    toolbar.AddButton(501, 327, QStringLiteral("Clear"), CCustomToolBar::PlainButton);
    toolbar.AddSeparator();
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    QToolButton* save = toolbar.GetButtonWidget(500);
    QToolButton* clear = toolbar.GetButtonWidget(501);
    QVERIFY(save->isVisible() && clear->isVisible());
    QVERIFY(save->width() > 16 && save->height() >= 16);
    // The same top edge means both buttons are on one row.
    QCOMPARE(save->geometry().top() == clear->geometry().top(), oneRow);
    QCOMPARE(toolbar.width(), ownerWidth);
    QVERIFY(toolbar.rect().contains(save->geometry()));
    QVERIFY(toolbar.rect().contains(clear->geometry()));
    QVERIFY(!overflowArrowShown(toolbar));
    if (!oneRow) {
        // When wrapped, Clear starts below Save's bottom edge.
        QVERIFY(clear->geometry().top() > save->geometry().bottom());
        // Widening the owner brings the buttons back onto one row.
        owner.resize(600, 200);
        QCOMPARE(save->geometry().top(), clear->geometry().top());
        // Back on one row, the bar must be less than two button heights tall.
        QVERIFY(toolbar.height() < clear->height() * 2);
    }
}

QTEST_MAIN(CustomToolBarTest)
#include "CustomToolBarTest.moc"
