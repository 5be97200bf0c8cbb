// The package format, phone.ini and the text conversions of the engine stand-in,
// without loading the engine.
#include "download/PackageHeader.h"
#include "engine-shared/ByteOrder.h"
#include "engine-shared/Crc32.h"
#include "engine-sim/IniFile.h"
#include "engine-shared/PackageReader.h"
#include "engine-shared/PackageWriter.h"
#include "engine-sim/PhoneProfile.h"
#include "engine-shared/TextCodec.h"

#include "StationFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace marlow;
using format::Partition;

// All slots share m_dir, a temporary folder for the packages they write. Each row names its files
// after its own data, so rows do not read each other's output.
class PackageFormatTest : public QObject {
    Q_OBJECT

private slots:
    void crcMatchesTheBitwiseDefinition();
    void everyHeaderFormRoundTrips_data();
    void everyHeaderFormRoundTrips();
    void writerRefusesBadInput_data();
    void writerRefusesBadInput();
    void readerRefusesUnsafeTables_data();
    void readerRefusesUnsafeTables();
    void phoneIni_data();
    void phoneIni();
    void textConversion_data();
    void textConversion();

private:
    QTemporaryDir m_dir;
};

namespace {

// Reference CRC-32 computed one bit at a time. It starts from all ones and XORs each byte into the
// low bits. It then shifts right eight times, XORing 0xEDB88320 whenever the bit shifted out is 1,
// and inverts the result at the end. It is slow but follows the definition directly, so Crc32 is
// checked against it.
uint32_t bitwiseCrc(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
    }
    return ~crc;
}

// Views the array's bytes without copying them. The span is valid only while that QByteArray lives
// unchanged; for a temporary argument, that is until the end of the full expression.
std::span<const unsigned char> asBytes(const QByteArray& bytes)
{
    return {reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size())};
}

std::vector<unsigned char> filler(std::size_t size, unsigned char value)
{
    return std::vector<unsigned char>(size, value);
}

// Puts the checksums right again after a field has been changed on purpose.
void reseal(QByteArray& package)
{
    // After the table CRC is written, the header CRC over the bytes before kHeaderCrcAt is
    // recomputed. A changed field then reaches the reader's later checks instead of failing on a
    // checksum. The table CRC is stored first, so the header CRC covers its new value if that
    // field lies before kHeaderCrcAt.
    auto* bytes = reinterpret_cast<unsigned char*>(package.data());
    const uint32_t count = loadLittleEndian<uint32_t>(bytes + format::kFileCountAt);
    // The table length is count times entry size, capped at the bytes after offset 128. A patched
    // count such as the 5000 in "too many files" would otherwise ask mid for more bytes than the
    // package has.
    const qint64 tableSize = qMin<qint64>(qint64(count) * qint64(format::kEntrySize), package.size() - 128);
    storeLittleEndian<uint32_t>(bytes + format::kTableCrcAt,
                                Crc32::of(asBytes(package.mid(format::kTableOffset, tableSize))));
    storeLittleEndian<uint32_t>(bytes + format::kHeaderCrcAt,
                                Crc32::of(asBytes(package.first(format::kHeaderCrcAt))));
}

} // namespace

void PackageFormatTest::crcMatchesTheBitwiseDefinition()
{
    // The standard check value for "123456789", and an empty input gives 0.
    QCOMPARE(Crc32::of(asBytes("123456789")), 0xCBF43926u);
    QCOMPARE(Crc32::of(asBytes({})), 0u);
    // Every length across the 16- and 64-byte steps of the folding, at every
    // alignment, fed whole and in two pieces.
    const QByteArray bytes = randomBytes(400, 7);
    // start shifts the alignment from 0 to 15, and length covers every size that fits. Each slice
    // is also fed in two updates split at length / 3. For example, length 10 splits into 3 and 7
    // bytes, and lengths 0 to 2 give an empty first piece.
    for (int start = 0; start < 16; ++start) {
        for (int length = 0; length + start <= bytes.size(); ++length) {
            const QByteArray part = bytes.sliced(start, length);
            Crc32 pieces;
            pieces.update(asBytes(part.first(length / 3)));
            pieces.update(asBytes(part.sliced(length / 3)));
            QCOMPARE(Crc32::of(asBytes(part)), bitwiseCrc(part));
            QCOMPARE(pieces.value(), bitwiseCrc(part));
        }
    }
    // A 1 MiB input covers long runs through the fast path.
    const QByteArray large = randomBytes(1 << 20, 8);
    QCOMPARE(Crc32::of(asBytes(large)), bitwiseCrc(large));
}

