/*
 * Checks how the download options are kept in the user configuration XML: the reversible encoding
 * of option text, the three option strings built from and read back into DownloadOptions, and
 * reading and saving the saved profile. ReadSavedProfile goes through numbered steps and stops at
 * the first failure, reporting an outcome and one message box whose text depends on which reader
 * asked, and it hands the decoded strings to the caller's apply function only at the last step.
 * Tests share one temporary folder; helpers build configuration files with chosen elements left
 * out and read single items back through CXMLConfig.
 */
#include "ConfigTestFiles.h"
#include "config/OptionText.h"
#include "config/UserConfig.h"
#include "config/XMLConfig.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDirectory.h"
#include "tests/download/EveryOption.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Registered so these types can be test data columns.
Q_DECLARE_METATYPE(DownloadOptions)
Q_DECLARE_METATYPE(ProfileRead)

class UserConfigTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void encodingMatchesTheStoredForm_data();
    void encodingMatchesTheStoredForm();
    void textsThatCannotBeEncoded_data();
    void textsThatCannotBeEncoded();
    void storedFormsThatDoNotDecode_data();
    void storedFormsThatDoNotDecode();
    void decodingStopsAtTheEndOfTheAlphabet();
    void anyChangedFirstCharacterFailsTheChecksum();
    void optionStringsRoundTrip_data();
    void optionStringsRoundTrip();
    void flagReadersByKeyAndByPosition_data();
    void flagReadersByKeyAndByPosition();
    void readSavedProfileOutcomes_data();
    void readSavedProfileOutcomes();
    void savedProfileReadsBack();
    void saveCreatesTheMissingProfile();
    void saveIntoAnUnloadableFileChangesNothing_data();
    void saveIntoAnUnloadableFileChangesNothing();
    void shippedFileStartsWithoutAProfile();

private:
    // Every test uses this one path in the shared folder; those that need no file remove it first.
    QString configPath() const { return m_dir.filePath("UserConfig.xml"); }
    QTemporaryDir m_dir;
    MessageBoxRecorder m_messages;
};

namespace {

QString Encoded(const QString& plain)
{
    // A failed encode yields a placeholder text instead of stopping, so the tests using it still
    // run and fail on the compare.
    return EncodeOptionText(plain).value_or(QStringLiteral("(not encodable)"));
}

QString Tampered(const QString& encoded)
{
    QString changed = encoded;
    // The first character always changes: A becomes B, anything else becomes A.
    changed[0] = changed[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    return changed;
}

// A user configuration file; an absent value leaves its element out.
QByteArray ConfigFile(const std::optional<QString>& res, const std::optional<QString>& check,
                      const std::optional<QString>& subarea)
{
    // The fixed head holds LASTUSER 3, LANG 0, a package path and an empty GPS_PATH; only the
    // three option elements vary, and an empty string gives an empty element rather than none.
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<CONFIG xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "\t<LASTUSER>3</LASTUSER>\n\t<LANG>0</LANG>\n\t<VKB_PATH>/packages/M1.vkb</VKB_PATH>\n\t<GPS_PATH></GPS_PATH>\n"
        "\t<LASTSETTING CFGVERSION=\"V1.0\">\n");
    const auto element = [&xml](const QString& tag, const std::optional<QString>& value) {
        if (value)
            xml += QStringLiteral("\t\t<%1>%2</%1>\n").arg(tag, *value);
    };
    element("DOWNLOAD_RES", res);
    element("DOWNLOAD_CHECK", check);
    element("DOWNLOAD_SUBAREA", subarea);
    xml += QStringLiteral("\t</LASTSETTING>\n</CONFIG>\n");
    return xml.toUtf8();
}

// The strings stored in DOWNLOAD_RES, DOWNLOAD_CHECK and DOWNLOAD_SUBAREA, in that order, for the
// options with package, phone name, fuse, system and user data set.
const QStringList kSaved = {QStringLiteral("DownLoadVKB.TRUE#DownloadRES.FALSE#"),
                            QStringLiteral("CKPhoneName.TRUE#CKeMMC.FALSE#CKFuse.TRUE#CKInstrument.FALSE#"),
                            QStringLiteral("DownSystem.TRUE#DownUserdata.TRUE#DownLK.FALSE#")};

QString LoadMessage(const QString& path)
{
    // The message boxes must show these texts word for word.
    return QStringLiteral(
               "Could not load: %1\n"
               "1.Please make sure your xml file path and its format is correct.\n"
               "2.Moreover, please make sure your Windows system have installed MSXML.msi also.\n")
        .arg(path);
}

QString ItemMessage(const QString& tag)
{
    return QStringLiteral("Could not find: %1 item in xml file, please check your xml file!").arg(tag);
}

QString ItemValue(const QString& path, const QString& tag)
{
    CXMLConfig config;
    QString error;
    // A file that does not load gives "(missing)"; otherwise the value is whatever GetItemValue
    // leaves.
    QString value = QStringLiteral("(missing)");
    if (config.LoadFile(path, error))
        config.GetItemValue(tag, value, error);
    return value;
}

} // namespace

