#pragma once
#include "tests/support/PaneFrame.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class CDownloadCellsWnd;
class CDownloadSettingsView;
class CProgressWnd;
class CZARVPromptWnd;
class DownloadController;

// The real cell grid, progress window, settings view and prompt window in one
// window that hands them to the download controller, and wires them to it, as the
// main frame does.
// The cell pages are the message logger page's model, as the main frame hands them out.
class ScreenPanes : public QWidget {
public:
    explicit ScreenPanes(DownloadController& controller);
    ~ScreenPanes() override;

    CDownloadCellsWnd* grid;
    CProgressWnd* progress;
    CDownloadSettingsView* settings;
    CZARVPromptWnd* prompt;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DownloadController& m_controller;
    std::optional<PaneFrame> m_frame;
};

// Plain-coloured pictures for the windows' bitmap ids, so a test can tell by a
// pixel which picture a control shows.
namespace TestPictures {
QColor colourOf(int bitmapId);
// Writes them into a folder the program searches first.
void install(const QString& folder);
} // namespace TestPictures
