// zarv_save_profile USERCONFIG.xml [--image]
//
// Saves a download profile into a station's settings file with the program's own
// encoder, as the profile page does, so that a station can run command-line mode
// without an operator saving one first: the package with every partition and
// every check, and the GPS image too with --image. Exit status 0 when saved.
#include "config/UserConfig.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    bool withImage = false;
    QStringList files;
    for (const QString& argument : application.arguments().mid(1)) {
        if (argument == u"--image")
            withImage = true;
        else
            files << argument;
    }
    if (files.size() != 1) {
        std::fprintf(stderr, "usage: zarv_save_profile USERCONFIG.xml [--image]\n");
        return 2;
    }
    const DownloadOptions options{.DownLoadVKB = 1, .DownloadRES = withImage ? 1 : 0, .CKPhoneName = 1, .CKeMMC = 1,
                                  .CKFuse = 1, .CKInstrument = 1, .DownLK = 1, .DownSystem = 1, .DownUserdata = 1};
    if (!SaveProfile(files.first(), options)) {
        std::fprintf(stderr, "zarv_save_profile: the profile could not be saved in %s\n", qPrintable(files.first()));
        return 1;
    }
    return 0;
}
