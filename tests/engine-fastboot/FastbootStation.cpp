/*
 * Builds a throwaway fastboot station inside a temporary folder. The constructor writes a package
 * of five random images and keeps each image's bytes by partition name, so later checks can
 * compare a device's storage with them. Devices are added cell by cell as fastboot_device
 * simulators that are given the station's product, a serial derived from the cell and the max
 * download size; addEightDevices fills every cell and can make one device name another product and
 * another fail a flash. writeStationFileTo lists the added devices' addresses, holdsPackage
 * compares storage with the kept images, and cellFilesProblem checks what a finished cell left on
 * disk.
 */
#include "FastbootStation.h"

#include "StationFixture.h"
#include "engine-shared/PackageWriter.h"
#include "tests/support/FilesUnder.h"

#include <QDir>

using marlow::format::Partition;

FastbootStation::FastbootStation()
{
    // Every path the station hands out lies inside m_dir, so a folder that could not be made
    // aborts the whole test program here rather than failing later writes.
    if (!m_dir.isValid())
        qFatal("cannot make a temporary folder");
    writePackage();
}

void FastbootStation::writePackage()
{
    // Small ones of odd sizes go whole; system and userdata take several sparse pieces.
    const struct {
        const char* file;
        Partition partition;
        // Against kMaxDownload of 131072 bytes: system is 393216 bytes, three times the limit, and
        // userdata is 163840, a quarter over it. The other three are below the limit and are not
        // multiples of 4096.
        qsizetype size;
    } parts[] = {
        {"preloader.bin", Partition::Preloader, 10001}, {"lk.bin", Partition::Lk, 4099},
        {"boot.img", Partition::Boot, 100003},          {"system.img", Partition::System, 96 * 4096},
        {"userdata.img", Partition::Userdata, 40 * 4096},
    };
    marlow::PackageWriter writer(kModel, kVersion);
    // Parts take seeds 22 to 26 in table order.
    quint32 seed = 22;
    for (const auto& part : parts) {
        const QByteArray bytes = randomBytes(part.size, seed++);
        // Keyed by partition name rather than file name, because holdsPackage looks the bytes up
        // in a device's storage, which holds them as <partition>.img.
        m_images.insert(QString::fromStdString(marlow::format::partitionName(part.partition)), bytes);
        writer.addBytes(part.file, part.partition, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    // A failed write aborts with the writer's own error text.
    if (const marlow::Status written = writer.write(packagePath().toStdString()); !written)
        qFatal("cannot write the test package: %s", written.error().c_str());
}

SimulatedDevice& FastbootStation::addDevice(int cell, const QStringList& options)
{
    // Each cell stores into its own folder, for example cell 3 into cell3, so partitions of
    // different devices never mix.
    const QString storage = m_dir.filePath(QStringLiteral("cell%1").arg(cell));
    // The caller's options are appended after the defaults, so a repeated flag such as --product
    // WRONG7 comes later on the command line. Assigning over an earlier device on the same cell
    // destroys it, and its destructor kills its process.
    m_devices[cell] = std::make_unique<SimulatedDevice>(
        storage, QStringList{QStringLiteral("--product"), QLatin1StringView(kModel), QStringLiteral("--serial"),
                             serialOf(cell), QStringLiteral("--max-download-size"), QString::number(kMaxDownload)}
                     + options);
    // started() is true only once a listening port was read, so a silent simulator aborts here.
    if (!m_devices[cell]->started())
        qFatal("the simulated device of cell %d did not start", cell);
    return *m_devices[cell];
}

QStringList FastbootStation::gateAt(const QString& command, int devices) const
{
    // All devices of one station share the same gate file in m_dir; --gate-count sets how many of
    // them must arrive before any is let through.
    return {QStringLiteral("--gate"), m_dir.filePath(QStringLiteral("gate")), QStringLiteral("--gate-count"),
            QString::number(devices), QStringLiteral("--gate-at"), command};
}

void FastbootStation::addEightDevices(int mismatchedCell, int failingCell, Finish finish)
{
    // m_devices is a fixed array of eight, so this visits cells 0 to 7.
    for (int cell = 0; cell < int(m_devices.size()); ++cell) {
        QStringList options;
        // The command that ends a sound cell's session; the two special cells end earlier, on the
        // product check or on the userdata flash.
        QString lastCommand = QStringLiteral("reboot");
        if (cell == mismatchedCell) {
            options = {QStringLiteral("--product"), QStringLiteral("WRONG7")};
            lastCommand = QStringLiteral("getvar:product");
        }
        // Assignment, not +=: if both indexes name the same cell, the failing options replace the
        // wrong product and its last command is flash:userdata.
        if (cell == failingCell) {
            options = {QStringLiteral("--fail-partition"), QStringLiteral("userdata")};
            lastCommand = QStringLiteral("flash:userdata");
        }
        // The gate count is all eight devices, so under Together no cell answers its last command
        // until every cell has reached its own.
        if (finish == Finish::Together)
            options += gateAt(lastCommand, int(m_devices.size()));
        addDevice(cell, options);
    }
}

QString FastbootStation::cellFilesProblem(int cell, bool passed, const QString& recordFolder, const QString& dumpFolder)
{
    const QString serial = serialOf(cell);
    const QStringList records = FilesUnder(recordFolder);
    // For cell 3 the filter is the substring "_3_SN3FB_", and exactly three record file names must
    // contain it.
    if (records.filter(QStringLiteral("_%1_%2_").arg(cell).arg(serial)).size() != 3)
        return QStringLiteral("cell %1 has not three records named after %2:\n").arg(cell).arg(serial) + records.join(u'\n');
    const QStringList dumps = FilesUnder(dumpFolder);
    // For cell 3 that passed the name must contain "_SUCCEED_CELL3_", for one that failed
    // "_FAILED_CELL3_"; exactly one dump may match.
    const QStringList cellDumps = dumps.filter(QStringLiteral("_%1_CELL%2_").arg(passed ? "SUCCEED" : "FAILED").arg(cell));
    if (cellDumps.size() != 1)
        return QStringLiteral("cell %1 has not one screen dump of its result:\n").arg(cell) + dumps.join(u'\n');
    // The dump's bytes are searched for the serial in Latin-1; an unreadable dump reads as empty
    // and so fails this check.
    if (!ReadWhole(QDir(dumpFolder).filePath(cellDumps.first())).contains(serial.toLatin1()))
        return QStringLiteral("the screen dump %1 does not hold %2").arg(cellDumps.first(), serial);
    // An empty string tells the caller that nothing is amiss.
    return QString();
}

void FastbootStation::writeStationFileTo(const QString& path, const QStringList& extraLines) const
{
    QStringList lines{QStringLiteral("# written by the test")};
    for (int cell = 0; cell < int(m_devices.size()); ++cell)
        if (m_devices[cell])
            lines.append(QStringLiteral("%1 %2").arg(cell).arg(m_devices[cell]->address()));
    // The extra lines follow the device lines, and the file ends with a newline.
    WriteWhole(path, (lines + extraLines).join(u'\n').toUtf8() + '\n');
}

bool FastbootStation::holdsPackage(int cell) const
{
    // The cell must already have a device. Every image is non-empty, so a partition file that is
    // missing reads as an empty array and also makes this false.
    for (auto image = m_images.begin(); image != m_images.end(); ++image)
        if (device(cell).partition(image.key()) != image.value())
            return false;
    return true;
}
