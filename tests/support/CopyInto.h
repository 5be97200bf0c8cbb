#pragma once
#include <QString>

// Copies a file of the build into a test's installation folder, making the folder
// and keeping the file's permissions (a program stays executable); a copy that
// fails ends the test run.
void CopyInto(const QString& source, const QString& target);
