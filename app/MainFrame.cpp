#include "app/MainFrame.h"

#include "app/AboutDlg.h"
#include "app/CommandLineRun.h"
#include "app/SettledClose.h"
#include "common/ProcessGlobals.h"
#include "config/PublicFunction.h"
#include "config/UserConfiguration.h"
#include "download/DownloadController.h"
#include "download/StartOptions.h"
#include "views/BusyDlg.h"
#include "views/DownloadCellsWnd.h"
#include "views/DownloadInfoWnd.h"
#include "views/DownloadSettingsView.h"
#include "views/ProgressWnd.h"
#include "views/TopRightWnd.h"
#include "views/TopWnd.h"
#include "views/ZARVPromptWnd.h"
#include "views/config/CommonSettingDlg.h"
#include "views/config/ConfigDlg.h"
#include "views/records/MessageLoggerDlg.h"
#include "widgets/ContrastLook.h"
#include "widgets/ControlName.h"
#include "widgets/ListCtrlEx.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomToolBar.h"
#include "widgets/FlatSplitterWnd.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QWindow>

namespace {

constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 600;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 40;

struct FrameTexts {
    QString config, start, stop, help, listLabel, toolBarFace, statusPane;
};

FrameTexts TextsForLanguage(int language)
{
    if (language == 1) {
        return {QStringLiteral("Config"), QStringLiteral("Start"), QStringLiteral("Stop"), QStringLiteral("Help"),
                QStringLiteral("Last Used:"), QStringLiteral("Arial New"),
                QStringLiteral("ZARV Download Platform: firmware for up to eight phones at once")};
    }
    return {QStringLiteral("配置"), QStringLiteral("开始"), QStringLiteral("停止"), QStringLiteral("帮助"),
            QStringLiteral("最近使用的："), QStringLiteral("微软雅黑"),
            QStringLiteral("ZARV 下载平台：同时为最多八部手机下载固件")};
}

} // namespace

CMainFrame::CMainFrame(QWidget* applicationWindow)
    : m_applicationWindow(applicationWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ZARVMainFrame"));
    m_settledClose = new SettledClose(*this);
}

CMainFrame::~CMainFrame()
{
    m_registration.reset();
    if (m_applicationWindow)
        m_applicationWindow->deleteLater();
}

bool CMainFrame::Create()
{
    setWindowTitle(QStringLiteral("ZARV"));
    InstallQtTexts();
    ApplyStoredLook();
    if (!CreateClientArea())
        return false;
    CreateMenu();
    CreateToolBar();
    CreateRecentList();
    CreateStatusBar();
    OrderTabStops();
    DownloadController::Instance();
    m_registration.emplace(DownloadController::mainFrameSlot(), this);
    LimitAndCentre();
    if (IsCommandLineMode())
        StartFromCommandLine();
    return true;
}

// Qt's own texts (the file dialogs, the context menus of edits) in the language of
// the interface, from the translations Qt ships; English needs none. They go
// with the frame.
void CMainFrame::InstallQtTexts()
{
    if (g_nLanguage == 1)
        return;
    auto* texts = new QTranslator(this);
    if (texts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(texts);
    else
        qWarning("Qt's Chinese translations are not installed; standard dialogs stay in English");
}

// The look chosen last in UserConfig.xml; the high-contrast look also when the
// desktop asks for it.
void CMainFrame::ApplyStoredLook()
{
    UserConfiguration configuration;
    configuration.Load();
    const bool stored = configuration.HighContrast().value_or(false);
    ContrastLook::Instance().SetHighContrast(stored || ContrastLook::DesktopAsksForHighContrast());
}

// The menu item's check follows the look; the choice is kept for the next start.
void CMainFrame::ToggleHighContrast()
{
    ContrastLook& look = ContrastLook::Instance();
    look.SetHighContrast(!look.IsHighContrast());
    m_highContrastAction->setChecked(look.IsHighContrast());
    UserConfiguration configuration;
    if (!configuration.Load() || !configuration.SetHighContrast(look.IsHighContrast()) || !configuration.Save())
        qWarning("the look could not be stored in UserConfig.xml");
}

// The client area holds the download screen: two rows, the cell views above the
// prompt window. Without both panes there is no frame.
bool CMainFrame::CreateClientArea()
{
    auto* splitter = new CFlatSplitterWnd(this);
    splitter->setObjectName(ControlName(CTopWnd::kSplitterId));
    auto* top = new CTopWnd;
    auto* prompt = new CZARVPromptWnd;
    if (!splitter->CreateStatic(2, 1) || !top->Create(splitter, QSize(240, 200))
        || !splitter->CreateView(0, 0, top, QSize(240, 200)) || !splitter->CreateView(1, 0, prompt, QSize(300, 300))) {
        delete top;
        delete prompt;
        delete splitter;
        return false;
    }
    m_splitter = splitter;
    m_topWnd = top;
    m_promptWnd = prompt;
    m_splitter->installEventFilter(this);
    setCentralWidget(m_splitter);
    return true;
}

// 61.8 % of the height for the cell views and the rest for the prompt window,
// neither below 10 pixels.
void CMainFrame::DivideClientArea(int height)
{
    m_splitter->SetRowInfo(0, qMax(10, int(0.618 * height)), 10);
    m_splitter->SetRowInfo(1, qMax(10, int(0.382 * height)), 10);
}

// The rows are set before the splitter lays itself out for its new size.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_splitter && event->type() == QEvent::Resize)
        DivideClientArea(static_cast<QResizeEvent*>(event)->size().height());
    return QMainWindow::eventFilter(watched, event);
}

