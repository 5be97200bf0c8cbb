/*
 * Turns each window call into a journal entry of its name and arguments as text, and reads the
 * journal back for tests. Every override goes through note, which checks the thread, counts, and
 * then, unless counting only, formats each argument with a shown overload and appends "Name(a,
 * b)". calls, messages and cellLines pick entries by name prefix and split their arguments apart
 * again. PressStop is the one call that reaches back into the controller.
 */
#include "tests/support/RecordingWindows.h"

#include "download/DownloadController.h"

namespace {

QString shown(const QString& text)
{
    return text;
}

QString shown(int value)
{
    return QString::number(value);
}

QString shown(bool value)
{
    return QString::number(value ? 1 : 0);
}

QString shown(RgbColour colour)
{
    // A colour equal to a line type's colour is shown as that type's number, the first match from
    // LineInformation to LineMarker; any other colour is shown as its three components.
    for (int type = LineInformation; type <= LineMarker; ++type) {
        if (lineColourRgb(type) == colour)
            return QString::number(type);
    }
    return QStringLiteral("rgb %1 %2 %3").arg(colour.red).arg(colour.green).arg(colour.blue);
}

// The arguments of a journal entry "Name(a, b, c)"; the text argument may itself
// hold ", ", so the entry is split at its known count of arguments.
QStringList arguments(const QString& entry, int count)
{
    // Everything after the first "(", minus the last character, which is the closing ")".
    const QString inside = entry.mid(entry.indexOf(u'(') + 1).chopped(1);
    QStringList parts = inside.split(QStringLiteral(", "));
    // Extra pieces come from ", " inside the text, the second argument, so they are joined back
    // onto it: with count 3, "2, a, b, 4" splits into four pieces and becomes 2, "a, b" and 4. A
    // count below two leaves the split as it is.
    while (parts.size() > count && count >= 2) {
        parts[1] += QStringLiteral(", ") + parts[2];
        parts.removeAt(2);
    }
    return parts;
}

} // namespace

// Every pane the frame hands out is this object, so all window calls land in one journal; the
// making thread is kept for note's check.
RecordingWindows::RecordingWindows(DownloadController* controller, Mode mode)
    : PaneFrame({.commands = this,
                 .promptList = this,
                 .cellPages = this,
                 .cellGrid = this,
                 .progressWindow = this,
                 .settingsView = this,
                 .commonSettingsPage = this})
    , m_controller(controller)
    , m_thread(std::this_thread::get_id())
    , m_mode(mode)
{
}

template <typename... Arguments>
void RecordingWindows::note(const char* name, const Arguments&... values)
{
    // Calls from other threads are only counted, so note writes the journal only from the thread
    // that made the object.
    if (std::this_thread::get_id() != m_thread) {
        ++callsFromOtherThreads;
        return;
    }
    ++callCount;
    if (m_mode == Mode::CountOnly)
        return;
    const QStringList parts{shown(values)...};
    journal << QStringLiteral("%1(%2)").arg(QLatin1String(name), parts.join(QStringLiteral(", ")));
}

QStringList RecordingWindows::calls(const QString& name) const
{
    QStringList found;
    for (const QString& entry : journal) {
        if (entry.startsWith(name + u'('))
            found << entry;
    }
    return found;
}

QStringList RecordingWindows::messages() const
{
    QStringList texts;
    for (const QString& entry : calls(QStringLiteral("AddMessage")))
        texts << entry.mid(int(sizeof "AddMessage")).section(QStringLiteral(", "), 0, -2);
    return texts;
}

QStringList RecordingWindows::cellLines(int cell, int colourType) const
{
    QStringList texts;
    for (const QString& entry : calls(QStringLiteral("AppendCellMessage"))) {
        const QStringList parts = arguments(entry, 3);
        // A missing argument reads as 0; a colourType below zero accepts every line.
        if (parts.value(0).toInt() == cell && (colourType < 0 || parts.value(2).toInt() == colourType))
            texts << parts.value(1);
    }
    return texts;
}

void RecordingWindows::SetCommandsEnabled(bool enabled) { note("SetCommandsEnabled", enabled); }
void RecordingWindows::SetFrameCommands(bool enabled) { note("SetFrameCommands", enabled); }
void RecordingWindows::SetStopEnabled(bool enabled) { note("SetStopEnabled", enabled); }
void RecordingWindows::AddRecentPackage(const QString& text, int kind) { note("AddRecentPackage", text, kind); }
void RecordingWindows::AddMessage(const QString& text, MessageLevel level) { note("AddMessage", text, level); }
void RecordingWindows::ShowPage(int cell) { note("ShowPage", cell); }
void RecordingWindows::ClearCellPage(int cell) { note("ClearCellPage", cell); }
void RecordingWindows::ShowCellStatus(int cell, CellStatus status) { note("ShowCellStatus", cell, status); }
void RecordingWindows::ShowCellState(int cell, CellStatus state) { note("ShowCellState", cell, state); }
void RecordingWindows::SelectPage(int index) { note("SelectPage", index); }
void RecordingWindows::EnableConfigOk(bool enabled) { note("EnableConfigOk", enabled); }
void RecordingWindows::SetConfigEnabled(bool enabled) { note("SetConfigEnabled", enabled); }
void RecordingWindows::ConfigMessage(const QString& text, MessageLevel level) { note("ConfigMessage", text, level); }
void RecordingWindows::CloseConfig() { note("CloseConfig"); }
void RecordingWindows::DownloadModeLeft() { note("DownloadModeLeft"); }

void RecordingWindows::PressStop()
{
    note("PressStop");
    // The entry is written first, so whatever the controller sends in reaction follows PressStop
    // in the journal.
    if (m_controller)
        m_controller->OnStopPressed();
}

void RecordingWindows::AppendCellMessage(int cell, const QString& text, RgbColour colour)
{
    note("AppendCellMessage", cell, text, colour);
}

bool RecordingWindows::WriteRecords(int cell, const QString& modelName, CellResult result)
{
    note("WriteRecords", cell, modelName, result);
    return true;
}

void RecordingWindows::ShowCellProgress(int cell, int percent, CellStatus state, ProgressForce force)
{
    note("ShowCellProgress", cell, percent, state, force);
}

bool RecordingWindows::SetRowValue(int row, const QString& text)
{
    note("SetRowValue", row, text);
    // Rows 0 to 4 succeed; any other row is journalled and reported as failed.
    return row >= 0 && row <= 4;
}
