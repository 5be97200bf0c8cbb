// fastboot_device against the protocol's reference client, Debian's fastboot,
// over TCP: what the client asks and sends, the device must take as a
// bootloader does, and store byte for byte.
#include "SimulatedDevice.h"
#include "StationFixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// 256 * 1024 = 262144, reported by getvar all as max-download-size 0x40000.
constexpr int kMaxDownload = 256 * 1024;

} // namespace

class FastbootConformanceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void getvarAllListsTheDevice();
    void rawImageIsStoredExactly_data();
    void rawImageIsStoredExactly();
    void sparseImageLargerThanADownloadIsStoredExactly();
    void eraseFillsThePartition();
    void unknownCommandsAndPartitionsAreRefused();
    void rebootEndsTheDevice();
    void gatedDevicesAnswerTogether();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Every run is addressed with -s to the simulated device.
    ClientRun client(const QStringList& arguments) const
    {
        return RunFastbootClient(QStringList{QStringLiteral("-s"), m_device->address()} + arguments);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimulatedDevice> m_device;
};

// Each test gets a fresh directory and device, with partitions stored under storage.
void FastbootConformanceTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_device = std::make_unique<SimulatedDevice>(
        path(QStringLiteral("storage")),
        QStringList{QStringLiteral("--product"), QStringLiteral("TP100"), QStringLiteral("--serial"),
                    QStringLiteral("SN4242"), QStringLiteral("--max-download-size"), QString::number(kMaxDownload)});
    QVERIFY(m_device->started());
}

void FastbootConformanceTest::cleanup()
{
    // The device goes first, so it has ended before its directory is removed.
    m_device.reset();
    m_dir.reset();
}

void FastbootConformanceTest::getvarAllListsTheDevice()
{
    const ClientRun run = client({QStringLiteral("getvar"), QStringLiteral("all")});
    QVERIFY2(run.status == 0, qPrintable(run.output));
    // getvar all prints lines of the form "(bootloader) name:value", while a single getvar prints
    // "name: value".
    for (const char* line : {"(bootloader) product:TP100", "(bootloader) serialno:SN4242", "(bootloader) version:0.4",
                             "(bootloader) max-download-size:0x40000"})
        QVERIFY2(run.output.contains(QLatin1StringView(line)), qPrintable(run.output));

    const ClientRun product = client({QStringLiteral("getvar"), QStringLiteral("product")});
    QVERIFY2(product.status == 0 && product.output.contains(QStringLiteral("product: TP100")), qPrintable(product.output));
}

void FastbootConformanceTest::rawImageIsStoredExactly_data()
{
    QTest::addColumn<qsizetype>("size");

    // 100001 is not a multiple of 4096.
    QTest::newRow("smaller than a download, odd size") << qsizetype(100001);
    // The image is exactly 262144 bytes.
    QTest::newRow("exactly one download") << qsizetype(kMaxDownload);
    // The client cuts it into sparse pieces itself; it needs whole blocks.
    QTest::newRow("four downloads' worth") << qsizetype(4 * kMaxDownload + 8 * 4096);
}

void FastbootConformanceTest::rawImageIsStoredExactly()
{
    QFETCH(qsizetype, size);

    // The seed is the size, so each row's data differs from the others but is the same on every
    // run.
    const QByteArray image = randomBytes(size, quint32(size));
    WriteWhole(path(QStringLiteral("boot.img")), image);
    const ClientRun run = client({QStringLiteral("flash"), QStringLiteral("boot"), path(QStringLiteral("boot.img"))});
    QVERIFY2(run.status == 0, qPrintable(run.output));
    QCOMPARE(m_device->partition(QStringLiteral("boot")), image);
}

