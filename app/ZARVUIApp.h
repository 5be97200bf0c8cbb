#pragma once
#include "app/StationServices.h"
#include "app/StationWindows.h"
#include "app/WindowServices.h"
#include "download/DownloadCore.h"
#include "platform/ScopedOverride.h"
#include "platform/SingleInstanceLock.h"

#include <QString>

#include <optional>

// The application: the services the windows lend the core, the download core the
// windows share, the single-instance guard, command-line mode, and the windows,
// whose end ends the process.
class CZARVUIApp {
public:
    static inline const QString kInstanceMarker = QStringLiteral("TOVA_Download_Platform.exe");
    static inline const QString kAlreadyRunning = QStringLiteral("ZARV_Download_Platform.exe already running...");
    // The Linux forms of the start-up patterns: the program's own quoted path, and
    // a quoted absolute path ending in ".vkb" in any letter case.
    static inline const QString kProgramPattern = QStringLiteral("^\"[^\"]*\"");
    static inline const QString kPackagePattern = QStringLiteral("((?<=\")(/)([\\w|.|\\W]*).(?i)vkb(?=\"))");

    // Whether a person can answer the windows: without a screen the login is never
    // shown, since nobody could ever log in.
    enum class Screen { Present, Absent };

    // The command line as Windows writes it: every argument in double quotes.
    CZARVUIApp(const QString& commandLine, Screen screen);
    ~CZARVUIApp();

    // False when the process must end at once; the reason has been given.
    bool InitInstance();
    // 1 when the command line names a package and UserConfig.xml now holds it;
    // only then is the process in command-line mode, for the life of this object.
    int DetectCommandLine();

    // A termination signal: a running session is stopped and its stopped phones
    // recorded before the program ends; without a main window it ends at once.
    void EndOnSignal();

private:
    bool TakeInstanceMarker();
    QString CommandLinePackage() const;

    QString m_commandLine;
    Screen m_screen;
    WindowServices m_services;
    DownloadCore m_core;
    StationServices m_station;
    std::optional<SingleInstanceLock> m_instanceLock;
    std::optional<ScopedOverride<bool>> m_commandLineMode;
    StationWindows m_windows;
};
