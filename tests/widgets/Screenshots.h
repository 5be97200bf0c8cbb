#pragma once
// Pictures of what a test saw, kept under the build folder for a person to look at.
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace Screenshots {

// Writes the picture as folder/name.png under the build folder; its path, or
// an empty text when it could not be written.
inline QString save(const QImage& image, const QString& folder, const QString& name)
{
    const QString directory = QStringLiteral(ZARV_TEST_BIN_DIR) + folder;
    QDir().mkpath(directory);
    const QString path = directory + u'/' + name + QStringLiteral(".png");
    return image.save(path) ? path : QString();
}

inline QString save(QWidget& window, const QString& folder, const QString& name)
{
    return save(window.grab().toImage(), folder, name);
}

} // namespace Screenshots
