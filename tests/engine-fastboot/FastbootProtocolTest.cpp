// The fastboot engine's parts that need no device: the response parser, the
// TCP framing, the sparse pieces (applied by the simulator's flash), the station
// file, USB port chains and the zero-length-packet rule.
#include "engine-fastboot/FastbootResponse.h"
#include "engine-fastboot/SparsePieces.h"
#include "engine-fastboot/StationFile.h"
#include "engine-fastboot/TcpFrame.h"
#include "engine-fastboot/UsbPortChain.h"
#include "engine-fastboot/UsbTransport.h"
#include "engine-fastboot/device/PartitionStore.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace marlow;
using namespace marlow::fastboot;

namespace {

// Tests the engine's device-free parts directly, with no device involved. FastbootResponse::parse
// is checked on raw packets, including its size limits. The TCP length and handshake codecs are
// checked too. SparsePieces splits an image whose pieces PartitionStore::flash must reassemble.
// StationFile::parse is checked for its exact error messages, UsbPortChain for parsing and
// matching, and UsbTransport for its static rules and a failed open. Data-driven tests pair each
// _data function with its body through QFETCH, and the helpers here convert Qt bytes, make seeded
// random images and flatten a sparse piece.
std::vector<unsigned char> bytesOf(const QByteArray& text)
{
    return {text.begin(), text.end()};
}

// A fixed seed makes the image repeatable: the sparse test seeds with the size, so each row always
// flashes the same bytes.
std::vector<unsigned char> randomImage(std::size_t size, quint32 seed)
{
    std::vector<unsigned char> image(size);
    QRandomGenerator generator(seed);
    for (unsigned char& byte : image)
        byte = static_cast<unsigned char>(generator.generate());
    return image;
}

// A piece is held as several parts; they are concatenated into one buffer because flash takes a
// single byte vector.
std::vector<unsigned char> joined(const SparsePieces::Piece& piece)
{
    std::vector<unsigned char> bytes;
    for (const auto& part : piece.parts())
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

} // namespace

class FastbootProtocolTest : public QObject {
    Q_OBJECT

private slots:
    void responsesAreParsedAndBounded_data();
    void responsesAreParsedAndBounded();
    void tcpLengthsAreBigEndianEightBytes();
    void sparsePiecesRebuildTheImage_data();
    void sparsePiecesRebuildTheImage();
    void malformedSparseImagesLeaveThePartitionAlone();
    void stationFileLines_data();
    void stationFileLines();
    void usbPortChains_data();
    void usbPortChains();
    void zeroLengthPacketEndsWholePackets();
    void fastbootInterfaceIsRecognised();
    void missingUsbDeviceIsReportedNotWaitedFor();
};

void FastbootProtocolTest::responsesAreParsedAndBounded_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("dataSize");

    using Kind = FastbootResponse::Kind;
    QTest::newRow("okay with value") << QByteArray("OKAY0.4") << true << int(Kind::Okay) << "0.4" << 0u;
    QTest::newRow("bare okay") << QByteArray("OKAY") << true << int(Kind::Okay) << "" << 0u;
    QTest::newRow("fail text") << QByteArray("FAILunknown variable") << true << int(Kind::Fail) << "unknown variable" << 0u;
    QTest::newRow("info") << QByteArray("INFOerasing flash") << true << int(Kind::Info) << "erasing flash" << 0u;
    // The explicit length 11 keeps the NUL and "def" in the packet; the parsed text must stop at
    // "abc".
    QTest::newRow("text ends at NUL") << QByteArray("TEXTabc\0def", 11) << true << int(Kind::Text) << "abc" << 0u;
    // The escape character and the newline each become '?', while printable characters pass
    // through.
    QTest::newRow("control characters masked") << QByteArray("INFOa\x1b[2Jb\n") << true << int(Kind::Info) << "a?[2Jb?" << 0u;
    // DATA must be followed by exactly eight hex digits; "00001234" gives 0x1234. The rows below
    // reject four digits, a non-hex digit and nine digits.
    QTest::newRow("data size") << QByteArray("DATA00001234") << true << int(Kind::Data) << "" << 0x1234u;
    QTest::newRow("data upper hex") << QByteArray("DATAFFFFFFFF") << true << int(Kind::Data) << "" << 0xFFFFFFFFu;
    QTest::newRow("data too short") << QByteArray("DATA1234") << false << 0 << "" << 0u;
    QTest::newRow("data not hex") << QByteArray("DATA0000123g") << false << 0 << "" << 0u;
    QTest::newRow("data too long") << QByteArray("DATA000012345") << false << 0 << "" << 0u;
    QTest::newRow("unknown kind") << QByteArray("WHAT?") << false << 0 << "" << 0u;
    QTest::newRow("lower-case kind") << QByteArray("okay") << false << 0 << "" << 0u;
    QTest::newRow("too short") << QByteArray("OK") << false << 0 << "" << 0u;
    QTest::newRow("empty") << QByteArray() << false << 0 << "" << 0u;
    // Four kind bytes plus 252 text bytes make 256 bytes in total, which is accepted; the next
    // row's 257 bytes are rejected.
    QTest::newRow("largest allowed") << QByteArray("INFO") + QByteArray(252, 'x') << true << int(Kind::Info)
                                     << QString(252, u'x') << 0u;
    QTest::newRow("one byte too long") << QByteArray("INFO") + QByteArray(253, 'x') << false << 0 << "" << 0u;
}

