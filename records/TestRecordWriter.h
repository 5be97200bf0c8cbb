#pragma once
#include "config/Outcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// What a cell's test record is made from, as the message logger collected it.
struct TestRecordInput {
    int cell;
    QString modelName;
    QString station;
    QString serialNumber;
    QString packageVersion;
    QStringList recordLines;
};

// Writes a cell's test record: a folder under the first usable TestRecord root
// ("E:\TestRecord", else "D:\TestRecord") holding the record lines three times,
// as TestLogger (csv), Attributer and RuntimeLogger (txt), each with CR LF line
// ends and its own TYPE line. A record folder is complete or absent: the files
// are written into a hidden folder beside it, which takes the record's name only
// when all three are on disk.
class TestRecordWriter {
public:
    explicit TestRecordWriter(TestRecordInput input);

    // The folder the record went to, or why no root could take it.
    Outcome<QString> write() const;

    // Hidden folders that a process ended half-way through a record left behind,
    // once they are older than the given age.
    static void RemoveLeftovers(std::chrono::seconds age);

private:
    QString folderName(const QDateTime& time) const;
    // The bytes of file 0, 1 or 2 of a record made at the given local time.
    QByteArray fileContent(int file, const QDateTime& time) const;
    Outcome<QString> writeUnder(const QString& root, const QDateTime& time) const;
    std::optional<QString> writeFiles(const QString& folder, const QDateTime& time) const;
    QByteArray resultRows(const QDateTime& time) const;

    TestRecordInput m_input;
};
