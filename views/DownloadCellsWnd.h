#pragma once
#include "common/CellCount.h"
#include "download/relays/ICellGrid.h"
#include "widgets/CustomFont.h"

#include <QWidget>

class CCustomToolBar;
class QFrame;

// The strip of eight cell buttons, "Cell 0" to "Cell 7": each shows by its
// picture whether its cell has no device, a device or a download running, has
// passed or has failed; pressing one brings that cell's page to the front.
class CDownloadCellsWnd : public QWidget, public ICellGrid {
    Q_OBJECT

public:
    static constexpr int kRebarId = 59396;
    static constexpr int kFirstCellCommand = 9010;
    static constexpr int kButtonWidth = 96;
    static constexpr int kButtonHeight = 72;
    // Pictures by status: no device, device or running, passed, failed.
    static constexpr int kNoDeviceImage = 332;
    static constexpr int kRunningImage = 330;
    static constexpr int kPassedImage = 333;
    static constexpr int kFailedImage = 331;

    explicit CDownloadCellsWnd(QWidget* parent = nullptr);
    ~CDownloadCellsWnd() override;

    void ShowCellStatus(int cell, CellStatus status) override;
    // Commands 9010 to 9017: the cell's page comes to the front.
    void OnCommand(int commandId);

    CCustomToolBar* ToolBar() const { return m_toolbar; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QFrame* m_rebar;
    CCustomToolBar* m_toolbar;
    CCustomFont m_toolbarFont;
};
