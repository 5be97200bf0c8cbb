// Download mode as a whole: phones coming and going, Stop, Release while phones
// are written, a bay that is empty or not there, and command-line mode.
#include "EngineHarness.h"
#include "StationFixture.h"

#include "engine-shared/PackageReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

class DownloadModeTest : public QObject {
    Q_OBJECT

private slots:
    void phonesComeAndGoWhileDownloading();
    void stopInTheMiddleOfAWrite();
    void releaseWhilePhonesAreWritten();
    void emptyOrMissingBay_data();
    void emptyOrMissingBay();
    void commandLineVerifiesBeforeDownloading_data();
    void commandLineVerifiesBeforeDownloading();
    void secondDownloadModeIsRefused();
    void packageChangedBetweenSessionsIsReadAgain_data();
    void packageChangedBetweenSessionsIsReadAgain();
    void packageCutShortWhileWatchingFailsTheNextPhone();
};

namespace {

// Slow enough that a phone is still being written many seconds after it starts.
constexpr quint64 kSlowBytesPerSecond = 24 * 1024;

// Only Device and State events have a text here; milestones passes only those two types.
QString describe(const EngineEvent& event)
{
    switch (event.type) {
    case EngineEvent::Device: return QStringLiteral("link %1").arg(event.link);
    case EngineEvent::State: return QStringLiteral("state %1").arg(event.state);
    default: return QString();
    }
}

// The cell's device and state reports, in order.
QStringList milestones(const QList<EngineEvent>& events, int cell)
{
    // Reports stay in the order they were collected.
    QStringList seen;
    for (const EngineEvent& event : events)
        if (event.cell == cell && (event.type == EngineEvent::Device || event.type == EngineEvent::State))
            seen.append(describe(event));
    return seen;
}

QStringList milestones(const EngineHarness& engine, int cell)
{
    return milestones(engine.events(), cell);
}

// Starts download mode on the station's package and waits until the bay is watched.
bool startWatching(EngineHarness& engine, const StationFixture& station)
{
    // setPaths, initialise and startRun must come in this order; the wait then scans all messages
    // for one that starts with "Download mode: watching".
    engine.setPaths(station.packagePath(), station.gpsPath());
    engine.initialise();
    engine.startRun();
    return engine.waitFor([](const QList<EngineEvent>& events) {
        return std::any_of(events.begin(), events.end(),
                           [](const EngineEvent& e) { return e.text.startsWith(QLatin1String("Download mode: watching")); });
    });
}

} // namespace

void DownloadModeTest::phonesComeAndGoWhileDownloading()
{
    StationFixture station;
    EngineHarness engine;
    QVERIFY2(engine.loaded(), qPrintable(engine.loadError()));
    QVERIFY(startWatching(engine, station));

    // Written slowly so the phone is still being written when it is detached.
    station.attach(3, station.phone(3, kSlowBytesPerSecond));
    QVERIFY(engine.waitForProgress({3}));
    const QList<EngineEvent> attached = engine.eventsOf(3, EngineEvent::Device);
    QCOMPARE(attached.size(), 1);
    // A Device event's text is the USB address, here "2-1.3".
    QCOMPARE(attached.first().text, QStringLiteral("2-1.3"));

    station.detach(3);
    // Waits for four milestones before comparing their contents: link 1, state 1, state 3, link 0.
    QVERIFY(engine.waitFor([](const QList<EngineEvent>& events) { return milestones(events, 3).size() == 4; }));
    QCOMPARE(milestones(engine, 3), QStringList({"link 1", "state 1", "state 3", "link 0"}));
    // value(0) yields an empty string when there is no message, so the check fails with an empty
    // text instead of crashing.
    QVERIFY2(engine.messages(3, 0).value(0).startsWith(QLatin1String("Device removed while writing")),
             qPrintable(engine.messages(3, 0).value(0)));

    // Plugged in again, the phone is a new device and is written afresh.
    station.attachSoundPhones({3});
    // Seven is the four from the first attach plus three from the second.
    QVERIFY(engine.waitFor([](const QList<EngineEvent>& events) { return milestones(events, 3).size() == 7; }));
    QCOMPARE(milestones(engine, 3).mid(4), QStringList({"link 1", "state 1", "state 2"}));
    // The second attach stores every image of the package.
    QCOMPARE(station.storedImages(3).size(), station.images().size());

    engine.stop();
    QVERIFY(engine.waitForRunToReturn());
}

