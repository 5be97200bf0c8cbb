/*
 * Builds the main window in a fixed order in Create (translations and look, client area, menu,
 * toolbar, recent band, status bar, tab order), then attaches to the controller, sizes and centres
 * itself, and in command-line mode starts a download at once. Every command from the menu, the
 * toolbar buttons and their shortcuts goes through OnCommand, which drops it when IsCommandEnabled
 * says no. The controller sets the enable flags through SetCommandsEnabled, SetFrameCommands and
 * SetStopEnabled, and ApplyCommandStates puts them onto the Config and Stop buttons, the Exit item
 * and the close box. A close is refused while Exit is disabled unless StopAndClose set the signal
 * flag; an accepted close releases the engine.
 */
#include "app/MainFrame.h"

#include "app/AboutDlg.h"
#include "app/CommandLineRun.h"
#include "app/CommandTexts.h"
#include "app/QtTranslations.h"
#include "app/SettledClose.h"
#include "app/StoredLook.h"
#include "common/ProcessGlobals.h"
#include "config/PublicFunction.h"
#include "config/UserConfiguration.h"
#include "download/DownloadController.h"
#include "download/StartOptions.h"
#include "views/config/ConfigDlg.h"
#include "widgets/ContrastLook.h"
#include "widgets/ControlName.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomToolBar.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace {

// Floor for the frame's size; LimitAndCentre lowers it to the work area when the screen is
// smaller.
constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 600;
// Button size in pixels; CreateToolBar adds the font's line height to the height so the caption
// fits under the picture.
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 40;

constexpr BilingualText kRecentListLabel{"最近使用的：", "Last Used:"};
constexpr BilingualText kToolBarFace{"微软雅黑", "Arial New"};
constexpr BilingualText kStatusPaneText{"ZARV 下载平台：同时为最多八部手机下载固件",
                                        "ZARV Download Platform: firmware for up to eight phones at once"};

} // namespace

// SettledClose is made a child of the frame, so Qt deletes it with the frame; the busy-box rule is
// owned through the unique pointer.
CMainFrame::CMainFrame(DownloadController& controller, StationRecorder* recorder)
    : m_controller(controller)
    , m_recorder(recorder)
{
    // An accepted close therefore destroys the frame, and its destroyed signal is what others can
    // watch for the end.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ZARVMainFrame"));
    m_settledClose = new SettledClose(*this, m_controller);
    m_busyBox = std::make_unique<BusyBoxRule>(*this);
}

CMainFrame::~CMainFrame()
{
    // Detached so the controller stops calling into a frame that is being destroyed.
    m_controller.DetachMainFrame(this);
}

bool CMainFrame::Create()
{
    setWindowTitle(QStringLiteral("ZARV"));
    InstallQtTranslations(*this);
    ApplyStoredLook();
    // The client area comes first because the tab order and panes() read from it; on failure
    // nothing else is built.
    m_clientArea = ClientArea::Create(*this, m_controller, m_recorder);
    if (!m_clientArea)
        return false;
    CreateMenu();
    CreateToolBar();
    CreateRecentList();
    CreateStatusBar();
    OrderTabStops();
    // Made before the frame is attached, so panes() routes the prompt list through the transcript
    // from then on.
    if (IsCommandLineMode())
        m_commandLineRun = std::make_unique<CommandLineRun>();
    m_controller.AttachMainFrame(this);
    LimitAndCentre();
    if (m_commandLineRun) {
        // The callback starts as the Start button would, shows Start as checked, and reports
        // whether the engine loaded.
        m_commandLineRun->StartMinimised(*this, [this] {
            OnStart();
            m_toolBar->CheckButton(ID_START);
            return m_controller.isEngineLoaded();
        });
    }
    return true;
}

// The menu item's check follows the look.
void CMainFrame::ToggleHighContrast()
{
    m_highContrastAction->setChecked(ToggleStoredLook());
}

