/*
 * Checks NamedLock, NamedLockGuard and SingleInstanceLock against another process and another
 * thread. The lock_holder helper process takes a lock by name and prints one line once it holds
 * it. The tests make it let go by closing its input or by killing it. startHolder waits for that
 * line, so no test races the helper. initTestCase points XDG_RUNTIME_DIR at a private temporary
 * folder before any lock is made, and the lock files of these tests land there.
 */
#include "platform/NamedLock.h"
#include "platform/NamedLockGuard.h"
#include "platform/SingleInstanceLock.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

class NamedLockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void anotherProcessHoldingTheLockMakesUsWait();
    void holdingThreadMayLockAgainOtherThreadsWait();
    void guardReleasesOnEveryPath();
    void secondInstanceIsRefusedUntilTheFirstDies();
    void unusableMarkerIsNotHeld();

private:
    QTemporaryDir m_runtimeDir;
};

namespace {

// Starts the helper process and waits until it reports its state.
QByteArray startHolder(QProcess& holder, const QString& mode, const QString& name)
{
    // ZARV_TEST_BIN_DIR is a string literal joined to the helper's name at compile time; mode is
    // "lock" or "single" in these tests.
    holder.start(QStringLiteral(ZARV_TEST_BIN_DIR "lock_holder"), {mode, name});
    // If the helper doesn't start or says nothing, each within five seconds, the result is empty.
    // Comparing that with "held" then fails the test instead of hanging.
    if (!holder.waitForStarted(5000) || !holder.waitForReadyRead(5000))
        return {};
    // Only the first line is read, trimmed of its newline, so "held\n" compares equal to "held".
    return holder.readLine().trimmed();
}

} // namespace

void NamedLockTest::initTestCase()
{
    QVERIFY(m_runtimeDir.isValid());
    // This must be set before any lock is built, because the unusable-marker test expects the lock
    // file inside this folder.
    qputenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toLocal8Bit());
}

void NamedLockTest::anotherProcessHoldingTheLockMakesUsWait()
{
    QProcess holder;
    QCOMPARE(startHolder(holder, QStringLiteral("lock"), QStringLiteral("Mutex")), QByteArray("held"));

    NamedLock lock(QStringLiteral("Mutex"));
    // tryLock answers at once instead of waiting, so false here shows that the helper's hold is
    // seen from another process.
    QVERIFY(!lock.tryLock());

    // Closing the helper's input makes it release and exit; once it has finished, the same lock
    // object can take the lock.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(5000));
    QVERIFY(lock.tryLock());
    lock.unlock();
}

void NamedLockTest::holdingThreadMayLockAgainOtherThreadsWait()
{
    NamedLock lock(QStringLiteral("Recursive"));
    lock.lock();
    // A second lock by the holding thread must not deadlock; the lock counts nesting, so two
    // unlocks are needed before it is free.
    lock.lock();

    // This starts true, so a thread that never ran would fail the first check instead of passing
    // it.
    std::atomic<bool> otherGotIt{true};
    auto tryFromOtherThread = [&] {
        QThread* thread = QThread::create([&] {
            NamedLock sameName(QStringLiteral("Recursive"));
            // A second NamedLock with the same name on another thread must be refused while this
            // thread holds any level. If it does get the lock, it unlocks at once so nothing stays
            // held.
            otherGotIt = sameName.tryLock();
            if (otherGotIt)
                sameName.unlock();
        });
        thread->start();
        // wait blocks until the thread ends, so otherGotIt is final when it is read below.
        thread->wait();
        delete thread;
    };

    tryFromOtherThread();
    QVERIFY(!otherGotIt);
    lock.unlock();
    tryFromOtherThread();
    QVERIFY2(!otherGotIt, "one unlock of two must keep the lock");
    lock.unlock();
    tryFromOtherThread();
    QVERIFY(otherGotIt);
}

void NamedLockTest::guardReleasesOnEveryPath()
{
    NamedLock lock(QStringLiteral("Guarded"));
    auto leaveEarly = [&](bool early) {
        // Each call takes the lock through the guard and leaves the scope by returning.
        NamedLockGuard guard(lock);
        return early;
    };
    leaveEarly(true);
    leaveEarly(false);

    // If either guard had kept the lock, the helper could not take it in time and would not report
    // "held".
    QProcess holder;
    QCOMPARE(startHolder(holder, QStringLiteral("lock"), QStringLiteral("Guarded")), QByteArray("held"));
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(5000));
}

void NamedLockTest::secondInstanceIsRefusedUntilTheFirstDies()
{
    // The helper takes the single-instance marker under this name first.
    const QString marker = QStringLiteral("TOVA_Download_Platform.exe");
    QProcess first;
    QCOMPARE(startHolder(first, QStringLiteral("single"), marker), QByteArray("held"));

    {
        // The inner scope destroys the refused lock object before the first holder is killed.
        SingleInstanceLock second(marker);
        QVERIFY(!second.isFirstInstance());
    }

    // kill ends the helper without letting it release anything, as a crash would; the marker must
    // still become free once the process is gone.
    first.kill();
    QVERIFY(first.waitForFinished(5000));
    SingleInstanceLock afterCrash(marker);
    QVERIFY(afterCrash.isFirstInstance());
    // failure() stays empty when taking the marker worked.
    QVERIFY(afterCrash.failure().isEmpty());
}

// A directory where the lock file belongs: no copy could ever be refused through
// it, so none may run, and the reason names the path and the system's answer.
void NamedLockTest::unusableMarkerIsNotHeld()
{
    const QString marker = QStringLiteral("Blocked marker");
    // The lock file is named zarv- plus the marker with its space turned into an underscore, then
    // .lock. A folder at that path makes taking the marker fail.
    QVERIFY(QDir().mkpath(m_runtimeDir.path() + QStringLiteral("/zarv-Blocked_marker.lock")));

    SingleInstanceLock lock(marker);
    QVERIFY(!lock.isFirstInstance());
    QCOMPARE(lock.failure(), QStringLiteral("the single-instance marker %1/zarv-Blocked_marker.lock cannot be taken: Is a directory")
                                 .arg(m_runtimeDir.path()));
}

QTEST_GUILESS_MAIN(NamedLockTest)
#include "NamedLockTest.moc"
