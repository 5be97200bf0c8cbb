#pragma once
#include "common/CellCount.h"
#include "download/relays/IProgressWindow.h"
#include "widgets/CustomFont.h"
#include "widgets/ImageList.h"
#include "widgets/TitleBarCtrl.h"

#include <QWidget>

#include <array>

namespace ListCtrlEx {
class CListCtrlEx;
}

// The left panel of the download screen: under a caption bar, one row per cell
// with its name and state picture, and a progress bar with the percentage. It
// keeps the percentage last shown per cell, so a repeated report costs nothing.
class CProgressWnd : public QWidget, public IProgressWindow {
    Q_OBJECT

public:
    static constexpr int kListId = 9001;
    static constexpr int kCaptionHeight = 22;
    // State pictures in image order: idle, running, passed, failed.
    static constexpr std::array<int, 4> kStateBitmaps{378, 376, 379, 377};

    // Chooses its caption by the language in force now.
    explicit CProgressWnd(QWidget* parent = nullptr);
    ~CProgressWnd() override;

    void ShowCellState(int cell, CellStatus state) override;
    void ShowCellProgress(int cell, int percent, CellStatus state, ProgressForce force) override;

    ListCtrlEx::CListCtrlEx* List() const { return m_list; }
    QString Caption() const { return m_caption; }
    QFont CaptionFont() const { return m_captionFont.GetFont(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildList();

    ListCtrlEx::CListCtrlEx* m_list;
    CImageList m_stateImages;
    CCustomFont m_listFont;
    CTitleBarCtrl m_titleBar;
    std::array<int, kCellCount> m_lastPercent;
    QString m_caption;
    CCustomFont m_captionFont;
};
