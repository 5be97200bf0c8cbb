/*
 * Engine reports from any thread are written into a chunked byte stream under one mutex and
 * replayed on the object's thread through a posted custom event. An appender reserves room in the
 * last chunk, writes a record and commits it; the commit counts the record and posts the drain
 * event if none is pending. The event handler takes records from the front in batches and hands
 * each one to the handler, or runs the queued call. Texts are stored relative to the previous text
 * on both sides, so appending and taking must see texts in the same order.
 */
#include "download/EngineReportQueue.h"

#include "download/EngineText.h"
#include "download/IEngineReportHandler.h"
#include "download/ProgressShare.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cstring>

namespace {

QEvent::Type drainEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// A record starts with its tag; the high bit says its text is stored as Latin-1.
constexpr unsigned char kLatin1Text = 0x80;
// A 32-bit number in 7-bit groups takes at most five bytes.
constexpr std::size_t kLongestNumber = 5;
// Tag, cell, total and done; the numbers stay fixed-size so a later report can
// overwrite them in place.
constexpr std::size_t kProgressBytes = 2 + 2 * sizeof(int32_t);

std::byte* putUnsigned(std::byte* at, uint32_t value)
{
    // The low seven bits go first, and the high bit marks that more bytes follow: 300 becomes 0xAC
    // 0x02.
    for (; value >= 0x80; value >>= 7)
        *at++ = std::byte((value & 0x7f) | 0x80);
    *at++ = std::byte(value);
    return at;
}

// Zigzag, so a small negative number (a cell of -1) takes one byte too.
std::byte* putNumber(std::byte* at, int32_t value)
{
    // -1 maps to 1 and 2 maps to 4, so -1 is stored as the single byte 0x01.
    return putUnsigned(at, (uint32_t(value) << 1) ^ (value < 0 ? ~uint32_t(0) : 0));
}

const std::byte* getUnsigned(const std::byte* at, uint32_t& value)
{
    value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = uint32_t(*at++);
        value |= (byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return at;
    }
}

const std::byte* getNumber(const std::byte* at, int32_t& value)
{
    uint32_t zigzag = 0;
    at = getUnsigned(at, zigzag);
    // Undoes the zigzag: odd values are negative, so 1 goes back to -1 and 4 back to 2.
    value = int32_t((zigzag >> 1) ^ (0u - (zigzag & 1)));
    return at;
}

bool isLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar unit) { return unit.unicode() < 0x100; });
}

std::size_t sharedLength(QStringView text, const std::u16string& previous)
{
    const std::size_t longest = std::min(std::size_t(text.size()), previous.size());
    std::size_t length = 0;
    // Counts the leading UTF-16 units in common: "Cell 1 done" after "Cell 1 start" shares 7.
    while (length < longest && text[qsizetype(length)].unicode() == previous[length])
        ++length;
    return length;
}

} // namespace

EngineReportQueue::EngineReportQueue(IEngineReportHandler& handler, int batchReports)
    : m_handler(handler)
    , m_batchReports(std::max(1, batchReports))
{
}

EngineReportQueue::~EngineReportQueue() = default;

void EngineReportQueue::appendMessage(const EngineMessageRecord& record)
{
    append(Tag::Message, record.cell, {record.cell, record.kind}, engineTextView(record.text));
}

// A report that would show nothing is not queued at all.
void EngineReportQueue::appendProgress(const EngineProgressRecord& record)
{
    // This also drops a report for a cell outside 0 to 7 before the cell is used as an index.
    if (!ShownProgressPercent(record))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::byte*& open = m_openProgress[std::size_t(record.cell)];
    // With no open record for this cell, a fixed-size one is written and the copies below fill its
    // numbers. Later reports for the cell overwrite them until something else about the cell is
    // queued or the record is taken.
    if (!open) {
        open = reserve(kProgressBytes);
        open[0] = std::byte(Tag::Progress);
        open[1] = std::byte(record.cell);
        commit(open + kProgressBytes);
    }
    std::memcpy(open + 2, &record.total, sizeof(int32_t));
    std::memcpy(open + 2 + sizeof(int32_t), &record.done, sizeof(int32_t));
}

void EngineReportQueue::appendState(const EngineStateRecord& record)
{
    append(Tag::State, record.cell, {record.cell, record.fileKind, record.state}, std::nullopt);
}

void EngineReportQueue::appendDevice(const EngineDeviceRecord& record)
{
    append(Tag::Device, record.cell, {record.cell, record.link}, engineTextView(record.usbAddress));
}

