/*
 * Checks that the platform noise filter drops the three plugin "does not support" warnings and
 * passes every other message, of any type, on to the handler installed before it. A recording
 * handler is installed first, so whatever the filter passes on lands in passedOn, and the previous
 * handler is restored before comparing.
 */
#include "app/PlatformNoiseFilter.h"

#include <QStringList>
#include <QTest>

namespace {

QStringList passedOn;

void Recorder(QtMsgType, const QMessageLogContext&, const QString& message)
{
    passedOn.append(message);
}

} // namespace

class PlatformNoiseFilterTest : public QObject {
    Q_OBJECT

private slots:
    void dropsOnlyThePluginsWarnings();
};

// The filter goes in front of whatever handler was there, as main() puts it in
// front of Qt's own.
void PlatformNoiseFilterTest::dropsOnlyThePluginsWarnings()
{
    const QtMessageHandler testHandler = qInstallMessageHandler(Recorder);
    PlatformNoiseFilter::Install();
    qWarning("This plugin does not support raise()");
    qWarning("This plugin does not support setting window masks");
    qWarning("This plugin does not support propagateSizeHints()");
    qWarning("QFile::remove: Empty or null file name");
    qCritical("Could not load: /x/UserConfig.xml");
    // Info text that mentions the same phrase in other wording must still pass.
    qInfo("a plugin that does not support raise() is named here, not speaking");
    qInstallMessageHandler(testHandler);

    QCOMPARE(passedOn, (QStringList{QStringLiteral("QFile::remove: Empty or null file name"),
                                    QStringLiteral("Could not load: /x/UserConfig.xml"),
                                    QStringLiteral("a plugin that does not support raise() is named here, not speaking")}));
}

QTEST_GUILESS_MAIN(PlatformNoiseFilterTest)
#include "PlatformNoiseFilterTest.moc"
