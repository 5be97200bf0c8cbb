/*
 * Builds a cell's test record and writes it as three files under the first TestRecord root that
 * accepts it. write reads the local time once and passes it down, so the folder name, the work
 * folder, every file name and the result rows share one stamp. writeUnder creates a hidden work
 * folder, writeFiles fills it through fileContent, and only a successful rename gives the folder
 * the record's name. Any failure removes the work folder. RemoveLeftovers clears work folders that
 * an interrupted process left behind.
 */
#include "records/TestRecordWriter.h"

#include "config/WholeFile.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DrivePath.h"
#include "records/FileNamePart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <stdio.h>
#include <sys/stat.h>

namespace {

// One of a record's files. Its position in kRecordFiles is the file index that fileContent and
// writeFiles share, and role is the text that replaces the record's TYPE line.
struct RecordFile {
    const char* baseName;
    const char* extension;
    const char* role;
};

constexpr RecordFile kRecordFiles[] = {
    {"TestLogger", "csv", "TestResult"},
    {"Attributer", "txt", "Attribute"},
    {"RuntimeLogger", "txt", "RuntimeLogger"},
};

// Roots in order of preference: write tries E first and uses D only when E fails.
const char* const kRoots[] = {"E:\\TestRecord", "D:\\TestRecord"};

// Where a record is written before it takes its name.
const QString kPartialPrefix = QStringLiteral(".partial-record-");

// The longest name a folder may have on the file systems stations use, in bytes.
constexpr qsizetype kLongestFileName = 255;

// Sizes are counted in the bytes QFile::encodeName produces, not in QString characters, because
// the name limit is in bytes on disk.
qsizetype EncodedSize(std::initializer_list<QString*> parts)
{
    qsizetype size = 0;
    for (const QString* part : parts)
        size += QFile::encodeName(*part).size();
    return size;
}

// The longest part gives up characters until the parts fit the budget; the stamp
// that keeps record names apart is never among them.
void ShortenToFit(std::initializer_list<QString*> parts, qsizetype budget)
{
    // Excess is recomputed after each cut, because one character may encode to more than one byte
    // and a single cut can fall short.
    for (qsizetype excess = EncodedSize(parts) - budget; excess > 0; excess = EncodedSize(parts) - budget) {
        QString* longest = *std::max_element(parts.begin(), parts.end(),
                                             [](const QString* a, const QString* b) { return a->size() < b->size(); });
        // Cuts the longest part by as many characters as there are excess bytes, or empties it.
        // Example: parts of 200, 20 and 30 bytes against a budget of 230 cut 20 characters from
        // the 200-byte part.
        longest->chop(std::min(excess, longest->size()));
        // Drops a high surrogate left at the end by the cut, so a character outside the basic
        // plane is never split in half.
        if (!longest->isEmpty() && longest->back().isHighSurrogate())
            longest->chop(1);
    }
}

// The year is four wide and the milliseconds are padded to four, so a four-digit year gives 18
// digits. These stamps sort by time and keep records made in the same second apart.
QString stamp(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    return QString::asprintf("%4d%02d%02d%02d%02d%02d%04d", date.year(), date.month(), date.day(), clock.hour(),
                             clock.minute(), clock.second(), clock.msec());
}

QByteArray resultTime(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    // The time written into the two result rows, as date and time with milliseconds, converted to
    // Latin-1 bytes.
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%3d", date.year(), date.month(), date.day(), clock.hour(),
                             clock.minute(), clock.second(), clock.msec())
        .toLatin1();
}

// Adapts one record line to the file it goes into. A line containing "TYPE:" is replaced whole by
// "TYPE: " and the file's role. A line that mentions Project has every underscore turned into a
// hyphen.
QString withFileRole(QString line, const RecordFile& file)
{
    if (line.contains(u"TYPE:"))
        line = QStringLiteral("TYPE: ") + QLatin1StringView(file.role);
    if (line.contains(u"Project") && line.contains(u'_'))
        line.replace(u'_', u'-');
    return line;
}

} // namespace

TestRecordWriter::TestRecordWriter(TestRecordInput input)
    : m_input(std::move(input))
{
}

QString TestRecordWriter::folderName(const QDateTime& time) const
{
    // The model's underscores become hyphens here because the folder name uses underscores to
    // separate its fields.
    QString model = m_input.modelName;
    model.replace(u'_', u'-');
    model = SafeFileNamePart(model);
    QString station = SafeFileNamePart(m_input.station);
    QString serialNumber = SafeFileNamePart(m_input.serialNumber);
    // The fixed part has the same length as the final name without model, station and serial
    // number: "VK", four separators, the cell and the stamp. For cell 3 that is 7 + 18 = 25 bytes,
    // which leaves 230 bytes for the three variable parts.
    const QString fixed = QStringLiteral("VK__%1__%2").arg(m_input.cell).arg(stamp(time));
    ShortenToFit({&model, &station, &serialNumber}, kLongestFileName - QFile::encodeName(fixed).size());
    return QStringLiteral("VK%1_%2_%3_%4_%5").arg(model, station, QString::number(m_input.cell), serialNumber, stamp(time));
}

