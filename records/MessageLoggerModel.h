#pragma once
#include "common/CellCount.h"
#include "common/MessageLevel.h"
#include "download/relays/ICellPages.h"
#include "records/CellPageDocument.h"
#include "records/LineTimePrefix.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class CellPageListener;
class StationRecorder;

// What the message logger page knows and decides, without its window: every line
// addressed to a cell is classified here as a shown line, a record line, a serial
// number, the station or the package version; the shown lines make up the cell's
// page document, from which the window draws and the screen dump is written.
// It is the controller's cell pages itself; the window only listens to it.
class MessageLoggerModel final : public ICellPages {
public:
    static constexpr int kLineHeightTwips = 225;
    static constexpr int kLineWeight = 400; // normal, not bold

    using LogFunction = std::function<void(const QString& text, MessageLevel level)>;

    // The dump root is fixed here, from the program directory of this moment.
    MessageLoggerModel();

    // The window that mirrors the pages (not owned); nullptr for none.
    void setListener(CellPageListener* listener);
    // Where the line about a saved screen dump goes (the general message list).
    void setLogFunction(LogFunction log);
    // Where each finished cell is kept as a row of the station's database (not
    // owned); nullptr keeps none.
    void setRecorder(StationRecorder* recorder);

    void AppendCellMessage(int cell, const QString& text, RgbColour colour) override;
    void ShowPage(int cell) override;
    void ClearCellPage(int cell) override;
    // The screen dump, then the test record when this station keeps them.
    bool WriteRecords(int cell, const QString& modelName, CellResult result) override;

    int currentPage() const { return m_currentPage; }
    // For a cell outside 0 to 7 these give an empty page, no lines and "NOSN".
    const CellPageDocument& page(int cell) const;
    const QStringList& recordLines(int cell) const;
    QString serialNumber(int cell) const;

    bool stationSeen() const { return m_stationSeen; }
    const QString& station() const { return m_station; }
    bool recordSwitch() const { return m_recordSwitch; }
    const QString& packageVersion() const { return m_packageVersion; }
    const QString& dumpRoot() const { return m_dumpRoot; }

private:
    struct Cell {
        CellPageDocument page;
        QStringList recordLines;
        QString serialNumber;
    };

    const Cell& cellOrEmpty(int cell) const;
    void collectRecordLine(int cell, const QString& text);
    void noteStation(const QString& text);
    void showLine(int cell, const QString& text, RgbColour colour);
    void log(const QString& text, MessageLevel level) const;
    // The record's folder, or nothing after saying why it could not be written.
    std::optional<QString> WriteTestRecord(int cell, const QString& modelName) const;

    std::array<Cell, kCellCount> m_cells;
    int m_currentPage = 0;
    bool m_stationSeen = false;
    bool m_recordSwitch = false;
    QString m_station;
    QString m_packageVersion;
    QString m_dumpRoot;
    LineTimePrefix m_timePrefix;
    CellPageListener* m_listener = nullptr;
    LogFunction m_log;
    StationRecorder* m_recorder = nullptr;
};
