/*
 * Keeps per-cell arrays of run state, link state, progress, start time and result state, each
 * sized by kCellCount and indexed by cell number. Readers check the index with IsCell, while
 * writers index directly. A cell's result moves from Open to Taken to Repeated. It is reopened
 * when the cell starts running, when its link becomes connected, or by resetRunStates. timeCell
 * stamps the start on Running and turns that stamp into record and progress lines on Passed or
 * Failed.
 */
#include "download/CellStates.h"

#include "common/CellLinkState.h"
#include "platform/Clock.h"

#include <algorithm>

namespace {

struct ElapsedTime {
    int minutes;
    int seconds;
};

// Only the clock faces are compared, so a download that runs past midnight still
// counts from its start.
ElapsedTime elapsedBetween(const QTime& start, const QTime& finish)
{
    // Hours wrap past midnight: start 23:58:40 and finish 00:01:10 give hours 1, minutes 60+1-58 =
    // 3 and seconds -30, which the borrow below turns into 2 min 30 s.
    int hours = finish.hour() - start.hour();
    if (finish.hour() < start.hour())
        hours += 24;
    ElapsedTime elapsed{hours * 60 + finish.minute() - start.minute(), finish.second() - start.second()};
    if (elapsed.seconds < 0) {
        elapsed.seconds += 60;
        --elapsed.minutes;
    }
    return elapsed;
}

// Builds one record line as key=YYYY-MM-DD hh:mm:ss, with every field zero-padded to a fixed
// width.
QString timeStampLine(const char* key, const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    return QString::asprintf("%s=%04d-%02d-%02d %02d:%02d:%02d", key, date.year(), date.month(), date.day(),
                             clock.hour(), clock.minute(), clock.second());
}

} // namespace

// Only the link states are set explicitly; the other arrays start value-initialised from their
// member initialisers.
CellStates::CellStates()
{
    disconnectAll();
}

void CellStates::disconnectAll()
{
    m_linkState.fill(CellDisconnected);
}

void CellStates::resetRunStates()
{
    m_runState.fill(CellIdle);
    m_result.fill(Result::Open);
}

void CellStates::resetProgress()
{
    m_progress.fill(0);
}

CellStatus CellStates::runState(int cell) const
{
    return IsCell(cell) ? m_runState[cell] : CellIdle;
}

void CellStates::setRunState(int cell, CellStatus state)
{
    m_runState[cell] = state;
    // Starting to run opens a fresh result, so the first report of this run can be taken.
    if (state == CellRunning)
        m_result[cell] = Result::Open;
}

bool CellStates::takeResult(int cell)
{
    if (m_result[cell] != Result::Open)
        return false;
    m_result[cell] = Result::Taken;
    return true;
}

bool CellStates::firstRepeatedResult(int cell)
{
    if (m_result[cell] != Result::Taken)
        return false;
    m_result[cell] = Result::Repeated;
    return true;
}

bool CellStates::anyRunning() const
{
    return std::find(m_runState.begin(), m_runState.end(), CellRunning) != m_runState.end();
}

CellLinkState CellStates::linkState(int cell) const
{
    return IsCell(cell) ? m_linkState[cell] : CellDisconnected;
}

bool CellStates::changeLink(int cell, CellLinkState link)
{
    // Connection reopens the result before the equality test, so even a repeated connected report
    // starts a new run, although the call then returns false.
    if (link == CellConnected)
        m_result[cell] = Result::Open;
    if (m_linkState[cell] == link)
        return false;
    m_linkState[cell] = link;
    return true;
}

int CellStates::progress(int cell) const
{
    return IsCell(cell) ? m_progress[cell] : 0;
}

void CellStates::setProgress(int cell, int percent)
{
    m_progress[cell] = percent;
}

std::vector<CellStates::Line> CellStates::timeCell(int cell, CellStatus state)
{
    const QDateTime now = Clock::instance().now();
    if (state == CellRunning) {
        m_startTime[cell] = now;
        return {};
    }
    if (state != CellPassed && state != CellFailed)
        return {};
    // A cell that finishes without having been seen to start took no time.
    const QDateTime start = m_startTime[cell].isValid() ? m_startTime[cell] : now;
    const ElapsedTime elapsed = elapsedBetween(start.time(), now.time());
    // SpendTime is in milliseconds: 2 min 30 s gives (2*60+30)*1000 = 150000.
    return {
        {timeStampLine("StartTime", start), LineRecord},
        {timeStampLine("FinishTime", now), LineRecord},
        {QString::asprintf("SpendTime=%d", (elapsed.minutes * 60 + elapsed.seconds) * 1000), LineRecord},
        {QString::asprintf("Total download time elapsed: %d min : %d sec", elapsed.minutes, elapsed.seconds),
         LineProgress},
    };
}
