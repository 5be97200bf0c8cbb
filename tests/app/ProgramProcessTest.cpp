// The real ZARV_UI program, run as a station runs it: from an installation folder of
// its own, against the engine stand-in and a bay of virtual phones, offscreen.
#include "config/UserConfig.h"
#include "config/XMLConfig.h"
#include "records/StationDatabase.h"
#include "records/StationQueries.h"
#include "tests/download/EveryOption.h"
#include "tests/support/CopyInto.h"
#include "tests/support/FilesUnder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every option but the resource image.
const DownloadOptions kEveryOptionButTheImage = [] {
    // Built once during static initialization: a copy of kEveryOption with only DownloadRES
    // cleared. Every SaveProfile call in these tests saves this profile.
    DownloadOptions options = kEveryOption;
    options.DownloadRES = 0;
    return options;
}();

// ZARV_PROGRAM_DIR is a compile-time macro that is joined directly to file names, as in
// kBuildFolder + "marlow". Its value must therefore end with a path separator.
const QString kBuildFolder = QStringLiteral(ZARV_PROGRAM_DIR);

// Gives an empty array both for an unreadable file and for an empty one. Byte-for-byte checks of
// UserConfig.xml therefore treat a removed file and an emptied file alike.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The "<unreadable>" default stays when loading fails, and it never equals a package path, so a
// QTRY comparison keeps polling instead of passing early. The result of GetItemValue is not
// checked, and CloseFile runs in either case.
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
    // A path that does not exist yet gives false at once, so a marker not yet created counts as
    // not held.
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return false;
    const QByteArray owner = QByteArray::number(pid);
    // The leading colon anchors the match to the whole inode field: for inode 12, "08:01:1234" and
    // "08:01:112" do not match, but "08:01:12" does.
    const QByteArray inode = ':' + QByteArray::number(quint64(file.st_ino));
    // The empty piece after the final newline splits into fewer than six fields and is skipped.
    for (const QByteArray& line : ReadFile(QStringLiteral("/proc/locks")).split('\n')) {
        // simplified() collapses runs of spaces so field positions stay fixed. For "1: FLOCK
        // ADVISORY WRITE 4242 08:01:1234 0 EOF", fields[1] is FLOCK, fields[4] is 4242 and
        // fields[5] is 08:01:1234.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[4] == owner && fields[5].endsWith(inode))
            return true;
    }
    return false;
}

} // namespace

// Runs the built ZARV_UI as a child process. Each test gets a fresh installation folder, made in
// init and deleted in cleanup. All path helpers derive from m_root, so they are meaningful only
// between init and cleanup.
class ProgramProcessTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondCopyEndsWithoutTouchingTheFirst();
    void unusableMarkerRefusesTheStart();
    void unusableSettingsEndTheProgram();
    void refusedStartEndsAtOnce_data();
    void refusedStartEndsAtOnce();
    void helpAndVersionAnswerAtOnce_data();
    void helpAndVersionAnswerAtOnce();
    void commandLineRunReportsItsOutcome_data();
    void commandLineRunReportsItsOutcome();
    void everyStartedPhoneIsRecorded();
    void lostRecordEndsWithItsOwnStatus();
    void terminationSignalStopsAndRecords();

private:
    QString program() const { return m_root->path() + QStringLiteral("/bin/ZARV_UI"); }
    QString configPath() const { return m_root->path() + QStringLiteral("/bin/UserConfig/UserConfig.xml"); }
    QString station() const { return m_root->path() + QStringLiteral("/station"); }
    // The program's single-instance lock file, under the folder that startProgram passes as
    // XDG_RUNTIME_DIR. Tests either check its flock or block it by making a directory at this
    // path.
    QString marker() const { return m_root->path() + QStringLiteral("/run/zarv-TOVA_Download_Platform.exe.lock"); }
    void startProgram(QProcess& process, const QStringList& arguments, const QStringList& unset = {}) const;
    void runTool(const QStringList& arguments) const;
    void detachPhonesBut(int phone) const;
    // Both list every file below their folder, so the counts include every file each cell left.
    QStringList dumps() const { return FilesUnder(m_root->path() + QStringLiteral("/bin/DownloadScrrenDump")); }
    QStringList records() const { return FilesUnder(m_root->path() + QStringLiteral("/E/TestRecord")); }

    // Resetting it in cleanup deletes the whole installation, including everything the program
    // wrote.
    std::unique_ptr<QTemporaryDir> m_root;
};

void ProgramProcessTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // The program, its two libraries and its settings are copied into bin, so the program runs
    // from an installation folder of its own. The copied UserConfig.xml is the file the tests
    // later compare byte for byte.
    for (const QString& file : {QStringLiteral("ZARV_UI"), QStringLiteral("libMarlow.so"), QStringLiteral("libSorrel.so"),
                                QStringLiteral("UserConfig/UserConfig.xml")})
        CopyInto(kBuildFolder + file, m_root->path() + QStringLiteral("/bin/") + file);
    // A runtime folder others may read draws a warning from Qt on standard error.
    QDir().mkpath(m_root->path() + QStringLiteral("/run"));
    // Owner-only access, mode 0700.
    QFile::setPermissions(m_root->path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The record drives' TestRecord folders are the station's to make.
    QDir().mkpath(m_root->path() + QStringLiteral("/E/TestRecord"));
    // Both record drives get their folder; lostRecordEndsWithItsOwnStatus removes both to leave no
    // place to write.
    QDir().mkpath(m_root->path() + QStringLiteral("/D/TestRecord"));
    // Lays out the demonstration station that every test uses, including demo.vkb, gps.img and the
    // eight-cell bay.
    runTool({QStringLiteral("demo"), station()});
}

void ProgramProcessTest::cleanup()
{
    m_root.reset();
}

void ProgramProcessTest::runTool(const QStringList& arguments) const
{
    QProcess tool;
    // kBuildFolder must end in a separator for this path to name the tool.
    tool.start(kBuildFolder + QStringLiteral("marlow"), arguments);
    // A timeout or a non-zero exit ends the whole test binary with the tool's standard error,
    // since no test can run without its station.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        qFatal("marlow %s failed: %s", qPrintable(arguments.join(u' ')), tool.readAllStandardError().constData());
}

// The program's environment: no screen, its own lock folder, the bay, the record
// drives E: and D: inside the test's folder and the station database in its own
// place in the installation; without the variables unset.
void ProgramProcessTest::startProgram(QProcess& process, const QStringList& arguments, const QStringList& unset) const
{
    // Begins from the test's own environment. Removing ZARV_RECORDS_DB leaves the program to use
    // bin/Records/station.sqlite, which everyStartedPhoneIsRecorded opens.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZARV_RECORDS_DB"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root->path() + QStringLiteral("/run"));
    environment.insert(QStringLiteral("MARLOW_BAY"), station() + QStringLiteral("/bay"));
    environment.insert(QStringLiteral("ZARV_DRIVE_E"), m_root->path() + QStringLiteral("/E"));
    environment.insert(QStringLiteral("ZARV_DRIVE_D"), m_root->path() + QStringLiteral("/D"));
    // Removals come after the inserts, so they can drop variables set just above, such as
    // QT_QPA_PLATFORM in the no-display case.
    for (const QString& variable : unset)
        environment.remove(variable);
    process.setProcessEnvironment(environment);
    process.start(program(), arguments);
    // waitForStarted uses its default limit of 30 seconds.
    QVERIFY(process.waitForStarted());
}

void ProgramProcessTest::detachPhonesBut(int phone) const
{
    // The bay has cells 0 to 7; passing -1 detaches all eight, leaving an empty bay. Each detach
    // is a separate marlow run.
    for (int cell = 0; cell < 8; ++cell) {
        if (cell != phone)
            runTool({QStringLiteral("bay"), QStringLiteral("detach"), QString::number(cell), QStringLiteral("--bay"),
                     station() + QStringLiteral("/bay")});
    }
}