void FastbootConformanceTest::sparseImageLargerThanADownloadIsStoredExactly()
{
    // Runs of zeros, so img2simg makes more than raw chunks of it.
    QByteArray raw = randomBytes(300 * 1024, 1) + QByteArray(512 * 1024, '\0') + randomBytes(400 * 1024, 2)
                     + QByteArray(256 * 1024, '\0') + randomBytes(64 * 1024, 3);
    WriteWhole(path(QStringLiteral("system.raw")), raw);
    // The raw image is 300 + 512 + 400 + 256 + 64 = 1532 KiB.
    QVERIFY(RunTool(QStringLiteral("img2simg"), {path(QStringLiteral("system.raw")), path(QStringLiteral("system.simg"))}));
    // The sparse file must exceed one download, so the client has to split it.
    QVERIFY(ReadWhole(path(QStringLiteral("system.simg"))).size() > kMaxDownload);

    const ClientRun run = client({QStringLiteral("flash"), QStringLiteral("system"), path(QStringLiteral("system.simg"))});
    QVERIFY2(run.status == 0, qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("Sending sparse")), qPrintable(run.output));

    QVERIFY(RunTool(QStringLiteral("simg2img"), {path(QStringLiteral("system.simg")), path(QStringLiteral("system.expanded"))}));
    // The partition must match both the simg2img expansion and the original raw bytes.
    QCOMPARE(m_device->partition(QStringLiteral("system")), ReadWhole(path(QStringLiteral("system.expanded"))));
    QCOMPARE(m_device->partition(QStringLiteral("system")), raw);
}

void FastbootConformanceTest::eraseFillsThePartition()
{
    WriteWhole(path(QStringLiteral("cache.img")), randomBytes(70000, 9));
    QCOMPARE(client({QStringLiteral("flash"), QStringLiteral("cache"), path(QStringLiteral("cache.img"))}).status, 0);

    const ClientRun run = client({QStringLiteral("erase"), QStringLiteral("cache")});
    QVERIFY2(run.status == 0, qPrintable(run.output));
    // Erase fills the flashed length of 70000 bytes with 0xff.
    QCOMPARE(m_device->partition(QStringLiteral("cache")), QByteArray(70000, '\xff'));
}

void FastbootConformanceTest::unknownCommandsAndPartitionsAreRefused()
{
    const ClientRun oem = client({QStringLiteral("oem"), QStringLiteral("unlock-everything")});
    // Refusals must end the client with a nonzero status and the device's reason.
    QVERIFY2(oem.status != 0 && oem.output.contains(QStringLiteral("unknown command")), qPrintable(oem.output));

    const ClientRun erase = client({QStringLiteral("erase"), QStringLiteral("missing")});
    QVERIFY2(erase.status != 0 && erase.output.contains(QStringLiteral("no such partition")), qPrintable(erase.output));
    QVERIFY(!m_device->hasPartition(QStringLiteral("missing")));
}

void FastbootConformanceTest::rebootEndsTheDevice()
{
    const ClientRun run = client({QStringLiteral("reboot")});
    QVERIFY2(run.status == 0, qPrintable(run.output));
    // A reboot must make the device process exit with status 0.
    QCOMPARE(m_device->waitForExit(), 0);
}

// Two devices at one gate: the first holds its answer until the second has come,
// then both answer.
void FastbootConformanceTest::gatedDevicesAnswerTogether()
{
    const QString gate = path(QStringLiteral("gate"));
    const QStringList gated{QStringLiteral("--product"), QStringLiteral("TP100"), QStringLiteral("--gate"), gate,
                            QStringLiteral("--gate-count"), QStringLiteral("2"), QStringLiteral("--gate-at"),
                            QStringLiteral("getvar:product")};
    SimulatedDevice first(path(QStringLiteral("first")), gated);
    SimulatedDevice second(path(QStringLiteral("second")), gated);
    QVERIFY(first.started() && second.started());

    QProcess held;
    held.setProcessChannelMode(QProcess::MergedChannels);
    held.start(QStringLiteral("fastboot"),
               {QStringLiteral("-s"), first.address(), QStringLiteral("getvar"), QStringLiteral("product")});
    // One file in the gate directory means the first device has reached the gate at
    // getvar:product, and its client must still be waiting.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(gate).entryList(QDir::Files).size(), 1, 30000);
    QCOMPARE(held.state(), QProcess::Running);

    const ClientRun last =
        RunFastbootClient({QStringLiteral("-s"), second.address(), QStringLiteral("getvar"), QStringLiteral("product")});
    QVERIFY2(last.status == 0 && last.output.contains(QStringLiteral("product: TP100")), qPrintable(last.output));
    // The second client's answer opens the gate, so the held client must now finish within 30000
    // ms.
    QVERIFY(held.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(held.readAll());
    QVERIFY2(held.exitCode() == 0 && output.contains(QStringLiteral("product: TP100")), qPrintable(output));
}

QTEST_GUILESS_MAIN(FastbootConformanceTest)
#include "FastbootConformanceTest.moc"
