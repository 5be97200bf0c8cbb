/*
 * Exercises CXMLConfig's load, read, write, save and close cycle on UserConfig.xml in a temporary
 * folder, which init rewrites to kConfig before every test function. Reads and writes act on the
 * loaded document only, and the file changes solely through SaveFile. A failed load, a closed
 * document or a failed write leaves values and the file as they were, while the error text names
 * the source or the item.
 */
#include "ConfigTestFiles.h"
#include "config/XMLConfig.h"
#include "platform/ProgramDirectory.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class XMLConfigTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void failedLoadGivesTheThreeLineMessage_data();
    void failedLoadGivesTheThreeLineMessage();
    void itemValueIsTheFirstOccurrence();
    void failedReadLeavesValueAlone();
    void writesReachTheFileOnlyThroughSave();
    void saveOnAFullDiskKeepsTheSavedFile();
    void failedWritesNameTheirItem_data();
    void failedWritesNameTheirItem();
    void profileElementsAreCreatedAndSaved();
    void closedAccessorLoadsAgain();
    void failedSaveGivesTheReason();

private:
    QString configPath() const { return m_dir.filePath("UserConfig.xml"); }
    QTemporaryDir m_dir;
};

namespace {

// The three GPS_PATH elements check that a read returns the first one; the empty VKB_PATH checks
// that an empty element reads as an empty value.
const QByteArray kConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<CONFIG xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "\t<LASTUSER>3</LASTUSER>\n"
    "\t<LANG>1</LANG>\n"
    "\t<VKB_PATH></VKB_PATH>\n"
    "\t<GPS_PATH>/first.img</GPS_PATH>\n"
    "\t<GPS_PATH>/second.img</GPS_PATH>\n"
    "\t<GPS_PATH>/third.img</GPS_PATH>\n"
    "</CONFIG>\n";

// The load failure text has three lines, each ending in a line break, with the source put in place
// of %1.
const QString kLoadMessage = QStringLiteral(
    "Could not load: %1\n"
    "1.Please make sure your xml file path and its format is correct.\n"
    "2.Moreover, please make sure your Windows system have installed MSXML.msi also.\n");

QString ItemMessage(const QString& tag)
{
    return QStringLiteral("Could not find: %1 item in xml file, please check your xml file!").arg(tag);
}

} // namespace

void XMLConfigTest::init()
{
    // Tests save over this file, so rewriting it here gives every test function the same starting
    // bytes.
    WriteTestFile(configPath(), kConfig);
}

void XMLConfigTest::failedLoadGivesTheThreeLineMessage_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("missing file") << m_dir.filePath("missing/UserConfig.xml");
    // Dropping the last four bytes cuts the closing root tag short, so the document cannot be
    // parsed.
    QTest::newRow("malformed file") << WriteTestFile(m_dir.filePath("bad.xml"), kConfig.left(kConfig.size() - 4));
    // The test points the program directory at an empty folder, so the library this source names
    // cannot be found.
    QTest::newRow("resource library absent") << "res://Sorrel.dll//ZARV_CONFIG.xml";
    // Percent signs in the path must reach the message as written and must not be treated as
    // format markers.
    QTest::newRow("name holding %s and %1") << m_dir.filePath("%s %1.xml");
}

void XMLConfigTest::failedLoadGivesTheThreeLineMessage()
{
    QFETCH(QString, source);
    QTemporaryDir emptyProgramDirectory;
    Platform::setProgramDirectory(emptyProgramDirectory.path());
    CXMLConfig config;
    QString error;
    QVERIFY(!config.LoadFile(source, error));
    QCOMPARE(error, kLoadMessage.arg(source));
    QString value = QStringLiteral("kept");
    QVERIFY(!config.GetItemValue("LASTUSER", value, error));
    QCOMPARE(error, ItemMessage("LASTUSER"));
    QCOMPARE(value, QString("kept"));
    QVERIFY(!config.SaveFile());
    // The program directory is reset so that later tests see no override.
    Platform::setProgramDirectory(QString());
}

