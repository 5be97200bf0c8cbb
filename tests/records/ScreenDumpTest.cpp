/*
 * Checks how MessageLoggerModel saves one cell's lines as an RTF screen dump when WriteRecords is
 * called. A dump lands in DownloadScrrenDump/<date>/ under the program folder, its path is logged
 * once, and on failure a message box is shown instead of a log line. init points the program
 * folder and the ZARV_DRIVE_E and ZARV_DRIVE_D variables into a temporary folder that starts
 * empty. It also fixes a ManualClock at 2014-03-03 09:05:07, which the file names and line times
 * follow. newModel routes the model's log output into m_logged, and MessageBoxRecorder keeps the
 * message box texts. The last test drives RtfWriter directly on a device that refuses writes.
 */
#include "platform/MessageBox.h"
#include "platform/ProgramDirectory.h"
#include "records/MessageLoggerModel.h"
#include "records/RtfWriter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FilesUnder.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One call to the model's log function: its text and level.
struct LoggedLine {
    QString text;
    MessageLevel level;
};

// Gives an empty array when the file cannot be opened, so a missing dump makes the comparison fail
// instead of stopping the test.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ScreenDumpTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dumpNameAndLocation_data();
    void dumpNameAndLocation();
    void dumpHoldsThePageAsRtf();
    void dumpsOfTheSameSecondAreAllKept();
    void unwritableDumpIsReportedAndNotLogged();
    void dumpOnAFullDiskLeavesNoFile();
    void refusedWriteIsReported();

private:
    // Creates a new model for the current test, replacing any earlier one, and connects its log
    // output to m_logged.
    MessageLoggerModel& newModel();

    QTemporaryDir m_dir;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<MessageLoggerModel> m_model;
    QList<LoggedLine> m_logged;
    // Holds the texts of the message boxes that would have been shown, so failures can be checked
    // without a dialog.
    MessageBoxRecorder m_messageBoxes;
};

void ScreenDumpTest::init()
{
    // m_dir lives as long as the test object, so each test first empties it; removeRecursively
    // also deletes the folder itself, and mkpath then rebuilds it along with program/.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.filePath(QStringLiteral("program")));
    Platform::setProgramDirectory(m_dir.filePath(QStringLiteral("program")));
    // records must not be written here: no station has been seen, and the drives are empty
    qputenv("ZARV_DRIVE_E", m_dir.filePath(QStringLiteral("e")).toLocal8Bit());
    qputenv("ZARV_DRIVE_D", m_dir.filePath(QStringLiteral("d")).toLocal8Bit());
    // The clock is set before any model exists, so every test starts at 09:05:07 on 2014-03-03.
    m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2014, 3, 3), QTime(9, 5, 7)));
    m_logged.clear();
    m_messageBoxes.clear();
}

void ScreenDumpTest::cleanup()
{
    m_model.reset();
    m_clock.reset();
    // The program folder and drive variables are process-wide, so they are restored before the
    // next test sets its own.
    Platform::setProgramDirectory(QString());
    qunsetenv("ZARV_DRIVE_E");
    qunsetenv("ZARV_DRIVE_D");
}

MessageLoggerModel& ScreenDumpTest::newModel()
{
    m_model = std::make_unique<MessageLoggerModel>();
    // The lambda captures this; the model is a member and is released in cleanup, so it never
    // calls into m_logged after the test object is gone.
    m_model->setLogFunction([this](const QString& text, MessageLevel level) { m_logged.append({text, level}); });
    return *m_model;
}

void ScreenDumpTest::dumpNameAndLocation_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QString>("file");

    const QDateTime march3(QDate(2014, 3, 3), QTime(9, 5, 7));
    // A name is built from the model, FAILED or SUCCEED, CELL plus the number, and the time with
    // dots, in a folder named after the date; for example, cell 2, T98, failed at 09:05:07 gives
    // T98_FAILED_CELL2_09.05.07.rtf.
    QTest::newRow("cell 2 failing") << march3 << 2 << "T98" << false << "2014-03-03/T98_FAILED_CELL2_09.05.07.rtf";
    QTest::newRow("cell 0 passing") << QDateTime(QDate(2015, 12, 31), QTime(23, 59, 59)) << 0 << "VK_5013" << true
                                    << "2015-12-31/VK_5013_SUCCEED_CELL0_23.59.59.rtf";
    // An empty model name still leaves the underscore, so the name starts with "_".
    QTest::newRow("empty model name") << march3 << 7 << "" << true << "2014-03-03/_SUCCEED_CELL7_09.05.07.rtf";
    // Slashes become "-", so the dump stays in its day folder; dots inside a longer name are kept.
    QTest::newRow("model that climbs out") << march3 << 1 << "../../etc" << false
                                           << "2014-03-03/..-..-etc_FAILED_CELL1_09.05.07.rtf";
    QTest::newRow("model with forbidden characters") << march3 << 1 << "a\\b:c*d?e\"f<g>h|i\x01j" << false
                                                     << "2014-03-03/a-b-c-d-e-f-g-h-i-j_FAILED_CELL1_09.05.07.rtf";
    // A name that is exactly ".." has both dots replaced, giving "--".
    QTest::newRow("model that is a parent folder") << march3 << 1 << ".." << false
                                                   << "2014-03-03/--_FAILED_CELL1_09.05.07.rtf";
}