void FastbootProtocolTest::responsesAreParsedAndBounded()
{
    QFETCH(QByteArray, packet);
    QFETCH(bool, valid);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(quint32, dataSize);

    const std::vector<unsigned char> bytes = bytesOf(packet);
    const Result<FastbootResponse> response = FastbootResponse::parse(bytes);
    QCOMPARE(response.ok(), valid);
    if (!valid) {
        // Every rejected packet must come with a non-empty reason.
        QVERIFY(!response.error().empty());
        return;
    }
    QCOMPARE(int(response->kind), kind);
    QCOMPARE(QString::fromStdString(response->text), text);
    QCOMPARE(response->dataSize, dataSize);
}

void FastbootProtocolTest::tcpLengthsAreBigEndianEightBytes()
{
    // The length takes eight bytes, most significant first, so 0x0102030405060708 becomes bytes 1
    // to 8 in order.
    const auto bytes = tcp::encodeLength(0x0102030405060708ull);
    const std::array<unsigned char, 8> expected{1, 2, 3, 4, 5, 6, 7, 8};
    QVERIFY(bytes == expected);
    QCOMPARE(tcp::decodeLength(bytes), 0x0102030405060708ull);
    QCOMPARE(tcp::decodeLength(tcp::encodeLength(14)), 14ull);

    const auto version = [](const char* text) {
        // Only the first four bytes of the literal are passed in, without its terminating NUL.
        return tcp::handshakeVersion(std::span(reinterpret_cast<const unsigned char*>(text), 4));
    };
    // The version is "FB" followed by two decimal digits, so "FB12" gives 12. A letter in place of
    // a digit, or a different prefix, gives no version.
    QCOMPARE(version("FB01"), std::optional<int>(1));
    QCOMPARE(version("FB12"), std::optional<int>(12));
    QCOMPARE(version("FBx1"), std::nullopt);
    QCOMPARE(version("GB01"), std::nullopt);
}

void FastbootProtocolTest::sparsePiecesRebuildTheImage_data()
{
    QTest::addColumn<int>("imageBytes");
    QTest::addColumn<int>("maxDownload");
    QTest::addColumn<int>("pieces");

    // Each limit is whole blocks plus 64 bytes, so 4 * 4096 + 64 splits ten blocks into three
    // pieces; nine blocks also need three, with one block left for the last piece. With 4096 + 64,
    // five blocks need five pieces.
    QTest::newRow("whole blocks, three pieces") << 10 * 4096 << 4 * 4096 + 64 << 3;
    QTest::newRow("last piece one block") << 9 * 4096 << 4 * 4096 + 64 << 3;
    QTest::newRow("one piece") << 3 * 4096 << 4 * 4096 + 64 << 1;
    QTest::newRow("smallest pieces") << 5 * 4096 << 4096 + 64 << 5;
}

