#include "views/records/MessageLoggerDlg.h"

#include "common/ProcessGlobals.h"
#include "download/DownloadController.h"
#include "widgets/ControlName.h"

#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace {

constexpr int kMargin = 5;

QString pageName(int cell)
{
    return g_nLanguage == 1 ? QStringLiteral("CELL%1 messages").arg(cell) : QStringLiteral("CELL%1 消息").arg(cell);
}

} // namespace

CMessageLoggerDlg::CMessageLoggerDlg(QWidget* parent)
    : QWidget(parent)
{
    for (int cell = 0; cell < kCellCount; ++cell)
        m_pages[cell] = MakePage(cell);
    m_model.setListener(this);
}

CMessageLoggerDlg::~CMessageLoggerDlg()
{
    m_model.setListener(nullptr);
}

bool CMessageLoggerDlg::Create(QWidget* parent)
{
    if (parent)
        setParent(parent);
    setAccessibleName(g_nLanguage == 1 ? QStringLiteral("Message Logger") : QStringLiteral("下载消息记录"));
    for (int cell = 0; cell < kCellCount; ++cell)
        m_pages[cell]->setAccessibleName(pageName(cell));
    m_model.setLogFunction([](const QString& text, MessageLevel level) {
        if (DownloadController* controller = DownloadController::Existing())
            controller->LogMessage(text, level);
    });
    LayoutCurrentPage();
    return true;
}

int CMessageLoggerDlg::PageId(int cell)
{
    return cell == 0 ? 1017 : 1021 + cell;
}

QTextEdit* CMessageLoggerDlg::MakePage(int cell)
{
    auto* page = new QTextEdit(this);
    page->setObjectName(ControlName(PageId(cell)));
    page->setReadOnly(true);
    page->setUndoRedoEnabled(false);
    page->setLineWrapMode(QTextEdit::WidgetWidth);
    page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette colours = page->palette();
    colours.setColor(QPalette::Base, Background());
    page->setPalette(colours);
    page->setVisible(cell == 0);
    return page;
}

QTextEdit* CMessageLoggerDlg::Page(int cell) const
{
    return IsCell(cell) ? m_pages[cell] : nullptr;
}

// A page on show lays itself out again at every insertion, which costs far more
// than the line itself; lines are therefore gathered and inserted together, in
// one edit, when the event loop comes round, then the page scrolls to the newest.
void CMessageLoggerDlg::lineAppended(int cell, const PageLine& line)
{
    m_pending[cell].append(line);
    if (m_flushPosted)
        return;
    m_flushPosted = true;
    QMetaObject::invokeMethod(this, &CMessageLoggerDlg::InsertPendingLines, Qt::QueuedConnection);
}

void CMessageLoggerDlg::InsertPendingLines()
{
    m_flushPosted = false;
    for (int cell = 0; cell < kCellCount; ++cell) {
        if (m_pending[cell].isEmpty())
            continue;
        QTextCursor end(m_pages[cell]->document());
        end.movePosition(QTextCursor::End);
        end.beginEditBlock();
        for (const PageLine& line : std::as_const(m_pending[cell]))
            end.insertText(line.text, FormatOf(line));
        end.endEditBlock();
        m_pending[cell].clear();
        ScrollToNewest(cell);
    }
}

QTextCharFormat CMessageLoggerDlg::FormatOf(const PageLine& line)
{
    QTextCharFormat format;
    format.setFontPointSize(line.heightTwips / 20.0);
    format.setFontWeight(line.weight);
    format.setForeground(QColor(line.colour.red, line.colour.green, line.colour.blue));
    return format;
}

// The scroll waits for the layout of what was just inserted.
void CMessageLoggerDlg::ScrollToNewest(int cell)
{
    QMetaObject::invokeMethod(this, [this, cell] {
        QScrollBar* bar = m_pages[cell]->verticalScrollBar();
        bar->setValue(bar->maximum());
    }, Qt::QueuedConnection);
}

void CMessageLoggerDlg::pageCleared(int cell)
{
    m_pending[cell].clear();
    m_pages[cell]->clear();
}

void CMessageLoggerDlg::currentPageChanged(int cell)
{
    if (cell != m_shownPage)
        m_pages[m_shownPage]->hide();
    m_shownPage = cell;
    LayoutCurrentPage();
}

void CMessageLoggerDlg::LayoutCurrentPage()
{
    QTextEdit* page = m_pages[m_shownPage];
    page->setGeometry(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
    page->show();
    page->setFocus();
}

void CMessageLoggerDlg::resizeEvent(QResizeEvent*)
{
    LayoutCurrentPage();
}