void UserConfigTest::init()
{
    m_messages.clear();
}

void UserConfigTest::cleanup()
{
    // shippedFileStartsWithoutAProfile overrides the program directory; clearing it here keeps
    // that from reaching later tests even when a check fails.
    Platform::setProgramDirectory(QString());
}

void UserConfigTest::encodingMatchesTheStoredForm_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("empty text is one zero checksum byte") << QString() << "AA==";
    QTest::newRow("character equal to its key character") << "d" << "ZGQ=";
    QTest::newRow("string 1") << kSaved[0] << "IG8RGydvDQElKjZbJmE3LFUrAhIFGQthVSUqI0syKD4yNlZj";
    QTest::newRow("string 2") << kSaved[1]
                              << "JyQ2HQQBCSsSDBFbJmE3LFUsJmUmOCdPdzYjIyBXKjknBgZXQDs+MDNCJSIiWgsQHRMYDgEYSzUgOCY3EBg=";
    QTest::newRow("string 3") << kSaved[2] << "IG8RGzgWHxEWDFohIGYnSjJvGgs+BgETVRYbEUsgOyckUDFdGQEgLlgnJyU4cVsW";
}

void UserConfigTest::encodingMatchesTheStoredForm()
{
    QFETCH(QString, plain);
    QFETCH(QString, encoded);
    // Each row checks both directions: the text encodes to the stored form and that form decodes
    // back.
    QCOMPARE(EncodeOptionText(plain), std::optional<QString>(encoded));
    QCOMPARE(DecodeOptionText(encoded), std::optional<QString>(plain));
}

void UserConfigTest::textsThatCannotBeEncoded_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<bool>("encodable");
    // The length limit is inclusive; non-ASCII letters encode, while a NUL or an unpaired
    // surrogate makes encoding fail.
    QTest::newRow("longest") << QString(kMaximumOptionTextLength, QLatin1Char('x')) << true;
    QTest::newRow("non-ASCII") << QStringLiteral("下载.TRUE#é") << true;
    QTest::newRow("one too long") << QString(kMaximumOptionTextLength + 1, QLatin1Char('x')) << false;
    QTest::newRow("NUL character") << QStringLiteral("a%1b").arg(QChar(0)) << false;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << false;
}

void UserConfigTest::textsThatCannotBeEncoded()
{
    QFETCH(QString, plain);
    QFETCH(bool, encodable);
    const std::optional<QString> encoded = EncodeOptionText(plain);
    QCOMPARE(encoded.has_value(), encodable);
    if (encodable)
        QCOMPARE(DecodeOptionText(*encoded), std::optional<QString>(plain));
}

void UserConfigTest::storedFormsThatDoNotDecode_data()
{
    QTest::addColumn<QString>("encoded");
    // None of these decode: the skip marker, empty and padding-only input, a lone character, a
    // leading line feed, the first 20 characters of a valid form, and non-ASCII input.
    QTest::newRow("the marker itself") << "SKIPTHISTIME";
    QTest::newRow("empty") << "";
    QTest::newRow("fill characters only") << "====";
    QTest::newRow("one character") << "A";
    QTest::newRow("leading line feed") << "\n" + Encoded(kSaved[0]);
    QTest::newRow("cut short") << Encoded(kSaved[0]).left(20);
    QTest::newRow("non-ASCII") << QStringLiteral("设置");
}

