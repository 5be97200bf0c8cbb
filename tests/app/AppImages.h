#pragma once
// Screenshots of the program's windows, kept in the build folder so a person can
// look at what the tests saw.
#include <QDir>
#include <QWidget>

namespace AppImages {

inline QString save(QWidget& window, const QString& name)
{
    const QString folder = QStringLiteral(ZARV_TEST_BIN_DIR "app-images");
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    window.grab().save(path);
    return path;
}

} // namespace AppImages