// The first copy is a command-line run waiting for phones in an empty bay: without
// a screen nothing else keeps running.
void ProgramProcessTest::secondCopyEndsWithoutTouchingTheFirst()
{
    // With an empty bay, the first copy waits for phones and never ends on its own.
    detachPhonesBut(-1);
    QVERIFY(SaveProfile(configPath(), kEveryOptionButTheImage));
    const QString package = station() + QStringLiteral("/demo.vkb");
    QProcess first;
    startProgram(first, {package});
    // A loaded machine may take seconds to start it: wait until it holds the marker
    // and has stored its package.
    QTRY_VERIFY_WITH_TIMEOUT(HoldsFileLock(first.processId(), marker()), 30000);
    // Only once VKB_PATH names the package is the file captured. Any later change to it could then
    // come only from the second copy.
    QTRY_COMPARE_WITH_TIMEOUT(ItemOf(configPath(), QStringLiteral("VKB_PATH")), package, 30000);
    const QByteArray settings = ReadFile(configPath());

    QProcess second;
    startProgram(second, {package});
    QVERIFY(second.waitForFinished(30000));
    // Status 2 is the refused start listed in the help text.
    QCOMPARE(second.exitCode(), 2);
    QVERIFY(second.readAllStandardError().contains("ZARV_UI: ZARV_Download_Platform.exe already running...\n"));
    // The second copy neither ended nor stopped the first.
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(ReadFile(configPath()), settings);

    // kill sends SIGKILL, so the first copy ends without recording anything; waiting reaps it
    // before cleanup deletes its folder.
    first.kill();
    first.waitForFinished();
}

// With a directory where the marker's lock file belongs, no second copy could be
// refused: none starts.
void ProgramProcessTest::unusableMarkerRefusesTheStart()
{
    // A directory at the lock path makes opening the lock fail with EISDIR, whose system text "Is
    // a directory" ends the expected message.
    QVERIFY(QDir().mkpath(marker()));
    const QByteArray settings = ReadFile(configPath());
    QProcess run;
    startProgram(run, {station() + QStringLiteral("/demo.vkb")});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 2);
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(errors.contains(QStringLiteral("ZARV_UI: the single-instance marker %1 cannot be taken: Is a directory\n")
                                 .arg(marker())),
             qPrintable(errors));
    // The package was named but not stored, so the refusal comes before the settings are written.
    QCOMPARE(ReadFile(configPath()), settings);
}

void ProgramProcessTest::unusableSettingsEndTheProgram()
{
    // With no settings file the program must stop before any other work.
    QVERIFY(QFile::remove(configPath()));
    QProcess run;
    startProgram(run, {station() + QStringLiteral("/demo.vkb")});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 2);
    // Only lines carrying the program's prefix are compared, so warnings from Qt itself don't
    // matter. Exactly one such line must appear.
    QCOMPARE(QString::fromLocal8Bit(run.readAllStandardError()).split(u'\n').filter(QStringLiteral("ZARV_UI: ")),
             QStringList{QStringLiteral("ZARV_UI: Could not load: %1 1.Please make sure your xml file path and its format "
                                        "is correct. 2.Moreover, please make sure your Windows system have installed "
                                        "MSXML.msi also.").arg(configPath())});
    // A failed load does not recreate the file.
    QVERIFY(!QFile::exists(configPath()));
}

namespace {

// What the test changes about the installation or the environment.
enum class Condition { None, ReadOnlySettings, NoRoomToWrite, NoDisplay };

// Starts with a space because it is appended right after each reason's closing full stop.
const QString kUsage = QStringLiteral(" Usage: ZARV_UI [/absolute/path/package.vkb | --help | --version]");
// Expected whenever no package is stored for a command-line run and a login would be needed.
const QString kNoScreenForLogin = QStringLiteral("the login needs an operator and there is no screen to show it on; "
                                                 "name a package to run in command-line mode (ZARV_UI --help).");

// A file may grow by no byte: every write to a file fails with EFBIG, and the
// signal that would otherwise end the process is ignored.
void ForbidFileGrowth()
{
    // Without this, exceeding the size limit would end the process with SIGXFSZ instead of letting
    // the write fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits are both zero, and an unprivileged process cannot raise its hard limit
    // back. The function runs in the child between fork and exec, so only the program is limited,
    // not the test.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
}

} // namespace

