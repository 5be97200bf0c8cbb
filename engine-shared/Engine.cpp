/*
 * Keeps the engine's settings, running session and release state behind one mutex. Every entry
 * except stop() and release() builds a Call, which counts itself in unless a release is under way.
 * release() stops the session, signals the stop source that verify() uses, waits for the count to
 * fall to zero, then clears the settings and forgets the packages. Only one session runs at a
 * time; m_session lets stop() and release() reach it.
 */
#include "engine-shared/Engine.h"

#include "engine-shared/EngineCodes.h"
#include "engine-shared/PackageVerifier.h"

namespace marlow {

// Counts a call in while the engine is not being released, and out again.
class Engine::Call {
public:
    explicit Call(Engine& engine) : m_engine(engine)
    {
        std::lock_guard lock(engine.m_mutex);
        // Refused while releasing; the caller then returns 0 without touching the engine.
        m_admitted = !engine.m_releasing;
        if (m_admitted)
            ++engine.m_calls;
    }
    ~Call()
    {
        if (!m_admitted)
            return;
        std::lock_guard lock(m_engine.m_mutex);
        // The last call out wakes release(), which waits on m_idle.
        if (--m_engine.m_calls == 0)
            m_engine.m_idle.notify_all();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    bool admitted() const { return m_admitted; }

private:
    Engine& m_engine;
    bool m_admitted = false;
};

Engine::Engine(EngineVariant variant) : m_variant(std::move(variant)) {}

int32_t Engine::initialise(const EngineParams* params)
{
    const Call call(*this);
    if (!call.admitted() || !params)
        return 0;
    EngineSettings settings = EngineSettings::from(*params);
    // The variant hook runs outside the lock, before the settings are stored.
    if (m_variant.initialised)
        m_variant.initialised(settings);
    std::lock_guard lock(m_mutex);
    m_settings = std::move(settings);
    return 1;
}

std::optional<EngineSettings> Engine::settings()
{
    std::lock_guard lock(m_mutex);
    return m_settings;
}

int32_t Engine::verify()
{
    const Call call(*this);
    if (!call.admitted())
        return 0;
    const std::optional<EngineSettings> settings = this->settings();
    if (!settings)
        return 0;
    // Taken under the lock because release() replaces m_release.
    std::stop_token released;
    {
        std::lock_guard lock(m_mutex);
        released = m_release.get_token();
    }
    return verifyPackage(*settings, released) ? 1 : 0;
}

bool Engine::verifyPackage(const EngineSettings& settings, const std::stop_token& stop)
{
    const Reporter& reporter = *settings.reporter;
    if (!settings.ready) {
        reporter.verify(VerifyFailed, 1, "the parameter block is not ready");
        return false;
    }
    const PackageVerifier verifier([&](int kind, const std::string& text) { reporter.verify(kind, 0, text); },
                                   [&] { return stop.stop_requested(); });
    const Result<PackageVerifier::Passed> passed = verifier.verify(settings.package, settings.gpsImage);
    if (!passed) {
        // A cancelled verification is reported in plain words; any other error text goes through
        // unchanged.
        reporter.verify(VerifyFailed, 1, passed.error() == "cancelled" ? "verification cancelled" : passed.error());
        return false;
    }
    m_packages->noteVerified(passed->package);
    reporter.verify(VerifyPassed, 0, passed->model);
    return true;
}

int32_t Engine::run()
{
    const Call call(*this);
    const std::optional<EngineSettings> settings = this->settings();
    // run() needs a prior initialise(); without stored settings it returns 0.
    if (!call.admitted() || !settings)
        return 0;
    return runSession(*settings, false);
}

int32_t Engine::runCommandLine(const EngineParams* params)
{
    const Call call(*this);
    if (!call.admitted() || !params)
        return 0;
    EngineSettings settings = EngineSettings::from(*params);
    {
        std::lock_guard lock(m_mutex);
        // Stored like initialise() would, but without calling the variant hook.
        m_settings = settings;
    }
    return runSession(settings, true);
}

int32_t Engine::runSession(const EngineSettings& settings, bool verifyFirst)
{
    if (!settings.ready) {
        settings.reporter->message(kNoCell, ErrorLine, "Download mode refused: the parameter block is not ready");
        return 0;
    }
    // Built before taking the lock; if a session is already on, this one is destroyed without
    // running.
    const std::unique_ptr<EngineSession> session = m_variant.makeSession(settings, m_packages);
    {
        std::lock_guard lock(m_mutex);
        if (m_session) {
            settings.reporter->message(kNoCell, ErrorLine, "Download mode is already on");
            return 0;
        }
        m_session = session.get();
        // If a release started meanwhile, the session is stopped at once, so run() returns
        // quickly.
        if (m_releasing)
            session->stop();
    }
    // Uses the session's token, so stop() cancels a verification as well as a download.
    const bool verified = !verifyFirst || verifyPackage(settings, session->stopToken());
    if (verified)
        session->run();
    std::lock_guard lock(m_mutex);
    m_session = nullptr;
    return verified ? 1 : 0;
}

// Builds no Call, so it works even during a release; it always returns 1.
int32_t Engine::stop()
{
    std::lock_guard lock(m_mutex);
    if (m_session)
        m_session->stop();
    return 1;
}

int32_t Engine::release()
{
    std::unique_lock lock(m_mutex);
    m_releasing = true;
    if (m_session)
        m_session->stop();
    m_release.request_stop();
    // Waits until every admitted call has left before clearing shared state.
    m_idle.wait(lock, [this] { return m_calls == 0; });
    m_settings.reset();
    m_packages->forget();
    // A fresh stop source, so verifications after the release are not cancelled from the start.
    m_release = std::stop_source();
    m_releasing = false;
    return 1;
}

} // namespace marlow