void PackageFormatTest::everyHeaderFormRoundTrips_data()
{
    QTest::addColumn<QString>("form");
    // capacity is the longest model name each header form can hold, which the test fills exactly
    // and then exceeds by one.
    QTest::addColumn<int>("capacity");
    QTest::newRow("13") << "13" << 59;
    QTest::newRow("WTVK") << "WTVK" << 59;
    QTest::newRow("14") << "14" << 27;
    QTest::newRow("15") << "15" << 27;
    QTest::newRow("16") << "16" << 27;
    QTest::newRow("17") << "17" << 15;
    QTest::newRow("18") << "18" << 59;
}

void PackageFormatTest::everyHeaderFormRoundTrips()
{
    QFETCH(QString, form);
    QFETCH(int, capacity);
    const auto headerForm = format::headerFormNamed(form.toStdString());
    QVERIFY(headerForm);
    // A model of exactly capacity characters. For form "17", that is 12 'M' followed by "_Z9", 15
    // in all.
    const std::string model = std::string(std::size_t(capacity - 3), 'M') + "_Z9";
    const QString path = m_dir.filePath(form + ".vkb");
    PackageWriter writer(model, "V7.1", *headerForm);
    writer.addBytes("lk.bin", Partition::Lk, filler(1000, 1));
    writer.addBytes("system.img", Partition::System, filler(70000, 2));
    // A zero-length entry checks that empty contents round-trip and still pass checkEntry.
    writer.addBytes("empty.bin", Partition::Cache, {});
    QVERIFY(writer.write(path.toStdString()));

    const auto reader = PackageReader::open(path.toStdString());
    QVERIFY2(reader, reader.ok() ? "" : reader.error().c_str());
    const PackageLayout& layout = (*reader)->layout();
    QCOMPARE(layout.form, *headerForm);
    QCOMPARE(layout.model, model);
    QCOMPARE(layout.version, std::string("V7.1"));
    QCOMPARE(layout.entries.size(), std::size_t(3));
    QCOMPARE(layout.entries[1].name, std::string("system.img"));
    QCOMPARE(layout.entries[1].partition, Partition::System);
    QCOMPARE(layout.entries[1].size, uint64_t(70000));
    // Every entry must pass checkEntry. The callable passed alongside always returns false.
    for (std::size_t i = 0; i < layout.entries.size(); ++i)
        QVERIFY((*reader)->checkEntry(i, [] { return false; }));

    // The program's own header reader finds the same model.
    QString programModel;
    // ReadPackageModel is the program's own header parser, separate from PackageReader, so both
    // must agree on every form.
    QVERIFY(ReadPackageModel(path, programModel));
    QCOMPARE(programModel, QString::fromStdString(model));

    // One character over capacity must make write fail and leave no file at the target path.
    PackageWriter tooLong(model + "x", "V7.1", *headerForm);
    tooLong.addBytes("lk.bin", Partition::Lk, filler(10, 1));
    QVERIFY(!tooLong.write(m_dir.filePath(form + "-long.vkb").toStdString()));
    QVERIFY(!QFile::exists(m_dir.filePath(form + "-long.vkb")));
}

