/*
 * Checks the test record files and screen dump that WriteRecords leaves for a cell. A record is a
 * folder of three files on E's TestRecord root, with D's root used when E's cannot take it. The
 * folder is named from the model, station, cell, serial and a stamp taken from the clock, and
 * holds the cell's record lines in CRLF form. init empties one temporary directory, points the
 * program directory and the two drive variables into it, and sets a ManualClock at 09:05:07.042.
 * newModel gives each test a fresh model whose log entries land in m_logged, where a record that
 * neither root could take must be reported.
 */
#include "platform/MessageBox.h"
#include "platform/ProgramDirectory.h"
#include "records/MessageLoggerModel.h"
#include "records/TestRecordWriter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <utime.h>

namespace {

// The clock's date and time down to seconds, then the milliseconds in four digits: 42 ms gives
// 0042, and 5 ms gives 0005.
const QString kStamp = QStringLiteral("201403030905070042");
// The result rows use the same time with the milliseconds padded by spaces to three places: 42
// gives " 42", 5 gives "  5".
const QByteArray kRowTime = "2014-03-03 09:05:07. 42";

// Every line goes out in kRecordLineRgb, the colour these tests use for record lines.
void sendRecordLines(MessageLoggerModel& logger, int cell, const QStringList& lines)
{
    for (const QString& line : lines)
        logger.AppendCellMessage(cell, line, kRecordLineRgb);
}

// What the engine, the cell timing and the end of a download send as record lines.
void sendDownload(MessageLoggerModel& logger, int cell, const QString& station, const QString& serialLine)
{
    // This marker-coloured line supplies the version "VKB_V1.2" in the second result row.
    logger.AppendCellMessage(cell, QStringLiteral("VKB_V1.2"), kMarkerLineRgb);
    // The TYPE line is written in each file as that file's own type, and the Project value's
    // underscores come out as hyphens, as the expected text shows.
    sendRecordLines(logger, cell, {"TYPE:ToBeReplaced", "Project=VK_5013_X", "TestStation=" + station, serialLine,
                                   "Operator=factory", "Board_Rev=2"});
    logger.AppendCellMessage(cell, QStringLiteral("Downloading all files: Successful!"), lineColourRgb(LineSuccess));
    sendRecordLines(logger, cell, {"StartTime=2014-03-03 09:04:00", "FinishTime=2014-03-03 09:05:07", "SpendTime=67000",
                                   "TestResult=Pass", QStringLiteral("TesterId=%1").arg(cell),
                                   QStringLiteral("DUTId=%1").arg(cell), "FailureMessage=", "ErrorMessage=", "Operator=",
                                   "--end of file--"});
}

// The two rows that follow each Operator line in a written record: one with the serial, one with
// the version, both stamped with kRowTime.
QByteArray resultRows(const QByteArray& serial, const QByteArray& version)
{
    return "1,CID,N/A,N/A,N/A," + serial + ",N/A,Succeeded,,," + kRowTime + ",end\r\n" + "2,VKBVersion,N/A,N/A,N/A,"
        + version + ",N/A,Succeeded,,," + kRowTime + ",end\r\n";
}

// A missing file reads as empty, so the comparison fails instead of the test stopping.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRecordTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordAtDownloadStation_data();
    void recordAtDownloadStation();
    void stationDecidesOnceWhetherRecordsAreKept_data();
    void stationDecidesOnceWhetherRecordsAreKept();
    void twoCellsInTheSameSecondGetTheirOwnFolders();
    void secondDownloadWithoutAttachKeepsBothDownloads();
    void recordRoot_data();
    void recordRoot();
    void hostileFileNamePartsStayUnderTheirRoots();
    void unwritableRecordIsReportedInTheList_data();
    void unwritableRecordIsReportedInTheList();
    void longNamesAreShortenedKeepingTheStamp();
    void leftoversOfAnEndedProcessAreRemovedOnceOld();
    void recordIsKeptWhenTheDumpCannotBeWritten();

private:
    // Always inside m_dir; an empty relative path gives the directory itself.
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    void makeFolder(const QString& relative) const { QDir().mkpath(path(relative)); }
    QStringList filesUnder(const QString& relative) const;
    MessageLoggerModel& newModel();

