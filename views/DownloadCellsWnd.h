#pragma once
#include "common/CellCount.h"
#include "common/MessageLevel.h"
#include "download/relays/ICellGrid.h"
#include "widgets/CustomFont.h"

#include <QWidget>

class CCustomToolBar;
class QFrame;

// The strip of eight cell buttons, "Cell 0" to "Cell 7": each shows by its
// picture whether its cell has no device, a device or a download running, has
// passed or has failed, and a passed or failed cell's line goes to the general
// list; pressing one asks for that cell's page to come to the front.
// Every button stays whole in sight: 96 x 72 in one row where that fits, else
// narrower, and where even that does not fit, two rows of four.
class CDownloadCellsWnd : public QWidget, public ICellGrid {
    Q_OBJECT

public:
    static constexpr int kRebarId = 59396;
    static constexpr int kFirstCellCommand = 9010;
    static constexpr int kButtonWidth = 96;
    static constexpr int kButtonHeight = 72;
    static constexpr int kImageSize = 48;
    // The narrowest a button of a single row gets before the strip takes two rows.
    static constexpr int kMinimumButtonWidth = 48;
    // Above and below the buttons of the strip.
    static constexpr int kVerticalMargin = 8;
    // Pictures by status: no device, device or running, passed, failed.
    static constexpr int kNoDeviceImage = 332;
    static constexpr int kRunningImage = 330;
    static constexpr int kPassedImage = 333;
    static constexpr int kFailedImage = 331;

    explicit CDownloadCellsWnd(QWidget* parent = nullptr);
    ~CDownloadCellsWnd() override;

    void ShowCellStatus(int cell, CellStatus status) override;
    // Commands 9010 to 9017: asks for the cell's page.
    void OnCommand(int commandId);

    CCustomToolBar* ToolBar() const { return m_toolbar; }
    // The height the strip asks for at a width: one row, or two when one does not fit.
    int HeightForWidth(int width) const;
    int RowCount() const { return m_rows; }

signals:
    void CellPageAsked(int cell);
    // The line for the general list that says how a cell ended.
    void CellEndShown(const QString& line, MessageLevel level);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // What one column of the strip takes beside its button: separator and spacing.
    int ColumnOverhead() const;
    int ColumnsForWidth(int width) const;
    void FitButtons(QSize area);

    QFrame* m_rebar;
    int m_rows = 1;
    CCustomToolBar* m_toolbar;
    CCustomFont m_toolbarFont;
};
