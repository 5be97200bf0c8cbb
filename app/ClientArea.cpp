/*
 * Builds the download screen as a two-row splitter in the frame, notes the panes the controller
 * uses, and wires what the panes ask to the controller. Create makes the splitter and both panes
 * and hands the splitter to the frame only after every pane is made. It then builds the ClientArea
 * as the splitter's child, so the area lives as long as the splitter. The area filters the
 * splitter's resize events so that both row heights are reset before the splitter lays itself out.
 */
#include "app/ClientArea.h"

#include "common/CellCount.h"
#include "download/DownloadController.h"
#include "views/DownloadCellsWnd.h"
#include "views/DownloadSettingsView.h"
#include "views/ProgressWnd.h"
#include "views/TopRightWnd.h"
#include "views/TopWnd.h"
#include "views/ZARVPromptWnd.h"
#include "views/config/CommonSettingDlg.h"
#include "views/records/MessageLoggerDlg.h"
#include "views/records/StationDlg.h"
#include "widgets/ControlName.h"
#include "widgets/CustomToolBar.h"
#include "widgets/FlatSplitterWnd.h"
#include "widgets/ListCtrlEx.h"

#include <QMainWindow>
#include <QResizeEvent>
#include <QToolButton>

ClientArea* ClientArea::Create(QMainWindow& frame, DownloadController& controller, StationRecorder* recorder)
{
    auto* splitter = new CFlatSplitterWnd(&frame);
    splitter->setObjectName(ControlName(CTopWnd::kSplitterId));
    auto* top = new CTopWnd(splitter);
    auto* prompt = new CZARVPromptWnd(splitter);
    // The panes are the splitter's children and go with it.
    if (!splitter->CreateStatic(2, 1) || !top->Create(splitter, QSize(240, 200))
        || !splitter->CreateView(0, 0, top, QSize(240, 200)) || !splitter->CreateView(1, 0, prompt, QSize(300, 300))) {
        // Deleting the splitter also deletes top and prompt, its children, so a failed Create
        // leaves nothing behind and the frame's central widget unchanged.
        delete splitter;
        return nullptr;
    }
    frame.setCentralWidget(splitter);
    auto* area = new ClientArea(splitter, top, prompt);
    Wire(controller, recorder, *top->GetTopRightWnd()->GetDownloadCellsWnd(), *top->GetDownloadSettingsView());
    return area;
}

ClientArea::ClientArea(CFlatSplitterWnd* splitter, CTopWnd* top, CZARVPromptWnd* prompt)
    : QObject(splitter)
    , m_splitter(splitter)
    , m_topWnd(top)
    , m_promptWnd(prompt)
{
    CDownloadSettingsView* settings = top->GetDownloadSettingsView();
    m_panes.promptList = prompt;
    m_panes.cellPages = &settings->GetMessageLoggerPage()->Model();
    m_panes.cellGrid = top->GetTopRightWnd()->GetDownloadCellsWnd();
    m_panes.progressWindow = top->GetProgressWnd();
    m_panes.settingsView = settings;
    m_panes.commonSettingsPage = settings->GetCommonSettingPage();
    splitter->installEventFilter(this);
}

void ClientArea::Wire(DownloadController& controller, StationRecorder* recorder, CDownloadCellsWnd& cells,
                      CDownloadSettingsView& settings)
{
    // Both lambdas capture controller by reference, so it must outlive the cell window and the
    // logger model that keep them.
    const auto log = [&controller](const QString& text, MessageLevel level) { controller.LogMessage(text, level); };
    const auto showPage = [&controller](int cell) { controller.ShowCellPage(cell); };
    // The cell window is each connection's context object, so these connections end when it is
    // destroyed.
    connect(&cells, &CDownloadCellsWnd::CellPageAsked, &cells, showPage);
    connect(&cells, &CDownloadCellsWnd::CellEndShown, &cells, log);
    MessageLoggerModel& pages = settings.GetMessageLoggerPage()->Model();
    pages.setLogFunction(log);
    pages.setRecorder(recorder);
    settings.GetStationPage()->SetRecorder(recorder);
}

CTopWnd* ClientArea::TopPane() const
{
    return m_topWnd;
}

CZARVPromptWnd* ClientArea::PromptWnd() const
{
    return m_promptWnd;
}

// The rows are set before the splitter lays itself out for its new size.
bool ClientArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_splitter && event->type() == QEvent::Resize)
        Divide(static_cast<QResizeEvent*>(event)->size().height());
    return QObject::eventFilter(watched, event);
}

void ClientArea::Divide(int height)
{
    // For a 500-pixel splitter, int(0.618 * 500) gives 309 and int(0.382 * 500) gives 191; at 20
    // pixels row 0 gets 12 and row 1 is raised from 7 to the 10-pixel floor.
    m_splitter->SetRowInfo(0, qMax(10, int(0.618 * height)), 10);
    m_splitter->SetRowInfo(1, qMax(10, int(0.382 * height)), 10);
}

QList<QWidget*> ClientArea::TabStops() const
{
    QList<QWidget*> stops;
    // A null progress window or cell window leaves its stops out, and the rest keep their order.
    if (CProgressWnd* progress = m_topWnd->GetProgressWnd())
        stops << progress->List();
    if (CDownloadCellsWnd* cells = m_topWnd->GetTopRightWnd()->GetDownloadCellsWnd()) {
        // One button for each cell, found by the command id kFirstCellCommand + cell, in cell
        // order.
        for (int cell = 0; cell < kCellCount; ++cell)
            stops << cells->ToolBar()->GetButtonWidget(CDownloadCellsWnd::kFirstCellCommand + cell);
    }
    return stops;
}