    // One directory for the whole class, emptied by init before each test.
    QTemporaryDir m_dir;
    std::unique_ptr<ManualClock> m_clock;
    // Owned here so that cleanup can destroy it, before the clock is reset.
    std::unique_ptr<MessageLoggerModel> m_model;
    MessageBoxRecorder m_messageBoxes;
    // Each entry is the message level's number, a space, then the text.
    QStringList m_logged;
};

void TestRecordTest::init()
{
    // Removes the directory itself as well; the mkpath calls below make it again.
    QDir(m_dir.path()).removeRecursively();
    makeFolder(QStringLiteral("program"));
    makeFolder(QStringLiteral("e/TestRecord"));
    makeFolder(QStringLiteral("d/TestRecord"));
    Platform::setProgramDirectory(path(QStringLiteral("program")));
    qputenv("ZARV_DRIVE_E", path(QStringLiteral("e")).toLocal8Bit());
    // A D drive is set up too, so a record that E cannot take has somewhere else to go.
    qputenv("ZARV_DRIVE_D", path(QStringLiteral("d")).toLocal8Bit());
    m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2014, 3, 3), QTime(9, 5, 7, 42)));
    m_messageBoxes.clear();
    m_logged.clear();
}

void TestRecordTest::cleanup()
{
    m_model.reset();
    m_clock.reset();
    Platform::setProgramDirectory(QString());
    qunsetenv("ZARV_DRIVE_E");
    qunsetenv("ZARV_DRIVE_D");
}

MessageLoggerModel& TestRecordTest::newModel()
{
    // Each call replaces the previous model, so lines sent earlier to another model are dropped.
    m_model = std::make_unique<MessageLoggerModel>();
    m_model->setLogFunction([this](const QString& text, MessageLevel level) {
        m_logged << QStringLiteral("%1 %2").arg(int(level)).arg(text);
    });
    return *m_model;
}

QStringList TestRecordTest::filesUnder(const QString& relative) const
{
    QStringList files;
    // Hidden and system files are listed as well, so a half-written hidden file left behind is
    // still caught.
    QDirIterator it(path(relative), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(path(relative)).relativeFilePath(it.next());
    // Sorted so that lists can be compared directly with QCOMPARE.
    files.sort();
    return files;
}

void TestRecordTest::recordAtDownloadStation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("typeLine");
    // The three files of one record, each with its own TYPE line and the same stamp.
    QTest::newRow("TestLogger") << "TestLogger_" + kStamp + ".csv" << QByteArray("TYPE: TestResult");
    QTest::newRow("Attributer") << "Attributer_" + kStamp + ".txt" << QByteArray("TYPE: Attribute");
    QTest::newRow("RuntimeLogger") << "RuntimeLogger_" + kStamp + ".txt" << QByteArray("TYPE: RuntimeLogger");
}

void TestRecordTest::recordAtDownloadStation()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, typeLine);

    MessageLoggerModel& logger = newModel();
    // The serial arrives as "sn=ab12cd" and must come out as "SN=AB12CD".
    sendDownload(logger, 1, QStringLiteral("DOWNLOAD_测试"), QStringLiteral("sn=ab12cd"));
    // Model "M_50" gives "VKM-50" in the folder name: VK in front and the underscore turned into a
    // hyphen.
    logger.WriteRecords(1, QStringLiteral("M_50"), ResultPassed);

    // VK plus model, station, cell, upper-cased serial and stamp, joined by underscores.
    const QString folder = QStringLiteral("VKM-50_DOWNLOAD_测试_1_AB12CD_") + kStamp;
    QCOMPARE(filesUnder(QStringLiteral("e/TestRecord")),
             (QStringList{folder + "/Attributer_" + kStamp + ".txt", folder + "/RuntimeLogger_" + kStamp + ".txt",
                          folder + "/TestLogger_" + kStamp + ".csv"}));
    // The three files differ only in the TYPE line; the result rows are placed after each Operator
    // line, which is why Board_Rev follows the first pair.
    const QByteArray expected = typeLine + "\r\n"
        "Project=VK-5013-X\r\n"
        "TestStation=DOWNLOAD_\xB2\xE2\xCA\xD4\r\n"
        "SN=AB12CD\r\n"
        "Operator=factory\r\n"
        + resultRows("AB12CD", "VKB_V1.2") +
        "Board_Rev=2\r\n"
        "StartTime=2014-03-03 09:04:00\r\n"
        "FinishTime=2014-03-03 09:05:07\r\n"
        "SpendTime=67000\r\n"
        "TestResult=Pass\r\n"
        "TesterId=1\r\n"
        "DUTId=1\r\n"
        "FailureMessage=\r\n"
        "ErrorMessage=\r\n"
        "Operator=\r\n"
        + resultRows("AB12CD", "VKB_V1.2") +
        "--end of file--\r\n";
    QCOMPARE(readFile(path("e/TestRecord/" + folder + "/" + name)), expected);
    // With E usable, nothing is written on D.
    QVERIFY(filesUnder(QStringLiteral("d")).isEmpty());
    QVERIFY(m_messageBoxes.texts().isEmpty());
}

