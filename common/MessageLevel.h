#pragma once

// Level of a line in the general message list and on the configuration dialog's
// message display; it chooses the line's icon. A number outside these is shown as
// an error.
enum MessageLevel : int {
    MessageInformation = 0,
    MessageSuccess = 1,
    MessageError = 2,
};

// The level a line is shown at: its own, or an error for a number outside 0 to 2.
constexpr MessageLevel shownLevel(MessageLevel level)
{
    return level == MessageInformation || level == MessageSuccess ? level : MessageError;
}