// A verification report belongs to no cell: it leaves every cell's progress open.
void EngineReportQueue::appendVerify(const EngineVerifyRecord& record)
{
    append(Tag::Verify, -1, {record.status, record.kind}, engineTextView(record.text));
}

void EngineReportQueue::appendCall(std::function<void()> call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Closes every cell's open progress, so a later progress report lands after the call instead
    // of updating one queued before it.
    m_openProgress.fill(nullptr);
    m_calls.push_back(std::move(call));
    std::byte* at = reserve(1);
    *at = std::byte(Tag::Call);
    commit(at + 1);
}

void EngineReportQueue::append(Tag tag, int32_t cell, std::initializer_list<int32_t> numbers, std::optional<QStringView> text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Later progress for this cell must come after this record, so it may no longer overwrite the
    // earlier one. A cell of -1 closes none.
    closeProgressOf(cell);
    // Only the part after the shared prefix is stored; the reader rebuilds the prefix from its own
    // last taken text.
    const std::size_t shared = text ? sharedLength(*text, m_lastAppendedText) : 0;
    const QStringView rest = text ? text->mid(qsizetype(shared)) : QStringView();
    const bool latin1 = isLatin1(rest);
    const std::size_t restBytes = std::size_t(rest.size()) * (latin1 ? 1 : 2);
    // Upper bound: the tag, each number and the shared and rest lengths at five bytes apiece, plus
    // the text's bytes. Commit records only what was actually written.
    std::byte* const start = reserve(1 + (numbers.size() + 2) * kLongestNumber + restBytes);
    std::byte* at = start;
    *at++ = std::byte(static_cast<unsigned char>(tag) | (latin1 ? kLatin1Text : 0));
    for (const int32_t number : numbers)
        at = putNumber(at, number);
    if (text) {
        at = putUnsigned(at, uint32_t(shared));
        at = putUnsigned(at, uint32_t(rest.size()));
        if (latin1) {
            for (const QChar unit : rest)
                *at++ = std::byte(unit.unicode());
        } else {
            std::memcpy(at, rest.utf16(), restBytes);
            at += restBytes;
        }
        // The whole text, not just the rest, becomes the base for the next record's prefix.
        m_lastAppendedText.assign(reinterpret_cast<const char16_t*>(text->utf16()), std::size_t(text->size()));
    }
    commit(at);
}

int EngineReportQueue::queuedReports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

std::size_t EngineReportQueue::heldBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return (m_chunks.size() + (m_spareChunk ? 1 : 0)) * kChunkBytes;
}

bool EngineReportQueue::event(QEvent* event)
{
    if (event->type() != drainEventType())
        return QObject::event(event);
    drainBatch();
    return true;
}

// A bounded batch, so the window's own events come between batches. The next
// batch's event is posted before a report is handled, so a handler that runs a
// nested event loop (a message box) sees the rest handed over meanwhile.
void EngineReportQueue::drainBatch()
{
    for (int taken = 0; taken < m_batchReports; ++taken) {
        // Only the first take of a batch clears the posted flag, so each batch posts at most one
        // follow-up event.
        const std::optional<Report> report = takeFirst(taken == 0);
        if (!report)
            return;
        deliver(*report);
    }
}

std::optional<EngineReportQueue::Report> EngineReportQueue::takeFirst(bool startsBatch)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (startsBatch)
        m_drainPosted = false;
    if (m_records == 0)
        return std::nullopt;
    const std::byte* const start = firstRecord();
    const std::byte* at = start;
    const auto tagByte = std::to_integer<unsigned char>(*at++);
    Report report;
    report.tag = Tag(tagByte & ~kLatin1Text);
    switch (report.tag) {
    case Tag::Progress: {
        const auto cell = std::to_integer<std::size_t>(*at++);
        report.numbers[0] = int32_t(cell);
        std::memcpy(&report.numbers[1], at, 2 * sizeof(int32_t));
        at += 2 * sizeof(int32_t);
        // If this record is still open for overwriting, it is closed: its bytes leave the stream
        // and may be written over by new records.
        if (m_openProgress[cell] == start)
            m_openProgress[cell] = nullptr;
        break;
    }
    case Tag::Call:
        report.call = std::move(m_calls.front());
        m_calls.pop_front();
        break;
    default:
        // A state record carries cell, file kind and state and no text. Message, device and verify
        // records carry two numbers and a text.
        for (int i = 0; i < (report.tag == Tag::State ? 3 : 2); ++i)
            at = getNumber(at, report.numbers[i]);
        if (report.tag != Tag::State)
            at = takeText(at, tagByte & kLatin1Text, report.text);
        break;
    }
    // The read offset advances past exactly the bytes this record took, which can be fewer than
    // reserve set aside.
    m_readOffset += std::size_t(at - start);
    if (--m_records == 0) {
        // Only the first chunk is left: it is written from its start again.
        m_chunks.front().end = 0;
        m_readOffset = 0;
    }
    postDrainUnlessPosted();
    return report;
}