void ScreenDumpTest::dumpNameAndLocation()
{
    QFETCH(QDateTime, time);
    QFETCH(int, cell);
    QFETCH(QString, model);
    QFETCH(bool, passed);
    QFETCH(QString, file);

    m_clock->setNow(time);
    MessageLoggerModel& logger = newModel();
    // One line for the cell, so there is a page to dump.
    logger.AppendCellMessage(cell, QStringLiteral("Download Started..."), lineColourRgb(LineProgress));
    logger.WriteRecords(cell, model, passed ? ResultPassed : ResultFailed);

    const QString path = m_dir.filePath(QStringLiteral("program/DownloadScrrenDump/") + file);
    // Exactly one file exists under the whole temporary folder, so nothing was written to the E or
    // D drive folders.
    QCOMPARE(FilesUnder(m_dir.path()), QStringList{QDir(m_dir.path()).relativeFilePath(path)});
    QCOMPARE(m_logged.size(), 1);
    // The logged path is the full absolute path of the dump, at Information level.
    QCOMPARE(m_logged[0].text, QStringLiteral("The download screen dump has been saved at: ") + path);
    QCOMPARE(m_logged[0].level, MessageInformation);
    QVERIFY(m_messageBoxes.texts().isEmpty());
}

void ScreenDumpTest::dumpHoldsThePageAsRtf()
{
    MessageLoggerModel& logger = newModel();
    logger.AppendCellMessage(2, QStringLiteral("Download Started..."), lineColourRgb(LineProgress));
    // A line in kRecordLineRgb does not appear in the expected RTF, so record lines are left out
    // of the dump.
    logger.AppendCellMessage(2, QStringLiteral("TestStation=OTHER"), kRecordLineRgb);
    // Later lines carry 09:05:08, and so does the file name, which follows the clock at the time
    // of WriteRecords.
    m_clock->setNow(m_clock->now().addSecs(1));
    logger.AppendCellMessage(2, QStringLiteral("path C:\\a{b}\tend"), lineColourRgb(LineInformation));
    logger.AppendCellMessage(2, QStringLiteral("中文 \uAC00 \U0001F600"), lineColourRgb(LineProgress));
    logger.AppendCellMessage(2, QStringLiteral("Failed!"), lineColourRgb(LineError));
    // A line for cell 3 must not show up in cell 2's dump.
    logger.AppendCellMessage(3, QStringLiteral("other cell"), lineColourRgb(LineSuccess));
    logger.WriteRecords(2, QStringLiteral("T98"), ResultFailed);

    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 MS Shell Dlg;}}\r\n"
        "{\\colortbl ;\\red238\\green180\\blue31;\\red64\\green196\\blue255;\\red255\\green35\\blue35;}\r\n"
        "\\viewkind4\\pard\\f0\r\n"
        "\\cf1\\fs23\\b0 09:05:07  CELL2: Download Started...\\par\r\n"
        "\\cf2\\fs23\\b0 09:05:08  CELL2: path C:\\\\a\\{b\\}\\tab end\\par\r\n"
        "\\cf1\\fs23\\b0 09:05:08  CELL2: \\u20013?\\u25991? \\u-21504? \\u-10179?\\u-8704?\\par\r\n"
        "\\cf3\\fs23\\b0 09:05:08  CELL2: Failed!\\par\r\n"
        "}\r\n";
    QCOMPARE(readFile(m_dir.filePath(QStringLiteral("program/DownloadScrrenDump/2014-03-03/T98_FAILED_CELL2_09.05.08.rtf"))),
             expected);
}

