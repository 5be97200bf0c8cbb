#include "records/StationRecorder.h"

#include "records/FinishedRunBuilder.h"

StationRecorder::StationRecorder(QString databasePath, WarnFunction warn)
    : m_database(std::move(databasePath))
    , m_warn(std::move(warn))
{
}

bool StationRecorder::recordCell(const FinishedCell& cell)
{
    return record(FinishedRunBuilder(cell).build());
}

bool StationRecorder::record(const FinishedRun& run)
{
    if (const std::optional<QString> error = store(run)) {
        warnOnce(*error);
        return false;
    }
    m_warned = false;
    emit runRecorded();
    return true;
}

// A file that could not be opened is tried again with the next phone: the fault
// (a full disk, a lock held by another program) may have passed.
std::optional<QString> StationRecorder::store(const FinishedRun& run)
{
    if (!m_database.isOpen()) {
        if (std::optional<QString> error = m_database.open(StationDatabase::Access::Write))
            return error;
    }
    return m_database.insert(run);
}

void StationRecorder::warnOnce(const QString& reason)
{
    if (m_warned || !m_warn)
        return;
    m_warned = true;
    m_warn(QStringLiteral("The station database %1 cannot be written (%2). Downloads and their record files go on; "
                          "the phones from now on are missing from the Station tab until it can be written again.")
               .arg(m_database.path(), reason.trimmed()));
}
