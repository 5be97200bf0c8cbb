/*
 * Checks, inside the test process, how CZARVUIApp reads its command line at start-up: which
 * arguments count as a package, how that switches the process-wide command-line mode, and what it
 * writes to UserConfig.xml. Each test gets a temporary folder holding a settings file that names
 * an old package and GPS image. That folder is the program directory for the test's duration, so
 * the application reads and writes this copy.
 */
#include "app/ZARVUIApp.h"
#include "common/ProcessGlobals.h"
#include "config/XMLConfig.h"
#include "platform/ProgramDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The old VKB_PATH and GPS_PATH let each row tell whether detection overwrote the settings or left
// them alone.
const QByteArray kSettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n  <LASTUSER>4</LASTUSER>\n"
                             "  <LANG>1</LANG>\n  <VKB_PATH>/old/a.vkb</VKB_PATH>\n  <GPS_PATH>/old/gps.img</GPS_PATH>\n</CONFIG>\n";

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void detectsAPackageOnTheCommandLine_data();
    void detectsAPackageOnTheCommandLine();
    void packageWithoutUsableSettingsIsNotPrepared();

private:
    QString configPath() const { return m_folder->path() + QStringLiteral("/UserConfig/UserConfig.xml"); }
    QString item(const QString& tag) const;

    std::unique_ptr<QTemporaryDir> m_folder;
};

void StartUpTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QDir(m_folder->path()).mkpath(QStringLiteral("UserConfig"));
    QFile file(configPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kSettings);
    // The trailing slash is part of the directory string; cleanup sets it back to empty so later
    // tests don't inherit this folder.
    Platform::setProgramDirectory(m_folder->path() + u'/');
}

void StartUpTest::cleanup()
{
    Platform::setProgramDirectory(QString());
}

QString StartUpTest::item(const QString& tag) const
{
    CXMLConfig config;
    QString error;
    QString value;
    if (!config.LoadFile(configPath(), error) || !config.GetItemValue(tag, value, error))
        return QStringLiteral("<unreadable>");
    return value;
}

void StartUpTest::detectsAPackageOnTheCommandLine_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<int>("detected");
    QTest::addColumn<QString>("package");

    // Each row is the whole command line as one string, with quoted parts, so "/data/fw v2.vkb"
    // stays one argument despite its space.
    QTest::newRow("no arguments") << R"("/opt/zarv/ZARV_UI")" << 0 << "";
    QTest::newRow("absolute package") << R"("/opt/zarv/ZARV_UI" "/data/fw v2.vkb")" << 1 << "/data/fw v2.vkb";
    // The extension check ignores case: FW.VKB is detected.
    QTest::newRow("extension in capitals") << R"("/opt/zarv/ZARV_UI" "/data/FW.VKB")" << 1 << "/data/FW.VKB";
    QTest::newRow("relative path") << R"("/opt/zarv/ZARV_UI" "data/fw.vkb")" << 0 << "";
    QTest::newRow("other file") << R"("/opt/zarv/ZARV_UI" "/data/fw.bin")" << 0 << "";
    // The first quoted part is the program itself; its .vkb-like name is never taken as a package.
    QTest::newRow("program named like a package") << R"("/opt/fw.vkb")" << 0 << "";
}

void StartUpTest::detectsAPackageOnTheCommandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(int, detected);
    QFETCH(QString, package);

    CZARVUIApp app(commandLine, CZARVUIApp::Screen::Present);
    QCOMPARE(app.DetectCommandLine(), detected);
    QCOMPARE(IsCommandLineMode(), detected == 1);
    // A detected package replaces VKB_PATH and empties GPS_PATH; otherwise both keep the values
    // from kSettings.
    QCOMPARE(item(QStringLiteral("VKB_PATH")), detected ? package : QStringLiteral("/old/a.vkb"));
    QCOMPARE(item(QStringLiteral("GPS_PATH")), detected ? QString() : QStringLiteral("/old/gps.img"));
}

// A package that could not be stored leaves command-line mode off: after a login
// the main frame must not start whatever package the file named before.
void StartUpTest::packageWithoutUsableSettingsIsNotPrepared()
{
    QVERIFY(QFile::remove(configPath()));
    // The package path is well formed, so only the missing settings file can make detection give 0
    // here.
    CZARVUIApp app(QStringLiteral(R"("/opt/zarv/ZARV_UI" "/data/fw.vkb")"), CZARVUIApp::Screen::Present);
    QCOMPARE(app.DetectCommandLine(), 0);
    QVERIFY(!IsCommandLineMode());
    // Detection does not recreate a missing settings file.
    QVERIFY(!QFile::exists(configPath()));
}

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