const std::byte* EngineReportQueue::takeText(const std::byte* at, bool latin1, QString& text)
{
    uint32_t shared = 0;
    uint32_t restLength = 0;
    at = getUnsigned(at, shared);
    at = getUnsigned(at, restLength);
    // The prefix comes from the previous taken text, which matches what m_lastAppendedText held
    // when this record was written.
    text = QString(qsizetype(shared + restLength), Qt::Uninitialized);
    auto* units = reinterpret_cast<char16_t*>(text.data());
    std::copy_n(reinterpret_cast<const char16_t*>(m_lastTakenText.utf16()), shared, units);
    if (latin1) {
        for (uint32_t i = 0; i < restLength; ++i)
            units[shared + i] = std::to_integer<char16_t>(*at++);
    } else {
        std::memcpy(units + shared, at, restLength * sizeof(char16_t));
        at += restLength * sizeof(char16_t);
    }
    m_lastTakenText = text;
    return at;
}

void EngineReportQueue::deliver(const Report& report)
{
    const int32_t* n = report.numbers;
    switch (report.tag) {
    case Tag::Message: m_handler.HandleMessage({n[0], n[1], report.text}); break;
    // The numbers are cell, total and done, in the order appendProgress copied them.
    case Tag::Progress: m_handler.HandleProgress({n[0], n[1], n[2]}); break;
    case Tag::State: m_handler.HandleState({n[0], n[1], n[2]}); break;
    case Tag::Device: m_handler.HandleDevice({n[0], n[1], report.text}); break;
    case Tag::Verify: m_handler.HandleVerify({n[0], n[1], report.text}); break;
    case Tag::Call: report.call(); break;
    }
}

// Room for a record of up to the given size at the end of the stream; a record
// that does not fit in the last chunk starts a new one (the spare, if there is one).
std::byte* EngineReportQueue::reserve(std::size_t bytes)
{
    // A new chunk starts when none exists or when the last one has fewer free bytes than the upper
    // bound asked for.
    if (m_chunks.empty() || kChunkBytes - m_chunks.back().end < bytes) {
        Chunk chunk;
        // The spare is reused before anything is allocated; make_unique_for_overwrite leaves the
        // new bytes uninitialized.
        chunk.bytes = m_spareChunk ? std::move(m_spareChunk) : std::make_unique_for_overwrite<std::byte[]>(kChunkBytes);
        m_chunks.push_back(std::move(chunk));
    }
    return m_chunks.back().bytes.get() + m_chunks.back().end;
}

void EngineReportQueue::commit(const std::byte* end)
{
    Chunk& last = m_chunks.back();
    // end becomes the real end of the written record, so the unused reserved bytes go to the next
    // record.
    last.end = std::size_t(end - last.bytes.get());
    ++m_records;
    postDrainUnlessPosted();
}

// Chunks read to their end are let go, one kept as the spare.
const std::byte* EngineReportQueue::firstRecord()
{
    // This loops because the read position may sit at the end of a chunk while the next record
    // starts the following one.
    while (m_readOffset == m_chunks.front().end) {
        // At most one spare is kept; any other chunk that has been read is freed.
        if (!m_spareChunk)
            m_spareChunk = std::move(m_chunks.front().bytes);
        m_chunks.pop_front();
        m_readOffset = 0;
    }
    return m_chunks.front().bytes.get() + m_readOffset;
}

void EngineReportQueue::closeProgressOf(int32_t cell)
{
    // Bounds check, so a cell outside the table changes nothing.
    if (cell >= 0 && std::size_t(cell) < m_openProgress.size())
        m_openProgress[std::size_t(cell)] = nullptr;
}

void EngineReportQueue::postDrainUnlessPosted()
{
    // There is nothing to post for an empty queue, and one pending event is enough: it keeps
    // draining until a batch ends or the queue is empty.
    if (m_drainPosted || m_records == 0)
        return;
    m_drainPosted = true;
    QCoreApplication::postEvent(this, new QEvent(drainEventType()));
}
