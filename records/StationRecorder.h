#pragma once
#include "records/FinishedCell.h"
#include "records/FinishedRun.h"
#include "records/StationDatabase.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Keeps every finished phone as a row of the station's database, on the
// user-interface thread, committed before control returns to the event loop, so
// the row is on disk before the cell's result is painted. A database that cannot
// be opened or written never stops a download: the operator is warned once, in
// the general message list, until a row is stored again.
class StationRecorder : public QObject {
    Q_OBJECT

public:
    using WarnFunction = std::function<void(const QString& text)>;

    explicit StationRecorder(QString databasePath, WarnFunction warn = {});

    // True when the row was committed.
    bool record(const FinishedRun& run);
    // A finished cell as the message logger hands it over.
    bool recordCell(const FinishedCell& cell);
    const QString& databasePath() const { return m_database.path(); }

signals:
    // After each committed row: the Station view refreshes, the forwarder sends.
    void runRecorded();

private:
    std::optional<QString> store(const FinishedRun& run);
    void warnOnce(const QString& reason);

    StationDatabase m_database;
    WarnFunction m_warn;
    bool m_warned = false;
};
