/*
 * Checks the platform seams used by the program: the system clock really sleeps, and an installed
 * ManualClock replaces Clock::instance() until it is destroyed. ScopedOverride undoes nested
 * overrides in reverse order. Message boxes go to an installed handler, or return a declining
 * answer when there is none.
 */
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ScopedOverride.h"
#include "tests/support/ManualClock.h"

#include <QElapsedTimer>
#include <QTest>

class ClockAndMessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void systemClockSleeps();
    void installedClockIsUsedUntilRemoved();
    void overridesPutBackWhatWasThereBefore();
    void messageBoxGoesToTheInstalledHandler();
    void messageBoxWithoutHandlerDeclines_data();
    void messageBoxWithoutHandlerDeclines();
};

void ClockAndMessageBoxTest::systemClockSleeps()
{
    QElapsedTimer timer;
    timer.start();
    Clock::instance().sleep(50);
    // Five milliseconds of slack for timer granularity.
    QVERIFY(timer.elapsed() >= 45);
}

void ClockAndMessageBoxTest::installedClockIsUsedUntilRemoved()
{
    const QDateTime beforeMidnight(QDate(2026, 12, 11), QTime(23, 59, 50));
    {
        ManualClock clock(beforeMidnight);
        QCOMPARE(Clock::instance().now(), beforeMidnight);
        // On the manual clock, sleeping moves time forward by exactly the requested amount. Twenty
        // seconds from ten seconds before midnight crosses into the next day.
        Clock::instance().sleep(20000);
        QCOMPARE(Clock::instance().now(), QDateTime(QDate(2026, 12, 12), QTime(0, 0, 10)));
        QCOMPARE(clock.sleptMilliseconds(), 20000);
    }
    // Once the ManualClock is gone, now() is back to wall time, within five seconds.
    QVERIFY(qAbs(Clock::instance().now().secsTo(QDateTime::currentDateTime())) < 5);
}

namespace {
// The slot below is static and outlives the test, so the counter is reset inside the test rather
// than here.
int slotChanges = 0;
} // namespace

// Nested overrides, of a slot and of a plain value, come undone in reverse order,
// and a slot's change hook sees every change, the undoing ones included.
void ClockAndMessageBoxTest::overridesPutBackWhatWasThereBefore()
{
    static Slot<int> slot(7, [] { ++slotChanges; });
    int plain = 1;
    slotChanges = 0;
    {
        ScopedOverride outer(slot, 8);
        ScopedOverride outerPlain(plain, 2);
        {
            ScopedOverride inner(slot, 9);
            ScopedOverride innerPlain(plain, 3);
            QCOMPARE(slot.get(), 9);
            QCOMPARE(plain, 3);
        }
        QCOMPARE(slot.get(), 8);
        QCOMPARE(plain, 2);
    }
    QCOMPARE(slot.get(), 7);
    QCOMPARE(plain, 1);
    // Two overrides and two restores of the slot make four. The plain int has no hook.
    QCOMPARE(slotChanges, 4);
}

void ClockAndMessageBoxTest::messageBoxGoesToTheInstalledHandler()
{
    QStringList shown;
    ScopedOverride handler(Platform::messageBoxSlot(), [&](const QString& text, const QString& caption, int buttons) {
        shown << text << caption << QString::number(buttons);
        return int(Platform::IDYES);
    });
    QCOMPARE(Platform::messageBox(QStringLiteral("Exit?"), QStringLiteral("ZARV"), Platform::MB_YESNO), int(Platform::IDYES));
    // MB_YESNO reaches the handler as its number, 4.
    QCOMPARE(shown, (QStringList{"Exit?", "ZARV", "4"}));
}

void ClockAndMessageBoxTest::messageBoxWithoutHandlerDeclines_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("answer");
    QTest::newRow("ok") << int(Platform::MB_OK) << int(Platform::IDOK);
    QTest::newRow("ok cancel") << int(Platform::MB_OKCANCEL) << int(Platform::IDCANCEL);
    // Without a handler, the answer is the declining one: OK when it is the only button, otherwise
    // Cancel or No.
    QTest::newRow("yes no") << int(Platform::MB_YESNO) << int(Platform::IDNO);
}

void ClockAndMessageBoxTest::messageBoxWithoutHandlerDeclines()
{
    QFETCH(int, buttons);
    QFETCH(int, answer);
    QCOMPARE(Platform::messageBox(QStringLiteral("text"), QString(), buttons), answer);
}

QTEST_GUILESS_MAIN(ClockAndMessageBoxTest)
#include "ClockAndMessageBoxTest.moc"
