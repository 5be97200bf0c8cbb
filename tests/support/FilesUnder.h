#pragma once
#include <QStringList>

// The files below the folder, by their paths relative to it, sorted.
QStringList FilesUnder(const QString& folder);
