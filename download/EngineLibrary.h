#pragma once
#include "download/EngineInterface.h"

#include <QString>

// One engine library opened from a path, with its six exports resolved up front:
// a library that lacks one is refused and closed again, so an open library can
// always be called.
class EngineLibrary {
public:
    // Whether the library's code stays mapped once it is closed. The program
    // keeps an accepted engine for the process's life: its own threads may still
    // run its code, or call back, after its release, and a later session binds
    // the same mapping.
    enum class Mapping { KeptForProcess, UnmappedOnClose };

    struct Exports {
        InitDownloadObjFunction InitDownloadObj = nullptr;
        DownloadRunFunction DownloadRun = nullptr;
        ReleaseDownloadObjFunction ReleaseDownloadObj = nullptr;
        VerifyDataofVKBFunction VerifyDataofVKB = nullptr;
        DownloadStopFunction DownloadStop = nullptr;
        DownloadCommandlineFunction DownloadCommandline = nullptr;
    };

    EngineLibrary() = default;
    ~EngineLibrary();
    EngineLibrary(const EngineLibrary&) = delete;
    EngineLibrary& operator=(const EngineLibrary&) = delete;

    // Opens the library at path unless one is open; false when it cannot be
    // loaded or lacks an export, and errorText() tells why.
    bool open(const QString& path, Mapping mapping = Mapping::KeptForProcess);
    void close();

    bool isOpen() const { return m_handle != nullptr; }
    // Only while open.
    const Exports& exports() const { return m_exports; }
    QString errorText() const { return m_errorText; }

private:
    bool resolveExports(const QString& path);
    static void keepMapped(const QByteArray& fileName);

    void* m_handle = nullptr;
    Exports m_exports;
    QString m_errorText;
};
