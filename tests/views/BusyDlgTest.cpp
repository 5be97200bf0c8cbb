#include "views/BusyDlg.h"
#include "widgets/PictureEx.h"
#include "widgets/ResourceImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Puts a committed GIF fixture where the program looks for the busy picture.
void installBusyPicture(const QTemporaryDir& folder, const char* fixture)
{
    QDir(folder.path()).mkpath(QStringLiteral("gif"));
    const QString target = folder.filePath(QStringLiteral("gif/354.gif"));
    QFile::remove(target);
    QVERIFY(QFile::copy(QStringLiteral(ZARV_SOURCE_DIR "tests/widgets/fixtures/%1").arg(QLatin1String(fixture)), target));
}

// The box's centre lies on the frame's, within a pixel of rounding.
bool centredOn(const QWidget& box, const QWidget& frame)
{
    const QPoint offset = box.frameGeometry().center() - frame.frameGeometry().center();
    return qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1;
}

} // namespace

class BusyDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void boxIsBorderlessSizedToItsPlayingPictureAndCentred();
    void whiteIsTheTransparentColour();
    void missingPictureLeavesTheBoxEmpty();
    void followsTheParentWhenCentredAgain();
    void uncoveredBoxStopsItsPictureAndCoversAgain();

private:
    QTemporaryDir m_pictures;
};

void BusyDlgTest::initTestCase()
{
    QVERIFY(m_pictures.isValid());
    ResourceImage::AddSearchFolder(m_pictures.path());
}

void BusyDlgTest::boxIsBorderlessSizedToItsPlayingPictureAndCentred()
{
    installBusyPicture(m_pictures, "three.gif");
    QWidget frame;
    frame.setGeometry(100, 120, 400, 300);
    frame.show();
    CBusyDlg box(&frame);
    box.Cover();

    QCOMPARE(box.TemplateId(), 353);
    QCOMPARE(box.ParentWindow(), &frame);
    QVERIFY(box.isVisible());
    QVERIFY(!box.isModal());
    QVERIFY(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(box.Picture()->objectName(), QStringLiteral("id1025"));
    QVERIFY(box.Picture()->IsPlaying());
    QCOMPARE(box.size(), QSize(8, 8));
    QCOMPARE(box.Picture()->geometry(), QRect(0, 0, 8, 8));
    QVERIFY(centredOn(box, frame));
}

void BusyDlgTest::whiteIsTheTransparentColour()
{
    // Each row of the still picture reads red, green, blue, white.
    installBusyPicture(m_pictures, "still.gif");
    QWidget frame;
    frame.show();
    CBusyDlg box(&frame);
    box.Cover();
    QCOMPARE(box.size(), QSize(4, 4));
    const QRegion shown = box.mask();
    for (int y = 0; y < 4; ++y) {
        QVERIFY(shown.contains(QPoint(0, y)));
        QVERIFY(shown.contains(QPoint(2, y)));
        QVERIFY(!shown.contains(QPoint(3, y)));
    }
}

void BusyDlgTest::missingPictureLeavesTheBoxEmpty()
{
    // The program carries a busy picture of its own; one the box cannot read stands in for none.
    QFile unreadable(m_pictures.filePath(QStringLiteral("gif/354.gif")));
    QVERIFY(unreadable.open(QIODevice::WriteOnly | QIODevice::Truncate));
    unreadable.write("not a picture");
    unreadable.close();
    QWidget frame;
    frame.show();
    CBusyDlg box(&frame);
    box.Cover();
    QVERIFY(box.isVisible());
    QVERIFY(!box.Picture()->IsPlaying());
    const QImage shown = box.grab().toImage();
    QCOMPARE(qAlpha(shown.pixel(shown.width() / 2, shown.height() / 2)), 0);
}

void BusyDlgTest::followsTheParentWhenCentredAgain()
{
    installBusyPicture(m_pictures, "three.gif");
    QWidget frame;
    frame.setGeometry(0, 0, 300, 200);
    frame.show();
    CBusyDlg box(&frame);
    box.Cover();
    frame.move(250, 180);
    box.CentreOnParent();
    QVERIFY(centredOn(box, frame));
}

// The owner keeps one box for its life: hidden, the picture's thread is gone;
// covering again plays it again, centred on where the parent is now.
void BusyDlgTest::uncoveredBoxStopsItsPictureAndCoversAgain()
{
    installBusyPicture(m_pictures, "three.gif");
    QWidget frame;
    frame.setGeometry(0, 0, 300, 200);
    frame.show();
    CBusyDlg box(&frame);
    QVERIFY(!box.IsCovering());
    box.Cover();
    QVERIFY(box.IsCovering());
    box.Uncover();
    QVERIFY(!box.IsCovering());
    QVERIFY(!box.isVisible());
    QVERIFY(!box.Picture()->IsPlaying());

    frame.move(250, 180);
    box.Cover();
    QVERIFY(box.isVisible());
    QVERIFY(box.Picture()->IsPlaying());
    QCOMPARE(box.size(), QSize(8, 8));
    QVERIFY(centredOn(box, frame));
}

QTEST_MAIN(BusyDlgTest)
#include "BusyDlgTest.moc"
