#pragma once
#include <QString>

// The "HH:MM:SS  " that starts every line shown on a cell page. The local time is
// asked of the clock at most once per second of that clock, as its ticks tell;
// in between, the text built at the last reading is handed out again.
class LineTimePrefix {
public:
    const QString& current();

private:
    QString m_text;
    qint64 m_readAt = 0;      // the clock's ticks at the last reading
    qint64 m_sameSecond = -1; // how many ticks later the second changes
};
