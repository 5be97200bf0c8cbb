#pragma once
#include "common/CellCount.h"
#include "records/CellPageListener.h"
#include "records/MessageLoggerModel.h"
#include "widgets/DeferredCall.h"

#include <QList>
#include <QTextFormat>
#include <QWidget>

#include <array>

class QTextCharFormat;
class QTextEdit;

// The settings view's page of the eight cell message pages. What each line is and
// where the records go is decided by the model; this page only mirrors the model's
// pages on screen, one read-only rich-text page per cell with the current one
// filling the page.
class CMessageLoggerDlg : public QWidget, private CellPageListener {
    Q_OBJECT

public:
    explicit CMessageLoggerDlg(QWidget* parent = nullptr);
    ~CMessageLoggerDlg() override;

    bool Create(QWidget* parent);

    // The control identifier of a cell's page: 1017 for cell 0, 1022 to 1028 for 1 to 7.
    static int PageId(int cell);
    static QColor Background() { return QColor(48, 48, 48); }
    // A line's colour on its page in the look in force.
    static QColor LineColourOnPage(const QColor& sent);

    MessageLoggerModel& Model() { return m_model; }
    const MessageLoggerModel& Model() const { return m_model; }
    // The window of a cell's page, or nullptr outside 0 to 7.
    QTextEdit* Page(int cell) const;
    int CurrentPage() const { return m_model.currentPage(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void lineAppended(int cell, const PageLine& line) override;
    void pageCleared(int cell) override;
    void currentPageChanged(int cell) override;

    QTextEdit* MakePage(int cell);
    void LayoutCurrentPage();
    void InsertPendingLines();
    static QTextCharFormat FormatOf(const PageLine& line);
    static void FollowNewestLine(QTextEdit* page);
    void RepaintLines();

    static constexpr int kSentColour = QTextFormat::UserProperty;

    MessageLoggerModel m_model;
    std::array<QTextEdit*, kCellCount> m_pages{};
    std::array<QList<PageLine>, kCellCount> m_pending; // shown by the model, not yet on the page
    DeferredCall m_insertPendingLines{this, [this] { InsertPendingLines(); }};
    int m_shownPage = 0;
};