void UserConfigTest::storedFormsThatDoNotDecode()
{
    QFETCH(QString, encoded);
    QCOMPARE(DecodeOptionText(encoded), std::nullopt);
}

void UserConfigTest::decodingStopsAtTheEndOfTheAlphabet()
{
    const QString encoded = Encoded(kSaved[1]);
    // Anything after a valid encoded form is ignored, and "AA" decodes to empty text without its
    // padding.
    QCOMPARE(DecodeOptionText(encoded + "garbage after the fill"), std::optional<QString>(kSaved[1]));
    QCOMPARE(DecodeOptionText(Encoded(kSaved[0]) + " tail"), std::optional<QString>(kSaved[0]));
    QCOMPARE(DecodeOptionText("AA"), std::optional<QString>(QString()));
}

void UserConfigTest::anyChangedFirstCharacterFailsTheChecksum()
{
    for (const QString& plain : kSaved)
        QCOMPARE(DecodeOptionText(Tampered(Encoded(plain))), std::nullopt);
}

void UserConfigTest::optionStringsRoundTrip_data()
{
    QTest::addColumn<DownloadOptions>("options");
    QTest::addColumn<QStringList>("strings");
    QTest::newRow("none") << DownloadOptions{}
                          << QStringList{"DownLoadVKB.FALSE#DownloadRES.FALSE#",
                                         "CKPhoneName.FALSE#CKeMMC.FALSE#CKFuse.FALSE#CKInstrument.FALSE#",
                                         "DownSystem.FALSE#DownUserdata.FALSE#DownLK.FALSE#"};
    QTest::newRow("all") << kEveryOption
                         << QStringList{"DownLoadVKB.TRUE#DownloadRES.TRUE#",
                                        "CKPhoneName.TRUE#CKeMMC.TRUE#CKFuse.TRUE#CKInstrument.TRUE#",
                                        "DownSystem.TRUE#DownUserdata.TRUE#DownLK.TRUE#"};
    QTest::newRow("package, not the image")
        << DownloadOptions{.DownLoadVKB = 1, .CKPhoneName = 1, .CKFuse = 1, .DownSystem = 1, .DownUserdata = 1} << kSaved;
    QTest::newRow("LK only") << DownloadOptions{.DownLK = 1}
                             << QStringList{"DownLoadVKB.FALSE#DownloadRES.FALSE#",
                                            "CKPhoneName.FALSE#CKeMMC.FALSE#CKFuse.FALSE#CKInstrument.FALSE#",
                                            "DownSystem.FALSE#DownUserdata.FALSE#DownLK.TRUE#"};
}

void UserConfigTest::optionStringsRoundTrip()
{
    QFETCH(DownloadOptions, options);
    QFETCH(QStringList, strings);
    // For the strings BuildOptionStrings writes, reading by key and by position give the same
    // options.
    QCOMPARE(BuildOptionStrings(options), strings);
    QVERIFY(OptionsByKey(strings) == options);
    QVERIFY(OptionsByPosition(strings) == options);
}

