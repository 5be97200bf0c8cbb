/*
 * Carries out one cell's download. run() wraps flash(), which checks that phone.ini and the
 * package are usable and runs the enabled phone checks. flash() then gathers items from the
 * package and the GPS image and hands them to a StorageWriter. Whatever flash() returns, run()
 * ends with one closing line, the record lines and a final pass or fail state. The loaded images
 * stay in members while writing, so the items' bytes remain valid.
 */
#include "engine-sim/PhoneFlasher.h"

#include "engine-shared/EngineCodes.h"
#include "engine-shared/PackageItems.h"

#include <exception>

namespace marlow {

using format::Partition;

// m_report is built from m_job's reporter and cell, so m_job must stay declared before m_report.
PhoneFlasher::PhoneFlasher(PhoneJob job) : m_job(std::move(job)), m_report(m_job.reporter, m_job.cell) {}

void PhoneFlasher::run(std::stop_token stop)
{
    m_job.reporter->state(m_job.cell, fileKind(), Started);
    Status outcome = succeeded();
    try {
        outcome = flash(stop);
    } catch (const std::exception& error) {
        outcome = Status::failure(std::string("Internal engine error: ") + error.what());
    }
    // On success the closing line is a progress line. On failure it is an error line carrying the
    // reason.
    say(outcome ? ProgressLine : ErrorLine, outcome ? "Download finished: everything written and checked" : outcome.error());
    // Sent after a failure as well, with empty fields for whatever could not be read.
    sendRecordLines();
    m_job.reporter->state(m_job.cell, fileKind(), outcome ? Passed : Failed);
    // The images stay in memory only while some cell still writes from them.
    m_package.reset();
    m_gpsImage.reset();
}

Status PhoneFlasher::flash(const std::stop_token& stop)
{
    // A phone.ini that could not be read fails the download with its parse error.
    if (!m_job.phone)
        return Status::failure(m_job.phone.error());
    const PhoneProfile& phone = *m_job.phone;
    say(InfoLine, "Phone " + phone.model + ", serial " + phone.serial + ", on " + phone.usbAddressOr(m_job.cell));
    if (!m_job.source->layout())
        return Status::failure("The package cannot be used: " + m_job.source->layout().error());
    if (Status checked = checkPhone(); !checked)
        return checked;
    Result<std::vector<FlashItem>> items = plan(stop);
    if (!items)
        return Status::failure(items.error());
    // An empty plan still goes through writeAll, which creates the storage folder and reports 0 of
    // 0 bytes.
    if (items->empty())
        say(InfoLine, "Nothing is selected to write");
    return writeAll(*items, stop);
}

Status PhoneFlasher::checkPhone() const
{
    const PhoneProfile& phone = *m_job.phone;
    const std::string& model = m_job.source->layout()->model;
    struct Check {
        bool wanted;
        const char* name;
        bool passed;
        std::string failure;
    };
    // Every entry, including its message, is built even when its check is off.
    const Check checks[] = {
        {m_job.options.checkPhoneName, "phone name", phone.model == model,
         "Phone name check failed: the phone is " + phone.model + ", the package is for " + model},
        {m_job.options.checkEmmc, "eMMC", phone.cidIsSound(),
         "eMMC check failed: CID \"" + phone.emmcCid + "\" is not a valid eMMC CID"},
        {m_job.options.checkFuse, "fuse", phone.fuseBlown, "Fuse check failed: the security fuse is open"},
        {m_job.options.checkInstrument, "instrument", phone.instrumentPassed,
         "Instrument check failed: the phone did not pass its instrument tests"},
    };
    // Checks run in this fixed order, and the first enabled check that fails ends the download.
    // For example, with only the fuse check on, the first three entries are skipped and an open
    // fuse fails.
    for (const Check& check : checks) {
        if (!check.wanted)
            continue;
        say(DetailLine, std::string("Checking ") + check.name + "...");
        if (!check.passed)
            return Status::failure(check.failure);
        say(ProgressLine, std::string("Check of ") + check.name + " passed");
    }
    return succeeded();
}

Result<std::vector<FlashItem>> PhoneFlasher::plan(const std::stop_token& stop)
{
    std::vector<FlashItem> items;
    // Package items come first and the GPS image last, which is also the order they are written in
    // and counted in progress.
    if (m_job.options.writePackage)
        if (Status loaded = loadPackageItems(stop, items); !loaded)
            return Result<std::vector<FlashItem>>::failure(loaded.error());
    if (m_job.options.writeGpsImage)
        if (Status loaded = loadGpsItem(stop, items); !loaded)
            return Result<std::vector<FlashItem>>::failure(loaded.error());
    return items;
}

Status PhoneFlasher::loadPackageItems(const std::stop_token& stop, std::vector<FlashItem>& items)
{
    Result<std::shared_ptr<const PackageImage>> package = m_job.source->package([&] { return stop.stop_requested(); });
    if (!package)
        return failedToLoad("the package", package.error(), stop);
    // Kept in the member so the package stays alive while the items made from it are written.
    m_package = *package;
    // Items the options leave out are announced as info lines.
    const auto skipped = [this](const std::string& why) { say(InfoLine, why); };
    for (FlashItem& item : selectedPackageItems(*m_package, m_job.options, skipped))
        items.push_back(std::move(item));
    return succeeded();
}

Status PhoneFlasher::loadGpsItem(const std::stop_token& stop, std::vector<FlashItem>& items)
{
    Result<FlashSource::Bytes> gps = m_job.source->gpsImage([&] { return stop.stop_requested(); });
    if (!gps)
        return failedToLoad("the GPS image", gps.error(), stop);
    m_gpsImage = *gps;
    items.push_back({"the GPS image", "gps.img", *m_gpsImage});
    return succeeded();
}

Status PhoneFlasher::failedToLoad(const std::string& what, const std::string& reason, const std::stop_token& stop) const
{
    // A load that failed without a stop request is a real error. Otherwise, a removed phone is
    // told apart from a plain stop.
    if (!stop.stop_requested())
        return Status::failure("Cannot write " + what + ": " + reason);
    return Status::failure(phonePresent() ? "Download stopped before writing " + what
                                          : "Device removed before writing " + what);
}

Status PhoneFlasher::writeAll(const std::vector<FlashItem>& items, const std::stop_token& stop)
{
    uint64_t total = 0;
    for (const FlashItem& item : items)
        total += item.bytes.size();
    std::error_code error;
    // Only the storage folder itself: a phone folder that has gone must not come back.
    std::filesystem::create_directory(m_job.bay.storage(m_job.cell), error);
    // If the phone's folder has gone, creating the storage folder fails, and this is reported as a
    // removal rather than as an I/O error.
    if (error)
        return Status::failure(phonePresent() ? "Cannot prepare the phone's storage: " + error.message()
                                              : "Device removed before writing");
    StorageWriter writer({m_job.bay.storage(m_job.cell), total, m_job.phone->bytesPerSecond, m_job.phone->failAtPercent,
                          m_job.phone->corruptAtPercent},
                         stop, [this] { return phonePresent(); },
                         [this, total](uint64_t done) { reportProgress(done, total); });
    // Zero is reported before the first item, so progress starts from nothing.
    reportProgress(0, total);
    for (const FlashItem& item : items) {
        say(ProgressLine, "Writing " + item.label + " (" + std::to_string(item.bytes.size()) + " bytes)...");
        if (Status written = writer.write(item); !written)
            return written;
        say(ProgressLine, "Wrote and checked " + item.label);
    }
    return succeeded();
}

void PhoneFlasher::reportProgress(uint64_t done, uint64_t total)
{
    m_report.progress(done, total);
}

void PhoneFlasher::sendRecordLines() const
{
    const Result<PackageLayout>& layout = m_job.source->layout();
    m_report.recordLines({layout ? layout->model : "", layout ? layout->version : "", m_job.station.station,
                          m_job.phone ? m_job.phone->serial : "", m_job.station.operatorName});
}

int PhoneFlasher::fileKind() const
{
    return m_job.options.fileKind();
}

bool PhoneFlasher::phonePresent() const
{
    return m_job.bay.isAttached(m_job.cell);
}

void PhoneFlasher::say(int kind, const std::string& text) const
{
    m_report.say(kind, text);
}

} // namespace marlow
