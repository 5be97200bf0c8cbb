#pragma once
#include "common/BilingualText.h"

#include <QList>
#include <QString>

// The main frame's commands by id, each with its text in both languages, and its
// menus in the order they stand on the menu bar.

struct FrameMenu {
    BilingualText title;
    // The menu's commands from the top.
    QList<int> commands;
};

const QList<FrameMenu>& FrameMenus();
// The command's text in the interface's language; empty for an id that has none.
QString CommandText(int id);
