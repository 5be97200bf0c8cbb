#pragma once
#include "common/CellCount.h"
#include "download/EngineInterface.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class IEngineReportHandler;

// The engine's reports on their way to the user-interface thread. Engine threads
// append each report to one byte stream under a short lock: a tag, the numbers
// as variable-length integers and the text (Latin-1 when it fits, else UTF-16),
// stored as what it shares with the previous text plus the rest, so a queued
// report takes about the bytes of its own new text. One posted event at a time
// makes the user-interface thread hand the reports over in order, a bounded
// batch per event, so a flood never holds up the window's own events.
//
// A progress report for a cell whose previous one is still queued, with nothing
// else about the cell queued after it, replaces that one's numbers (the bar
// shows the latest), so progress alone never grows the queue. Work appended with
// appendCall runs in its place in the stream: after every report queued before it.
class EngineReportQueue final : public QObject {
public:
    static constexpr int kBatchReports = 64;
    // Each chunk of the stream; a record never straddles two.
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    explicit EngineReportQueue(IEngineReportHandler& handler, int batchReports = kBatchReports);
    // Whoever bound the queue to the engine unbinds it before it goes.
    ~EngineReportQueue() override;

    // Called on any thread.
    void appendMessage(const EngineMessageRecord& record);
    void appendProgress(const EngineProgressRecord& record);
    void appendState(const EngineStateRecord& record);
    void appendDevice(const EngineDeviceRecord& record);
    void appendVerify(const EngineVerifyRecord& record);
    void appendCall(std::function<void()> call);

    // What is queued and the memory held for it (the chunks, a spare included).
    int queuedReports() const;
    std::size_t heldBytes() const;

protected:
    bool event(QEvent* event) override;

private:
    enum class Tag : unsigned char { Message, Progress, State, Device, Verify, Call };

    struct Report {
        Tag tag = Tag::Call;
        int32_t numbers[3] = {};
        QString text;
        std::function<void()> call;
    };

    struct Chunk {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t end = 0;
    };

    void append(Tag tag, int32_t cell, std::initializer_list<int32_t> numbers, std::optional<QStringView> text);
    void drainBatch();
    std::optional<Report> takeFirst(bool startsBatch);
    void deliver(const Report& report);

    // Called with the mutex held.
    std::byte* reserve(std::size_t bytes);
    void commit(const std::byte* end);
    const std::byte* firstRecord();
    const std::byte* takeText(const std::byte* at, bool latin1, QString& text);
    void closeProgressOf(int32_t cell);
    void postDrainUnlessPosted();

    IEngineReportHandler& m_handler;
    const int m_batchReports;

    mutable std::mutex m_mutex;
    std::deque<Chunk> m_chunks;
    std::unique_ptr<std::byte[]> m_spareChunk;
    std::size_t m_readOffset = 0;
    int m_records = 0;
    bool m_drainPosted = false;
    // Per cell, the queued progress record later reports may still overwrite.
    std::array<std::byte*, kCellCount> m_openProgress{};
    std::deque<std::function<void()>> m_calls;
    // The last text appended and the last taken: each text is stored as the
    // length it shares with the one before it plus the rest.
    std::u16string m_lastAppendedText;
    QString m_lastTakenText;
};