void DownloadModeTest::stopInTheMiddleOfAWrite()
{
    StationFixture station;
    // Cells 0 and 1 are slow and cell 2 runs at normal speed, so cell 2 finishes while the other
    // two are still being written.
    station.attachSoundPhones({0, 1}, kSlowBytesPerSecond);
    station.attachSoundPhones({2});
    EngineHarness engine;
    QVERIFY2(engine.loaded(), qPrintable(engine.loadError()));
    engine.setPaths(station.packagePath(), station.gpsPath());
    engine.initialise();
    // Counted after initialise and before the run starts, so every thread of the run is on top of
    // this number.
    const int threadsBeforeTheRun = EngineHarness::threadCount();
    engine.startRun();
    // Cell 2 must be finished and cells 0 and 1 under way before the stop.
    QVERIFY(engine.waitForFinalStates({2}));
    QVERIFY(engine.waitForProgress({0, 1}));

    engine.stop();
    QVERIFY(engine.waitForRunToReturn());
    QCOMPARE(engine.runResult(), 1);
    for (int cell : {0, 1}) {
        QCOMPARE(milestones(engine, cell), QStringList({"link 1", "state 1", "state 3"}));
        QVERIFY2(engine.messages(cell, 0).value(0).startsWith(QLatin1String("Download stopped while writing")),
                 qPrintable(engine.messages(cell, 0).value(0)));
        // Each stopped cell still reports a kind 4 message containing TestStation=DOWNLOAD.
        QVERIFY(engine.messages(cell, 4).contains(QStringLiteral("TestStation=DOWNLOAD")));
    }
    QCOMPARE(milestones(engine, 2), QStringList({"link 1", "state 1", "state 2"}));
    // Cell -1 carries station-wide messages.
    QVERIFY(engine.messages(-1, 2).contains(QStringLiteral("Download mode ended")));

    // Nothing runs on once DownloadRun has returned: no thread of the run is left
    // to report.
    const int reports = engine.events().size();
    QTRY_VERIFY(EngineHarness::threadCount() <= threadsBeforeTheRun);
    QCOMPARE(engine.events().size(), reports);
}

void DownloadModeTest::releaseWhilePhonesAreWritten()
{
    // Counted before the fixture and the harness exist, so the final count must come back to this
    // exact number.
    const int threadsBefore = EngineHarness::threadCount();
    StationFixture station;
    const QList<int> cells = {0, 1, 2, 3, 4, 5, 6, 7};
    station.attachSoundPhones(cells, kSlowBytesPerSecond);
    {
        EngineHarness engine;
        QVERIFY2(engine.loaded(), qPrintable(engine.loadError()));
        engine.setPaths(station.packagePath(), station.gpsPath());
        engine.initialise();
        engine.startRun();
        QVERIFY(engine.waitForProgress(cells));
        // The harness's runner thread is one of the extra threads.
        QVERIFY(EngineHarness::threadCount() >= threadsBefore + 9);

        // Release is called without a stop while all eight phones are being written.
        engine.release();
        // Release returns only when the phones have given up and download mode has ended.
        for (int cell : cells)
            QCOMPARE(engine.states(cell), QList<int>({1, 3}));
        QVERIFY(engine.waitForRunToReturn());

        // The engine is usable again after a release.
        engine.setPaths(station.packagePath(), QString());
        engine.initialise();
        QCOMPARE(engine.verify(), 1);
    }
    // The harness has unloaded the library; every thread the engine started is gone.
    QCOMPARE(EngineHarness::threadCount(), threadsBefore);
}

void DownloadModeTest::emptyOrMissingBay_data()
{
    QTest::addColumn<bool>("missing");
    QTest::newRow("empty") << false;
    QTest::newRow("missing") << true;
}