void UserConfigTest::flagReadersByKeyAndByPosition_data()
{
    QTest::addColumn<QStringList>("strings");
    QTest::addColumn<DownloadOptions>("byKey");
    QTest::addColumn<DownloadOptions>("byPosition");
    const QStringList rest = {"CKPhoneName.FALSE#CKeMMC.FALSE#CKFuse.FALSE#CKInstrument.FALSE#",
                              "DownSystem.FALSE#DownUserdata.FALSE#DownLK.FALSE#"};
    const DownloadOptions resOnly{.DownloadRES = 1};
    // Reading by key matches key names exactly and ignores order; reading by position takes the
    // flags in order. So swapped keys give RES by key but VKB by position, and a lower-case key is
    // missed by key while its position still counts.
    QTest::newRow("RES only") << QStringList{"DownLoadVKB.FALSE#DownloadRES.TRUE#"} + rest << resOnly << resOnly;
    QTest::newRow("keys swapped") << QStringList{"DownloadRES.TRUE#DownLoadVKB.FALSE#"} + rest << resOnly
                                  << DownloadOptions{.DownLoadVKB = 1};
    QTest::newRow("key case differs") << QStringList{"DownLoadVKB.FALSE#downloadres.TRUE#"} + rest
                                      << DownloadOptions{} << resOnly;
    QTest::newRow("last key takes the rest")
        << QStringList{"DownLoadVKB.FALSE#DownloadRES.FALSE#x#TRUE"} + rest << DownloadOptions{}
        << resOnly;
    // With pieces missing, reading by key still finds DownLoadVKB and DownLK, while reading by
    // position takes the third string's first flag as DownSystem.
    QTest::newRow("missing pieces") << QStringList{"DownLoadVKB.TRUE", "", "DownLK.TRUE"}
                                    << DownloadOptions{.DownLoadVKB = 1, .DownLK = 1}
                                    << DownloadOptions{.DownLoadVKB = 1, .DownSystem = 1};
}

void UserConfigTest::flagReadersByKeyAndByPosition()
{
    QFETCH(QStringList, strings);
    QFETCH(DownloadOptions, byKey);
    QFETCH(DownloadOptions, byPosition);
    QVERIFY(OptionsByKey(strings) == byKey);
    QVERIFY(OptionsByPosition(strings) == byPosition);
    // Two strings fail by key and four fail by position, so both readers need exactly three.
    QCOMPARE(OptionsByKey(strings.mid(1)), std::nullopt);
    QCOMPARE(OptionsByPosition(strings + QStringList{"extra"}), std::nullopt);
}

void UserConfigTest::readSavedProfileOutcomes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<ProfileRead>("outcome");
    QTest::addColumn<QString>("pageMessage");
    QTest::addColumn<QString>("frameMessage");
    const QString res = Encoded(kSaved[0]), check = Encoded(kSaved[1]), subarea = Encoded(kSaved[2]);
    // The profile page and the main frame read the same file but show different messages; an empty
    // message means no box at all.
    QTest::newRow("saved profile") << ConfigFile(res, check, subarea) << true << ProfileRead::Applied << "" << "";
    // The skip marker anywhere in the first string means no saved profile, even with valid strings
    // after it.
    QTest::newRow("marker") << ConfigFile("SKIPTHISTIME", check, subarea) << true << ProfileRead::NoSavedProfile << ""
                            << "";
    QTest::newRow("marker inside text") << ConfigFile("xxSKIPTHISTIMEyy", std::nullopt, std::nullopt) << true
                                        << ProfileRead::NoSavedProfile << "" << "";
    QTest::newRow("missing file") << QByteArray() << true << ProfileRead::LoadFailed
                                  << "Can't load the user configure xml!" << LoadMessage(configPath());
    QTest::newRow("malformed file") << ConfigFile(res, check, subarea).chopped(5) << true << ProfileRead::LoadFailed
                                    << "Can't load the user configure xml!" << LoadMessage(configPath());
    QTest::newRow("string 1 missing") << ConfigFile(std::nullopt, check, subarea) << true << ProfileRead::Step1Failed
                                      << "Decode usercfg.xml error!"
                                      << "MainFrame load usercfg.xml error 1:" + ItemMessage("DOWNLOAD_RES");
    QTest::newRow("string 1 changed") << ConfigFile(Tampered(res), check, subarea) << true << ProfileRead::Step1Failed
                                      << "Decode usercfg.xml error!" << "MainFrame load usercfg.xml error 1:";
    QTest::newRow("string 2 missing") << ConfigFile(res, std::nullopt, subarea) << true << ProfileRead::Step2Failed
                                      << "Load usercfg.xml error 2:" + ItemMessage("DOWNLOAD_CHECK")
                                      << "MainFrame load usercfg.xml error 2:" + ItemMessage("DOWNLOAD_CHECK");
    QTest::newRow("string 2 empty") << ConfigFile(res, "", subarea) << true << ProfileRead::Step2Failed
                                    << "Load usercfg.xml error 2:" << "MainFrame load usercfg.xml error 2:";
    QTest::newRow("string 3 missing") << ConfigFile(res, check, std::nullopt) << true << ProfileRead::Step3Failed
                                      << "Load usercfg.xml error 3!"
                                      << "MainFrame load usercfg.xml error 3:" + ItemMessage("DOWNLOAD_SUBAREA");
    QTest::newRow("string 3 changed") << ConfigFile(res, check, Tampered(subarea)) << true << ProfileRead::Step3Failed
                                      << "Load usercfg.xml error 3!" << "MainFrame load usercfg.xml error 3:";
    QTest::newRow("caller refuses") << ConfigFile(res, check, subarea) << false << ProfileRead::Step4Failed
                                    << "Load usercfg.xml error 4!" << "MainFrame load usercfg.xml error 4!";
}