CTopWnd* CMainFrame::TopPane() const
{
    return m_topWnd;
}

CZARVPromptWnd* CMainFrame::PromptWnd() const
{
    return m_promptWnd;
}

void CMainFrame::CreateMenu()
{
    QMenuBar* menu = menuBar();
    menu->setObjectName(ControlName(kMenuId));
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    m_exitAction = AddMenuCommand(file, ID_APP_EXIT, QStringLiteral("E&xit"));
    QMenu* view = menu->addMenu(QStringLiteral("&View"));
    QAction* toolBar = AddMenuCommand(view, ID_VIEW_TOOLBAR, QStringLiteral("&Toolbar"));
    QAction* statusBarItem = AddMenuCommand(view, ID_VIEW_STATUS_BAR, QStringLiteral("&Status Bar"));
    toolBar->setCheckable(true);
    toolBar->setChecked(true);
    statusBarItem->setCheckable(true);
    statusBarItem->setChecked(true);
    m_highContrastAction = AddMenuCommand(view, ID_VIEW_HIGH_CONTRAST, QStringLiteral("&High Contrast"));
    m_highContrastAction->setCheckable(true);
    m_highContrastAction->setChecked(ContrastLook::Instance().IsHighContrast());
    QMenu* help = menu->addMenu(QStringLiteral("&Help"));
    AddMenuCommand(help, ID_APP_ABOUT, QStringLiteral("&About ZARV_UI..."));
    if (g_nLanguage != 1)
        ApplyMenuTexts();
}

QAction* CMainFrame::AddMenuCommand(QMenu* menu, int id, const QString& text)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(ControlName(id));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    return action;
}

// The Chinese menu: each top-level item is found by its English text and gets its
// new text together with its first items.
void CMainFrame::ApplyMenuTexts()
{
    struct TopLevelTexts {
        QString english;
        QString chinese;
        QStringList items;
    };
    const QList<TopLevelTexts> texts = {
        {QStringLiteral("&File"), QStringLiteral("文件(&F)"), {QStringLiteral("退出(&X)")}},
        {QStringLiteral("&View"), QStringLiteral("视图(&V)"),
         {QStringLiteral("工具栏(&T)"), QStringLiteral("状态栏(&S)"), QStringLiteral("高对比度(&H)")}},
        {QStringLiteral("&Help"), QStringLiteral("帮助(&H)"), {QStringLiteral("关于(&A)")}},
    };
    for (QAction* topLevel : menuBar()->actions()) {
        for (const TopLevelTexts& entry : texts) {
            if (topLevel->text() != entry.english || !topLevel->menu())
                continue;
            topLevel->setText(entry.chinese);
            const QList<QAction*> items = topLevel->menu()->actions();
            for (int i = 0; i < entry.items.size() && i < items.size(); ++i)
                items[i]->setText(entry.items[i]);
        }
    }
}