void FastbootProtocolTest::sparsePiecesRebuildTheImage()
{
    QFETCH(int, imageBytes);
    QFETCH(int, maxDownload);
    QFETCH(int, pieces);

    QTemporaryDir storage;
    const std::vector<unsigned char> image = randomImage(std::size_t(imageBytes), quint32(imageBytes));
    const SparsePieces sparse(image, uint64_t(maxDownload));
    QCOMPARE(int(sparse.count()), pieces);
    const PartitionStore store(storage.path().toStdString());
    // Out of order, as nothing in the format asks for order.
    for (std::size_t i = sparse.count(); i-- > 0;) {
        const SparsePieces::Piece piece = sparse.piece(i);
        QVERIFY(piece.size() <= uint64_t(maxDownload));
        // Every piece is flashed separately to the same partition, and together they must rebuild
        // the whole image.
        const marlow::Status flashed = store.flash("system", joined(piece));
        QVERIFY2(flashed.ok(), flashed ? "" : flashed.error().c_str());
    }
    // The store keeps the partition as system.img in its folder, and that file must equal the
    // original image byte for byte.
    QFile stored(storage.filePath(QStringLiteral("system.img")));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray written = stored.readAll();
    QCOMPARE(written, QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
}

void FastbootProtocolTest::malformedSparseImagesLeaveThePartitionAlone()
{
    QTemporaryDir storage;
    const PartitionStore store(storage.path().toStdString());
    const std::vector<unsigned char> image = randomImage(4 * 4096, 7);
    // Only the first piece of a split at a two-block limit is used as the base for the broken
    // variants.
    const std::vector<unsigned char> piece = joined(SparsePieces(image, 2 * 4096 + 64).piece(0));
    // The raw image is flashed first as a baseline that each rejected flash below must leave
    // intact.
    QVERIFY(store.flash("boot", image).ok());

    // Dropping the last byte leaves the piece truncated.
    std::vector<unsigned char> cut(piece.begin(), piece.end() - 1);
    QVERIFY(!store.flash("boot", cut).ok());
    std::vector<unsigned char> badChunk = piece;
    badChunk[28] = 0x99; // the first chunk's type
    QVERIFY(!store.flash("boot", badChunk).ok());
    std::vector<unsigned char> tooManyBlocks = piece;
    tooManyBlocks[16] = 1; // total blocks no longer match the chunks
    QVERIFY(!store.flash("boot", tooManyBlocks).ok());

    // After three rejected flashes, boot.img must still hold the raw image.
    QFile stored(storage.filePath(QStringLiteral("boot.img")));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
    // A name with a path step and an empty name are refused, while "system_a" is allowed.
    QVERIFY(!PartitionStore::isValidName("../boot"));
    QVERIFY(!PartitionStore::isValidName(""));
    QVERIFY(PartitionStore::isValidName("system_a"));
}

void FastbootProtocolTest::stationFileLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("cells and comments")
        << "# a station\n0 usb:1-1.2\n\n3 tcp:127.0.0.1:5554   # network\n  7\ttcp:phone.local:5555\n" << ""
        << QStringList{"1-1.2", "", "", "tcp:127.0.0.1:5554", "", "", "", "tcp:phone.local:5555"};
    QTest::newRow("settings") << "station UPGRADE_2\noperator Li Wei\nreboot no\ntimeout 3\n1 usb:2-4\n" << ""
                              << QStringList{"", "2-4", "", "", "", "", "", ""};
    QTest::newRow("cell out of range") << "0 usb:1-1\n8 usb:1-2\n" << "station.ini line 2: cell 8 is not 0 to 7"
                                       << QStringList();
    QTest::newRow("cell twice") << "0 usb:1-1\n\n0 usb:1-2\n" << "station.ini line 3: cell 0 is listed twice" << QStringList();
    QTest::newRow("no address") << "# x\n2\n" << "station.ini line 2: \"2\" wants a value after it" << QStringList();
    QTest::newRow("bad scheme") << "1 serial:abc\n" << "station.ini line 1: \"serial:abc\" is neither usb:PORTCHAIN nor tcp:HOST:PORT"
                                << QStringList();
    QTest::newRow("bad port chain") << "1 usb:1-0.2\n" << "station.ini line 1: \"usb:1-0.2\" is not a USB port chain such as usb:1-1.2"
                                    << QStringList();
    QTest::newRow("bad tcp port") << "1 tcp:127.0.0.1:70000\n"
                                  << "station.ini line 1: \"tcp:127.0.0.1:70000\" is not a network address such as tcp:192.168.1.20:5554"
                                  << QStringList();
    QTest::newRow("unknown setting") << "colour red\n"
                                     << "station.ini line 1: \"colour\" is neither a cell 0 to 7 nor a known setting"
                                     << QStringList();
    QTest::newRow("bad reboot") << "reboot maybe\n" << "station.ini line 1: reboot wants yes or no" << QStringList();
}

void FastbootProtocolTest::stationFileLines()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(QStringList, cells);

    const Result<StationFile> station = StationFile::parse(text.toStdString(), "station.ini");
    if (!error.isEmpty()) {
        QVERIFY(!station.ok());
        QCOMPARE(QString::fromStdString(station.error()), error);
        return;
    }
    QVERIFY2(station.ok(), station ? "" : station.error().c_str());
    // Each of the kCells entries is compared, with an empty string standing for a cell that has no
    // address.
    for (int cell = 0; cell < StationFile::kCells; ++cell) {
        const auto& address = station->cells[cell];
        QCOMPARE(address ? QString::fromStdString(address->shown()) : QString(), cells[cell]);
    }
    // Only the settings row starts with "station", so only it has its settings checked.
    if (text.startsWith(u"station")) {
        QCOMPARE(station->station, std::string("UPGRADE_2"));
        QCOMPARE(station->operatorName, std::string("Li Wei"));
        QVERIFY(!station->reboot);
        // "timeout 3" is read as seconds, giving 3000 ms.
        QCOMPARE(station->timeout, std::chrono::milliseconds(3000));
    }
}