void UserConfigTest::readSavedProfileOutcomes()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, accept);
    QFETCH(ProfileRead, outcome);
    QFETCH(QString, pageMessage);
    QFETCH(QString, frameMessage);
    // An empty file column means no file: the old one is removed and none is written.
    QFile::remove(configPath());
    if (!file.isEmpty())
        WriteTestFile(configPath(), file);
    const std::array<std::pair<ProfileReader, QString>, 2> readers = {
        {{ProfileReader::ProfilePage, pageMessage}, {ProfileReader::MainFrame, frameMessage}}};
    for (const auto& [reader, message] : readers) {
        m_messages.clear();
        QList<QStringList> handed;
        // The apply function records what it was handed and answers with the row's accept value; a
        // refusal gives Step4Failed.
        const ProfileRead read = ReadSavedProfile(configPath(), reader, [&](const QStringList& strings) {
            handed.append(strings);
            return accept;
        });
        QCOMPARE(read, outcome);
        QCOMPARE(m_messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Only Applied and Step4Failed reach the apply step, and then the three saved strings must
        // have been handed over once for this reader.
        const bool reachedApply = outcome == ProfileRead::Applied || outcome == ProfileRead::Step4Failed;
        QCOMPARE(handed, reachedApply ? QList<QStringList>{kSaved} : QList<QStringList>());
    }
    // Reading must leave the file byte for byte as written.
    QCOMPARE(ReadTestFile(configPath()), file);
}

void UserConfigTest::savedProfileReadsBack()
{
    const QString shipped = QStringLiteral(ZARV_SOURCE_DIR "config/UserConfig/UserConfig.xml");
    // Starts from the shipped file so saving works on its real layout.
    WriteTestFile(configPath(), ReadTestFile(shipped));
    const DownloadOptions first{.DownLoadVKB = 1, .CKPhoneName = 1, .CKeMMC = 1, .CKInstrument = 1, .DownSystem = 1};
    const DownloadOptions second{.DownloadRES = 1, .CKFuse = 1, .DownLK = 1, .DownUserdata = 1};
    // Saving twice shows a later save replaces the first profile rather than adding one: one
    // LASTSETTING and one DOWNLOAD_RES remain.
    for (const DownloadOptions& options : {first, second}) {
        QVERIFY(SaveProfile(configPath(), options));
        std::optional<DownloadOptions> read;
        // The apply function decodes by key and accepts only when that succeeds.
        QCOMPARE(ReadSavedProfile(configPath(), ProfileReader::MainFrame,
                                  [&read](const QStringList& strings) { return bool(read = OptionsByKey(strings)); }),
                 ProfileRead::Applied);
        QVERIFY(read == options);
    }
    QVERIFY(m_messages.texts().isEmpty());
    const QByteArray saved = ReadTestFile(configPath());
    QCOMPARE(saved.count("<LASTSETTING"), 1);
    QCOMPARE(saved.count("<DOWNLOAD_RES>"), 1);
    // The root keeps its namespace declaration, and the skip marker is gone once a profile is
    // saved.
    QVERIFY(saved.contains("<CONFIG xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"));
    QVERIFY(!saved.contains("SKIPTHISTIME"));
    QCOMPARE(ItemValue(configPath(), "LANG"), QString("1"));
    QCOMPARE(ItemValue(configPath(), "VKB_PATH"), QString());
}

