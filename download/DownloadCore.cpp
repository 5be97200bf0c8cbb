/*
 * Builds the controller over its own engine binding and releases the engine when destroyed.
 */
#include "download/DownloadCore.h"

DownloadCore::DownloadCore()
    : m_controller(m_engine)
{
}

DownloadCore::~DownloadCore()
{
    m_controller.ReleaseEngine();
}