void CMainFrame::CreateMenu()
{
    menuBar()->setObjectName(ControlName(kMenuId));
    for (const FrameMenu& menu : FrameMenus()) {
        QMenu* items = menuBar()->addMenu(menu.title.current());
        for (int id : menu.commands)
            AddMenuCommand(items, id);
    }
    // MenuCommand finds actions by object name, so each id looked up here must be one FrameMenus
    // added.
    m_exitAction = MenuCommand(ID_APP_EXIT);
    // The toolbar and status bar start shown, so their items start checked; a checkable action
    // flips its own check when triggered.
    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        MenuCommand(id)->setCheckable(true);
        MenuCommand(id)->setChecked(true);
    }
    m_highContrastAction = MenuCommand(ID_VIEW_HIGH_CONTRAST);
    m_highContrastAction->setCheckable(true);
    // The check starts from the look ApplyStoredLook set earlier in Create.
    m_highContrastAction->setChecked(ContrastLook::Instance().IsHighContrast());
}

void CMainFrame::AddMenuCommand(QMenu* menu, int id)
{
    // The id is kept in the action's data and object name; MenuCommand finds the action again by
    // that name.
    QAction* action = menu->addAction(CommandText(id));
    action->setObjectName(ControlName(id));
    action->setData(id);
    // Menu items go through OnCommand, so the enable flags gate them as they gate the toolbar.
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
}

QAction* CMainFrame::MenuCommand(int id) const
{
    return menuBar()->findChild<QAction*>(ControlName(id));
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = new CCustomToolBar(this);
    m_toolBar->Create(this, 32, 32, false);
    m_toolBarFont.CreateFont(kToolBarFace.current(), -12, 500);
    m_toolBar->setFont(m_toolBarFont.GetFont());
    m_toolBar->AddButton(ID_CONFIG, kConfigImage, CommandText(ID_CONFIG), CCustomToolBar::PlainButton);
    m_toolBar->AddSeparator();
    // Start and Stop are check-group buttons; Stop is checked at first since no download runs yet.
    m_toolBar->AddButton(ID_START, kStartImage, CommandText(ID_START), CCustomToolBar::CheckGroupButton);
    m_toolBar->AddSeparator();
    m_toolBar->AddButton(ID_STOP, kStopImage, CommandText(ID_STOP), CCustomToolBar::CheckGroupButton);
    m_toolBar->AddSeparator();
    m_toolBar->AddButton(ID_HELP, kHelpImage, CommandText(ID_HELP), CCustomToolBar::PlainButton);
    m_toolBar->AddSeparator();
    // With a 16-pixel line height the buttons are 40 + 16 = 56 pixels high.
    m_toolBar->SetButtonHeight(kButtonHeight + m_toolBar->fontMetrics().height());
    m_toolBar->SetButtonWidth(kButtonWidth);
    m_toolBar->CheckButton(ID_STOP);
    connect(m_toolBar, &CCustomToolBar::CommandTriggered, this, &CMainFrame::OnCommand);
    // Must follow the AddButton calls, since it looks the buttons up by id.
    AssignShortcuts();
}

// The keys Linux desktop users expect for these commands, named in each button's
// tooltip. Escape stops as Shift+F5 does; a dialog of its own takes Escape first.
void CMainFrame::AssignShortcuts()
{
    const QList<std::pair<int, QList<QKeySequence>>> keys = {
        {ID_CONFIG, {QKeySequence(Qt::CTRL | Qt::Key_Comma)}},
        {ID_START, {QKeySequence(Qt::Key_F5)}},
        {ID_STOP, {QKeySequence(Qt::SHIFT | Qt::Key_F5), QKeySequence(Qt::Key_Escape)}},
        {ID_HELP, {QKeySequence(Qt::Key_F1)}},
    };
    for (const auto& [id, sequences] : keys) {
        QAction* action = m_toolBar->GetButton(id);
        action->setShortcuts(sequences);
        action->setShortcutContext(Qt::WindowShortcut);
        // The tooltip names only the first key, so Stop shows Shift+F5 and not Escape.
        action->setToolTip(QStringLiteral("%1 (%2)").arg(action->text(), sequences.first().toString(QKeySequence::NativeText)));
    }
}

void CMainFrame::CreateRecentList()
{
    // The break puts the recent band on its own row under the toolbar.
    addToolBarBreak();
    m_recentBand = new RecentPackageBand(kRecentListLabel.current(), this);
    addToolBar(Qt::TopToolBarArea, m_recentBand);
}

