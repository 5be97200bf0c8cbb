#pragma once

class ICellGrid;
class ICellPages;
class ICommonSettingsPage;
class IMainFrameCommands;
class IProgressWindow;
class IPromptList;
class ISettingsView;

// The panes a main frame hands out for its life, nullptr where one does not
// exist. The configuration dialog is not among them: it lives only while open.
struct WindowPanes {
    IMainFrameCommands* commands = nullptr;
    IPromptList* promptList = nullptr;
    ICellPages* cellPages = nullptr;
    ICellGrid* cellGrid = nullptr;
    IProgressWindow* progressWindow = nullptr;
    ISettingsView* settingsView = nullptr;
    ICommonSettingsPage* commonSettingsPage = nullptr;
};