void UserConfigTest::saveCreatesTheMissingProfile()
{
    // This file has no LASTSETTING element at all.
    WriteTestFile(configPath(),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<CONFIG xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><LASTUSER>2</LASTUSER>"
                  "<LANG>0</LANG><VKB_PATH>/p.vkb</VKB_PATH><GPS_PATH/></CONFIG>");
    const DownloadOptions options{.DownLoadVKB = 1, .CKPhoneName = 1, .CKFuse = 1, .DownSystem = 1, .DownUserdata = 1};
    QVERIFY(SaveProfile(configPath(), options));
    QVERIFY(m_messages.texts().isEmpty());
    for (int i = 0; i < 3; ++i) {
        const QString tag = QStringList{"DOWNLOAD_RES", "DOWNLOAD_CHECK", "DOWNLOAD_SUBAREA"}[i];
        QCOMPARE(DecodeOptionText(ItemValue(configPath(), tag)), std::optional<QString>(kSaved[i]));
    }
    const QByteArray saved = ReadTestFile(configPath());
    // The new LASTSETTING, with version V1.0, must be the last child of CONFIG and hold all three
    // option elements; start is above 0 because the XML declaration comes first.
    const qsizetype start = saved.indexOf("<LASTSETTING CFGVERSION=\"V1.0\">");
    const qsizetype end = saved.indexOf("</LASTSETTING>\n</CONFIG>");
    QVERIFY2(start > 0 && end > start, saved.constData());
    for (const char* child : {"<DOWNLOAD_RES>", "<DOWNLOAD_CHECK>", "<DOWNLOAD_SUBAREA>"})
        QVERIFY2(saved.indexOf(child) > start && saved.indexOf(child) < end, child);
    // The other settings stay as they were.
    QCOMPARE(ItemValue(configPath(), "VKB_PATH"), QString("/p.vkb"));
}

void UserConfigTest::saveIntoAnUnloadableFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("missing") << QByteArray();
    // Keeping only the first 120 bytes leaves the XML unfinished.
    QTest::newRow("truncated") << ConfigFile("SKIPTHISTIME", "", "").left(120);
    QTest::newRow("not XML") << QByteArray("LASTUSER=3\n");
}

void UserConfigTest::saveIntoAnUnloadableFileChangesNothing()
{
    QFETCH(QByteArray, file);
    QFile::remove(configPath());
    if (!file.isEmpty())
        WriteTestFile(configPath(), file);
    // A missing or unloadable file makes saving fail with one message and leaves the file as it
    // was, or still absent.
    QVERIFY(!SaveProfile(configPath(), kEveryOption));
    QCOMPARE(m_messages.texts(), QStringList{"loading usercfg.xml error!"});
    QCOMPARE(QFile::exists(configPath()), !file.isEmpty());
    QCOMPARE(ReadTestFile(configPath()), file);
}

void UserConfigTest::shippedFileStartsWithoutAProfile()
{
    const QString installed = QStringLiteral(ZARV_PROGRAM_DIR "UserConfig/UserConfig.xml");
    // UserConfigPath is the UserConfig folder under the program directory; cleanup clears the
    // override.
    Platform::setProgramDirectory(QStringLiteral(ZARV_PROGRAM_DIR));
    QCOMPARE(UserConfigPath(), installed);
    for (const QString& tag : QStringList{"LASTUSER", "LANG", "VKB_PATH", "GPS_PATH"})
        QVERIFY2(ItemValue(installed, tag) != QLatin1String("(missing)"), qPrintable(tag));

    const QString shipped = QStringLiteral(ZARV_SOURCE_DIR "config/UserConfig/UserConfig.xml");
    bool applied = false;
    // The shipped copy in the source tree holds no saved profile, so the apply function is never
    // called and no message is shown.
    QCOMPARE(ReadSavedProfile(shipped, ProfileReader::ProfilePage, [&applied](const QStringList&) { return applied = true; }),
             ProfileRead::NoSavedProfile);
    QVERIFY(!applied);
    QVERIFY(m_messages.texts().isEmpty());
}

QTEST_GUILESS_MAIN(UserConfigTest)
#include "UserConfigTest.moc"
