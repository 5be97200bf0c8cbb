#pragma once
#include "app/WidgetDesktopService.h"

#include <QPointer>

class CHelpWnd;

// The desktop as this program offers it to the core: the kit's file dialogs and
// window search, and for the program's HTML documents (its help) the program's
// own help window instead of whatever the desktop would start.
class ProgramDesktopService : public WidgetDesktopService {
public:
    ~ProgramDesktopService() override;

    bool openDocument(const QString& path) override;

    CHelpWnd* HelpWindow() const;

private:
    QPointer<CHelpWnd> m_helpWindow;
};