void XMLConfigTest::itemValueIsTheFirstOccurrence()
{
    CXMLConfig config;
    QString error = QStringLiteral("untouched");
    QVERIFY(config.LoadFile(configPath(), error));
    QString value;
    QVERIFY(config.GetItemValue("GPS_PATH", value, error));
    QCOMPARE(value, QString("/first.img"));
    value = QStringLiteral("previous");
    QVERIFY(config.GetItemValue("VKB_PATH", value, error));
    // On success even an empty element overwrites the value with an empty string, while the error
    // text is left as it was.
    QCOMPARE(value, QString());
    QCOMPARE(error, QString("untouched"));
}

void XMLConfigTest::failedReadLeavesValueAlone()
{
    CXMLConfig config;
    QString error;
    QVERIFY(config.LoadFile(configPath(), error));
    QString value = QStringLiteral("previous");
    QVERIFY(!config.GetItemValue("ZARV_VERSION", value, error));
    QCOMPARE(value, QString("previous"));
    QCOMPARE(error, ItemMessage("ZARV_VERSION"));
    // Tag lookup is case-sensitive, so lang does not match LANG.
    QVERIFY(!config.GetItemValue("lang", value, error));
}

void XMLConfigTest::writesReachTheFileOnlyThroughSave()
{
    QString error;
    {
        CXMLConfig config;
        QVERIFY(config.LoadFile(configPath(), error));
        QVERIFY(config.SetItemValue("VKB_PATH", "/unsaved.vkb", error));
        // Closing without SaveFile drops the change, and the file stays byte for byte as init
        // wrote it.
        config.CloseFile();
    }
    QCOMPARE(ReadTestFile(configPath()), kConfig);
    CXMLConfig config;
    QVERIFY(config.LoadFile(configPath(), error));
    // A value with non-ASCII characters and a space must survive a save and a fresh load, and the
    // other items must survive with it.
    QVERIFY(config.SetItemValue("VKB_PATH", "/packages/新 1.vkb", error));
    QVERIFY(config.SaveFile());
    config.CloseFile();
    QVERIFY(config.LoadFile(configPath(), error));
    QString value;
    QVERIFY(config.GetItemValue("VKB_PATH", value, error));
    QCOMPARE(value, QString("/packages/新 1.vkb"));
    QVERIFY(config.GetItemValue("LANG", value, error));
    QCOMPARE(value, QString("1"));
}

void XMLConfigTest::saveOnAFullDiskKeepsTheSavedFile()
{
    QString error;
    CXMLConfig config;
    QVERIFY(config.LoadFile(configPath(), error));
    QVERIFY(config.SetItemValue("VKB_PATH", "/packages/new.vkb", error));
    {
        // Under a 64-byte file size limit the document cannot be written, so the save fails, and
        // the file must still hold what init wrote.
        const FileSizeLimit diskFull(64);
        QVERIFY(!config.SaveFile());
    }
    QCOMPARE(ReadTestFile(configPath()), kConfig);
}

void XMLConfigTest::failedWritesNameTheirItem_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");
    QTest::newRow("item") << "SetItemValue" << ItemMessage("DOWNLOAD_RES");
    QTest::newRow("child item value") << "SetChildItemValue" << ItemMessage("LASTSETTING");
    QTest::newRow("child item attribute")
        << "SetChildItemAttribute" << QStringLiteral("Could not find: DOWNLOAD_RES item in xml file, set attribute failed!");
}

void XMLConfigTest::failedWritesNameTheirItem()
{
    QFETCH(QString, operation);
    QFETCH(QString, message);
    // Loading and then saving an untouched copy gives the bytes SaveFile writes for an unchanged
    // kConfig, which may differ from kConfig's own layout; the final comparison is made against
    // these bytes.
    const QString untouched = WriteTestFile(m_dir.filePath("untouched.xml"), kConfig);
    CXMLConfig config;
    QString error;
    QVERIFY(config.LoadFile(untouched, error));
    QVERIFY(config.SaveFile());
    QVERIFY(config.LoadFile(configPath(), error));
    bool written = true;
    // kConfig has neither LASTSETTING nor DOWNLOAD_RES, so each write must fail. The item write
    // names DOWNLOAD_RES, and the child value write names its missing parent LASTSETTING even with
    // true. The attribute write names DOWNLOAD_RES with its own wording.
    if (operation == QLatin1String("SetItemValue"))
        written = config.SetItemValue("DOWNLOAD_RES", "x", error);
    else if (operation == QLatin1String("SetChildItemValue"))
        written = config.SetChildItemValue(true, "LASTSETTING", "CFGVERSION", "V1.0", "DOWNLOAD_RES", "x", error);
    else
        written = config.SetChildItemAttribute(true, "LASTSETTING", "", "", "DOWNLOAD_RES", "KIND", "x", error);
    QVERIFY(!written);
    QCOMPARE(error, message);
    // Saving after the failed write must give the same bytes as the untouched copy, which shows
    // that the failure changed nothing in the document.
    QVERIFY(config.SaveFile());
    QCOMPARE(ReadTestFile(configPath()), ReadTestFile(untouched));
}

