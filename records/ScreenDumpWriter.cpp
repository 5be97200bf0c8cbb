/*
 * Builds a dump's path from the local clock (a day folder, then the model, result, cell and time
 * of day), picks a name not yet taken, renders the page to RTF in memory and writes it in one
 * call, telling the operator in a message box when that fails.
 */
#include "records/ScreenDumpWriter.h"

#include "config/WholeFile.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "records/FileNamePart.h"
#include "records/RtfWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kExtension = QStringLiteral(".rtf");

} // namespace

ScreenDumpWriter::ScreenDumpWriter(QString dumpRoot)
    : m_root(std::move(dumpRoot))
{
}

QString ScreenDumpWriter::dayFolder(const QDate& date) const
{
    // Zero-padded year, month and day, so the folder names sort in date order.
    return m_root + QString::asprintf("/%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QString ScreenDumpWriter::filePath(const QDateTime& time, const QString& modelName, int cell, bool passed) const
{
    const QTime clock = time.time();
    // The model name is passed through SafeFileNamePart first; cell 3 passing at 09:07:05 ends in
    // "_SUCCEED_CELL3_09.07.05.rtf".
    return dayFolder(time.date()) + u'/' + SafeFileNamePart(modelName)
        + QString::asprintf("_%s_CELL%d_%02d.%02d.%02d", passed ? "SUCCEED" : "FAILED", cell, clock.hour(),
                            clock.minute(), clock.second())
        + kExtension;
}

// Dumps taken within the same second keep each other: the later one gets a number.
QString ScreenDumpWriter::unusedPath(const QString& path)
{
    // filePath always ends in .rtf, so chopping it lets the number go before the extension: with
    // "X.rtf" taken the result is "X_2.rtf", then "X_3.rtf".
    const QString stem = path.chopped(int(kExtension.size()));
    QString candidate = path;
    for (int number = 2; QFileInfo::exists(candidate); ++number)
        candidate = QStringLiteral("%1_%2%3").arg(stem).arg(number).arg(kExtension);
    return candidate;
}

std::optional<QString> ScreenDumpWriter::write(const CellPageDocument& page, const QString& modelName, int cell, bool passed) const
{
    const QDateTime now = Clock::instance().now();
    // Folders that cannot be made show up as a file that cannot be written.
    QDir().mkpath(dayFolder(now.date()));
    const QString path = unusedPath(filePath(now, modelName, cell, passed));
    QBuffer rtf;
    // The whole document is rendered into memory first, so the file is written by a single
    // WriteWholeFile call.
    rtf.open(QIODevice::WriteOnly);
    RtfWriter(rtf).write(page);
    const std::optional<QString> failure = WriteWholeFile(path, rtf.data());
    if (!failure)
        return path;
    Platform::messageBox(QStringLiteral("The download screen dump could not be saved at: %1\n%2").arg(path, *failure));
    return std::nullopt;
}
