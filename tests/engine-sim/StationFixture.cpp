/*
 * Builds a temporary station for the engine tests: a package of five random partitions, a GPS
 * image and a bay folder that MARLOW_BAY points at while the fixture lives. The constructor writes
 * everything in a fixed order, and every expected partition is recorded in m_images under the name
 * it has in a phone's storage. Tests then make phones, attach or detach them by cell, and read
 * back what the bay stored, comparing it with images(). The destructor puts MARLOW_BAY back as it
 * found it.
 */
#include "StationFixture.h"

#include "engine-shared/PackageWriter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

using marlow::format::Partition;

// Deterministic for a seed. Each 32-bit draw is cut to its low byte, so the same size and seed
// always give the same bytes.
QByteArray randomBytes(qint64 size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char& byte : bytes)
        byte = char(generator.generate());
    return bytes;
}

// m_bay is built from m_dir's path in the initializer list, which only works because m_dir is
// declared before m_bay in the class.
StationFixture::StationFixture(qint64 packageBytes)
    : m_bay(QDir(m_dir.path()).filePath(QStringLiteral("bay")).toStdString()), m_packageBytes(packageBytes)
{
    if (!m_dir.isValid())
        qFatal("cannot make a temporary folder");
    // qgetenv gives an empty value both when the variable is unset and when it is set empty, so
    // the destructor unsets it in either case.
    m_previousBay = qgetenv("MARLOW_BAY");
    qputenv("MARLOW_BAY", bayPath().toLocal8Bit());
    QDir().mkpath(bayPath());
    writePackage(packagePath(), 1);
    writeGpsImage();
}

StationFixture::~StationFixture()
{
    if (m_previousBay.isEmpty())
        qunsetenv("MARLOW_BAY");
    else
        qputenv("MARLOW_BAY", m_previousBay);
}

// Every part is at least one byte long, and each size depends only on m_packageBytes and the
// part's place, never on the seed. So packages written with different seeds have equal part sizes.
void StationFixture::writePackage(const QString& path, quint32 firstSeed)
{
    // Shares of the whole, so every partition is there however small the package.
    const struct {
        const char* file;
        Partition partition;
        int share;
    } parts[] = {
        {"preloader.bin", Partition::Preloader, 1}, {"lk.bin", Partition::Lk, 1}, {"boot.img", Partition::Boot, 2},
        {"system.img", Partition::System, 8},       {"userdata.img", Partition::Userdata, 4},
    };
    marlow::PackageWriter writer(kModel, kVersion);
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        const auto& part = parts[i];
        // The shares add up to 16. At the default 327680 bytes: preloader 20480+1, lk 20480+2,
        // boot 40960+3, system 163840+4 and userdata 81920+5.
        const QByteArray bytes = randomBytes(m_packageBytes * part.share / 16 + qint64(i) + 1, firstSeed + quint32(i));
        // Keyed by the partition's storage name, not the file name inside the package. Inserting
        // again replaces the entry, so a later rewrite changes the expectations too.
        m_images.insert(QString::fromStdString(marlow::format::partitionName(part.partition)) + ".img", bytes);
        writer.addBytes(part.file, part.partition, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    if (const marlow::Status written = writer.write(path.toStdString()); !written)
        qFatal("cannot write the test package: %s", written.error().c_str());
}

// Seed 101 gives new bytes at the old part sizes. The file is overwritten from its start through
// ReadWrite without truncation, so it stays the same file, and m_images now describes the
// rewritten package.
void StationFixture::rewritePackageInPlace()
{
    const QString other = filePath(QStringLiteral("other.vkb"));
    writePackage(other, 101);
    QFile source(other);
    QFile package(packagePath());
    if (!source.open(QIODevice::ReadOnly) || !package.open(QIODevice::ReadWrite))
        qFatal("cannot rewrite the test package");
    const QByteArray bytes = source.readAll();
    // A size mismatch means the new package would not fit byte for byte, so the test stops.
    if (bytes.size() != package.size() || package.write(bytes) != bytes.size() || !package.flush())
        qFatal("cannot rewrite the test package in place");
}

void StationFixture::writeGpsImage()
{
    // 48 KiB from seed 99, kept in m_images beside the partitions.
    const QByteArray bytes = randomBytes(48 * 1024, 99);
    m_images.insert(QStringLiteral("gps.img"), bytes);
    QFile file(gpsPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test GPS image");
}

// Sums every expected image except the GPS one, which is not part of the package.
qint64 StationFixture::packageContentBytes() const
{
    qint64 total = 0;
    for (auto it = m_images.begin(); it != m_images.end(); ++it)
        if (it.key() != QLatin1String("gps.img"))
            total += it.value().size();
    return total;
}

marlow::PhoneProfile StationFixture::phone(int cell, quint64 bytesPerSecond) const
{
    marlow::PhoneProfile phone;
    phone.model = kModel;
    // For cell 3 this gives serial "sn1003" and USB address "2-1.3", so serials and addresses
    // differ per cell.
    phone.serial = "sn" + std::to_string(1000 + cell);
    phone.emmcCid = marlow::PhoneProfile::cidFor(phone.serial);
    phone.usbAddress = "2-1." + std::to_string(cell);
    phone.bytesPerSecond = bytesPerSecond;
    return phone;
}

void StationFixture::attach(int cell, const marlow::PhoneProfile& phone)
{
    if (const marlow::Status attached = m_bay.attach(cell, phone); !attached)
        qFatal("cannot attach a test phone: %s", attached.error().c_str());
}

void StationFixture::attachSoundPhones(const QList<int>& cells, quint64 bytesPerSecond)
{
    for (int cell : cells)
        attach(cell, phone(cell, bytesPerSecond));
}

void StationFixture::detach(int cell)
{
    if (const marlow::Status detached = m_bay.detach(cell); !detached)
        qFatal("cannot detach a test phone: %s", detached.error().c_str());
}

// Sorted, so tests can compare the list in a fixed order.
QStringList StationFixture::storedImages(int cell) const
{
    QDir storage(QString::fromStdString(m_bay.storage(cell).string()));
    QStringList names = storage.entryList(QDir::Files);
    names.sort();
    return names;
}

QByteArray StationFixture::storedImage(int cell, const QString& name) const
{
    QFile file(QString::fromStdString((m_bay.storage(cell) / name.toStdString()).string()));
    // A file that cannot be opened reads as empty, just like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