void XMLConfigTest::profileElementsAreCreatedAndSaved()
{
    CXMLConfig config;
    QString error;
    QVERIFY(config.LoadFile(configPath(), error));
    // With true, LASTSETTING is created under CONFIG, given with its namespace attribute, and
    // DOWNLOAD_RES is created under the LASTSETTING that carries CFGVERSION V1.0. With false a
    // missing child is not created, so the DOWNLOAD_CHECK write fails.
    QVERIFY(config.SetChildItemAttribute(true, "CONFIG", "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance",
                                         "LASTSETTING", "CFGVERSION", "V1.0", error));
    QVERIFY(config.SetChildItemValue(true, "LASTSETTING", "CFGVERSION", "V1.0", "DOWNLOAD_RES", "ABC=", error));
    QVERIFY(!config.SetChildItemValue(false, "LASTSETTING", "CFGVERSION", "V1.0", "DOWNLOAD_CHECK", "DEF=", error));
    QVERIFY(config.SaveFile());
    config.CloseFile();

    const QByteArray saved = ReadTestFile(configPath());
    // The declaration and the root with its namespace attribute must come through the save
    // unchanged; the saved text is printed if a check fails.
    QVERIFY2(saved.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<CONFIG xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"),
             saved.constData());
    QVERIFY2(saved.contains("<LASTSETTING CFGVERSION=\"V1.0\">"), saved.constData());
    QVERIFY(config.LoadFile(configPath(), error));
    QString value;
    QVERIFY(config.GetItemValue("DOWNLOAD_RES", value, error));
    QCOMPARE(value, QString("ABC="));
    QVERIFY(!config.GetItemValue("DOWNLOAD_CHECK", value, error));
}

void XMLConfigTest::closedAccessorLoadsAgain()
{
    CXMLConfig config;
    QString error;
    // A failed load followed by CloseFile must not keep the next load from working.
    QVERIFY(!config.LoadFile(m_dir.filePath("missing.xml"), error));
    config.CloseFile();
    QVERIFY(config.LoadFile(configPath(), error));
    QString value;
    QVERIFY(config.GetItemValue("LASTUSER", value, error));
    QCOMPARE(value, QString("3"));
    QVERIFY(config.SetItemValue("LASTUSER", "2", error));
    QVERIFY(config.SaveFile());
    config.CloseFile();
    // After CloseFile, reads and saves fail, yet the value saved before closing stays in the file.
    QVERIFY(!config.GetItemValue("LASTUSER", value, error));
    QVERIFY(!config.SaveFile());
    QVERIFY(ReadTestFile(configPath()).contains("<LASTUSER>2</LASTUSER>"));
}

// The reason is what the operator needs to mend the station: the file and the
// system's own words, never an empty text after the colon.
void XMLConfigTest::failedSaveGivesTheReason()
{
    const QString folder = m_dir.filePath("gone");
    const QString path = folder + QStringLiteral("/UserConfig.xml");
    QVERIFY(QDir().mkpath(folder));
    WriteTestFile(path, kConfig);
    CXMLConfig config;
    QString error;
    QVERIFY(config.LoadFile(path, error));
    // Removing the folder after the load makes the save fail on the very path the document was
    // loaded from.
    QVERIFY(QDir(folder).removeRecursively());

    QVERIFY(!config.SaveFile(error));
    QCOMPARE(error, QStringLiteral("Could not save: %1: No such file or directory").arg(path));
    QVERIFY(!QFile::exists(path));

    config.CloseFile();
    QVERIFY(!config.SaveFile(error));
    // After CloseFile the reason still names the loaded path, with its own text in place of the
    // system's words.
    QCOMPARE(error, QStringLiteral("Could not save: %1: no document is loaded").arg(path));
}

QTEST_GUILESS_MAIN(XMLConfigTest)
#include "XMLConfigTest.moc"
