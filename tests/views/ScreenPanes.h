#pragma once
#include "download/relays/ICellPages.h"
#include "download/relays/IMainFrame.h"
#include "download/relays/ISettingsView.h"

#include <QStringList>
#include <QWidget>

class CDownloadCellsWnd;
class CProgressWnd;
class CZARVPromptWnd;

// The real cell grid, progress window and prompt window in one window that
// hands them to the download controller as the main frame does. The cell pages
// and the settings view are stand-ins that write what they are asked into a
// journal ("ShowPage(5)", "SelectPage(1)").
class ScreenPanes : public QWidget, public IMainFrame, public ICellPages, public ISettingsView {
public:
    ScreenPanes();
    ~ScreenPanes() override;

    CDownloadCellsWnd* grid;
    CProgressWnd* progress;
    CZARVPromptWnd* prompt;
    QStringList journal;

    IMainFrameCommands* commands() override { return nullptr; }
    IPromptList* promptList() override;
    ICellPages* cellPages() override { return this; }
    ICellGrid* cellGrid() override;
    IProgressWindow* progressWindow() override;
    ISettingsView* settingsView() override { return this; }
    ICommonSettingsPage* commonSettingsPage() override { return nullptr; }
    IConfigDialog* configDialogIfOpen() override { return nullptr; }

    void AppendCellMessage(int, const QString&, RgbColour) override {}
    void ShowPage(int cell) override { journal << QStringLiteral("ShowPage(%1)").arg(cell); }
    void ClearCellPage(int) override {}
    void WriteRecords(int, const QString&, bool) override {}
    void SelectPage(int index) override { journal << QStringLiteral("SelectPage(%1)").arg(index); }

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Plain-coloured pictures for the windows' bitmap ids, so a test can tell by a
// pixel which picture a control shows.
namespace TestPictures {
QColor colourOf(int bitmapId);
// Writes them into a folder the program searches first.
void install(const QString& folder);
} // namespace TestPictures
