// The real ZARV_UI program, run as a station runs it: from an installation folder of
// its own, against the engine stand-in and a bay of virtual phones, offscreen.
#include "config/UserConfig.h"
#include "config/XMLConfig.h"
#include "tests/support/CopyInto.h"
#include "tests/support/FilesUnder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

const QString kBuildFolder = QStringLiteral(ZARV_PROGRAM_DIR);

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ItemOf(const QString& configPath, const QString& tag)
{
    CXMLConfig config;
    QString error;
    QString value = QStringLiteral("<unreadable>");
    if (config.LoadFile(configPath, error))
        config.GetItemValue(tag, value, error);
    config.CloseFile();
    return value;
}

// Whether the process holds the flock on the file, as /proc/locks tells: each
// line names the owner and the file's inode ("1: FLOCK ADVISORY WRITE <pid>
// <major>:<minor>:<inode> 0 EOF").
bool HoldsFileLock(qint64 pid, const QString& path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return false;
    const QByteArray owner = QByteArray::number(pid);
    const QByteArray inode = ':' + QByteArray::number(quint64(file.st_ino));
    for (const QByteArray& line : ReadFile(QStringLiteral("/proc/locks")).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[4] == owner && fields[5].endsWith(inode))
            return true;
    }
    return false;
}

} // namespace

class ProgramProcessTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondCopyEndsWithoutTouchingTheFirst();
    void unusableSettingsEndTheProgram();
    void commandLineRunReportsItsOutcome_data();
    void commandLineRunReportsItsOutcome();

private:
    QString program() const { return m_root->path() + QStringLiteral("/bin/ZARV_UI"); }
    QString configPath() const { return m_root->path() + QStringLiteral("/bin/UserConfig/UserConfig.xml"); }
    QString station() const { return m_root->path() + QStringLiteral("/station"); }
    void startProgram(QProcess& process, const QStringList& arguments) const;
    void runTool(const QStringList& arguments) const;

    std::unique_ptr<QTemporaryDir> m_root;
};

void ProgramProcessTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    for (const QString& file : {QStringLiteral("ZARV_UI"), QStringLiteral("libMarlow.so"), QStringLiteral("libSorrel.so"),
                                QStringLiteral("UserConfig/UserConfig.xml")})
        CopyInto(kBuildFolder + file, m_root->path() + QStringLiteral("/bin/") + file);
    QDir().mkpath(m_root->path() + QStringLiteral("/run"));
    // The record drives' TestRecord folders are the station's to make.
    QDir().mkpath(m_root->path() + QStringLiteral("/E/TestRecord"));
    QDir().mkpath(m_root->path() + QStringLiteral("/D/TestRecord"));
    runTool({QStringLiteral("demo"), station()});
}

void ProgramProcessTest::cleanup()
{
    m_root.reset();
}

void ProgramProcessTest::runTool(const QStringList& arguments) const
{
    QProcess tool;
    tool.start(kBuildFolder + QStringLiteral("marlow"), arguments);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        qFatal("marlow %s failed: %s", qPrintable(arguments.join(u' ')), tool.readAllStandardError().constData());
}

// The program's environment: no screen, its own lock folder, the bay, and the
// record drives E: and D: inside the test's folder.
void ProgramProcessTest::startProgram(QProcess& process, const QStringList& arguments) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root->path() + QStringLiteral("/run"));
    environment.insert(QStringLiteral("MARLOW_BAY"), station() + QStringLiteral("/bay"));
    environment.insert(QStringLiteral("ZARV_DRIVE_E"), m_root->path() + QStringLiteral("/E"));
    environment.insert(QStringLiteral("ZARV_DRIVE_D"), m_root->path() + QStringLiteral("/D"));
    process.setProcessEnvironment(environment);
    process.start(program(), arguments);
    QVERIFY(process.waitForStarted());
}

void ProgramProcessTest::secondCopyEndsWithoutTouchingTheFirst()
{
    QProcess first;
    startProgram(first, {});
    // A loaded machine may take seconds to start it: wait until it holds the marker.
    const QString marker = m_root->path() + QStringLiteral("/run/zarv-TOVA_Download_Platform.exe.lock");
    QTRY_VERIFY_WITH_TIMEOUT(HoldsFileLock(first.processId(), marker), 30000);
    const QByteArray settings = ReadFile(configPath());

    QProcess second;
    startProgram(second, {station() + QStringLiteral("/demo.vkb")});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 2);
    QVERIFY(second.readAllStandardError().contains("ZARV_UI: ZARV_Download_Platform.exe already running...\n"));
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(ReadFile(configPath()), settings);

    first.kill();
    first.waitForFinished();
}

