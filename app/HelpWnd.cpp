/*
 * Shows a local HTML help file in a top-level browser window that deletes itself when closed,
 * sized to at most 760 by 640 within the primary screen's available area.
 */
#include "app/HelpWnd.h"

#include "common/BilingualText.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

CHelpWnd::CHelpWnd(QWidget* parent)
    : QTextBrowser(parent)
{
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);
    setObjectName(QStringLiteral("ZARVHelpWindow"));
    setOpenExternalLinks(false);
    setOpenLinks(true);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize work = screen ? screen->availableGeometry().size() : QSize(800, 600);
    resize(qMin(760, work.width()), qMin(640, work.height()));
}

void CHelpWnd::Open(const QString& path)
{
    const QFileInfo file(path);
    // A missing or unreadable path shows a page that explains this, and nothing is loaded.
    if (!file.isReadable()) {
        setPlainText(QStringLiteral("The help file cannot be read: %1").arg(path));
        return;
    }
    // Relative links and images resolve from the help file's own folder.
    setSearchPaths({file.absolutePath()});
    QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    // The Chinese interface opens the help at its Chinese part.
    if (!InterfaceIsEnglish())
        url.setFragment(kChineseAnchor);
    setSource(url);
}
