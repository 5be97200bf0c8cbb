// The fastboot engine library, loaded with dlopen as the program loads it, flashing
// simulated devices over TCP: what the callbacks report, what the devices store,
// and how hostile or broken devices end their own cell only.
#include "EngineHarness.h"
#include "FastbootStation.h"

#include <QTest>

namespace {

// Loads the engine library through EngineHarness and runs it against devices simulated by
// FastbootStation. Each test builds a station first and writes its station file. It then calls
// start(), which points MARLOW_FASTBOOT_STATION at that file, hands over the package, requires
// initialise and verify to return 1 and starts the run. After that, the test waits on the
// harness's per-cell states, events and messages. badStationFileIsReportedWithItsLine repeats
// start's first steps by hand and stops after initialise, because the run must never begin.
const QString kEngine = QStringLiteral(ZARV_PROGRAM_DIR "engine-fastboot/libMarlow.so");

// Gives the last state recorded for a cell, or 0 when none was recorded, so a cell that reported
// nothing matches neither 2 nor 3 in the comparisons below.
int FinalState(const EngineHarness& engine, int cell)
{
    const QList<int> states = engine.states(cell);
    return states.isEmpty() ? 0 : states.last();
}

// Joins a cell's messages one per line, only to make a failed check print what the engine said.
QString Joined(const QStringList& lines)
{
    return lines.join(u'\n');
}

} // namespace

class FastbootEngineTest : public QObject {
    Q_OBJECT

private slots:
    void eightDevicesAreFlashed();
    void badDeviceFailsOnlyItsCell_data();
    void badDeviceFailsOnlyItsCell();
    void stopEndsEveryCellPromptly();
    void badStationFileIsReportedWithItsLine();

private:
    // A failing QVERIFY or QCOMPARE here returns from this helper only, so the calling test goes
    // on, already marked failed, and its later waits fail too.
    static void start(EngineHarness& engine, FastbootStation& station);
};

void FastbootEngineTest::start(EngineHarness& engine, FastbootStation& station)
{
    // The variable is set before initialise is called, with the path the station file was just
    // written to.
    qputenv("MARLOW_FASTBOOT_STATION", station.stationFilePath().toLocal8Bit());
    QVERIFY2(engine.loaded(), qPrintable(engine.loadError()));
    // No second path is given; the package comes from the station.
    engine.setPaths(station.packagePath(), {});
    QCOMPARE(engine.initialise(), 1);
    QCOMPARE(engine.verify(), 1);
    engine.startRun();
}

void FastbootEngineTest::eightDevicesAreFlashed()
{
    FastbootStation station;
    const QList<int> cells{0, 1, 2, 3, 4, 5, 6, 7};
    for (const int cell : cells)
        station.addDevice(cell);
    station.writeStationFile();
    EngineHarness engine(kEngine);
    start(engine, station);

    // All eight cells must reach a final state before any of them is examined.
    QVERIFY(engine.waitForFinalStates(cells));
    for (const int cell : cells) {
        QVERIFY2(FinalState(engine, cell) == 2, qPrintable(Joined(engine.messages(cell))));
        QVERIFY2(station.holdsPackage(cell), qPrintable(QString::number(cell)));
        const QList<EngineEvent> devices = engine.eventsOf(cell, EngineEvent::Device);
        QVERIFY(!devices.isEmpty());
        // The first Device event of each cell must carry link 1 and the simulated device's own
        // address.
        QCOMPARE(devices.first().link, 1);
        QCOMPARE(devices.first().text, station.device(cell).address());
        const QStringList records = engine.messages(cell, 4);
        // The records at level 4 must include the cell's serial in the form SN=serial, alongside
        // the fixed type and project entries checked next.
        QVERIFY2(records.contains(QStringLiteral("SN=") + FastbootStation::serialOf(cell)), qPrintable(Joined(records)));
        QVERIFY(records.contains(QStringLiteral("TYPE:TestResult")));
        QVERIFY(records.contains(QStringLiteral("Project=TP100_V3.1")));
        const QList<EngineEvent> progress = engine.eventsOf(cell, EngineEvent::Progress);
        QVERIFY(progress.size() > 2);
        // More than two progress events, the last one with done equal to total, shows the download
        // was reported in steps and reached its end.
        QCOMPARE(progress.last().done, progress.last().total);
        // Rebooted after the download: the simulated device ends.
        QCOMPARE(station.device(cell).waitForExit(), 0);
    }
    // Waits across all cells' events until exactly eight Device events with link 0 have arrived;
    // the device exits are checked first, inside the loop above.
    QVERIFY(engine.waitFor([&](const QList<EngineEvent>& events) {
        return std::count_if(events.begin(), events.end(),
                             [](const EngineEvent& event) { return event.type == EngineEvent::Device && event.link == 0; })
            == 8;
    }));
}