void PackageFormatTest::writerRefusesBadInput_data()
{
    // mistake chooses the fault, and reason is the prefix the writer's error must start with.
    QTest::addColumn<QString>("mistake");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a path as a name") << "../escape.img" << "\"../escape.img\" cannot be a file name in a package";
    QTest::newRow("a name twice") << "twice" << "lk.bin is in the package twice";
    QTest::newRow("a partition twice") << "partition twice" << "two files for partition lk";
    QTest::newRow("no model") << "no model" << "the model name must be printable ASCII and not empty";
    QTest::newRow("a long version") << "long version" << "the package version must be printable ASCII";
    QTest::newRow("no files") << "no files" << "a package holds 1 to 1024 files";
    QTest::newRow("a missing image") << "missing image" << "cannot read ";
}

void PackageFormatTest::writerRefusesBadInput()
{
    QFETCH(QString, mistake);
    QFETCH(QString, reason);
    // Only the "no model" row gets an empty model, and only the "long version" row gets a
    // 32-character version.
    PackageWriter writer(mistake == "no model" ? "" : "M1", mistake == "long version" ? std::string(32, 'v') : "V1");
    // Every row except "no files" adds lk.bin, and the path row adds it under the name
    // "../escape.img" instead.
    if (mistake != "no files")
        writer.addBytes(mistake == "../escape.img" ? "../escape.img" : "lk.bin", Partition::Lk, filler(10, 1));
    // "twice" reuses the name with a different partition, so only the name clashes. "partition
    // twice" uses a new name on the same partition.
    if (mistake == "twice")
        writer.addBytes("lk.bin", Partition::Boot, filler(10, 1));
    if (mistake == "partition twice")
        writer.addBytes("lk2.bin", Partition::Lk, filler(10, 1));
    // addFile is given a path that does not exist, and the expected failure comes from write, not
    // from adding the file.
    if (mistake == "missing image")
        writer.addFile("boot.img", Partition::Boot, m_dir.filePath("nothing-here.img").toStdString());
    const QString target = m_dir.filePath("refused.vkb");
    const Status written = writer.write(target.toStdString());
    QVERIFY(!written);
    QVERIFY2(QString::fromStdString(written.error()).startsWith(reason), written.error().c_str());
    // A refused write must leave neither the target nor its ".partial" file behind.
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(target + ".partial"));
}

void PackageFormatTest::readerRefusesUnsafeTables_data()
{
    // Each row patches bytes at one offset and expects this exact error from the reader.
    QTest::addColumn<int>("at");         // offset in the package
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // The first entry starts at kTableOffset and the second one kEntrySize later. The rows patch a
    // 48-byte name field at +0, a partition code at +48, and 64-bit numbers at +56 and +64.
    const int first = int(format::kTableOffset);
    const int second = first + int(format::kEntrySize);
    auto number64 = [](uint64_t value) {
        QByteArray bytes(8, '\0');
        storeLittleEndian<uint64_t>(reinterpret_cast<unsigned char*>(bytes.data()), value);
        return bytes;
    };
    QTest::newRow("a path in a name") << first << QByteArray("../../etc/x\0", 12)
                                      << "damaged file table: entry 1 has an unusable file name";
    QTest::newRow("a name without end") << first << QByteArray(48, 'a') << "damaged file table: entry 1 has no name end";
    QTest::newRow("an unknown partition") << first + 48 << QByteArray("\x2A\0\0\0", 4)
                                          << "damaged file table: entry 1 (lk.bin) names unknown partition code 42";
    QTest::newRow("contents over the table") << second + 64 << number64(130)
                                             << "damaged file table: entry 2 (system.img) overlaps the file table";
    // A 1 MiB value at +56 points system.img's contents beyond the end of the package.
    QTest::newRow("contents past the end") << second + 56 << number64(1 << 20) << "package is truncated (system.img)";
    // ~0 - 4 at +64, added to system.img's 300 bytes, wraps past 2^64 to 295. The reader must
    // still report truncation rather than accept the small sum.
    QTest::newRow("an offset that wraps") << second + 64 << number64(~uint64_t(0) - 4)
                                          << "package is truncated (system.img)";
    QTest::newRow("a name twice") << second << QByteArray("lk.bin\0", 7) << "damaged file table: lk.bin appears twice";
    QTest::newRow("a partition twice") << second + 48 << QByteArray("\x02\0\0\0", 4)
                                       << "damaged file table: two files for partition lk";
    QTest::newRow("no files") << int(format::kFileCountAt) << QByteArray(4, '\0') << "damaged file table: 0 files";
    QTest::newRow("too many files") << int(format::kFileCountAt) << QByteArray("\x88\x13\0\0", 4)
                                    << "damaged file table: 5000 files";
    // A count inside the writer's 1 to 1024 range whose table runs past the end of the file.
    QTest::newRow("more files than bytes") << int(format::kFileCountAt) << QByteArray("\x00\x04\0\0", 4)
                                           << "package is truncated (file table)";
    QTest::newRow("a later revision") << int(format::kRevisionAt) << QByteArray("\x02\0\0\0", 4)
                                      << "unsupported package revision 2";
}