void ScreenDumpTest::dumpsOfTheSameSecondAreAllKept()
{
    MessageLoggerModel& logger = newModel();
    logger.AppendCellMessage(5, QStringLiteral("first"), lineColourRgb(LineProgress));
    // The first dump, at 09:05:07, holds only "first".
    logger.WriteRecords(5, QStringLiteral("M"), ResultPassed);
    logger.AppendCellMessage(5, QStringLiteral("second"), lineColourRgb(LineProgress));
    // 900 ms later it is still 09:05:07, so the second passed dump would get the same name;
    // instead it is kept with a "_2" suffix.
    m_clock->setNow(m_clock->now().addMSecs(900));
    logger.WriteRecords(5, QStringLiteral("M"), ResultPassed);
    // A failed dump in the same second has a different name, so it needs no suffix.
    logger.WriteRecords(5, QStringLiteral("M"), ResultFailed);

    // Three files are expected, listed in sorted order.
    QCOMPARE(FilesUnder(m_dir.path()), (QStringList{"program/DownloadScrrenDump/2014-03-03/M_FAILED_CELL5_09.05.07.rtf",
                                                    "program/DownloadScrrenDump/2014-03-03/M_SUCCEED_CELL5_09.05.07.rtf",
                                                    "program/DownloadScrrenDump/2014-03-03/M_SUCCEED_CELL5_09.05.07_2.rtf"}));
    const QString day = m_dir.filePath(QStringLiteral("program/DownloadScrrenDump/2014-03-03/"));
    const QByteArray first = readFile(day + QStringLiteral("M_SUCCEED_CELL5_09.05.07.rtf"));
    const QByteArray second = readFile(day + QStringLiteral("M_SUCCEED_CELL5_09.05.07_2.rtf"));
    QVERIFY(first.contains("CELL5: first\\par") && !first.contains("CELL5: second\\par"));
    // Writing a dump does not clear the page, so the second dump holds both lines.
    QVERIFY(second.contains("CELL5: first\\par") && second.contains("CELL5: second\\par"));
    QCOMPARE(m_logged.size(), 3);
    // The second log line names the "_2" file, so the log points at the file actually written.
    QCOMPARE(m_logged[1].text, QStringLiteral("The download screen dump has been saved at: ") + day + "M_SUCCEED_CELL5_09.05.07_2.rtf");
}

void ScreenDumpTest::unwritableDumpIsReportedAndNotLogged()
{
    // a file where the dump root should be: no folder can be made under it
    QFile blocker(m_dir.filePath(QStringLiteral("program/DownloadScrrenDump")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MessageLoggerModel& logger = newModel();
    logger.AppendCellMessage(0, QStringLiteral("line"), lineColourRgb(LineProgress));
    // The model has to create DownloadScrrenDump/2014-03-03 under what is a plain file, which
    // fails.
    logger.WriteRecords(0, QStringLiteral("M"), ResultPassed);

    // A failed dump is not logged; it is reported only through the message box.
    QVERIFY(m_logged.isEmpty());
    QCOMPARE(m_messageBoxes.texts().size(), 1);
    // The text starts with the intended path and a newline; the reason after it is not checked
    // here.
    QVERIFY2(m_messageBoxes.texts()[0].startsWith(QStringLiteral("The download screen dump could not be saved at: ")
                                          + blocker.fileName() + QStringLiteral("/2014-03-03/M_SUCCEED_CELL0_09.05.07.rtf\n")),
             qPrintable(m_messageBoxes.texts()[0]));
    // Only the blocking file is left, so the failed attempt made no folder or partial file.
    QCOMPARE(FilesUnder(m_dir.path()), QStringList{"program/DownloadScrrenDump"});
}

void ScreenDumpTest::dumpOnAFullDiskLeavesNoFile()
{
    MessageLoggerModel& logger = newModel();
    // A hundred lines make the RTF larger than the 512-byte limit below.
    for (int line = 0; line < 100; ++line)
        logger.AppendCellMessage(0, QStringLiteral("line %1").arg(line), lineColourRgb(LineProgress));
    bool written = true;
    {
        // The limit holds only inside this block, so the checks after it run without it.
        const FileSizeLimit diskFull(512);
        written = logger.WriteRecords(0, QStringLiteral("M"), ResultPassed);
    }

    // WriteRecords reports the failure through its return value as well as through the message
    // box.
    QVERIFY(!written);
    QVERIFY(m_logged.isEmpty());
    // Here the reason after the path is checked too: "File too large".
    QCOMPARE(m_messageBoxes.texts(), QStringList{"The download screen dump could not be saved at: "
                                                 + m_dir.filePath("program/DownloadScrrenDump/2014-03-03/M_SUCCEED_CELL0_09.05.07.rtf")
                                                 + "\nFile too large"});
    // The partly written dump is not left behind, and no folder either.
    QVERIFY(FilesUnder(m_dir.path()).isEmpty());
}

void ScreenDumpTest::refusedWriteIsReported()
{
    CellPageDocument page;
    // A one-line page with the progress colour, written straight through RtfWriter without a
    // model.
    page.append({QStringLiteral("text\n"), lineColourRgb(LineProgress), 225, 400});
    QBuffer readOnly;
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    // Qt's warning for writing to a read-only device is declared as expected; the test fails if it
    // does not appear.
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    // write reports the refused write by returning false.
    QVERIFY(!RtfWriter(readOnly).write(page));
}

QTEST_GUILESS_MAIN(ScreenDumpTest)
#include "ScreenDumpTest.moc"
