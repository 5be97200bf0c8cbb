#include "views/records/MessageLoggerDlg.h"

#include "common/ProcessGlobals.h"
#include "download/DownloadController.h"

#include <QScrollBar>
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
    m_model.setLogFunction([](const QString& text, int level) {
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
    page->setObjectName(QStringLiteral("id%1").arg(PageId(cell)));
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
    return cell >= 0 && cell < kCellCount ? m_pages[cell] : nullptr;
}

void CMessageLoggerDlg::AppendCellMessage(int cell, const QString& text, RgbColour colour)
{
    m_model.AppendCellMessage(cell, text, colour);
}

void CMessageLoggerDlg::ShowPage(int cell)
{
    m_model.ShowPage(cell);
}

void CMessageLoggerDlg::ClearCellPage(int cell)
{
    m_model.ClearCellPage(cell);
}

void CMessageLoggerDlg::WriteRecords(int cell, const QString& modelName, bool passed)
{
    m_model.WriteRecords(cell, modelName, passed);
}

void CMessageLoggerDlg::lineAppended(int cell, const PageLine& line)
{
    QTextEdit* page = m_pages[cell];
    QTextCharFormat format;
    format.setFontPointSize(line.heightTwips / 20.0);
    format.setFontWeight(line.weight);
    format.setForeground(QColor(line.colour.red, line.colour.green, line.colour.blue));
    QTextCursor end(page->document());
    end.movePosition(QTextCursor::End);
    end.insertText(line.text, format);
    ScrollToNewest(cell);
}

// One scroll per burst of lines: the request is posted, and lines that arrive
// before it runs ride along.
void CMessageLoggerDlg::ScrollToNewest(int cell)
{
    if (m_scrollPending[cell])
        return;
    m_scrollPending[cell] = true;
    QMetaObject::invokeMethod(this, [this, cell] {
        m_scrollPending[cell] = false;
        QScrollBar* bar = m_pages[cell]->verticalScrollBar();
        bar->setValue(bar->maximum());
    }, Qt::QueuedConnection);
}

void CMessageLoggerDlg::pageCleared(int cell)
{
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