void PackageFormatTest::readerRefusesUnsafeTables()
{
    QFETCH(int, at);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    PackageWriter writer("M1", "V1");
    writer.addBytes("lk.bin", Partition::Lk, filler(100, 1));
    writer.addBytes("system.img", Partition::System, filler(300, 2));
    const QString path = m_dir.filePath("unsafe.vkb");
    QVERIFY(writer.write(path.toStdString()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The two-entry package is read whole, patched, resealed and written back over itself, so only
    // the patched field is wrong.
    QByteArray package = file.readAll();
    package.replace(at, bytes.size(), bytes);
    reseal(package);
    QVERIFY(file.seek(0) && file.write(package) == package.size());
    file.close();

    const auto reader = PackageReader::open(path.toStdString());
    QVERIFY(!reader);
    QCOMPARE(QString::fromStdString(reader.error()), reason);
    // parseLayout works on bytes in memory and must give the same exact reason as opening the
    // file.
    const auto parsed = PackageReader::parseLayout(asBytes(package), uint64_t(package.size()));
    QVERIFY(!parsed);
    QCOMPARE(QString::fromStdString(parsed.error()), reason);
}

void PackageFormatTest::phoneIni_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    // summary lists the parsed fields in a fixed order. It is empty when error names the expected
    // failure.
    QTest::addColumn<QString>("summary");
    // The summary order is model, serial, CID verdict, fuse, instrument, USB address, speed,
    // fail_at and corrupt_at, with "-" for a percentage that is not set.
    QTest::newRow("full") << QByteArray("# a phone\nModel = TP100\nserial=A1\nemmc_cid=150100aabbccddeeff00112233445566\n"
                                        "fuse=open\ninstrument=fail\nusb=1-1.4\nspeed=1000\nfail_at=99\ncorrupt_at=0\n")
                          << "" << "TP100 A1 sound-cid open fail 1-1.4 1000 99 0";
    // CRLF line ends, blank lines and ';' comments are accepted. Missing keys give an empty
    // serial, a bad CID, a blown fuse, a passed instrument, speed 0 and no percentages.
    // usbAddressOr(2) falls back to "bay/cell2".
    QTest::newRow("defaults") << QByteArray("model=X\r\n\r\n; nothing else\r\n") << ""
                              << "X  bad-cid blown pass bay/cell2 0 - -";
    // An all-zero CID counts as bad even when nothing else is set.
    QTest::newRow("all-zero CID") << QByteArray("emmc_cid=00000000000000000000000000000000") << ""
                                  << "  bad-cid blown pass bay/cell2 0 - -";
    QTest::newRow("unknown key") << QByteArray("model=X\nsped=4\n") << "unknown key sped" << "";
    QTest::newRow("no equals sign") << QByteArray("model=X\nfuse\n") << "line 2: expected key=value" << "";
    QTest::newRow("bad fuse") << QByteArray("fuse=maybe") << "fuse must be blown or open" << "";
    QTest::newRow("bad speed") << QByteArray("speed=-5") << "speed must be a whole number of bytes per second" << "";
    QTest::newRow("fail_at 100") << QByteArray("fail_at=100") << "fail_at must be a percentage from 0 to 99" << "";
    QTest::newRow("corrupt_at not a number") << QByteArray("corrupt_at=half")
                                             << "corrupt_at must be a percentage from 0 to 99" << "";
}

void PackageFormatTest::phoneIni()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QFETCH(QString, summary);
    // The placeholder failure is replaced in both branches. An IniFile error is carried over, so
    // rows can expect a message from either stage.
    Result<PhoneProfile> phone = Result<PhoneProfile>::failure("not parsed");
    const Result<IniFile> ini = IniFile::parse(text.toStdString());
    if (!ini)
        phone = Result<PhoneProfile>::failure(ini.error());
    else
        phone = PhoneProfile::fromIni(*ini);
    if (!error.isEmpty()) {
        QVERIFY(!phone);
        QCOMPARE(QString::fromStdString(phone.error()), error);
        return;
    }
    QVERIFY2(phone, phone.ok() ? "" : phone.error().c_str());
    const auto percent = [](std::optional<int> value) { return value ? QString::number(*value) : QStringLiteral("-"); };
    const QString parsed = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                               .arg(QString::fromStdString(phone->model), QString::fromStdString(phone->serial),
                                    phone->cidIsSound() ? "sound-cid" : "bad-cid", phone->fuseBlown ? "blown" : "open",
                                    phone->instrumentPassed ? "pass" : "fail",
                                    QString::fromStdString(phone->usbAddressOr(2)))
                               .arg(phone->bytesPerSecond)
                               .arg(percent(phone->failAtPercent), percent(phone->corruptAtPercent));
    QCOMPARE(parsed, summary);
    // Written out and read again, the phone is the same.
    const Result<PhoneProfile> again = PhoneProfile::fromIni(*IniFile::parse(phone->toIni().text()));
    QVERIFY(again);
    QCOMPARE(again->toIni().text(), phone->toIni().text());
}

