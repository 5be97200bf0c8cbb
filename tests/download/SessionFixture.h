#pragma once
#include "download/DownloadCore.h"
#include "platform/ScopedOverride.h"
#include "tests/download/SessionFolder.h"
#include "tests/download/TestEngineProbe.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/RecordingWindows.h"

#include <QObject>

#include <memory>
#include <optional>

class HandOverClock;

// A download session against the recording engine in a folder of its own:
// windows that journal what the controller tells them, the configuration
// dialog's relays among them, the SMT role and a clock at 09:05 on 3 March 2014,
// with a download core of its own.
// The session's test classes derive from it; each test starts from this state.
class SessionFixture : public QObject {
    Q_OBJECT

protected:
    static inline const QString kVerified = QStringLiteral("M18 package checked");

    DownloadController& controller() { return m_core->controller(); }
    EngineBinding& binding() { return m_core->engine(); }
    TestEngineProbe engine() const { return TestEngineProbe(m_folder->enginePath()); }
    void writeConfig(const QString& imagePath = QString());
    void verifyPassed(int status = 0);
    void startVerifiedSession();
    void pressStart(const DownloadOptions& options = DownloadOptions());
    void waitInDownloadMode(int runs = 1);
    // Opens the clock, enters download mode and presses Stop, whose second is then
    // the clock's to fire.
    void stopInDownloadMode(HandOverClock& clock);

    std::unique_ptr<SessionFolder> m_folder;
    std::unique_ptr<DownloadCore> m_core;
    std::unique_ptr<RecordingWindows> m_windows;
    std::unique_ptr<ManualClock> m_clock;
    QString m_package;
    MessageBoxRecorder m_messageBoxes;
    std::optional<ScopedOverride<int32_t>> m_role;
    std::optional<ScopedOverride<bool>> m_commandLine;

private slots:
    void init();
    void cleanup();
};
