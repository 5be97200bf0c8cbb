#pragma once
// Screenshots of the program's windows, kept in the build folder so a person can
// look at what the tests saw.
#include "tests/widgets/Screenshots.h"

namespace AppImages {

inline QString save(QWidget& window, const QString& name)
{
    return Screenshots::save(window, QStringLiteral("app-images"), name);
}

} // namespace AppImages
