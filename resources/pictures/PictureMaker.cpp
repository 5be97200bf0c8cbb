// Draws the program's pictures into a folder at build time:
//   zarv_picture_maker <folder> <name>...
// where a name is "bitmap/330.png", "icon/128.png" or "gif/354.gif".

#include "resources/pictures/BusyAnimation.h"
#include "resources/pictures/PictureCatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

// QSaveFile writes to a temporary file and commit moves it into place, so a failed or short write
// leaves any earlier file as it was; the && chain commits only after every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool make(const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    // Creates the subfolder a name such as "bitmap/330.png" needs; mkpath also succeeds when it
    // already exists.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    if (name == QLatin1String("gif/354.gif"))
        return writeFile(path, BusyAnimation::Gif());
    // Any other name must end in ".png"; chopped(4) drops that extension, so "bitmap/330.png" is
    // looked up as "bitmap/330".
    if (!name.endsWith(QLatin1String(".png")))
        return false;
    const std::optional<QImage> picture = PictureCatalogue::Draw(name.chopped(4));
    // Fails both for a name the catalogue lacks and for a failed save.
    return picture && picture->save(path, "PNG");
}

} // namespace

// Exit 2 means wrong usage; exit 1 stops at the first name that cannot be made, so later names are
// not written.
int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <name>...\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int index = 2; index < argc; ++index) {
        const QString name = QString::fromLocal8Bit(argv[index]);
        if (!make(folder, name)) {
            std::fprintf(stderr, "%s: cannot make the picture %s\n", argv[0], argv[index]);
            return 1;
        }
    }
    return 0;
}