void CMainFrame::CreateToolBar()
{
    const FrameTexts texts = TextsForLanguage(g_nLanguage);
    m_toolBar = new CCustomToolBar(this);
    m_toolBar->Create(this, 32, 32, false);
    m_toolBarFont.CreateFont(texts.toolBarFace, -12, 500);
    m_toolBar->setFont(m_toolBarFont.GetFont());
    m_toolBar->AddButton(ID_CONFIG, kConfigImage, texts.config, CCustomToolBar::PlainButton);
    m_toolBar->AddSeparator();
    m_toolBar->AddButton(ID_START, kStartImage, texts.start, CCustomToolBar::CheckGroupButton);
    m_toolBar->AddSeparator();
    m_toolBar->AddButton(ID_STOP, kStopImage, texts.stop, CCustomToolBar::CheckGroupButton);
    m_toolBar->AddSeparator();
    m_toolBar->AddButton(ID_HELP, kHelpImage, texts.help, CCustomToolBar::PlainButton);
    m_toolBar->AddSeparator();
    m_toolBar->SetButtonHeight(kButtonHeight + m_toolBar->fontMetrics().height());
    m_toolBar->SetButtonWidth(kButtonWidth);
    m_toolBar->CheckButton(ID_STOP);
    connect(m_toolBar, &CCustomToolBar::CommandTriggered, this, &CMainFrame::OnCommand);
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
        action->setToolTip(QStringLiteral("%1 (%2)").arg(action->text(), sequences.first().toString(QKeySequence::NativeText)));
    }
}

void CMainFrame::CreateRecentList()
{
    const FrameTexts texts = TextsForLanguage(g_nLanguage);
    addToolBarBreak();
    m_recentBand = new QToolBar(this);
    m_recentBand->setObjectName(QStringLiteral("RecentBand"));
    m_recentBand->setMovable(false);
    m_recentBand->setFloatable(false);
    m_recentLabel = new QLabel(texts.listLabel, m_recentBand);
    m_recentList = new CCustomComboBox(m_recentBand);
    m_recentList->setObjectName(ControlName(kRecentListId));
    m_recentList->SetTextFormat(CCustomComboBox::FormatLeft);
    m_listFont.CreateFont(QStringLiteral("Consolas"), -14, 700);
    m_recentList->setFont(m_listFont.GetFont());
    m_recentList->AddImage(kPackagePicture);
    m_recentList->AddImage(kImagePicture);
    m_recentList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_recentList->setAccessibleName(texts.listLabel);
    m_recentLabel->setBuddy(m_recentList);
    m_recentBand->addWidget(m_recentLabel);
    m_recentBand->addWidget(m_recentList);
    addToolBar(Qt::TopToolBarArea, m_recentBand);
}

// Tab runs from the commands through the "Last Used:" list into the panes of the
// client area, in the order they stand on screen.
void CMainFrame::OrderTabStops()
{
    QList<QWidget*> chain;
    for (int id : {ID_CONFIG, ID_START, ID_STOP, ID_HELP})
        chain << m_toolBar->GetButtonWidget(id);
    chain << m_recentList;
    if (CProgressWnd* progress = m_topWnd->GetProgressWnd())
        chain << progress->List();
    if (CDownloadCellsWnd* cells = m_topWnd->GetTopRightWnd()->GetDownloadCellsWnd()) {
        for (int cell = 0; cell < kCellCount; ++cell)
            chain << cells->ToolBar()->GetButtonWidget(CDownloadCellsWnd::kFirstCellCommand + cell);
    }
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    chain.first()->setFocus();
}

void CMainFrame::CreateStatusBar()
{
    m_statusPane = new QLabel(TextsForLanguage(g_nLanguage).statusPane, statusBar());
    m_statusPane->setObjectName(ControlName(kStatusPaneId));
    m_statusPane->setMinimumWidth(500);
    statusBar()->addWidget(m_statusPane, 1);
}

// The frame may not be made smaller than 800 x 600 (or the screen, if that is
// smaller) and opens in the middle of the screen's work area.
void CMainFrame::LimitAndCentre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, kMinimumWidth, kMinimumHeight);
    setMinimumSize(qMin(kMinimumWidth, work.width()), qMin(kMinimumHeight, work.height()));
    resize(qMin(qMax(kMinimumWidth, work.width() * 4 / 5), work.width()),
           qMin(qMax(kMinimumHeight, work.height() * 4 / 5), work.height()));
    move(work.x() + (work.width() - width()) / 2, work.y() + (work.height() - height()) / 2);
}

void CMainFrame::StartFromCommandLine()
{
    m_commandLineRun = std::make_unique<CommandLineRun>();
    OnStart();
    m_toolBar->CheckButton(ID_START);
    setWindowState(windowState() | Qt::WindowMinimized);
    if (!m_commandLineRun->ConfirmStarted())
        QTimer::singleShot(0, this, &QWidget::close);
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
    CConfigDlg dialog(this);
    dialog.exec();
}

void CMainFrame::OnStart()
{
    if (!LoadOptions())
        return;
    m_started = true;
    m_toolBar->SetButtonImage(ID_START, kStartDownloadingImage);
    DownloadController& controller = DownloadController::Instance();
    controller.SetOptions(m_options);
    controller.OnStartPressed();
}

