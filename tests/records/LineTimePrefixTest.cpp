/*
 * Checks that LineTimePrefix builds its "HH:mm:ss  " prefix while asking the clock for the time of
 * day only once per second. CountingClock is handed to Clock::slot() while it lives. It counts
 * each now() call and moves time only when sleep is called. Each data row gives a start time, a
 * step in milliseconds, the prefix expected after the step and the number of now() calls allowed.
 */
#include "platform/Clock.h"
#include "platform/ScopedOverride.h"
#include "records/LineTimePrefix.h"

#include <QTest>

namespace {

// A clock set by hand that counts how often the time of day was asked for.
class CountingClock final : public Clock {
public:
    explicit CountingClock(const QDateTime& start)
        : m_now(start)
    {
    }

    QDateTime now() const override
    {
        // The counter is mutable because now() is const but must still count.
        ++reads;
        return m_now;
    }
    void sleep(int milliseconds) override { m_now = m_now.addMSecs(milliseconds); }
    qint64 ticks() const override { return m_now.toMSecsSinceEpoch(); }

    mutable int reads = 0;

private:
    QDateTime m_now;
    // Declared after m_now, so m_now is set before this clock is handed to Clock::slot().
    ScopedOverride<Clock*> m_installed{Clock::slot(), this};
};

} // namespace

class LineTimePrefixTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheClockOncePerSecond_data();
    void readsTheClockOncePerSecond();
};

void LineTimePrefixTest::readsTheClockOncePerSecond_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("reads");

    QTest::newRow("same instant") << QTime(10, 0, 0, 200) << 0 << "10:00:00  " << 1;
    // 200 + 799 = 999 ms is still inside the same second, so the three calls to current() read the
    // time of day only once.
    QTest::newRow("last millisecond of the second") << QTime(10, 0, 0, 200) << 799 << "10:00:00  " << 1;
    // 200 + 800 ms reaches 10:00:01.000, the start of a new second, so a second read is needed.
    QTest::newRow("next second") << QTime(10, 0, 0, 200) << 800 << "10:00:01  " << 2;
    // Setting time back five seconds also forces a fresh read, showing 09:59:55.
    QTest::newRow("set back") << QTime(10, 0, 0, 200) << -5000 << "09:59:55  " << 2;
    // One millisecond after 23:59:59.999 crosses midnight; the prefix shows only the time,
    // 00:00:00.
    QTest::newRow("over midnight") << QTime(23, 59, 59, 999) << 1 << "00:00:00  " << 2;
}

void LineTimePrefixTest::readsTheClockOncePerSecond()
{
    QFETCH(QTime, start);
    QFETCH(int, step);
    QFETCH(QString, after);
    QFETCH(int, reads);

    CountingClock clock(QDateTime(QDate(2026, 5, 4), start));
    LineTimePrefix prefix;
    QCOMPARE(prefix.current(), start.toString(QStringLiteral("HH:mm:ss  ")));
    clock.sleep(step);
    QCOMPARE(prefix.current(), after);
    // The second call after the step must reuse what the first one read, or the read count would
    // be too high.
    QCOMPARE(prefix.current(), after);
    QCOMPARE(clock.reads, reads);
}

QTEST_GUILESS_MAIN(LineTimePrefixTest)
#include "LineTimePrefixTest.moc"