void PackageFormatTest::textConversion_data()
{
    // Invalid input becomes U+FFFD, and the expected string is checked in both directions.
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ASCII") << QByteArray("cell 3") << "cell 3";
    QTest::newRow("Chinese") << QByteArray("\xE4\xB8\x8B\xE8\xBD\xBD") << QString::fromUtf8("下载");
    // A four-byte sequence must become a surrogate pair in UTF-16 and come back as the same four
    // bytes.
    QTest::newRow("beyond the basic plane") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("a stray byte") << QByteArray("a\xFFz") << QStringLiteral("a\uFFFDz");
    // A three-byte sequence cut off at the end yields one replacement character, not one per byte.
    QTest::newRow("a sequence cut short") << QByteArray("a\xE4\xB8") << QStringLiteral("a\uFFFD");
    // The overlong two-byte form gives a single replacement character.
    QTest::newRow("an overlong form") << QByteArray("\xC0\xAF") << QStringLiteral("\uFFFD");
}

void PackageFormatTest::textConversion()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, expected);
    // toUtf16 decodes the bytes, and toUtf8 re-encodes the result, so replacement characters must
    // survive both directions.
    const std::u16string units = toUtf16(utf8.toStdString());
    QCOMPARE(QString::fromStdU16String(units), expected);
    QCOMPARE(QString::fromStdString(toUtf8(units)), expected);
    // A lone surrogate from the host becomes a replacement character, not bad UTF-8.
    QCOMPARE(QString::fromStdString(toUtf8(u"x\xD800y")), QStringLiteral("x\uFFFDy"));
}

QTEST_GUILESS_MAIN(PackageFormatTest)
#include "PackageFormatTest.moc"
