/*
 * Runs one cell of a download end to end at a DOWNLOAD station. It uses DownloadCore, a manual
 * clock, the message logger model as the cell pages, and a probe for the test engine in a
 * temporary session folder. init points the two drive variables at the folder, builds the clock,
 * core and windows, and overrides the user role and software version. The test fires verify,
 * device, message, state and progress reports for cell 2 until it succeeds. It then checks the RTF
 * screen dump and the three test record files written under e/TestRecord. cleanup undoes
 * everything, resetting the core before the windows it was attached to.
 */
#include "common/ProcessGlobals.h"
#include "download/DownloadCore.h"
#include "platform/ScopedOverride.h"
#include "records/MessageLoggerModel.h"
#include "tests/support/RecordingWindows.h"
#include "tests/download/SessionFolder.h"
#include "tests/download/TestEngineProbe.h"
#include "tests/support/FilesUnder.h"
#include "tests/support/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// The windows with the message logger's model as their cell pages, its log line
// going back to the controller, as the window layer wires them.
class WindowsWithLogger final : public RecordingWindows {
public:
    MessageLoggerModel model;

    explicit WindowsWithLogger(DownloadController& controller)
        : RecordingWindows(&controller)
    {
        // The model's log lines go back into the controller's LogMessage, so the cell pages'
        // logging reaches the controller as in the real window layer.
        model.setLogFunction([&controller](const QString& text, MessageLevel level) { controller.LogMessage(text, level); });
    }

    WindowPanes panes() override
    {
        // Keeps every recorded pane except the cell pages, which become the real logger model, so
        // cell output goes through its formatting.
        WindowPanes panes = RecordingWindows::panes();
        panes.cellPages = &model;
        return panes;
    }
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // Returns empty when the file cannot be opened, so a missing dump fails the startsWith check
    // with the path as the message.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A whole download of one cell at a DOWNLOAD station, from the engine's reports
// to the screen dump and the test record files on disk.
class RecordsSessionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void finishedCellLeavesItsDumpAndRecords();

private:
    std::unique_ptr<SessionFolder> m_folder;
    std::unique_ptr<WindowsWithLogger> m_windows;
    std::unique_ptr<DownloadCore> m_core;
    std::unique_ptr<ManualClock> m_clock;
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<QString>> m_version;
};

void RecordsSessionTest::init()
{
    m_folder = std::make_unique<SessionFolder>();
    // Both drive variables point into the session folder. The records folder is created
    // beforehand, so the record files have somewhere to go.
    qputenv("ZARV_DRIVE_E", (m_folder->path() + QStringLiteral("e")).toLocal8Bit());
    qputenv("ZARV_DRIVE_D", (m_folder->path() + QStringLiteral("d")).toLocal8Bit());
    QVERIFY(QDir().mkpath(m_folder->path() + QStringLiteral("e/TestRecord")));
    m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2014, 3, 3), QTime(9, 4, 0)));
    m_core = std::make_unique<DownloadCore>();
    m_windows = std::make_unique<WindowsWithLogger>(m_core->controller());
    m_core->controller().AttachMainFrame(m_windows.get());
    // Role and version stay overridden for the whole test, and the version text appears as the
    // first dump line for the cell.
    m_role.emplace(g_nUserRole, 1);
    m_version.emplace(SoftwareVersionSlot(), QStringLiteral("ZARV 2.3.0"));
}

void RecordsSessionTest::cleanup()
{
    // Runs before the core is reset. The windows are reset only after the core, since the
    // controller was given their pointer in init.
    TestEngineProbe(m_folder->enginePath()).letGo();
    m_core.reset();
    m_role.reset();
    m_version.reset();
    qunsetenv("ZARV_DRIVE_E");
    qunsetenv("ZARV_DRIVE_D");
    m_windows.reset();
    m_clock.reset();
    m_folder.reset();
}

