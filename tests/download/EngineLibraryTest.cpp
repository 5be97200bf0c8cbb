/*
 * Loads the test engine library from a fresh session folder once per mapping mode and calls two of
 * its exports through the wrapper. The probe then checks that both calls arrived in order. After
 * close, isOpen must be false, and the library must still be mapped only in the KeptForProcess
 * mode.
 */
#include "download/EngineLibrary.h"
#include "tests/download/SessionFolder.h"
#include "tests/download/TestEngineProbe.h"

#include <QTest>

// Registers the mapping enum as a metatype so the QTest data table can carry it as a column.
Q_DECLARE_METATYPE(EngineLibrary::Mapping)

class EngineLibraryTest : public QObject {
    Q_OBJECT

private slots:
    void callsTheLibrarysExportsUntilClosed_data();
    void callsTheLibrarysExportsUntilClosed();
};

void EngineLibraryTest::callsTheLibrarysExportsUntilClosed_data()
{
    QTest::addColumn<EngineLibrary::Mapping>("mapping");
    QTest::addColumn<bool>("mappedAfterClose");
    QTest::newRow("kept for the process") << EngineLibrary::Mapping::KeptForProcess << true;
    QTest::newRow("unmapped on close") << EngineLibrary::Mapping::UnmappedOnClose << false;
}

// Each row loads its own copy, so the kept one cannot hold the other in memory.
void EngineLibraryTest::callsTheLibrarysExportsUntilClosed()
{
    QFETCH(EngineLibrary::Mapping, mapping);
    QFETCH(bool, mappedAfterClose);
    SessionFolder folder;
    const TestEngineProbe probe(folder.enginePath());

    EngineLibrary library;
    // When open fails, its error text becomes the assertion message. When it succeeds, the error
    // text must stay empty.
    QVERIFY2(library.open(folder.enginePath(), mapping), qPrintable(library.errorText()));
    QVERIFY(library.isOpen());
    QVERIFY(library.errorText().isEmpty());
    library.exports().VerifyDataofVKB();
    library.exports().ReleaseDownloadObj();
    QCOMPARE(probe.calls(), (QStringList{QStringLiteral("VerifyDataofVKB"), QStringLiteral("ReleaseDownloadObj")}));

    library.close();
    QVERIFY(!library.isOpen());
    QCOMPARE(probe.isLoaded(), mappedAfterClose);
}

QTEST_GUILESS_MAIN(EngineLibraryTest)
#include "EngineLibraryTest.moc"