void FastbootProtocolTest::usbPortChains_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("bus");
    QTest::addColumn<QList<int>>("ports");

    // A chain is a bus, a dash and up to seven dot-separated ports. The rows below reject eight
    // ports, a port of 0 or 256, leading zeros, empty steps and letters.
    QTest::newRow("root port") << "1-1" << true << 1 << QList<int>{1};
    QTest::newRow("behind a hub") << "1-1.2" << true << 1 << QList<int>{1, 2};
    QTest::newRow("deep") << "3-1.2.3.4.5.6.7" << true << 3 << QList<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("too deep") << "3-1.2.3.4.5.6.7.1" << false << 0 << QList<int>();
    QTest::newRow("no ports") << "1-" << false << 0 << QList<int>();
    QTest::newRow("no bus") << "-1" << false << 0 << QList<int>();
    QTest::newRow("port zero") << "1-0" << false << 0 << QList<int>();
    QTest::newRow("leading zero") << "1-01" << false << 0 << QList<int>();
    QTest::newRow("port too large") << "1-256" << false << 0 << QList<int>();
    QTest::newRow("empty step") << "1-1..2" << false << 0 << QList<int>();
    QTest::newRow("trailing dot") << "1-1." << false << 0 << QList<int>();
    QTest::newRow("letters") << "1-a" << false << 0 << QList<int>();
}

void FastbootProtocolTest::usbPortChains()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, bus);
    QFETCH(QList<int>, ports);

    const std::optional<UsbPortChain> chain = UsbPortChain::parse(text.toStdString());
    QCOMPARE(chain.has_value(), valid);
    if (!valid)
        return;
    QCOMPARE(int(chain->bus), bus);
    std::vector<uint8_t> expected(ports.begin(), ports.end());
    QCOMPARE(chain->ports, expected);
    // Printing the parsed chain must give back the exact input text.
    QCOMPARE(QString::fromStdString(chain->text()), text);
    QVERIFY(chain->matches(uint8_t(bus), expected));
    QVERIFY(!chain->matches(uint8_t(bus + 1), expected));
    std::vector<uint8_t> deeper = expected;
    deeper.push_back(1);
    QVERIFY(!chain->matches(uint8_t(bus), deeper)); // the hub's other port is another cell
    // A chain that is one port shorter, the hub itself, must not match either.
    QVERIFY(!chain->matches(uint8_t(bus), std::span(expected).first(expected.size() - 1)));
}

void FastbootProtocolTest::zeroLengthPacketEndsWholePackets()
{
    // A zero-length packet is needed only when the size is a non-zero whole multiple of the packet
    // size: 1024 over 512 needs one, 513 does not. A zero size or a zero packet size never needs
    // one.
    QVERIFY(UsbTransport::needsZeroLengthPacket(512, 512));
    QVERIFY(UsbTransport::needsZeroLengthPacket(1024, 512));
    QVERIFY(UsbTransport::needsZeroLengthPacket(64, 64));
    QVERIFY(!UsbTransport::needsZeroLengthPacket(511, 512));
    QVERIFY(!UsbTransport::needsZeroLengthPacket(513, 512));
    QVERIFY(!UsbTransport::needsZeroLengthPacket(0, 512));
    QVERIFY(!UsbTransport::needsZeroLengthPacket(1024, 0));
}

void FastbootProtocolTest::fastbootInterfaceIsRecognised()
{
    // Among these triples, only FF/42/03 is recognised.
    QVERIFY(UsbTransport::isFastbootInterface(0xFF, 0x42, 0x03));
    QVERIFY(!UsbTransport::isFastbootInterface(0xFF, 0x42, 0x01)); // adb
    QVERIFY(!UsbTransport::isFastbootInterface(0x08, 0x06, 0x50)); // mass storage
}

void FastbootProtocolTest::missingUsbDeviceIsReportedNotWaitedFor()
{
    // Bus 255 port 255 exists on no machine; without USB at all the reason differs.
    const auto chain = UsbPortChain::parse("255-255.255");
    QVERIFY(chain);
    std::stop_source stop;
    // The stop token is never requested, so open fails on its own rather than being cancelled.
    const auto opened = UsbTransport::open(*chain, stop.get_token());
    QVERIFY(!opened.ok());
    // Either reason passes, depending on whether the machine has USB at all.
    QVERIFY2(opened.error() == "no USB device on port 255-255.255" || opened.error() == "USB is not available on this system",
             opened.error().c_str());
}

QTEST_GUILESS_MAIN(FastbootProtocolTest)
#include "FastbootProtocolTest.moc"