void ProgramProcessTest::refusedStartEndsAtOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<QStringList>("reasons");

    // Placeholders, because these paths exist only after init. refusedStartEndsAtOnce replaces
    // them in the arguments and in the expected reasons alike.
    const QString package = QStringLiteral("{station}/demo.vkb");
    QTest::newRow("relative path") << QStringList{QStringLiteral("demo.vkb")} << Condition::None
                                   << QStringList{QStringLiteral("the package path demo.vkb is not absolute.") + kUsage};
    // A single argument that is an empty string, unlike the rows with no argument at all.
    QTest::newRow("empty argument") << QStringList{QString()} << Condition::None
                                    << QStringList{QStringLiteral("the package argument is empty.") + kUsage};
    QTest::newRow("directory") << QStringList{QStringLiteral("{station}")} << Condition::None
                               << QStringList{QStringLiteral("the package {station} is not a regular file.") + kUsage};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("-x")} << Condition::None
                                    << QStringList{QStringLiteral("unknown option -x.") + kUsage};
    QTest::newRow("two arguments") << QStringList{package, package} << Condition::None
                                   << QStringList{QStringLiteral("more than one argument was given; name one package.") + kUsage};
    QTest::newRow("other file") << QStringList{QStringLiteral("{station}/gps.img")} << Condition::None
                                << QStringList{QStringLiteral("the package {station}/gps.img is not named .vkb.") + kUsage};
    QTest::newRow("missing file") << QStringList{QStringLiteral("{root}/missing.vkb")} << Condition::None
                                  << QStringList{QStringLiteral("the package {root}/missing.vkb does not exist.") + kUsage};
    // junk.vkb is the 256 bytes of 'x' that the test writes before each row.
    QTest::newRow("not a package") << QStringList{QStringLiteral("{root}/junk.vkb")} << Condition::None
                                   << QStringList{QStringLiteral("{root}/junk.vkb is not a VKB package: its header names no "
                                                                 "phone model.") + kUsage};
    // QT_QPA_PLATFORM=offscreen is still set here, and the program still finds no screen for the
    // login.
    QTest::newRow("no argument, nobody to log in") << QStringList{} << Condition::None << QStringList{kNoScreenForLogin};
    // The three variables are removed, so no platform or display is named at all.
    QTest::newRow("no display, no platform named") << QStringList{} << Condition::NoDisplay << QStringList{kNoScreenForLogin};
    // Two lines in this order: the store fails, and with no package stored the program falls back
    // to needing a login.
    QTest::newRow("read-only UserConfig.xml")
        << QStringList{package} << Condition::ReadOnlySettings
        << QStringList{QStringLiteral("the package could not be stored in UserConfig.xml: Could not save: {config}: "
                                      "Existing file {config} is not writable"),
                       kNoScreenForLogin};
    // "File too large" is the system text for EFBIG, the error that ForbidFileGrowth causes.
    QTest::newRow("UserConfig.xml cannot be written")
        << QStringList{package} << Condition::NoRoomToWrite
        << QStringList{QStringLiteral("the package could not be stored in UserConfig.xml: Could not save: {config}: "
                                      "File too large"),
                       kNoScreenForLogin};
}