void DownloadModeTest::emptyOrMissingBay()
{
    QFETCH(bool, missing);
    StationFixture station;
    // For the missing case the bay folder is removed before the engine starts.
    if (missing)
        QVERIFY(QDir(station.bayPath()).removeRecursively());
    EngineHarness engine;
    QVERIFY2(engine.loaded(), qPrintable(engine.loadError()));
    QVERIFY(startWatching(engine, station));
    // The count is 1 when the bay is missing and 0 when it is empty.
    QCOMPARE(engine.messages(-1, 0).filter(QStringLiteral("does not exist")).size(), missing ? 1 : 0);

    // The bay is still watched: a phone that turns up is written.
    station.attachSoundPhones({5});
    QVERIFY(engine.waitForFinalStates({5}));
    QCOMPARE(milestones(engine, 5), QStringList({"link 1", "state 1", "state 2"}));
    engine.stop();
    QVERIFY(engine.waitForRunToReturn());
    // eventsOf leaves out Verify events, so these cells must have had no device, state, message or
    // progress reports at all.
    for (int cell : {0, 1, 2, 3, 4, 6, 7})
        QVERIFY(engine.eventsOf(cell).isEmpty());
    // Still one after the run, so the warning was not repeated.
    QCOMPARE(engine.messages(-1, 0).filter(QStringLiteral("does not exist")).size(), missing ? 1 : 0);
}

void DownloadModeTest::commandLineVerifiesBeforeDownloading_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("sound package") << false;
    QTest::newRow("damaged package") << true;
}

void DownloadModeTest::commandLineVerifiesBeforeDownloading()
{
    QFETCH(bool, damaged);
    StationFixture station;
    station.attachSoundPhones({1});
    if (damaged) {
        // Overwrites 8 of the last 10 bytes with "garbage!", leaving the size unchanged.
        QFile package(station.packagePath());
        QVERIFY(package.open(QIODevice::ReadWrite));
        package.seek(package.size() - 10);
        package.write("garbage!");
    }
    EngineHarness engine;
    QVERIFY2(engine.loaded(), qPrintable(engine.loadError()));
    engine.setPaths(station.packagePath(), station.gpsPath());
    // Command-line mode runs DownloadCommandline with the parameter block on the runner thread.
    engine.startCommandLine();
    if (damaged) {
        QVERIFY(engine.waitForRunToReturn());
        QCOMPARE(engine.runResult(), 0);
        // finalVerification is the first Verify event of kind 2 or 3; a damaged package must give
        // 3 and never reach cell 1.
        QCOMPARE(engine.finalVerification()->kind, 3);
        QVERIFY(engine.eventsOf(1).isEmpty());
        return;
    }
    QVERIFY(engine.waitForFinalStates({1}));
    QCOMPARE(engine.finalVerification()->kind, 2);
    // A sound package gives kind 2 and the model name as its text.
    QCOMPARE(engine.finalVerification()->text, QString::fromLatin1(StationFixture::kModel));
    QCOMPARE(milestones(engine, 1), QStringList({"link 1", "state 1", "state 2"}));
    engine.stop();
    QVERIFY(engine.waitForRunToReturn());
    QCOMPARE(engine.runResult(), 1);
}

void DownloadModeTest::secondDownloadModeIsRefused()
{
    StationFixture station;
    EngineHarness engine;
    QVERIFY2(engine.loaded(), qPrintable(engine.loadError()));
    QVERIFY(startWatching(engine, station));
    // A second DownloadRun on the test thread, while the first one runs on the runner thread, must
    // return 0 at once.
    QCOMPARE(engine.runHere(), 0);
    QCOMPARE(engine.messages(-1, 0), QStringList({"Download mode is already on"}));
    engine.stop();
    QVERIFY(engine.waitForRunToReturn());
    QCOMPARE(engine.runResult(), 1);
}

void DownloadModeTest::packageChangedBetweenSessionsIsReadAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("failure");
    // An empty failure means the phone must pass the second session too.
    QTest::newRow("rewritten with other contents") << "rewrite" << "";
    QTest::newRow("a byte damaged") << "damage" << "Cannot write the package: checksum mismatch in system.img";
    QTest::newRow("cut short") << "cut" << "The package cannot be used: package is truncated (userdata.img)";
}

