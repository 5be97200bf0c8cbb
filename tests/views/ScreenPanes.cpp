/*
 * Builds the four panes of the main screen (cell grid, progress window, settings view and prompt
 * window) as children of one widget, and hooks them to a controller without a main frame. The
 * constructor creates the settings view, gives the panes to the controller through AttachMainFrame
 * and wires the grid and settings with ClientArea, passing a null frame. The destructor detaches
 * the same object, so the controller must outlive it. TestPictures writes plain square PNGs under
 * bitmap and adds the folder to ResourceImage's search folders.
 */
#include "tests/views/ScreenPanes.h"

#include "app/ClientArea.h"
#include "download/DownloadController.h"
#include "views/DownloadCellsWnd.h"
#include "views/DownloadSettingsView.h"
#include "views/ProgressWnd.h"
#include "views/ZARVPromptWnd.h"
#include "views/records/MessageLoggerDlg.h"
#include "widgets/ResourceImage.h"

#include <QDir>
#include <QPixmap>

ScreenPanes::ScreenPanes(DownloadController& controller)
    : grid(new CDownloadCellsWnd(this))
    , progress(new CProgressWnd(this))
    , settings(new CDownloadSettingsView(this))
    , prompt(new CZARVPromptWnd(this))
    , m_controller(controller)
{
    if (!settings->Create(this))
        qFatal("the settings view could not be made");
    resize(1280, 640);
    m_frame.emplace(WindowPanes{.promptList = prompt,
                                     .cellPages = &settings->GetMessageLoggerPage()->Model(),
                                     .cellGrid = grid,
                                     .progressWindow = progress,
                                     .settingsView = settings});
    m_controller.AttachMainFrame(&*m_frame);
    ClientArea::Wire(m_controller, nullptr, *grid, *settings);
}

ScreenPanes::~ScreenPanes()
{
    m_controller.DetachMainFrame(&*m_frame);
}

void ScreenPanes::resizeEvent(QResizeEvent*)
{
    // The main frame's proportions: the top area 61.8 %, the grid row 80 pixels.
    const int top = height() * 618 / 1000;
    const int left = width() * 3 / 10;
    // At 1280 x 640: top = 395 and left = 384. The grid gets 385, 0, 895 x 80; the settings view
    // gets 385, 81, 895 x 314; the prompt gets 0, 396, 1280 x 244.
    progress->setGeometry(0, 0, left, top);
    grid->setGeometry(left + 1, 0, width() - left - 1, 80);
    settings->setGeometry(left + 1, 81, width() - left - 1, top - 81);
    prompt->setGeometry(0, top + 1, width(), height() - top - 1);
}

namespace TestPictures {

QColor colourOf(int bitmapId)
{
    // The hue steps 37 degrees per id, modulo 360; for example, id 330 gives hue 330.
    return QColor(QColor::fromHsv((bitmapId * 37) % 360, 200, 200).rgb());
}

void install(const QString& folder)
{
    QDir(folder).mkpath(QStringLiteral("bitmap"));
    const QList<std::pair<QList<int>, int>> sets = {
        {{330, 331, 332, 333}, 48}, {{376, 377, 378, 379}, 32}, {{348, 349, 352}, 18}, {{322, 323}, 16}};
    for (const auto& [ids, side] : sets) {
        for (int id : ids) {
            QPixmap picture(side, side);
            picture.fill(colourOf(id));
            picture.save(QDir(folder).filePath(QStringLiteral("bitmap/%1.png").arg(id)));
        }
    }
    ResourceImage::AddSearchFolder(folder);
}

} // namespace TestPictures
