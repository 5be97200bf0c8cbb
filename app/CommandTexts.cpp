/*
 * Looks up the text of each frame command by id in a fixed table of nine entries, and lists the
 * frame's three menus with their command ids. Both languages' texts are held, and current() picks
 * the one for the interface's language.
 */
#include "app/CommandTexts.h"

#include "app/MainFrame.h"

#include <algorithm>
#include <array>

namespace {

struct CommandEntry {
    int id;
    BilingualText text;
};

constexpr std::array<CommandEntry, 9> kCommandTexts{{
    {CMainFrame::ID_CONFIG, {"配置", "Config"}},
    {CMainFrame::ID_START, {"开始", "Start"}},
    {CMainFrame::ID_STOP, {"停止", "Stop"}},
    {CMainFrame::ID_HELP, {"帮助", "Help"}},
    {CMainFrame::ID_APP_EXIT, {"退出(&X)", "E&xit"}},
    {CMainFrame::ID_VIEW_TOOLBAR, {"工具栏(&T)", "&Toolbar"}},
    {CMainFrame::ID_VIEW_STATUS_BAR, {"状态栏(&S)", "&Status Bar"}},
    {CMainFrame::ID_VIEW_HIGH_CONTRAST, {"高对比度(&H)", "&High Contrast"}},
    {CMainFrame::ID_APP_ABOUT, {"关于(&A)", "&About ZARV_UI..."}},
}};

} // namespace

const QList<FrameMenu>& FrameMenus()
{
    // Built once, on the first call, and returned by reference, so all callers share one list.
    static const QList<FrameMenu> menus{
        {{"文件(&F)", "&File"}, {CMainFrame::ID_APP_EXIT}},
        {{"视图(&V)", "&View"},
         {CMainFrame::ID_VIEW_TOOLBAR, CMainFrame::ID_VIEW_STATUS_BAR, CMainFrame::ID_VIEW_HIGH_CONTRAST}},
        {{"帮助(&H)", "&Help"}, {CMainFrame::ID_APP_ABOUT}},
    };
    return menus;
}

QString CommandText(int id)
{
    const auto entry = std::find_if(kCommandTexts.begin(), kCommandTexts.end(),
                                    [id](const CommandEntry& command) { return command.id == id; });
    // An id missing from the nine entries gives an empty QString.
    return entry == kCommandTexts.end() ? QString() : entry->text.current();
}