// Tab runs from the commands through the "Last Used:" list into the panes of the
// client area, in the order they stand on screen.
void CMainFrame::OrderTabStops()
{
    QList<QWidget*> chain;
    for (int id : {ID_CONFIG, ID_START, ID_STOP, ID_HELP})
        chain << m_toolBar->GetButtonWidget(id);
    chain << RecentList() << m_clientArea->TabStops();
    // Each widget is chained after the one before it; focus then starts on the Config button, the
    // first in the chain.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    chain.first()->setFocus();
}

void CMainFrame::CreateStatusBar()
{
    // A stretch of 1 lets the pane take the bar's spare width, never less than 500 pixels.
    m_statusPane = new QLabel(kStatusPaneText.current(), statusBar());
    m_statusPane->setObjectName(ControlName(kStatusPaneId));
    m_statusPane->setMinimumWidth(500);
    statusBar()->addWidget(m_statusPane, 1);
}

// The frame may not be made smaller than 800 x 600 (or the screen, if that is
// smaller) and opens in the middle of the screen's work area.
void CMainFrame::LimitAndCentre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the work area is taken as exactly 800 x 600 at the origin.
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, kMinimumWidth, kMinimumHeight);
    setMinimumSize(qMin(kMinimumWidth, work.width()), qMin(kMinimumHeight, work.height()));
    // Four fifths of the work area, but not below the minimum nor above the area: 1920 x 1040
    // gives 1536 x 832; 900 x 700 gives 720 x 560, raised to 800 x 600.
    resize(qMin(qMax(kMinimumWidth, work.width() * 4 / 5), work.width()),
           qMin(qMax(kMinimumHeight, work.height() * 4 / 5), work.height()));
    // Half the spare room on each side: 1920 wide with a 1536-wide frame puts its left edge 192
    // pixels into the work area.
    move(work.x() + (work.width() - width()) / 2, work.y() + (work.height() - height()) / 2);
}

void CMainFrame::OnCommand(int id)
{
    if (!IsCommandEnabled(id))
        return;
    switch (id) {
    case ID_CONFIG: OnConfig(); break;
    case ID_START: OnStart(); break;
    case ID_STOP: OnStop(); break;
    case ID_HELP: OnHelp(); break;
    case ID_APP_EXIT: close(); break;
    case ID_APP_ABOUT: OnAbout(); break;
    // The band follows the toolbar's new visibility, so it must be set after the toolbar has been
    // toggled.
    case ID_VIEW_TOOLBAR:
        m_toolBar->setVisible(!m_toolBar->isVisible());
        m_recentBand->setVisible(m_toolBar->isVisible());
        break;
    case ID_VIEW_STATUS_BAR: statusBar()->setVisible(!statusBar()->isVisible()); break;
    case ID_VIEW_HIGH_CONTRAST: ToggleHighContrast(); break;
    default: break;
    }
}

bool CMainFrame::IsCommandEnabled(int id) const
{
    // Start, Help, About and the view items are never disabled.
    switch (id) {
    case ID_CONFIG: return m_configEnabled;
    case ID_STOP: return m_stopEnabled;
    case ID_APP_EXIT: return m_exitEnabled;
    default: return true;
    }
}

// With the started flag cleared, the session the dialog starts shows its own busy
// box, not the frame's.
void CMainFrame::OnConfig()
{
    m_started = false;
    CConfigDlg dialog(m_controller, this);
    dialog.exec();
}

void CMainFrame::OnStart()
{
    // When the options cannot be read nothing changes: the started flag and Start's picture stay
    // as they were.
    if (!LoadOptions())
        return;
    m_started = true;
    m_toolBar->SetButtonImage(ID_START, kStartDownloadingImage);
    // The options are handed over before the start so the session uses this profile.
    m_controller.SetOptions(m_options);
    m_controller.OnStartPressed();
}

void CMainFrame::OnStop()
{
    m_controller.OnStopPressed();
    // The picture goes back to the idle one whether or not anything was running.
    m_toolBar->SetButtonImage(ID_START, kStartImage);
    // A command-line run ends with its Stop: the frame closes once the Stop has settled.
    if (IsCommandLineMode())
        m_settledClose->start();
}