// Nothing here can be answered by a person: each start ends within seconds with 2,
// says why, and leaves UserConfig.xml as it was, byte for byte.
void ProgramProcessTest::refusedStartEndsAtOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(Condition, condition);
    QFETCH(QStringList, reasons);

    // Takes its text by value and replaces all three placeholders in a chain, so argument and
    // reason strings can share one format.
    const auto resolved = [this](QString text) {
        return text.replace(QStringLiteral("{station}"), station())
            .replace(QStringLiteral("{root}"), m_root->path())
            .replace(QStringLiteral("{config}"), configPath());
    };
    for (QString& argument : arguments)
        argument = resolved(argument);
    QFile junk(m_root->path() + QStringLiteral("/junk.vkb"));
    // Rewritten for every row so the "not a package" row finds a .vkb file with no valid header.
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write(QByteArray(256, 'x')) == 256);
    junk.close();
    if (condition == Condition::ReadOnlySettings) {
        // QSKIP ends this row as skipped; the NoRoomToWrite row checks the same failing save.
        if (::geteuid() == 0)
            QSKIP("root writes read-only files; the file size limit case stands in for it");
        // Mode 0444.
        QVERIFY(QFile::setPermissions(configPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    // Captured after the permission change, so the check afterwards compares content only.
    const QByteArray settings = ReadFile(configPath());

    QProcess run;
    if (condition == Condition::NoRoomToWrite)
        run.setChildProcessModifier(ForbidFileGrowth);
    startProgram(run, arguments,
                 condition == Condition::NoDisplay ? QStringList{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                                                                 QStringLiteral("WAYLAND_DISPLAY")}
                                                   : QStringList{});
    // Kill a hung program before QVERIFY returns, so it does not outlive the test folder.
    const bool ended = run.waitForFinished(30000);
    if (!ended)
        run.kill();
    QVERIFY(ended);
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    // NormalExit rules out a crash that happens to give code 2.
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 2, qPrintable(errors));
    QStringList expected;
    for (const QString& reason : reasons)
        expected.append(QStringLiteral("ZARV_UI: ") + resolved(reason));
    // SkipEmptyParts drops the empty piece after the last newline. All of standard error must
    // equal the expected lines, so any extra warning fails the row.
    QCOMPARE(errors.split(u'\n', Qt::SkipEmptyParts), expected);
    QVERIFY(run.readAllStandardOutput().isEmpty());
    QCOMPARE(ReadFile(configPath()), settings);
}

void ProgramProcessTest::helpAndVersionAnswerAtOnce_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QStringList>("texts");

    // Each fragment must appear somewhere in the output: the exit codes 0 to 3 and the environment
    // variables the program reads.
    const QStringList help{QStringLiteral("Usage: ZARV_UI [/absolute/path/package.vkb | --help | --version]\n"),
                           QStringLiteral("\n  0  every phone that started passed\n"),
                           QStringLiteral("\n  1  a phone failed or was cut off\n"),
                           QStringLiteral("\n  2  no phone finished, or the start was refused"),
                           QStringLiteral("\n  3  every finished phone passed, but a test record or screen dump"),
                           QStringLiteral("\n  DISPLAY, WAYLAND_DISPLAY "),
                           QStringLiteral("\n  QT_QPA_PLATFORM "),
                           QStringLiteral("\n  XDG_RUNTIME_DIR "),
                           QStringLiteral("\n  ZARV_DRIVE_E, ZARV_DRIVE_D "),
                           QStringLiteral("\n  MARLOW_BAY ")};
    QTest::newRow("--help") << QStringLiteral("--help") << help;
    QTest::newRow("-h") << QStringLiteral("-h") << help;
    // ZARV_TEST_PROGRAM_VERSION is a string macro joined into the literal at compile time.
    QTest::newRow("--version") << QStringLiteral("--version")
                               << QStringList{QStringLiteral("ZARV_UI Version " ZARV_TEST_PROGRAM_VERSION "\n")};
}