void TestRecordTest::stationDecidesOnceWhetherRecordsAreKept_data()
{
    QTest::addColumn<QStringList>("stationLines");
    QTest::addColumn<bool>("kept");
    // A station containing DOWNLOAD is enough, as "LINE1-DOWNLOAD" shows; UPGRADE is kept too.
    QTest::newRow("DOWNLOAD") << QStringList{"TestStation=LINE1-DOWNLOAD"} << true;
    QTest::newRow("UPGRADE") << QStringList{"TestStation=UPGRADE"} << true;
    QTest::newRow("another station") << QStringList{"TestStation=ASSEMBLY"} << false;
    // Only the first TestStation line counts: ASSEMBLY followed by DOWNLOAD keeps no record.
    QTest::newRow("a later DOWNLOAD line changes nothing")
        << QStringList{"TestStation=ASSEMBLY", "TestStation=DOWNLOAD"} << false;
    QTest::newRow("no station line") << QStringList{"Project=X"} << false;
}

void TestRecordTest::stationDecidesOnceWhetherRecordsAreKept()
{
    QFETCH(QStringList, stationLines);
    QFETCH(bool, kept);

    MessageLoggerModel& logger = newModel();
    sendRecordLines(logger, 0, stationLines);
    sendRecordLines(logger, 0, {"SN=1", "TestResult=FailStop", "Operator="});
    logger.WriteRecords(0, QStringLiteral("M"), ResultFailed);

    // A kept record is always the three files; otherwise there is none.
    QCOMPARE(filesUnder(QStringLiteral("e/TestRecord")).size(), kept ? 3 : 0);
    QVERIFY(filesUnder(QStringLiteral("d")).isEmpty());
    // the screen dump does not depend on the station
    QCOMPARE(filesUnder(QStringLiteral("program")), QStringList{"DownloadScrrenDump/2014-03-03/M_FAILED_CELL0_09.05.07.rtf"});
}

