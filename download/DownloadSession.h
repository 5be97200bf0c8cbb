#pragma once
#include "common/DownloadOptions.h"
#include "common/RoleTable.h"

#include <QString>

#include <atomic>
#include <optional>

// What the current session is: the package and image it hands the engine, the
// package's model, the role and options, the mode, and the two flags the session
// learns (one-shot by the role, verified by the engine). The paths come from the
// user configuration at every start; an empty or missing one keeps the path before.
class UserConfiguration;

class DownloadSession {
public:
    // Takes the role for the session; a role may end the one-shot rule. False,
    // with nothing changed, for no role or one that operates no station.
    bool takeRole(std::optional<Role> role);
    // Takes the package and image paths the configuration holds, then the model
    // from the package header. False when there is no package or its header names
    // no model.
    bool readPackage(const UserConfiguration& configuration);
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
    Role role() const { return m_role; }
    const QString& packagePath() const { return m_packagePath; }
    const QString& imagePath() const { return m_imagePath; }
    const QString& modelName() const { return m_modelName; }

private:
    void readSessionPaths(const UserConfiguration& configuration);

    int m_mode = 0;
    Role m_role = Role::SMT;
    QString m_packagePath;
    QString m_imagePath;
    QString m_modelName;
    DownloadOptions m_options;
    bool m_oneShot = true;
    std::atomic<bool> m_verified{false};
};
