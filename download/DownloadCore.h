#pragma once
#include "download/DownloadController.h"
#include "download/EngineBinding.h"

// What the application builds once and lends its windows: the engine binding and
// the controller over it. The engine is released, and its workers have left it,
// before either goes.
class DownloadCore {
public:
    DownloadCore();
    ~DownloadCore();
    DownloadCore(const DownloadCore&) = delete;
    DownloadCore& operator=(const DownloadCore&) = delete;

    EngineBinding& engine() { return m_engine; }
    DownloadController& controller() { return m_controller; }

private:
    EngineBinding m_engine;
    DownloadController m_controller;
};
