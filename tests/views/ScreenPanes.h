#pragma once
#include "download/relays/IMainFrame.h"
#include "download/relays/ISettingsView.h"
#include "platform/ScopedOverride.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class CDownloadCellsWnd;
class CDownloadSettingsView;
class CProgressWnd;
class CZARVPromptWnd;

// The real cell grid, progress window, settings view and prompt window in one
// window that hands them to the download controller as the main frame does.
// The cell pages are the message logger page's model, as the main frame hands them out.
class ScreenPanes : public QWidget, public IMainFrame {
public:
    ScreenPanes();
    ~ScreenPanes() override;

    CDownloadCellsWnd* grid;
    CProgressWnd* progress;
    CDownloadSettingsView* settings;
    CZARVPromptWnd* prompt;

    IMainFrameCommands* commands() override { return nullptr; }
    IPromptList* promptList() override;
    ICellPages* cellPages() override;
    ICellGrid* cellGrid() override;
    IProgressWindow* progressWindow() override;
    ISettingsView* settingsView() override;
    ICommonSettingsPage* commonSettingsPage() override { return nullptr; }
    IConfigDialog* configDialogIfOpen() override { return nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<ScopedOverride<IMainFrame*>> m_registration;
};

// Plain-coloured pictures for the windows' bitmap ids, so a test can tell by a
// pixel which picture a control shows.
namespace TestPictures {
QColor colourOf(int bitmapId);
// Writes them into a folder the program searches first.
void install(const QString& folder);
} // namespace TestPictures
