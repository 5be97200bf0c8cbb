#pragma once
#include "SimulatedDevice.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <memory>

// A temporary fastboot station: a package for model TP100 with images below and
// above the devices' max-download-size, simulated devices on chosen cells, and a
// station file naming them.
class FastbootStation {
public:
    static constexpr const char* kModel = "TP100";
    static constexpr const char* kVersion = "V3.1";
    static constexpr int kMaxDownload = 128 * 1024;

    FastbootStation();

    QString packagePath() const { return m_dir.filePath(QStringLiteral("station.vkb")); }
    QString stationFilePath() const { return m_dir.filePath(QStringLiteral("fastboot-station.ini")); }
    // What each partition of a device must hold after a download, by partition name.
    const QMap<QString, QByteArray>& images() const { return m_images; }

    // A device on the cell; options add to and override the sound defaults.
    SimulatedDevice& addDevice(int cell, const QStringList& options = {});
    SimulatedDevice& device(int cell) const { return *m_devices[cell]; }
    // Simulator options that hold the device's first answer to the command until
    // as many devices of this station as given wait at the station's one gate.
    QStringList gateAt(const QString& command, int devices) const;
    // A device on each of the eight cells: the one on mismatchedCell names another
    // product, the one on failingCell fails flashing userdata (-1: none). Together,
    // each holds the answer that ends its cell until all eight have come that far.
    enum class Finish { AsReady, Together };
    void addEightDevices(int mismatchedCell, int failingCell, Finish finish);
    // What is amiss with the cell's three test records, named after the device's
    // serial number, and its one screen dump, named after the result and holding
    // the serial number; empty when nothing is.
    static QString cellFilesProblem(int cell, bool passed, const QString& recordFolder, const QString& dumpFolder);
    static QString serialOf(int cell) { return QStringLiteral("SN%1FB").arg(cell); }
    // Writes the station file for the devices added, plus any extra lines.
    void writeStationFile(const QStringList& extraLines = {}) const { writeStationFileTo(stationFilePath(), extraLines); }
    void writeStationFileTo(const QString& path, const QStringList& extraLines = {}) const;
    // Every partition of the package is on the device as it is in the package.
    bool holdsPackage(int cell) const;

private:
    void writePackage();

    QTemporaryDir m_dir;
    QMap<QString, QByteArray> m_images;
    std::array<std::unique_ptr<SimulatedDevice>, 8> m_devices;
};
