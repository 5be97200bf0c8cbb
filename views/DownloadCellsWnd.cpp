#include "views/DownloadCellsWnd.h"

#include "download/DownloadController.h"
#include "widgets/ControlName.h"
#include "widgets/CustomToolBar.h"

#include <QFrame>

CDownloadCellsWnd::CDownloadCellsWnd(QWidget* parent)
    : QWidget(parent)
    , m_rebar(new QFrame(this))
    , m_toolbar(new CCustomToolBar(m_rebar))
{
    m_rebar->setObjectName(ControlName(kRebarId));
    m_toolbar->Create(m_rebar, 48, 48, false);
    for (int cell = 0; cell < kCellCount; ++cell) {
        m_toolbar->AddButton(kFirstCellCommand + cell, kNoDeviceImage, QStringLiteral("Cell %1").arg(cell),
                             CCustomToolBar::CheckGroupButton);
        m_toolbar->AddSeparator();
    }
    m_toolbar->CheckButton(kFirstCellCommand);
    m_toolbar->SetButtonHeight(kButtonHeight);
    m_toolbar->SetButtonWidth(kButtonWidth);
    m_toolbarFont.CreateFont(QStringLiteral("Arial New"), -12, 700);
    m_toolbar->setFont(m_toolbarFont.GetFont());
    connect(m_toolbar, &CCustomToolBar::CommandTriggered, this, &CDownloadCellsWnd::OnCommand);
}

CDownloadCellsWnd::~CDownloadCellsWnd() = default;

void CDownloadCellsWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The band container spans the top; the bar inside follows its width.
    m_rebar->setGeometry(0, 0, width(), height());
}

void CDownloadCellsWnd::ShowCellStatus(int cell, CellStatus status)
{
    const QString prefix = QStringLiteral("Cell %1: ").arg(cell);
    const int button = kFirstCellCommand + (IsCell(cell) ? cell : 0);
    switch (status) {
    case CellNoDevice:
        m_toolbar->SetButtonImage(button, kNoDeviceImage);
        break;
    case CellAttached:
        m_toolbar->SetButtonImage(button, kRunningImage);
        break;
    case CellPassed:
        m_toolbar->SetButtonImage(button, kPassedImage);
        DownloadController::Instance().LogMessage(prefix + QStringLiteral("download all files successful!"), MessageSuccess);
        break;
    case CellFailed:
        m_toolbar->SetButtonImage(button, kFailedImage);
        DownloadController::Instance().LogMessage(prefix + QStringLiteral("download files failed!"), MessageError);
        break;
    default:
        break;
    }
}

void CDownloadCellsWnd::OnCommand(int commandId)
{
    const int cell = commandId - kFirstCellCommand;
    if (IsCell(cell))
        DownloadController::Instance().ShowCellPage(cell);
}