// Each row gives cell 1's device options, extra station-file lines and a substring that must
// appear in cell 1's errors; the other two devices are left unchanged.
void FastbootEngineTest::badDeviceFailsOnlyItsCell_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("stationLines");
    QTest::addColumn<QString>("reason");

    QTest::newRow("product mismatch") << QStringList{"--product", "OTHER9"} << QStringList()
                                      << "Phone name check failed: the device is OTHER9, the package is for TP100";
    QTest::newRow("FAIL from the device") << QStringList{"--fail-partition", "system"} << QStringList()
                                          << "flash:system failed: writing system failed: flash write error";
    QTest::newRow("oversized response") << QStringList{"--hostile", "oversized"} << QStringList()
                                        << "announced a message of 65536 bytes";
    QTest::newRow("malformed response") << QStringList{"--hostile", "malformed"} << QStringList()
                                        << "sent a response of an unknown kind \"WHAT\"";
    QTest::newRow("INFO flood") << QStringList{"--hostile", "info-flood"} << QStringList()
                                << "more than 1000 INFO/TEXT lines";
    QTest::newRow("DATA larger than asked") << QStringList{"--hostile", "data-larger"} << QStringList()
                                            << "the device asked for";
    // Only "connection" is required, so any wording of the dropped link passes.
    QTest::newRow("disconnect mid-download") << QStringList{"--drop-at", "150000"} << QStringList() << "connection";
    // "timeout 1" makes the silent device fail after one second, since StationFileLines shows
    // "timeout 3" parsed as 3000 ms.
    QTest::newRow("silent device") << QStringList{"--hostile", "silent"} << QStringList{"timeout 1"}
                                   << "getvar:product: timed out waiting for the device";
}

void FastbootEngineTest::badDeviceFailsOnlyItsCell()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, stationLines);
    QFETCH(QString, reason);

    FastbootStation station;
    station.addDevice(0);
    // Only cell 1 gets the row's options; cells 0 and 2 sit on either side of it as sound
    // neighbours.
    station.addDevice(1, options);
    station.addDevice(2);
    station.writeStationFile(stationLines);
    EngineHarness engine(kEngine);
    start(engine, station);

    // Up to 60000 ms for all three cells to reach a final state.
    QVERIFY(engine.waitForFinalStates({0, 1, 2}, 60000));
    QCOMPARE(FinalState(engine, 1), 3);
    const QStringList errors = engine.messages(1, 0);
    QVERIFY2(Joined(errors).contains(reason), qPrintable(Joined(errors)));
    for (const int cell : {0, 2}) {
        QVERIFY2(FinalState(engine, cell) == 2, qPrintable(Joined(engine.messages(cell))));
        QVERIFY(station.holdsPackage(cell));
    }
    // The failed device holds no partition the download had not reached.
    QVERIFY(!station.holdsPackage(1));
}

void FastbootEngineTest::stopEndsEveryCellPromptly()
{
    FastbootStation station;
    for (const int cell : {3, 4})
        station.addDevice(cell, {QStringLiteral("--bytes-per-second"), QStringLiteral("40000")});
    station.writeStationFile();
    // Read before the harness exists and compared after release(), so every thread the engine
    // started must be gone by then.
    const int threadsBefore = EngineHarness::threadCount();
    {
        EngineHarness engine(kEngine);
        start(engine, station);
        // stop() is only called once both cells have reported progress, so it interrupts a running
        // download rather than a connection attempt.
        QVERIFY(engine.waitForProgress({3, 4}));
        engine.stop();
        // The run must return within 20000 ms after stop.
        QVERIFY(engine.waitForRunToReturn(20000));
        for (const int cell : {3, 4}) {
            QCOMPARE(FinalState(engine, cell), 3);
            QVERIFY2(Joined(engine.messages(cell, 0)).contains(QStringLiteral("Download stopped")),
                     qPrintable(Joined(engine.messages(cell))));
        }
        // release() happens inside the scope, before the harness is destroyed, so the thread count
        // is measured between the two.
        engine.release();
        QCOMPARE(EngineHarness::threadCount(), threadsBefore);
    }
}

void FastbootEngineTest::badStationFileIsReportedWithItsLine()
{
    FastbootStation station;
    // Written directly rather than through the station writer, so the file holds a bad third line.
    WriteWhole(station.stationFilePath(), "0 tcp:127.0.0.1:5554\n# fine so far\nnine usb:1-1\n");
    qputenv("MARLOW_FASTBOOT_STATION", station.stationFilePath().toLocal8Bit());
    EngineHarness engine(kEngine);
    QVERIFY2(engine.loaded(), qPrintable(engine.loadError()));
    engine.setPaths(station.packagePath(), {});
    QCOMPARE(engine.initialise(), 1);
    // Errors recorded under -1 are collected rather than those of a cell.
    const QStringList errors = engine.messages(-1, 0);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("fastboot-station.ini line 3: \"nine\" is neither a cell 0 to 7")),
             qPrintable(errors.first()));
}

QTEST_GUILESS_MAIN(FastbootEngineTest)
#include "FastbootEngineTest.moc"
