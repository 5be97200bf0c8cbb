#pragma once
#include "common/DownloadOptions.h"

#include <QString>

#include <atomic>
#include <cstdint>

// What the current session is: the package and image it hands the engine, the
// package's model, the role and options, the mode, and the two flags the session
// learns (one-shot by the role, verified by the engine). The paths come from the
// user configuration at every start and survive a start that cannot use them.
class DownloadSession {
public:
    // Takes the role for the session; roles 1 and 2 end the one-shot rule. False,
    // with nothing changed, outside 1 to 4.
    bool takeRole(int32_t role);
    // Reads the package and image paths, then the model from the package header.
    // False when there is no package or its header names no model.
    bool readPackage();
    // Why readPackage refused, said plainly for the configuration dialog.
    QString packageRefusal() const;

    // 0 verifies only; 1 downloads as soon as the package is verified.
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    const DownloadOptions& options() const { return m_options; }
    void setOptions(const DownloadOptions& options) { m_options = options; }
    // Read by the download worker as it enters download mode.
    bool isVerified() const { return m_verified.load(); }
    void setVerified(bool verified) { m_verified = verified; }

    bool isOneShot() const { return m_oneShot; }
    int role() const { return m_role; }
    const QString& packagePath() const { return m_packagePath; }
    const QString& imagePath() const { return m_imagePath; }
    const QString& modelName() const { return m_modelName; }

private:
    void readSessionPaths();

    int m_mode = 0;
    int m_role = 1;
    QString m_packagePath;
    QString m_imagePath;
    QString m_modelName;
    DownloadOptions m_options;
    bool m_oneShot = true;
    std::atomic<bool> m_verified{false};
};