void RecordsSessionTest::finishedCellLeavesItsDumpAndRecords()
{
    const TestEngineProbe engine(m_folder->enginePath());
    m_folder->writeUserConfig(m_folder->writePackage(QStringLiteral("T98.vkb"), "T98_PRO"), QString());
    DownloadController& controller = m_core->controller();
    controller.OnStartPressed();
    // Waits for the engine's verify call before firing the verify report, then until one engine
    // thread is inside, meaning the download is running.
    QTRY_VERIFY(engine.calls().contains(QStringLiteral("VerifyDataofVKB")));
    engine.fireVerify(0, 2, QStringLiteral("T98_PRO checked"));
    QTRY_COMPARE(engine.threadsInside(), 1);

    engine.fireDevice(2, 1, QStringLiteral("USB1-4"));
    engine.fireMessage(2, 5, QStringLiteral("VKB_T98_V1.7"));
    engine.fireMessage(2, 4, QStringLiteral("TestStation=DOWNLOAD_LINE3"));
    engine.fireMessage(2, 4, QStringLiteral("sn=ab12cd"));
    engine.fireMessage(2, 4, QStringLiteral("Project_Name=T98_PRO"));
    engine.fireMessage(2, 4, QStringLiteral("TYPE: any"));
    // The start is stamped at 9:04:00 for the state 1 report and the finish at 9:05:07 for state
    // 2. The 67 seconds show as "1 min : 7 sec" in the dump and as SpendTime=67000 in the logger.
    m_clock->setNow(QDateTime(QDate(2014, 3, 3), QTime(9, 4, 0)));
    engine.fireState(2, 3, 1);
    // 120 done of 200 gives 60 percent for cell 2.
    engine.fireProgress(2, 200, 120);
    QTRY_COMPARE(controller.CellProgress(2), 60);
    m_clock->setNow(QDateTime(QDate(2014, 3, 3), QTime(9, 5, 7)));
    engine.fireState(2, 3, 2);
    QCoreApplication::sendPostedEvents();

    // The file name is built from the project, the result, the cell and the finish time.
    const QString dump = m_folder->path() + QStringLiteral("DownloadScrrenDump/2014-03-03/T98_PRO_SUCCEED_CELL2_09.05.07.rtf");
    const QByteArray rtf = readFile(dump);
    QVERIFY2(rtf.startsWith("{\\rtf1"), dump.toUtf8());
    for (const char* shown : {"CELL2: ZARV 2.3.0", "CELL2: Cell 2 USB address is: USB1-4", "CELL2: Download Started...",
                              "CELL2: Downloading all files: ", "CELL2: Total download time elapsed: 1 min : 7 sec",
                              "CELL2: Downloading all files: Successful!"})
        QVERIFY2(rtf.contains(shown), shown);
    QVERIFY(!rtf.contains("TestResult"));
    QVERIFY(m_windows->messages().contains(QStringLiteral("The download screen dump has been saved at: ") + dump));

    const QString records = m_folder->path() + QStringLiteral("e/TestRecord");
    const QStringList files = FilesUnder(records);
    QCOMPARE(files.size(), 3);
    // The serial "ab12cd" appears upper-cased and the project's underscore becomes a hyphen. The
    // finish time is written as digits followed by four zeros.
    const QString folder = QStringLiteral("VKT98-PRO_DOWNLOAD_LINE3_2_AB12CD_201403030905070000/");
    QCOMPARE(files, (QStringList{folder + "Attributer_201403030905070000.txt", folder + "RuntimeLogger_201403030905070000.txt",
                                 folder + "TestLogger_201403030905070000.csv"}));
    // The list was compared in full, so index 2 is the csv logger.
    const QByteArray logger = readFile(records + u'/' + files[2]);
    // Lines end in CRLF. Station, serial and project come from the key=value messages, normalised
    // as in the folder name, and the type line reads TestResult. The two rows record the serial
    // and the version message, each stamped with the finish time.
    QCOMPARE(logger, QByteArray("TestStation=DOWNLOAD_LINE3\r\n"
                                "SN=AB12CD\r\n"
                                "Project-Name=T98-PRO\r\n"
                                "TYPE: TestResult\r\n"
                                "StartTime=2014-03-03 09:04:00\r\n"
                                "FinishTime=2014-03-03 09:05:07\r\n"
                                "SpendTime=67000\r\n"
                                "TestResult=Pass\r\n"
                                "TesterId=2\r\n"
                                "DUTId=2\r\n"
                                "FailureMessage=\r\n"
                                "ErrorMessage=\r\n"
                                "Operator=\r\n"
                                "1,CID,N/A,N/A,N/A,AB12CD,N/A,Succeeded,,,2014-03-03 09:05:07.  0,end\r\n"
                                "2,VKBVersion,N/A,N/A,N/A,VKB_T98_V1.7,N/A,Succeeded,,,2014-03-03 09:05:07.  0,end\r\n"
                                "--end of file--\r\n"));
}

QTEST_GUILESS_MAIN(RecordsSessionTest)
#include "RecordsSessionTest.moc"