void TestRecordTest::twoCellsInTheSameSecondGetTheirOwnFolders()
{
    MessageLoggerModel& logger = newModel();
    sendDownload(logger, 2, QStringLiteral("DOWNLOAD"), QStringLiteral("SN=222"));
    sendDownload(logger, 3, QStringLiteral("DOWNLOAD"), QStringLiteral("SN=333"));
    // Both cells finish at the same clock reading, so only the cell and serial keep their folders
    // apart.
    logger.WriteRecords(2, QStringLiteral("M"), ResultPassed);
    logger.WriteRecords(3, QStringLiteral("M"), ResultPassed);

    const QStringList folders = QDir(path(QStringLiteral("e/TestRecord"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders, (QStringList{"VKM_DOWNLOAD_2_222_" + kStamp, "VKM_DOWNLOAD_3_333_" + kStamp}));
    const QByteArray cell3 = readFile(path("e/TestRecord/" + folders[1] + "/TestLogger_" + kStamp + ".csv"));
    // Cell 3's record holds only cell 3's lines and serial, nothing from cell 2.
    QVERIFY(cell3.contains("\r\nTesterId=3\r\n"));
    QVERIFY(cell3.contains(",333,"));
    QVERIFY(!cell3.contains("222"));
}

void TestRecordTest::secondDownloadWithoutAttachKeepsBothDownloads()
{
    MessageLoggerModel& logger = newModel();
    sendDownload(logger, 4, QStringLiteral("UPGRADE"), QStringLiteral("SN=444"));
    // The first WriteRecords does not clear the cell's lines, so the second record repeats the
    // first download.
    logger.WriteRecords(4, QStringLiteral("M"), ResultPassed);
    sendRecordLines(logger, 4, {"StartTime=2014-03-03 09:06:00", "TestResult=FailStop", "Operator=", "--end of file--"});
    // The new time gives the stamp 201403030907000005 and the row time "09:07:00.  5".
    m_clock->setNow(QDateTime(QDate(2014, 3, 3), QTime(9, 7, 0, 5)));
    logger.WriteRecords(4, QStringLiteral("M"), ResultFailed);

    const QByteArray second =
        readFile(path(QStringLiteral("e/TestRecord/VKM_UPGRADE_4_444_201403030907000005/RuntimeLogger_201403030907000005.txt")));
    QVERIFY(second.contains("TestResult=Pass\r\n"));
    QVERIFY(second.endsWith("TestResult=FailStop\r\nOperator=\r\n"
                            "1,CID,N/A,N/A,N/A,444,N/A,Succeeded,,,2014-03-03 09:07:00.  5,end\r\n"
                            "2,VKBVersion,N/A,N/A,N/A,VKB_V1.2,N/A,Succeeded,,,2014-03-03 09:07:00.  5,end\r\n"
                            "--end of file--\r\n"));
    // Two end markers: one from each download.
    QCOMPARE(second.count("--end of file--"), 2);
    // Three Operator lines in total: "Operator=factory" and "Operator=" from the first download,
    // and "Operator=" from the second.
    QCOMPARE(second.count("\r\n1,CID,"), 3); // one pair per Operator line
    // Two record folders of three files each.
    QCOMPARE(filesUnder(QStringLiteral("e/TestRecord")).size(), 6);
}

void TestRecordTest::recordRoot_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("expectedRoot");
    // A blocked entry ending in "/" is made as a folder; any other entry is made as an empty file.
    QTest::newRow("E: usable") << QStringList{} << QString() << "e/TestRecord";
    QTest::newRow("E: without TestRecord falls back to D:") << QStringList{"e/TestRecord"} << QString() << "d/TestRecord";
    QTest::newRow("E: TestRecord is a file") << QStringList{"e/TestRecord"} << "e/TestRecord" << "d/TestRecord";
    // An empty folder of the same name on E does not stop E from being used.
    QTest::newRow("empty record folder already on E:") << QStringList{} << "e/TestRecord/VKM_DOWNLOAD_0_NOSN_" + kStamp + "/"
                                                        << "e/TestRecord";
    // A folder of that name that already has contents sends the record to D instead.
    QTest::newRow("record folder with files already on E:")
        << QStringList{} << "e/TestRecord/VKM_DOWNLOAD_0_NOSN_" + kStamp + "/old/" << "d/TestRecord";
}

void TestRecordTest::recordRoot()
{
    QFETCH(QStringList, removed);
    QFETCH(QString, blocked);
    QFETCH(QString, expectedRoot);

    for (const QString& folder : removed)
        QDir(path(folder)).removeRecursively();
    if (blocked.endsWith(u'/'))
        makeFolder(blocked);
    else if (!blocked.isEmpty())
        QFile(path(blocked)).open(QIODevice::WriteOnly);

    MessageLoggerModel& logger = newModel();
    sendRecordLines(logger, 0, {"TestStation=DOWNLOAD", "Operator="});
    logger.WriteRecords(0, QStringLiteral("M"), ResultPassed);

    // Keeping only paths with the stamp leaves out the blocking file and anything made beforehand
    // that does not carry it.
    const QStringList written = (filesUnder(QStringLiteral("e")) + filesUnder(QStringLiteral("d"))).filter(kStamp);
    QCOMPARE(written.size(), expectedRoot.isEmpty() ? 0 : 3);
    const QString folder = "VKM_DOWNLOAD_0_NOSN_" + kStamp;
    if (!expectedRoot.isEmpty())
        QCOMPARE(filesUnder(expectedRoot + "/" + folder).size(), 3);
    QVERIFY(m_messageBoxes.texts().isEmpty());
    // The one file under the program directory is the screen dump.
    QCOMPARE(filesUnder(QStringLiteral("program")).size(), 1);
}

void TestRecordTest::hostileFileNamePartsStayUnderTheirRoots()
{
    MessageLoggerModel& logger = newModel();
    // Path separators, "..", a backslash and a colon in the station and serial, and a model that
    // climbs out of the root.
    sendRecordLines(logger, 6, {"TestStation=../../DOWNLOAD/..", "SN=/../../x\\y:z", "Operator="});
    logger.WriteRecords(6, QStringLiteral("../../../../etc"), ResultPassed);

    // Each "/", "\\" and ":" becomes "-" and the serial is upper-cased, so "/../../x\\y:z" gives
    // "-..-..-X-Y-Z"; the station still contains DOWNLOAD, so the record is kept.
    const QString folder = "VK..-..-..-..-etc_..-..-DOWNLOAD-.._6_-..-..-X-Y-Z_" + kStamp;
    // Listing the whole temporary directory shows that nothing was written outside the E root and
    // the dump folder.
    QCOMPARE(filesUnder(QString()),
             (QStringList{"e/TestRecord/" + folder + "/Attributer_" + kStamp + ".txt",
                          "e/TestRecord/" + folder + "/RuntimeLogger_" + kStamp + ".txt",
                          "e/TestRecord/" + folder + "/TestLogger_" + kStamp + ".csv",
                          "program/DownloadScrrenDump/2014-03-03/..-..-..-..-etc_SUCCEED_CELL6_09.05.07.rtf"}));
    QVERIFY(m_messageBoxes.texts().isEmpty());
}

// Whatever keeps both roots from taking the record, the cell's record is reported
// in the list (no box holds up the station) and nothing is left half-written.
void TestRecordTest::unwritableRecordIsReportedInTheList_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("files");
    // A limit in bytes on file growth, applied only around WriteRecords.
    QTest::addColumn<int>("sizeLimit"); // 0: none
    QTest::addColumn<QString>("reason");
    // A file inside the record folder's path, so that on each root the folder already exists and
    // is not empty.
    const QString folder = "/VKM_DOWNLOAD_0_NOSN_" + kStamp + "/TestLogger_" + kStamp + ".csv";
    QTest::newRow("no roots") << QStringList{"e/TestRecord", "d/TestRecord"} << QStringList() << 0
                              << "%1/e/TestRecord: no such folder; %1/d/TestRecord: no such folder";
    QTest::newRow("roots are files") << QStringList{"e/TestRecord", "d/TestRecord"}
                                     << QStringList{"e/TestRecord", "d/TestRecord"} << 0
                                     << "%1/e/TestRecord: no such folder; %1/d/TestRecord: no such folder";
    QTest::newRow("record folders taken on both")
        << QStringList() << QStringList{"e/TestRecord" + folder, "d/TestRecord" + folder} << 0
        << "%1/e/TestRecord: Directory not empty; %1/d/TestRecord: Directory not empty";
    QTest::newRow("disk full") << QStringList() << QStringList() << 64
                               << "%1/e/TestRecord: File too large; %1/d/TestRecord: File too large";
}

