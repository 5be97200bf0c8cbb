#pragma once
#include <QStringList>

// The files below the folder, hidden ones too (a half-written file left behind
// counts), by their paths relative to it, sorted.
QStringList FilesUnder(const QString& folder);
