/*
 * Opens HTML and HTM documents, with the suffix compared without case, in a single help window
 * that is made on first use and reused after; any other path goes to the base service. The
 * QPointer becomes null if the window is deleted elsewhere, so the next open makes a new one and
 * the destructor's delete does nothing.
 */
#include "app/ProgramDesktopService.h"

#include "app/HelpWnd.h"

#include <QApplication>
#include <QFileInfo>

ProgramDesktopService::~ProgramDesktopService()
{
    delete m_helpWindow;
}

bool ProgramDesktopService::openDocument(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != u"html" && suffix != u"htm")
        return WidgetDesktopService::openDocument(path);
    if (!m_helpWindow)
        m_helpWindow = new CHelpWnd;
    m_helpWindow->Open(path);
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
    return true;
}

CHelpWnd* ProgramDesktopService::HelpWindow() const
{
    return m_helpWindow;
}
