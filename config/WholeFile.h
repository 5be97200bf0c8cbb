#pragma once
#include <QByteArrayView>
#include <QString>

#include <optional>

// Writes a file whole or not at all: the bytes go to a hidden temporary file in
// the same folder, are flushed to disk, and take the final name only when every
// write succeeded, so a full disk or a crash never leaves a truncated file and the
// previous file stays as it was. Returns the system's reason when the file could
// not be written, nothing when it was.
std::optional<QString> WriteWholeFile(const QString& path, QByteArrayView bytes);
