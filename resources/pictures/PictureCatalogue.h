#pragma once
#include <QImage>
#include <QString>

#include <optional>

// Every still picture of the program, named as the program's resources name it
// ("bitmap/330", "icon/128"), with its size and how it is drawn.
class PictureCatalogue {
public:
    // The picture drawn at its size, or nothing for a name the catalogue lacks.
    static std::optional<QImage> Draw(const QString& name);
};
