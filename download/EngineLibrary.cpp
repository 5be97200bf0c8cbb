/*
 * Loads an engine shared library with dlopen and looks up its six entry points into an Exports
 * table. If any entry point is missing, open unloads the library again, so exports() holds
 * pointers only while a handle is held. With Mapping::KeptForProcess the library is also promoted,
 * so the later dlclose in close() leaves its code mapped.
 */
#include "download/EngineLibrary.h"

#include <QFile>

#include <utility>

#include <dlfcn.h>

namespace {

template <typename Function>
bool resolveExport(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

} // namespace

EngineLibrary::~EngineLibrary()
{
    close();
}

bool EngineLibrary::open(const QString& path, Mapping mapping)
{
    // A library that is already open is kept: a second open with another path or mapping returns
    // true without loading anything.
    if (m_handle)
        return true;
    const QByteArray fileName = QFile::encodeName(path);
    // RTLD_NOW binds every undefined symbol now, so a library with unresolved dependencies fails
    // here rather than on its first call.
    m_handle = dlopen(fileName.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_errorText = QStringLiteral("The engine library could not be loaded: %1").arg(QString::fromLocal8Bit(dlerror()));
        return false;
    }
    if (!resolveExports(path)) {
        close();
        return false;
    }
    if (mapping == Mapping::KeptForProcess)
        keepMapped(fileName);
    m_errorText.clear();
    return true;
}

bool EngineLibrary::resolveExports(const QString& path)
{
    Exports& exports = m_exports;
    // Every lookup runs while the array is built. The loop then reports the first missing name in
    // table order.
    const std::pair<const char*, bool> resolved[] = {
        {"InitDownloadObj", resolveExport(m_handle, "InitDownloadObj", exports.InitDownloadObj)},
        {"DownloadRun", resolveExport(m_handle, "DownloadRun", exports.DownloadRun)},
        {"ReleaseDownloadObj", resolveExport(m_handle, "ReleaseDownloadObj", exports.ReleaseDownloadObj)},
        {"VerifyDataofVKB", resolveExport(m_handle, "VerifyDataofVKB", exports.VerifyDataofVKB)},
        {"DownloadStop", resolveExport(m_handle, "DownloadStop", exports.DownloadStop)},
        {"DownloadCommandline", resolveExport(m_handle, "DownloadCommandline", exports.DownloadCommandline)},
    };
    for (const auto& [name, found] : resolved) {
        if (!found) {
            m_errorText = QStringLiteral("The engine library %1 does not export %2").arg(path, QLatin1String(name));
            return false;
        }
    }
    return true;
}

// Promotes the loaded library so that no dlclose unmaps it.
void EngineLibrary::keepMapped(const QByteArray& fileName)
{
    // RTLD_NOLOAD only finds the library that is already loaded, and RTLD_NODELETE marks it. The
    // extra reference this takes is dropped at once.
    if (void* promoted = dlopen(fileName.constData(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
        dlclose(promoted);
}

void EngineLibrary::close()
{
    if (!m_handle)
        return;
    dlclose(m_handle);
    m_handle = nullptr;
    // The function pointers are reset as well, so nothing stale is left after the handle goes.
    m_exports = Exports();
}
