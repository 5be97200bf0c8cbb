/*
 * Checks WriteWholeFile, which gives no value on success and the system's error text on failure. A
 * new file must hold exactly the bytes written, with nothing else left in the folder. A replaced
 * file must keep its owner permissions. Each failing write must leave the earlier file and the
 * folder listing as they were. init gives every test function, and every data row, a fresh
 * temporary folder.
 */
#include "config/WholeFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FilesUnder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened reads as a marker text, so a comparison with any expected content,
// empty included, fails instead of passing.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// On failure QVERIFY and QCOMPARE return from this helper only, so the calling test goes on but is
// already marked failed.
void PutFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class WholeFileTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void writesNewFileAndLeavesNothingElse();
    void replacementKeepsThePermissions();
    void failedWriteLeavesThePreviousFile_data();
    void failedWriteLeavesThePreviousFile();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void WholeFileTest::init()
{
    // Replacing the pointer destroys the previous folder before the next test function uses the
    // new one.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void WholeFileTest::writesNewFileAndLeavesNothingElse()
{
    const QByteArray bytes(100000, 'x');
    QCOMPARE(WriteWholeFile(path("new.xml"), bytes), std::nullopt);
    QCOMPARE(ReadFile(path("new.xml")), bytes);
    // The target must be the only entry in the folder, so any temporary file used for the write
    // has to be gone.
    QCOMPARE(FilesUnder(m_dir->path()), QStringList{"new.xml"});
}

void WholeFileTest::replacementKeepsThePermissions()
{
    PutFile(path("settings.xml"), "old");
    QVERIFY(QFile::setPermissions(path("settings.xml"), QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(WriteWholeFile(path("settings.xml"), "new"), std::nullopt);
    QCOMPARE(ReadFile(path("settings.xml")), QByteArray("new"));
    // QFile reports the running user's access alongside the owner's, so owner read and write also
    // show as user read and write.
    QCOMPARE(QFile::permissions(path("settings.xml")), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// Each way a write can fail leaves the file as it was and no temporary file, and
// says why in the system's words.
void WholeFileTest::failedWriteLeavesThePreviousFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sizeLimit"); // 0: none
    QTest::addColumn<QString>("reason");
    // Small and large: a short write once slipped through a buffered flush.
    QTest::newRow("disk full, small file") << "settings.xml" << 100 << "File too large";
    QTest::newRow("disk full, large file") << "settings.xml" << 50000 << "File too large";
    QTest::newRow("nothing can be written") << "settings.xml" << 1 << "File too large";
    QTest::newRow("folder in the way") << "folder" << 0 << "Is a directory";
}

void WholeFileTest::failedWriteLeavesThePreviousFile()
{
    QFETCH(QString, name);
    QFETCH(int, sizeLimit);
    QFETCH(QString, reason);
    const QByteArray previous("<UserConfig>saved profile</UserConfig>");
    if (name == u"folder")
        QVERIFY(QDir(m_dir->path()).mkdir(name));
    else
        PutFile(path(name), previous);
    const QStringList before = FilesUnder(m_dir->path());

    std::optional<QString> failure;
    {
        // The limit lives only in this block, so it is lifted before the file is read back and the
        // folder is listed.
        std::optional<FileSizeLimit> limit;
        if (sizeLimit > 0)
            limit.emplace(rlim_t(sizeLimit));
        // 100000 bytes exceed every nonzero limit in the table, so each limited row has to fail.
        failure = WriteWholeFile(path(name), QByteArray(100000, 'n'));
    }

    QCOMPARE(failure, reason);
    QCOMPARE(FilesUnder(m_dir->path()), before);
    if (name != u"folder")
        QCOMPARE(ReadFile(path(name)), previous);
}

QTEST_GUILESS_MAIN(WholeFileTest)
#include "WholeFileTest.moc"