void CMainFrame::OnStop()
{
    if (DownloadController* controller = DownloadController::Existing())
        controller->OnStopPressed();
    m_toolBar->SetButtonImage(ID_START, kStartImage);
    if (IsCommandLineMode())
        m_settledClose->start();
}

void CMainFrame::StopAndClose()
{
    m_endingOnSignal = true;
    OnStop();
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
    const StartOptions start = StartOptions::Read(configuration, CurrentRole());
    if (start.outcome == ProfileRead::LoadFailed)
        QTimer::singleShot(0, this, &QWidget::close);
    if (m_commandLineRun)
        m_commandLineRun->NoteProfileRead(start.outcome);
    if (!start.options)
        return false;
    m_options = *start.options;
    return true;
}

void CMainFrame::SetCommandsEnabled(bool enabled)
{
    m_exitEnabled = m_configEnabled = m_stopEnabled = enabled;
    ApplyCommandStates();
    ApplyBusyBoxRule(enabled);
}

// The commands go off together when a session starts and on together when its
// verification is reported; after Start the busy box covers the frame meanwhile.
// A session started from the configuration dialog has cleared the started flag:
// that dialog shows its own box.
void CMainFrame::ApplyBusyBoxRule(bool commandsEnabled)
{
    if (!commandsEnabled && !m_busyBox && m_started) {
        m_busyBox = new CBusyDlg(this);
        m_busyBox->Create();
        m_busyBox->CentreOnParent();
    } else if (commandsEnabled && m_busyBox) {
        m_busyBox->close();
        delete m_busyBox;
    }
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
    m_recentList->insertItem(0, text);
    m_recentList->SetItemImage(0, kind);
    m_recentList->setCurrentIndex(0);
}

void CMainFrame::ApplyCommandStates()
{
    if (QAction* config = m_toolBar->GetButton(ID_CONFIG))
        config->setEnabled(m_configEnabled);
    if (QAction* stop = m_toolBar->GetButton(ID_STOP))
        stop->setEnabled(m_stopEnabled);
    m_exitAction->setEnabled(m_exitEnabled);
    SetCloseBoxEnabled(m_exitEnabled);
}

// Setting the flags of a shown window would hide it and make it again; the
// window's handle takes the new close-box hint in place instead.
void CMainFrame::SetCloseBoxEnabled(bool enabled)
{
    Qt::WindowFlags flags = windowFlags();
    if (flags.testFlag(Qt::WindowCloseButtonHint) == enabled)
        return;
    flags.setFlag(Qt::WindowCloseButtonHint, enabled);
    overrideWindowFlags(flags);
    if (QWindow* handle = windowHandle())
        handle->setFlags(flags);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_exitEnabled && !m_endingOnSignal) {
        event->ignore();
        return;
    }
    if (m_commandLineRun || m_endingOnSignal)
        CommandLineRun::Finish(DownloadController::Existing());
    DownloadController::ReleaseEngine();
    event->accept();
}

CBusyDlg* CMainFrame::BusyBox() const
{
    return m_busyBox;
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (m_busyBox)
        m_busyBox->CentreOnParent();
}

IPromptList* CMainFrame::promptList()
{
    IPromptList* promptWindow = m_promptWnd.data();
    return m_commandLineRun ? m_commandLineRun->Transcript(promptWindow) : promptWindow;
}

ICellPages* CMainFrame::cellPages()
{
    CDownloadSettingsView* view = m_topWnd ? m_topWnd->GetDownloadSettingsView() : nullptr;
    CMessageLoggerDlg* logger = view ? view->GetMessageLoggerPage() : nullptr;
    return logger ? &logger->Model() : nullptr;
}

ICellGrid* CMainFrame::cellGrid()
{
    CTopRightWnd* right = m_topWnd ? m_topWnd->GetTopRightWnd() : nullptr;
    return right ? right->GetDownloadCellsWnd() : nullptr;
}

IProgressWindow* CMainFrame::progressWindow()
{
    return m_topWnd ? m_topWnd->GetProgressWnd() : nullptr;
}

ISettingsView* CMainFrame::settingsView()
{
    return m_topWnd ? m_topWnd->GetDownloadSettingsView() : nullptr;
}

ICommonSettingsPage* CMainFrame::commonSettingsPage()
{
    CDownloadSettingsView* view = m_topWnd ? m_topWnd->GetDownloadSettingsView() : nullptr;
    return view ? view->GetCommonSettingPage() : nullptr;
}
