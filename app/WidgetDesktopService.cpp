/*
 * Serves the core's file dialogs, window raising and document opening through Qt widgets.
 * chooseFile starts the dialog in the folder of the package stored in the user configuration and
 * sizes it to the screen; bringWindowForward matches top-level windows by exact title;
 * openDocument hands a local path to the desktop's URL handler.
 */
#include "app/WidgetDesktopService.h"

#include "config/PublicFunction.h"
#include "config/UserConfiguration.h"
#include "widgets/CustomFileDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QUrl>

namespace {

constexpr QSize kDialogSize(800, 500);

// The folder of the package in UserConfig.xml where it exists, else the program's folder.
QString PackageFolder()
{
    QString folder;
    CPublicFunction().GetModuleDirectory(folder);
    UserConfiguration configuration;
    configuration.Load();
    const QString package = configuration.PackagePath().value_or(QString());
    if (!package.isEmpty()) {
        const QFileInfo file(package);
        // Only the folder must exist, not the file, so a moved or deleted package still opens the
        // dialog where it was.
        if (file.dir().exists())
            folder = file.absolutePath();
    }
    return folder;
}

} // namespace

// Opens in the package's folder, wide enough that the name column is not squeezed.
std::optional<DesktopService::FileChoice> WidgetDesktopService::chooseFile(FileDialogKind kind, const QString& filter)
{
    CCustomFileDialog dialog(kind == FileDialogKind::Save ? CCustomFileDialog::SaveFile : CCustomFileDialog::OpenFile,
        filter, QApplication::activeWindow());
    dialog.setDirectory(PackageFolder());
    const QScreen* screen = dialog.screen();
    // The 800 by 500 size shrinks to the screen's available area, for example to 800 by 450 on a
    // 1024 by 450 work area; without a screen it is used as it is.
    dialog.resize(screen ? kDialogSize.boundedTo(screen->availableGeometry().size()) : kDialogSize);
    dialog.exec();
    if (!dialog.WasChosen())
        return std::nullopt;
    return FileChoice{dialog.ChosenPath(), dialog.ChosenFilterIndex()};
}

bool WidgetDesktopService::bringWindowForward(const QString& title)
{
    // An empty title would match untitled windows, so it is refused at once.
    if (title.isEmpty())
        return false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isWindow() && window->windowTitle() == title) {
            // showNormal restores a minimized window, which show alone would leave minimized.
            if (window->isMinimized())
                window->showNormal();
            else
                window->show();
            window->raise();
            window->activateWindow();
            return true;
        }
    }
    return false;
}

bool WidgetDesktopService::openDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