void TestRecordTest::unwritableRecordIsReportedInTheList()
{
    QFETCH(QStringList, removed);
    QFETCH(QStringList, files);
    QFETCH(int, sizeLimit);
    QFETCH(QString, reason);
    for (const QString& folder : removed)
        QDir(path(folder)).removeRecursively();
    for (const QString& file : files) {
        // The parent folders are made first, so that the file can be created at that path.
        makeFolder(QFileInfo(file).path());
        QVERIFY(QFile(path(file)).open(QIODevice::WriteOnly));
    }
    // Taken before the write, so any file added on either drive would show up in the comparison
    // below.
    const QStringList before = filesUnder(QStringLiteral("e")) + filesUnder(QStringLiteral("d"));
    MessageLoggerModel& logger = newModel();
    sendRecordLines(logger, 0, {"TestStation=DOWNLOAD", "Operator="});
    bool written = true;
    {
        std::optional<FileSizeLimit> diskFull;
        if (sizeLimit > 0)
            diskFull.emplace(rlim_t(sizeLimit));
        written = logger.WriteRecords(0, QStringLiteral("M"), ResultPassed);
    }

    // WriteRecords reports the failure through its return value.
    QVERIFY(!written);
    // Exactly one log entry at level 2 names the cell and both roots' reasons.
    QCOMPARE(m_logged.filter(QStringLiteral("Test record")),
             QStringList{"2 Test record of cell 0 could not be written: " + reason.arg(m_dir.path())});
    // The drives hold exactly what they held before: nothing half-written is left.
    QCOMPARE(filesUnder(QStringLiteral("e")) + filesUnder(QStringLiteral("d")), before);
    // No .partial entry, hidden or not, remains in E's root.
    QCOMPARE(QDir(path("e/TestRecord")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(".partial"),
             QStringList());
    QVERIFY(m_messageBoxes.texts().isEmpty() || sizeLimit > 0); // a full disk also refuses the screen dump
}

void TestRecordTest::longNamesAreShortenedKeepingTheStamp()
{
    MessageLoggerModel& logger = newModel();
    // A 1000-character station and a 600-character serial cannot both fit into one folder name.
    sendRecordLines(logger, 3, {"TestStation=DOWNLOAD" + QString(1000, u'站'), "SN=" + QString(600, u'S'), "Operator="});
    QVERIFY(logger.WriteRecords(3, QStringLiteral("M"), ResultPassed));

    const QStringList folders = QDir(path("e/TestRecord")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders.size(), 1);
    // The folder name, in the file system's encoding, stays within 255 bytes.
    QVERIFY(QFile::encodeName(folders[0]).size() <= 255);
    // The shortened name keeps the VKM prefix, the cell and the full stamp.
    QVERIFY2(folders[0].startsWith("VKM") && folders[0].contains("_3_") && folders[0].endsWith("_" + kStamp),
             qPrintable(folders[0]));
    QCOMPARE(filesUnder("e/TestRecord/" + folders[0]).size(), 3);
}

void TestRecordTest::leftoversOfAnEndedProcessAreRemovedOnceOld()
{
    const QString old = path("e/TestRecord/.partial-record-20140302090507_1");
    const QString recent = path("d/TestRecord/.partial-record-20140303090507_2");
    const QString record = path("e/TestRecord/VKM_DOWNLOAD_0_NOSN_20140302090507");
    // Each folder gets a subfolder "x", so the removal has to deal with contents and not only
    // empty folders.
    for (const QString& folder : {old, recent, record}) {
        QVERIFY(QDir().mkpath(folder + "/x"));
        // Only the recent folder keeps the current time; the others are set two days back. Both
        // .partial names carry old stamps, so only this time separates them.
        const time_t modified = QDateTime::currentDateTime().addDays(folder == recent ? 0 : -2).toSecsSinceEpoch();
        const utimbuf times{modified, modified};
        QCOMPARE(::utime(QFile::encodeName(folder).constData(), &times), 0);
    }

    // Removes .partial-record folders older than 24 hours by this measure.
    TestRecordWriter::RemoveLeftovers(std::chrono::hours(24));

    QVERIFY(!QFileInfo::exists(old));
    QVERIFY(QFileInfo::exists(recent));
    // A finished record folder is left alone, however old.
    QVERIFY(QFileInfo::exists(record));
}

void TestRecordTest::recordIsKeptWhenTheDumpCannotBeWritten()
{
    // A plain file at the dump folder's path keeps the screen dump from being written.
    QFile(path(QStringLiteral("program/DownloadScrrenDump"))).open(QIODevice::WriteOnly);
    MessageLoggerModel& logger = newModel();
    sendRecordLines(logger, 0, {"TestStation=DOWNLOAD", "Operator="});
    logger.WriteRecords(0, QStringLiteral("M"), ResultPassed);

    // A failed dump is reported in one message box, unlike a failed record.
    QCOMPARE(m_messageBoxes.texts().size(), 1);
    QVERIFY(m_messageBoxes.texts()[0].startsWith(QStringLiteral("The download screen dump could not be saved at: ")));
    // The record is still written in full.
    QCOMPARE(filesUnder(QStringLiteral("e/TestRecord")).size(), 3);
}

// Runs the tests under a QCoreApplication; the moc include below is needed because the class with
// Q_OBJECT is declared in this .cpp.
QTEST_GUILESS_MAIN(TestRecordTest)
#include "TestRecordTest.moc"