QByteArray TestRecordWriter::resultRows(const QDateTime& time) const
{
    const QByteArray when = resultTime(time);
    // Two rows, one for the serial number and one for the package version. They are joined by CR
    // LF but not ended by one, because fileContent adds the line end after them.
    return "1,CID,N/A,N/A,N/A," + Platform::toAnsiCodePage(m_input.serialNumber) + ",N/A,Succeeded,,," + when + ",end\r\n"
        + "2,VKBVersion,N/A,N/A,N/A," + Platform::toAnsiCodePage(m_input.packageVersion) + ",N/A,Succeeded,,," + when
        + ",end";
}

QByteArray TestRecordWriter::fileContent(int file, const QDateTime& time) const
{
    QByteArray content;
    // Every record line goes into every file in its collected order, and each one ends with CR LF,
    // the last one included.
    for (const QString& recordLine : m_input.recordLines) {
        const QString line = withFileRole(recordLine, kRecordFiles[file]);
        // Lines naming the test station are encoded in code page 936. All other lines use the ANSI
        // code page.
        if (line.contains(u"TestStation")) {
            content += Platform::toCodePage936(line);
        } else if (line.contains(u"Operator")) {
            content += Platform::toAnsiCodePage(line) + "\r\n";
            content += resultRows(time);
        } else {
            content += Platform::toAnsiCodePage(line);
        }
        content += "\r\n";
    }
    return content;
}

Outcome<QString> TestRecordWriter::write() const
{
    const QDateTime now = Clock::instance().now();
    QStringList reasons;
    // The reason for each root that failed is kept, so that when both fail the caller sees both
    // reasons joined by "; ".
    for (const char* root : kRoots) {
        const QString folder = Platform::drivePath(QString::fromLatin1(root));
        const Outcome<QString> written = writeUnder(folder, now);
        if (written)
            return written;
        reasons << QStringLiteral("%1: %2").arg(folder, written.error);
    }
    return Outcome<QString>::failure(reasons.join(QStringLiteral("; ")));
}

// The TestRecord roots themselves are never made: a missing one is not usable.
Outcome<QString> TestRecordWriter::writeUnder(const QString& root, const QDateTime& time) const
{
    // A root that is missing or is not a folder fails here, before anything is created under it.
    if (!QFileInfo(root).isDir())
        return Outcome<QString>::failure(QStringLiteral("no such folder"));
    // The work folder lives in the root itself and carries the stamp and the cell. Two cells
    // writing in the same millisecond therefore get different work folders, and rename does not
    // have to cross file systems.
    const QString hidden = QStringLiteral("%1/%2%3_%4").arg(root, kPartialPrefix, stamp(time)).arg(m_input.cell);
    const QString folder = root + u'/' + folderName(time);
    // mkdir fails if the folder already exists, so two writers never share one work folder. On
    // failure errno is turned into the reason.
    if (::mkdir(QFile::encodeName(hidden).constData(), 0777) != 0)
        return Outcome<QString>::failure(qt_error_string(errno));
    std::optional<QString> failure = writeFiles(hidden, time);
    // The rename runs only when all three files were written, so the record name appears at once
    // and complete.
    if (!failure && ::rename(QFile::encodeName(hidden).constData(), QFile::encodeName(folder).constData()) != 0)
        failure = qt_error_string(errno);
    if (failure) {
        // After a failed write or rename the work folder and whatever was written into it are
        // removed, and the root is left as it was.
        QDir(hidden).removeRecursively();
        return Outcome<QString>::failure(*failure);
    }
    return {folder, {}};
}

std::optional<QString> TestRecordWriter::writeFiles(const QString& folder, const QDateTime& time) const
{
    for (int file = 0; file < int(std::size(kRecordFiles)); ++file) {
        const RecordFile& kind = kRecordFiles[file];
        // Each file is named after its base name, the shared stamp and its extension, for example
        // TestLogger_<stamp>.csv.
        const QString path = QStringLiteral("%1/%2_%3.%4").arg(folder, QLatin1StringView(kind.baseName), stamp(time),
                                                              QLatin1StringView(kind.extension));
        // Stops at the first file that cannot be written and returns its reason; writeUnder then
        // removes the partial folder.
        if (const std::optional<QString> failure = WriteWholeFile(path, fileContent(file, time)))
            return failure;
    }
    return std::nullopt;
}

void TestRecordWriter::RemoveLeftovers(std::chrono::seconds age)
{
    // Uses the system clock rather than Clock, because the age is compared with file system
    // modification times.
    const QDateTime oldest = QDateTime::currentDateTime().addSecs(-age.count());
    for (const char* root : kRoots) {
        const QDir folder(Platform::drivePath(QString::fromLatin1(root)));
        // Only folders whose names start with the work prefix are listed. Hidden is included so
        // that dot-named folders are not skipped.
        const QFileInfoList partial = folder.entryInfoList({kPartialPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo& leftover : partial) {
            // A work folder newer than the cut-off may belong to a write that is still running, so
            // it is left alone.
            if (leftover.lastModified() < oldest)
                QDir(leftover.filePath()).removeRecursively();
        }
    }
}
