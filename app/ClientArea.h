#pragma once
#include "download/relays/WindowPanes.h"

#include <QList>
#include <QObject>
#include <QPointer>

class CDownloadCellsWnd;
class CDownloadSettingsView;
class CFlatSplitterWnd;
class CTopWnd;
class CZARVPromptWnd;
class DownloadController;
class StationRecorder;
class QMainWindow;

// The main frame's client area, the download screen: two rows, the cell views
// above the prompt window, 61.8 % of the height for the cell views and the rest
// for the prompt window, neither below 10 pixels. The panes the controller talks
// to are noted once, as the area is made, and what the panes ask of the
// controller is wired to it then.
class ClientArea : public QObject {
    Q_OBJECT

public:
    // Makes the area the frame's central widget; nullptr, and nothing made, when a
    // pane cannot be made.
    static ClientArea* Create(QMainWindow& frame, DownloadController& controller, StationRecorder* recorder);
    // What the panes ask of the controller: the cell buttons their pages and the
    // line that says how a cell ended, the cell pages' records what they could
    // not write. The cell pages keep each finished phone with the recorder, whose
    // rows the Station page shows; without one no rows are kept.
    static void Wire(DownloadController& controller, StationRecorder* recorder, CDownloadCellsWnd& cells,
                     CDownloadSettingsView& settings);

    CFlatSplitterWnd* Splitter() const { return m_splitter; }
    CTopWnd* TopPane() const;
    CZARVPromptWnd* PromptWnd() const;
    // The panes of the area; the frame adds its own commands.
    const WindowPanes& Panes() const { return m_panes; }
    // The area's controls in the order Tab reaches them: the progress list, then
    // the cell buttons.
    QList<QWidget*> TabStops() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ClientArea(CFlatSplitterWnd* splitter, CTopWnd* top, CZARVPromptWnd* prompt);
    void Divide(int height);

    CFlatSplitterWnd* m_splitter;
    QPointer<CTopWnd> m_topWnd;
    QPointer<CZARVPromptWnd> m_promptWnd;
    WindowPanes m_panes;
};
