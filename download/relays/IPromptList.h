#pragma once
#include "common/MessageLevel.h"

#include <QString>

// The general message list of the prompt window.
class IPromptList {
public:
    virtual ~IPromptList() = default;

    // Appends a row with the current time, the text and the icon of the level
    // (shownLevel), and scrolls it into view.
    virtual void AddMessage(const QString& text, MessageLevel level) = 0;
};
