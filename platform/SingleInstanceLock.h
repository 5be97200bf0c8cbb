#pragma once
#include <QString>

// The single-instance marker: the first process to take the name holds it until
// it ends (the kernel frees it even when the process dies); later ones are told
// that a copy is already running. A marker that cannot be taken at all (its lock
// file unusable) is not held either: two copies must never run side by side.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& name);
    ~SingleInstanceLock();

    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    bool isFirstInstance() const { return m_held; }
    // Why the marker could not be taken, with the system's reason; empty when it is
    // held here or by another process.
    QString failure() const { return m_failure; }

private:
    int m_fd = -1;
    bool m_held = false;
    QString m_failure;
};