// The engine keeps the package it read, and trusts the checksums of one it
// verified, only while the file stays as it was.
void DownloadModeTest::packageChangedBetweenSessionsIsReadAgain()
{
    QFETCH(QString, change);
    QFETCH(QString, failure);
    StationFixture station;
    station.attachSoundPhones({2});
    EngineHarness engine;
    QVERIFY2(engine.loaded(), qPrintable(engine.loadError()));
    engine.setPaths(station.packagePath(), QString());
    // Set after setPaths and before initialise, so the engine reads it at initialisation; the end
    // of the test expects one stored image fewer than the package holds.
    engine.params().DownloadRES = 0;
    engine.initialise();
    // The first session verifies the package, so its checksums count as checked.
    QCOMPARE(engine.verify(), 1);
    engine.startRun();
    QVERIFY(engine.waitForFinalStates({2}));
    engine.stop();
    QVERIFY(engine.waitForRunToReturn());
    QCOMPARE(engine.states(2), QList<int>({1, 2}));

    // Each change keeps the modification time to the nanosecond, as a copy with
    // preserved times would: only the change time tells.
    const QByteArray path = QFile::encodeName(station.packagePath());
    // Saved before the change so its access and modification times can be put back.
    struct stat before {};
    QCOMPARE(::stat(path.constData(), &before), 0);
    QFile package(station.packagePath());
    if (change == QLatin1String("rewrite")) {
        station.rewritePackageInPlace();
    } else if (change == QLatin1String("damage")) {
        const auto reader = marlow::PackageReader::open(path.toStdString());
        // The fourth layout entry, which the expected failure text names system.img.
        const qint64 system = qint64((*reader)->layout().entries.at(3).offset);
        QVERIFY(package.open(QIODevice::ReadWrite) && package.seek(system + 7));
        const char byte = package.read(1).at(0);
        // XOR with 0x40 flips one bit, so the byte differs whatever its value was.
        QVERIFY(package.seek(system + 7) && package.putChar(char(byte ^ 0x40)));
    } else {
        // Cutting 10 bytes off the end damages the last image, which the expected text names
        // userdata.img.
        QVERIFY(package.open(QIODevice::ReadWrite) && package.resize(package.size() - 10));
    }
    package.close();
    // Restores the access and modification times; only the change time now shows that the file was
    // touched.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);

    engine.startRun();
    // Two final states of cell 2 in total: one from the first session and one from this one.
    QVERIFY(engine.waitFor([](const QList<EngineEvent>& events) {
        return std::count_if(events.begin(), events.end(), [](const EngineEvent& e) { return e.cell == 2 && isFinalState(e); }) == 2;
    }));
    engine.stop();
    QVERIFY(engine.waitForRunToReturn());
    if (failure.isEmpty()) {
        // Rewritten, the package is read again: the phone passes and its storage matches the new
        // images.
        QCOMPARE(engine.states(2), QList<int>({1, 2, 1, 2}));
        for (const QString& name : station.storedImages(2))
            QVERIFY2(station.storedImage(2, name) == station.images().value(name), qPrintable(name));
        QCOMPARE(station.storedImages(2).size(), station.images().size() - 1);
        return;
    }
    // Damaged or cut, the second session fails cell 2 with exactly one kind 0 message.
    QCOMPARE(engine.states(2), QList<int>({1, 2, 1, 3}));
    QCOMPARE(engine.messages(2, 0), QStringList({failure}));
}

void DownloadModeTest::packageCutShortWhileWatchingFailsTheNextPhone()
{
    StationFixture station;
    station.attachSoundPhones({0});
    EngineHarness engine;
    QVERIFY2(engine.loaded(), qPrintable(engine.loadError()));
    QVERIFY(startWatching(engine, station));
    QVERIFY(engine.waitForFinalStates({0}));

    // The package is halved while download mode is still watching, after cell 0 has finished.
    QVERIFY(QFile(station.packagePath()).resize(QFileInfo(station.packagePath()).size() / 2));
    station.attachSoundPhones({1});
    QVERIFY(engine.waitForFinalStates({1}));
    engine.stop();
    QVERIFY(engine.waitForRunToReturn());
    QCOMPARE(engine.states(0), QList<int>({1, 2}));
    QCOMPARE(engine.states(1), QList<int>({1, 3}));
    QCOMPARE(engine.messages(1, 0), QStringList({"Cannot write the package: package is truncated (system.img)"}));
    // A cell that failed on the truncated package stores nothing.
    QVERIFY(station.storedImages(1).isEmpty());
}

QTEST_GUILESS_MAIN(DownloadModeTest)
#include "DownloadModeTest.moc"