// Answered as command-line programs answer them: on standard output, status 0,
// touching nothing, even where the marker could not be taken.
void ProgramProcessTest::helpAndVersionAnswerAtOnce()
{
    QFETCH(QString, argument);
    QFETCH(QStringList, texts);

    // With the marker blocked, an answer still coming shows that help and version are handled
    // before the single-instance lock is taken.
    QVERIFY(QDir().mkpath(marker()));
    const QByteArray settings = ReadFile(configPath());
    QProcess run;
    startProgram(run, {argument});
    QVERIFY(run.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(run.readAllStandardOutput());
    QCOMPARE(run.exitCode(), 0);
    // Comparing with an empty array allows not even a Qt warning.
    QCOMPARE(run.readAllStandardError(), QByteArray());
    for (const QString& text : texts)
        QVERIFY2(output.contains(text), qPrintable(output));
    QCOMPARE(ReadFile(configPath()), settings);
}

void ProgramProcessTest::commandLineRunReportsItsOutcome_data()
{
    QTest::addColumn<bool>("profileSaved");
    QTest::addColumn<int>("phone");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("lastLine");

    // The demonstration bay: cell 0 is a good phone, cell 5 fails every check.
    // The run ends once the engine has left download mode after the Stop.
    QTest::newRow("good phone passes") << true << 0 << 0 << "\t1\tDownload mode ended";
    // Cell 5 fails, so status 1.
    QTest::newRow("phone failing its checks") << true << 5 << 1 << "\t1\tDownload mode ended";
    // No profile means nothing starts: status 2, no output and no last line.
    QTest::newRow("no saved profile") << false << 0 << 2 << "";
}

void ProgramProcessTest::commandLineRunReportsItsOutcome()
{
    QFETCH(bool, profileSaved);
    QFETCH(int, phone);
    QFETCH(int, exitStatus);
    QFETCH(QString, lastLine);

    // Leaves only the row's phone attached.
    detachPhonesBut(phone);
    if (profileSaved)
        QVERIFY(SaveProfile(configPath(), kEveryOptionButTheImage));
    const QString package = station() + QStringLiteral("/demo.vkb");

    QProcess run;
    startProgram(run, {package});
    // The longest wait in this file covers a complete run.
    QVERIFY(run.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(run.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(run.exitStatus() == QProcess::NormalExit, qPrintable(errors));
    QVERIFY2(run.exitCode() == exitStatus, qPrintable(output + errors));
    // Qt platform plugins warn with this text when asked for a feature they lack; the offscreen
    // run must not trigger it.
    QVERIFY2(!errors.contains(QStringLiteral("This plugin does not support")), qPrintable(errors));

    // In every row, including the one with no profile, the package is stored and GPS_PATH is
    // emptied.
    QCOMPARE(ItemOf(configPath(), QStringLiteral("VKB_PATH")), package);
    QCOMPARE(ItemOf(configPath(), QStringLiteral("GPS_PATH")), QString());

    if (!profileSaved) {
        QVERIFY(output.isEmpty());
        QVERIFY2(errors.contains(QStringLiteral("ZARV_UI: nothing was started: UserConfig.xml holds no saved download profile")),
                 qPrintable(errors));
        return;
    }
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    // Each line is time, level 0 to 2 and text, separated by tabs, e.g. "12:03:45\t0\tEntering
    // download mode...".
    static const QRegularExpression lineForm(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\t[012]\\t\\S.*$"));
    for (const QString& line : lines)
        QVERIFY2(lineForm.match(line).hasMatch(), qPrintable(line));
    // Needs at least three lines, the first being the entry into download mode.
    QVERIFY2(lines.size() >= 3 && lines.first().endsWith(QStringLiteral("\t0\tEntering download mode...")), qPrintable(output));
    QVERIFY2(lines.last().endsWith(lastLine), qPrintable(lines.last()));
    QVERIFY2(output.contains(QStringLiteral("\t0\tExit download mode...")), qPrintable(output));
    // For the row with phone 5, this matches "CELL5 detects device connected...".
    QVERIFY2(output.contains(QStringLiteral("\tCELL%1 detects device connected...").arg(phone)), qPrintable(output));

    // The finished cell's screen dump beside the program, its test record on drive E:.
    const QStringList dumps = FilesUnder(m_root->path() + QStringLiteral("/bin/DownloadScrrenDump"));
    // One finished phone leaves exactly one .rtf screen dump.
    QCOMPARE(dumps.size(), 1);
    QVERIFY2(dumps.first().endsWith(QStringLiteral(".rtf")), qPrintable(dumps.first()));
    const QStringList records = FilesUnder(m_root->path() + QStringLiteral("/E/TestRecord"));
    QCOMPARE(records.size(), 3);
    // Every record name carries the cell between underscores, e.g. "_5_", and there is one of each
    // of the three kinds.
    QCOMPARE(records.filter(QStringLiteral("_%1_").arg(phone)).size(), 3);
    for (const QString& kind : {QStringLiteral("/TestLogger_"), QStringLiteral("/Attributer_"), QStringLiteral("/RuntimeLogger_")})
        QCOMPARE(records.filter(kind).size(), 1);
}

// The demonstration bay's eight phones: the first to finish (cell 5, failing its
// checks) ends the run, and the Stop cuts off the seven still writing. Each of
// the eight still gets its screen dump and record, and the run counts as failed.
void ProgramProcessTest::everyStartedPhoneIsRecorded()
{
    // No phones are detached, so all eight demonstration cells take part.
    QVERIFY(SaveProfile(configPath(), kEveryOptionButTheImage));
    QProcess run;
    startProgram(run, {station() + QStringLiteral("/demo.vkb")});
    QVERIFY(run.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(run.readAllStandardOutput());
    QVERIFY2(run.exitCode() == 1, qPrintable(output + run.readAllStandardError()));

    QCOMPARE(dumps().size(), 8);
    // 24 records are eight phones times the three kinds each gets, and every dump is marked
    // failed.
    QCOMPARE(dumps().filter(QStringLiteral("_FAILED_")).size(), 8);
    QCOMPARE(records().size(), 24);
    for (int cell = 0; cell < 8; ++cell)
        QVERIFY2(output.contains(QStringLiteral("CELL%1 detects device connected").arg(cell)), qPrintable(output));

    // Each phone is a row of the station's database too.
    StationDatabase rows(m_root->path() + QStringLiteral("/bin/Records/station.sqlite"));
    // open gives an error text on failure and nothing on success.
    const std::optional<QString> unreadable = rows.open(StationDatabase::Access::Read);
    QVERIFY2(!unreadable, qPrintable(unreadable.value_or(QString())));
    const std::optional<StationSummary> stored = StationQueries(rows.connection()).summary(0);
    QVERIFY(stored);
    QCOMPARE(stored->total.units, 8);
    // Only the sum is checked, so any split between failed and cut off passes.
    QCOMPARE(stored->total.failed + stored->total.cutOff, 8);
}

void ProgramProcessTest::lostRecordEndsWithItsOwnStatus()
{
    detachPhonesBut(0);
    QVERIFY(SaveProfile(configPath(), kEveryOptionButTheImage));
    // The station makes these folders, not the program, so with both gone neither record drive can
    // take the test record.
    QDir(m_root->path() + QStringLiteral("/E/TestRecord")).removeRecursively();
    QDir(m_root->path() + QStringLiteral("/D/TestRecord")).removeRecursively();
    QProcess run;
    startProgram(run, {station() + QStringLiteral("/demo.vkb")});
    QVERIFY(run.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());

    // Status 3: the phone passed, but its record could not be written.
    QCOMPARE(run.exitCode(), 3);
    QVERIFY2(errors.contains(QStringLiteral("ZARV_UI: Test record of cell 0 could not be written: ")), qPrintable(errors));
    // The screen dump is still written and marks the cell as passed.
    QCOMPARE(dumps().filter(QStringLiteral("_SUCCEED_CELL0_")).size(), 1);
}

// SIGTERM while a phone writes acts as Stop and close: the phone is reported
// failed and recorded before the program ends.
void ProgramProcessTest::terminationSignalStopsAndRecords()
{
    detachPhonesBut(-1);
    // Attaches one DEMO100 phone to the otherwise empty bay with the given --speed value. The test
    // needs this phone still writing when the signal arrives.
    runTool({QStringLiteral("bay"), QStringLiteral("attach"), QStringLiteral("0"), QStringLiteral("--model"),
             QStringLiteral("DEMO100"), QStringLiteral("--speed"), QStringLiteral("1000000"), QStringLiteral("--bay"),
             station() + QStringLiteral("/bay")});
    QVERIFY(SaveProfile(configPath(), kEveryOptionButTheImage));
    QProcess run;
    startProgram(run, {station() + QStringLiteral("/demo.vkb")});
    QString output;
    // Reads output as it comes until cell 0 is connected, or until 30 seconds pass with no output.
    while (!output.contains(QStringLiteral("CELL0 detects device connected")) && run.waitForReadyRead(30000))
        output += QString::fromLocal8Bit(run.readAllStandardOutput());
    QVERIFY2(output.contains(QStringLiteral("CELL0 detects device connected")), qPrintable(output));

    ::kill(pid_t(run.processId()), SIGTERM);
    QVERIFY(run.waitForFinished(60000));
    output += QString::fromLocal8Bit(run.readAllStandardOutput());

    // A normal exit with status 1 shows the program handled SIGTERM itself instead of being ended
    // by it.
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 1, qPrintable(output + run.readAllStandardError()));
    QVERIFY2(output.contains(QStringLiteral("Exit download mode...")), qPrintable(output));
    QCOMPARE(dumps().filter(QStringLiteral("_FAILED_CELL0_")).size(), 1);
    // The one phone's three records.
    QCOMPARE(records().size(), 3);
}

// The test needs no GUI of its own; the program under test runs as a separate process.
QTEST_GUILESS_MAIN(ProgramProcessTest)
#include "ProgramProcessTest.moc"
