/*
 * Drives one device's download once a transport is open. run reports the started state, calls
 * flashDevice, turns any failure or exception into one final line, the record lines and a passed
 * or failed state, and returns whether a reboot was sent. flashDevice reads product and serial,
 * checks package and device, plans the items, then sends each in pieces the device accepts and
 * flashes it. Progress counts bytes the device has acknowledged against the planned total.
 */
#include "engine-fastboot/DeviceFlash.h"

#include "engine-fastboot/SparsePieces.h"
#include "engine-shared/EngineCodes.h"
#include "engine-shared/PackageItems.h"

#include <cstdlib>
#include <exception>

namespace marlow::fastboot {

namespace {

// The partition a package file goes to; the GPS image goes to "gps".
constexpr const char* kGpsPartition = "gps";

std::string partitionOf(const FlashItem& item)
{
    // Drops the last extension: "system.img" gives "system"; a name with no dot is kept whole,
    // since rfind's npos makes substr take everything.
    return item.storageName.substr(0, item.storageName.rfind('.'));
}

} // namespace

// Each INFO or TEXT line the device sends during a command is shown as an info line prefixed
// "(bootloader)".
DeviceFlash::DeviceFlash(const CellJob& job, Transport& transport, std::stop_token stop)
    : m_job(job), m_transport(transport), m_stop(std::move(stop)), m_report(job.reporter, job.cell),
      m_client(transport, {job.timeout, 1000, 1 << 20},
               [this](const std::string& text) { m_report.say(InfoLine, "(bootloader) " + text); })
{
}

bool DeviceFlash::run()
{
    const int fileKind = m_job.options.fileKind();
    m_report.state(fileKind, Started);
    // Only gives outcome a value; the try block or its handler always replaces it.
    Status outcome = succeeded();
    try {
        // A failure while stop is requested gets the "Download stopped: " prefix.
        outcome = stoppedOr(flashDevice());
    } catch (const std::exception& error) {
        outcome = Status::failure(std::string("Internal engine error: ") + error.what());
    }
    m_report.say(outcome ? ProgressLine : ErrorLine,
                 outcome ? "Download finished: every image flashed" : outcome.error());
    // Record lines are written even when the layout failed, with empty model and version, and with
    // an empty serial if it was never read.
    const Result<PackageLayout>& layout = m_job.source->layout();
    m_report.recordLines({layout ? layout->model : "", layout ? layout->version : "", m_job.station, m_serial,
                          m_job.operatorName});
    m_report.state(fileKind, outcome ? Passed : Failed);
    return m_rebooted;
}

Status DeviceFlash::stoppedOr(Status status) const
{
    // A success stays a success even when stop came meanwhile.
    if (status || !m_stop.stop_requested())
        return status;
    return Status::failure("Download stopped: " + status.error());
}

Status DeviceFlash::flashDevice()
{
    Result<std::string> product = m_client.getvar("product");
    if (!product)
        return Status::failure(product.error());
    Result<std::string> serial = m_client.getvar("serialno");
    if (!serial)
        return Status::failure(serial.error());
    m_serial = *serial;
    m_report.say(InfoLine, "Device " + *product + ", serial " + m_serial + ", on " + m_job.address.shown());
    // Checked after the serial is read, so the log and records carry the serial even for an
    // unusable package.
    if (!m_job.source->layout())
        return Status::failure("The package cannot be used: " + m_job.source->layout().error());
    if (Status checked = checkDevice(*product); !checked)
        return checked;
    const Result<uint64_t> maxDownload = maxDownloadSize();
    if (!maxDownload)
        return Status::failure(maxDownload.error());
    Result<std::vector<FlashItem>> items = plan();
    if (!items)
        return Status::failure(items.error());
    // Summed before any flashing so every progress report is against all planned items.
    for (const FlashItem& item : *items)
        m_total += item.bytes.size();
    m_report.progress(0, m_total);
    for (const FlashItem& item : *items)
        if (Status flashed = flashItem(item, *maxDownload); !flashed)
            return flashed;
    // Without a reboot m_rebooted stays false, and the watcher waits for the device to leave.
    if (!m_job.reboot)
        return succeeded();
    if (Result<std::string> rebooted = m_client.command("reboot"); !rebooted)
        return Status::failure(rebooted.error());
    // Set only after the device answered OKAY to the reboot command.
    m_rebooted = true;
    m_report.say(ProgressLine, "Device rebooted");
    return succeeded();
}

Status DeviceFlash::checkDevice(const std::string& product) const
{
    const std::string& model = m_job.source->layout()->model;
    if (m_job.options.checkPhoneName) {
        if (product != model)
            return Status::failure("Phone name check failed: the device is " + product + ", the package is for " + model);
        m_report.say(ProgressLine, "Check of phone name passed");
    }
    // These checks are reported as skipped and never fail the download.
    const std::pair<bool, const char*> unavailable[] = {
        {m_job.options.checkEmmc, "eMMC"}, {m_job.options.checkFuse, "fuse"}, {m_job.options.checkInstrument, "instrument"}};
    for (const auto& [wanted, name] : unavailable)
        if (wanted)
            m_report.say(InfoLine, std::string("The ") + name + " check cannot be made over fastboot: skipped");
    return succeeded();
}

Result<uint64_t> DeviceFlash::maxDownloadSize()
{
    const Result<std::string> text = m_client.getvar("max-download-size");
    if (!text)
        return Result<uint64_t>::failure(text.error());
    char* end = nullptr;
    // Base 0 accepts a "0x" hex value as well as decimal; the empty test is needed because
    // strtoull on "" returns 0 with end at the string's start.
    const unsigned long long size = std::strtoull(text->c_str(), &end, 0);
    if (text->empty() || *end != '\0' || !SparsePieces::fits(size))
        return Result<uint64_t>::failure("the device's max-download-size \"" + *text + "\" is not usable");
    // Capped to 32 bits because the download command carries the size in eight hex digits:
    // "0x100000000" gives 4294967295.
    return uint64_t(std::min<unsigned long long>(size, 0xFFFFFFFFu));
}

Result<std::vector<FlashItem>> DeviceFlash::plan()
{
    using Plan = Result<std::vector<FlashItem>>;
    std::vector<FlashItem> items;
    const auto cancelled = [this] { return m_stop.stop_requested(); };
    if (m_job.options.writePackage) {
        // Loading stops early when stop is requested; the package is kept in a member for the rest
        // of the run.
        Result<std::shared_ptr<const PackageImage>> package = m_job.source->package(cancelled);
        if (!package)
            return Plan::failure("Cannot write the package: " + package.error());
        m_package = *package;
        items = selectedPackageItems(*m_package, m_job.options,
                                     [this](const std::string& why) { m_report.say(InfoLine, why); });
    }
    // Written only when the options ask and the job has one; "gps.img" gives the partition "gps"
    // through partitionOf.
    if (m_job.options.writeGpsImage && m_job.hasGpsImage) {
        Result<FlashSource::Bytes> gps = m_job.source->gpsImage(cancelled);
        if (!gps)
            return Plan::failure("Cannot write the GPS image: " + gps.error());
        m_gpsImage = *gps;
        items.push_back({"the GPS image", std::string(kGpsPartition) + ".img", *m_gpsImage});
    }
    if (items.empty())
        m_report.say(InfoLine, "Nothing is selected to write");
    return items;
}

Status DeviceFlash::flashItem(const FlashItem& item, uint64_t maxDownload)
{
    const std::string partition = partitionOf(item);
    m_report.say(ProgressLine, "Flashing " + item.label + " (" + std::to_string(item.bytes.size()) + " bytes) to "
                                   + partition + "...");
    // An item that fits goes in one download; a larger one is cut by SparsePieces, each piece
    // downloaded and flashed to the same partition, and progress advances by each piece's body
    // size.
    if (item.bytes.size() <= maxDownload) {
        if (Status flashed = sendAndFlash({item.bytes}, partition); !flashed)
            return flashed;
        m_acknowledged += item.bytes.size();
        m_report.progress(m_acknowledged, m_total);
    } else {
        const SparsePieces pieces(item.bytes, maxDownload);
        for (std::size_t i = 0; i < pieces.count(); ++i) {
            const SparsePieces::Piece piece = pieces.piece(i);
            if (Status flashed = sendAndFlash(piece.parts(), partition); !flashed)
                return flashed;
            m_acknowledged += piece.body.size();
            m_report.progress(m_acknowledged, m_total);
        }
    }
    m_report.say(ProgressLine, "Flashed " + item.label);
    return succeeded();
}

Status DeviceFlash::sendAndFlash(const std::vector<std::span<const unsigned char>>& parts, const std::string& partition)
{
    // A failed download skips the flash command.
    if (Status sent = m_client.download(parts); !sent)
        return sent;
    Result<std::string> flashed = m_client.command("flash:" + partition);
    return flashed ? succeeded() : Status::failure(flashed.error());
}

} // namespace marlow::fastboot