void CMainFrame::StopAndClose()
{
    // Set first so closeEvent accepts the close even with Exit disabled, and the run is finished
    // on the way out.
    m_endingOnSignal = true;
    OnStop();
    // Needed because OnStop starts it only in command-line mode; a second start is ignored.
    m_settledClose->start();
}

void CMainFrame::OnHelp()
{
    CPublicFunction utilities;
    QString directory;
    utilities.GetModuleDirectory(directory);
    utilities.OpenOrActivate(directory + QStringLiteral("Help/ZARV_Help.html"), QStringLiteral("ZARV_HELP"));
}

void CMainFrame::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

bool CMainFrame::LoadOptions()
{
    UserConfiguration configuration;
    configuration.Load();
    // A failed load closes the frame on a later pass of the event loop, after this call returns;
    // that close still passes through closeEvent and is refused while Exit is disabled.
    const StartOptions start = StartOptions::Read(configuration, CurrentRole());
    if (start.outcome == ProfileRead::LoadFailed)
        QTimer::singleShot(0, this, &QWidget::close);
    // A command-line run is told every outcome, including the failures.
    if (m_commandLineRun)
        m_commandLineRun->NoteProfileRead(start.outcome);
    // Without options Start does nothing, whatever the outcome was.
    if (!start.options)
        return false;
    m_options = *start.options;
    return true;
}

void CMainFrame::SetCommandsEnabled(bool enabled)
{
    // Stop goes with the others here; SetFrameCommands leaves Stop as it is.
    m_exitEnabled = m_configEnabled = m_stopEnabled = enabled;
    ApplyCommandStates();
    // A session started from the configuration dialog has cleared the started flag.
    m_busyBox->Apply(enabled, m_started);
}

void CMainFrame::SetFrameCommands(bool enabled)
{
    m_exitEnabled = m_configEnabled = enabled;
    ApplyCommandStates();
}

void CMainFrame::SetStopEnabled(bool enabled)
{
    m_stopEnabled = enabled;
    ApplyCommandStates();
}

void CMainFrame::PressStop()
{
    m_toolBar->CheckButton(ID_STOP);
    OnStop();
}

void CMainFrame::AddRecentPackage(const QString& text, int kind)
{
    m_recentBand->AddRecentPackage(text, kind);
}

void CMainFrame::ApplyCommandStates()
{
    if (QAction* config = m_toolBar->GetButton(ID_CONFIG))
        config->setEnabled(m_configEnabled);
    if (QAction* stop = m_toolBar->GetButton(ID_STOP))
        stop->setEnabled(m_stopEnabled);
    m_exitAction->setEnabled(m_exitEnabled);
    // The title bar's close box follows the Exit command.
    SetCloseBoxEnabled(m_exitEnabled);
}

// Setting the flags of a shown window would hide it and make it again; the
// window's handle takes the new close-box hint in place instead.
void CMainFrame::SetCloseBoxEnabled(bool enabled)
{
    Qt::WindowFlags flags = windowFlags();
    // When the hint already matches, nothing is touched.
    if (flags.testFlag(Qt::WindowCloseButtonHint) == enabled)
        return;
    flags.setFlag(Qt::WindowCloseButtonHint, enabled);
    overrideWindowFlags(flags);
    // Before the frame is first shown there may be no handle yet; the overridden flags are used
    // when it is made.
    if (QWindow* handle = windowHandle())
        handle->setFlags(flags);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Refused while Exit is disabled, unless a termination signal asked for the close.
    if (!m_exitEnabled && !m_endingOnSignal) {
        event->ignore();
        return;
    }
    if (m_commandLineRun || m_endingOnSignal)
        CommandLineRun::Finish(m_controller);
    // Released on every accepted close, before WA_DeleteOnClose deletes the frame.
    m_controller.ReleaseEngine();
    event->accept();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The busy box is re-centred after each move so it stays over the frame.
    m_busyBox->Centre();
}

// The client area's panes, the prompt window behind the command-line transcript
// in command-line mode, and the frame's own commands.
WindowPanes CMainFrame::panes()
{
    WindowPanes panes = m_clientArea->Panes();
    panes.commands = this;
    // The transcript is given the client's prompt list and takes its place.
    if (m_commandLineRun)
        panes.promptList = m_commandLineRun->Transcript(panes.promptList);
    return panes;
}