void ProgramProcessTest::unusableSettingsEndTheProgram()
{
    QVERIFY(QFile::remove(configPath()));
    QProcess run;
    startProgram(run, {station() + QStringLiteral("/demo.vkb")});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 2);
    QCOMPARE(QString::fromLocal8Bit(run.readAllStandardError()).split(u'\n').filter(QStringLiteral("ZARV_UI: ")),
             QStringList{QStringLiteral("ZARV_UI: Could not load: %1 1.Please make sure your xml file path and its format "
                                        "is correct. 2.Moreover, please make sure your Windows system have installed "
                                        "MSXML.msi also.").arg(configPath())});
    QVERIFY(!QFile::exists(configPath()));
}

void ProgramProcessTest::commandLineRunReportsItsOutcome_data()
{
    QTest::addColumn<bool>("profileSaved");
    QTest::addColumn<int>("phone");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("lastLine");

    // The demonstration bay: cell 0 is a good phone, cell 5 fails every check.
    QTest::newRow("good phone passes") << true << 0 << 0 << "\t0\tExit download mode...";
    QTest::newRow("phone failing its checks") << true << 5 << 1 << "\t0\tExit download mode...";
    QTest::newRow("no saved profile") << false << 0 << 2 << "";
}

void ProgramProcessTest::commandLineRunReportsItsOutcome()
{
    QFETCH(bool, profileSaved);
    QFETCH(int, phone);
    QFETCH(int, exitStatus);
    QFETCH(QString, lastLine);

    for (int cell = 0; cell < 8; ++cell) {
        if (cell != phone)
            runTool({QStringLiteral("bay"), QStringLiteral("detach"), QString::number(cell), QStringLiteral("--bay"),
                     station() + QStringLiteral("/bay")});
    }
    if (profileSaved)
        QVERIFY(SaveProfile(configPath(), {1, 0, 1, 1, 1, 1, 1, 1, 1}));
    const QString package = station() + QStringLiteral("/demo.vkb");

    QProcess run;
    startProgram(run, {package});
    QVERIFY(run.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(run.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(run.exitStatus() == QProcess::NormalExit, qPrintable(errors));
    QVERIFY2(run.exitCode() == exitStatus, qPrintable(output + errors));

    QCOMPARE(ItemOf(configPath(), QStringLiteral("VKB_PATH")), package);
    QCOMPARE(ItemOf(configPath(), QStringLiteral("GPS_PATH")), QString());

    if (!profileSaved) {
        QVERIFY(output.isEmpty());
        QVERIFY2(errors.contains(QStringLiteral("ZARV_UI: nothing was started: UserConfig.xml holds no saved download profile")),
                 qPrintable(errors));
        return;
    }
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    static const QRegularExpression lineForm(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\t[012]\\t\\S.*$"));
    for (const QString& line : lines)
        QVERIFY2(lineForm.match(line).hasMatch(), qPrintable(line));
    QVERIFY2(lines.size() >= 3 && lines.first().endsWith(QStringLiteral("\t0\tEntering download mode...")), qPrintable(output));
    QVERIFY2(lines.last().endsWith(lastLine), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("\tCELL%1 detects device connected...").arg(phone)), qPrintable(output));

    // The finished cell's screen dump beside the program, its test record on drive E:.
    const QStringList dumps = FilesUnder(m_root->path() + QStringLiteral("/bin/DownloadScrrenDump"));
    QCOMPARE(dumps.size(), 1);
    QVERIFY2(dumps.first().endsWith(QStringLiteral(".rtf")), qPrintable(dumps.first()));
    const QStringList records = FilesUnder(m_root->path() + QStringLiteral("/E/TestRecord"));
    QCOMPARE(records.size(), 3);
    QCOMPARE(records.filter(QStringLiteral("_%1_").arg(phone)).size(), 3);
    for (const QString& kind : {QStringLiteral("/TestLogger_"), QStringLiteral("/Attributer_"), QStringLiteral("/RuntimeLogger_")})
        QCOMPARE(records.filter(kind).size(), 1);
}

QTEST_GUILESS_MAIN(ProgramProcessTest)
#include "ProgramProcessTest.moc"
